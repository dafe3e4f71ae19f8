// A section's walk notes what it reads only when the walk before it was
// large, and every note starts empty.
#include <gtest/gtest.h>

#include <cstddef>

#include "core/walk_hints.h"

namespace {

// Makes a walk of `visits` visits, noting one address in each where notes
// are taken; answers how many visits could note.
std::size_t Walk(kn::WalkHints& hints, std::size_t visits) {
  hints.Begin();
  std::size_t noted = 0;
  for (std::size_t v = 0; v < visits; ++v) {
    const void** lines = hints.Visit();
    if (lines == nullptr) continue;
    ++noted;
    for (int i = 0; i < kn::WalkHints::kSlots; ++i) EXPECT_EQ(lines[i], nullptr) << "visit " << v;
    lines[0] = &hints;
    hints.Emit(&hints);
  }
  return noted;
}

TEST(WalkHintsTest, NotesAreTakenOnlyAfterALargeWalk) {
  kn::WalkHints hints;
  const std::size_t large = kn::WalkHints::kFewestVisits;
  EXPECT_EQ(Walk(hints, large), 0u);      // nothing before it
  EXPECT_EQ(Walk(hints, 10), 10u);        // after a large walk
  EXPECT_EQ(Walk(hints, large), 0u);      // after a small one
  EXPECT_EQ(Walk(hints, 3 * large), 3 * large);  // notes grow as the walk does
  EXPECT_EQ(Walk(hints, 2 * large), 2 * large);  // and are written over empty
}

}  // namespace
