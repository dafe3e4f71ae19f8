// Rounded-rectangle paths: corners cut by quarter ellipses, d = 0 square.
#include "prims/panel/round_rect.h"

#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {
namespace {

// Rounded rectangles are drawn straight onto an off-screen surface and judged by single pixels
// near a corner, inside and outside.
struct CornerCase {
  float d;
  bool cornerPainted;
};

TEST(RoundRectTest, FillKeepsOrCutsTheCorners) {
  // 120 exceeds both sides of the 80 by 60 shape, whose centre must still be filled.
  const CornerCase cases[] = {{0.0f, true}, {20.0f, false}, {120.0f, false}};
  for (const CornerCase& c : cases) {
    Surface s;
    const DWORD red = 0xFFFF0000;
    kn::panel::FillRoundRectColour(s.g.get(), &red, 10.0f, 10.0f, 80.0f, 60.0f, c.d);
    EXPECT_EQ(s.Painted(11, 11), c.cornerPainted) << c.d;
    EXPECT_TRUE(s.Painted(50, 40)) << c.d;
    EXPECT_FALSE(s.Painted(95, 40)) << c.d;
  }
}

TEST(RoundRectTest, OutlineLeavesTheInsideAlone) {
  Surface s;
  Gdiplus::Pen pen(Gdiplus::Color(0xFF0000FF), 2.0f);
  kn::panel::DrawRoundRectPath(s.g.get(), &pen, 10.0f, 10.0f, 80.0f, 60.0f, 10.0f);
  // A null pen must draw nothing: this square's left edge would otherwise paint (0, 50), checked
  // below.
  kn::panel::DrawRoundRectPath(s.g.get(), nullptr, 0.0f, 0.0f, 100.0f, 100.0f, 0.0f);
  EXPECT_TRUE(s.Painted(50, 10));
  EXPECT_TRUE(s.Painted(90, 40));
  EXPECT_FALSE(s.Painted(50, 40));
  EXPECT_FALSE(s.Painted(0, 50));
}

}  // namespace
}  // namespace kn::test
