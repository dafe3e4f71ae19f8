// Reading order and neighbour searches over a module's children.
#include "modules/contents_order.h"

#include <algorithm>
#include <cstddef>

#include "core/inst.h"
#include "core/inst_container.h"

namespace kn {
namespace {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
};

Box BoxOf(CInst* inst) {
  int x = 0, y = 0, w = 0, h = 0;
  inst->GetRect(&x, &y, &w, &h, 1.0f);
  return {x, y, x + w, y + h};
}

struct Entry {
  CInst* inst;
  Box box;
};

std::vector<CInst*> InstsOf(const std::vector<Entry>& entries) {
  std::vector<CInst*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.inst);
  return out;
}

// Inserts before the first entry for which before(entry) holds, else
// appends.
template <typename Before>
void InsertBeforeFirst(std::vector<Entry>& list, const Entry& e, Before before) {
  auto at = std::find_if(list.begin(), list.end(), before);
  list.insert(at, e);
}

}  // namespace

// Works in two passes. The first sorts the children by left edge; the second takes them in that
// order and slots each above a lower entry of its column. The second relies on the first, since a
// child that finds no such entry goes to the end of the list.
std::vector<CInst*> BuildOrderedList(const CInstCustomContents* contents, bool textEditsOnly) {
  std::vector<Entry> byLeft;
  if (contents == nullptr) return {};
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    CInst* c = contents->GetChild(i);
    if (c == nullptr || (textEditsOnly && !c->HasTextEdit())) continue;
    const Entry e{c, BoxOf(c)};
    // The strict comparison keeps children with equal left edges in child order.
    InsertBeforeFirst(byLeft, e, [&](const Entry& o) { return o.box.left > e.box.left; });
  }
  std::vector<Entry> result;
  for (const Entry& e : byLeft) {
    InsertBeforeFirst(result, e, [&](const Entry& o) {
      const int overlap = std::min(e.box.right, o.box.right) - std::max(e.box.left, o.box.left);
      // Two boxes share a column when they overlap by more than three quarters of their mean
      // width. Two boxes 8 wide need more than 6: shifted by 1 they overlap by 7 and share it,
      // shifted by 2 they do not.
      const double needed = 0.75 * 0.5 * (e.box.width() + o.box.width());
      return overlap > 0 && overlap > needed && o.box.top > e.box.top;
    });
  }
  return InstsOf(result);
}

namespace {

// The entry step places after child in the reading order (1 or -1),
// wrapping around.
CInst* StepFrom(const CInstCustomContents* contents, CInst* child, bool textEditsOnly, int step) {
  // Built anew on each call, so a step follows the children's present positions.
  const std::vector<CInst*> list = BuildOrderedList(contents, textEditsOnly);
  if (list.empty()) return nullptr;
  if (child == nullptr) return list.front();
  auto at = std::find(list.begin(), list.end(), child);
  if (at == list.end()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  // Adding n keeps the dividend from going negative: from index 0 of 4, step -1 gives (0 - 1 + 4)
  // % 4 = 3. In a list of one, child is its own neighbour.
  return list[static_cast<size_t>(((at - list.begin()) + step + n) % n)];
}

}  // namespace

CInst* GetNextInst(const CInstCustomContents* contents, CInst* child, bool textEditsOnly) {
  return StepFrom(contents, child, textEditsOnly, 1);
}

CInst* GetPrevInst(const CInstCustomContents* contents, CInst* child, bool textEditsOnly) {
  return StepFrom(contents, child, textEditsOnly, -1);
}

namespace {

// The neighbours on one side, collected into out in the side's order.
template <typename Accept, typename Before>
bool FindNeighbours(const CInstCustomContents* contents, CInst* child, std::vector<CInst*>& out,
                    Accept accept, Before before) {
  if (child == nullptr || contents == nullptr) return false;
  const Box r = BoxOf(child);
  std::vector<Entry> found;
  // Entries already in out are kept without being tested, and a child among them that matches is
  // inserted again; a fresh search needs an empty out.
  for (CInst* c : out) found.push_back({c, BoxOf(c)});
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    CInst* c = contents->GetChild(i);
    if (c == nullptr || c == child) continue;
    const Box b = BoxOf(c);
    // Touching edges count as level: for a child spanning 10 to 20, a box ending at 10 passes and
    // one ending at 9 does not.
    if (b.bottom < r.top || b.top > r.bottom || !accept(r, b)) continue;
    const Entry e{c, b};
    InsertBeforeFirst(found, e, [&](const Entry& o) { return before(e.box, o.box); });
  }
  out = InstsOf(found);
  return !out.empty();
}

}  // namespace

bool FindInstsRight(const CInstCustomContents* contents, CInst* child, std::vector<CInst*>& out,
                    int maxDistance) {
  // The distance limit is exclusive: with a right edge at 10 and maxDistance 5, left edges 10 to
  // 14 are accepted.
  return FindNeighbours(
      contents, child, out,
      [&](const Box& r, const Box& b) { return b.left >= r.right && b.left - r.right < maxDistance; },
      [](const Box& e, const Box& o) { return o.left > e.left || (o.left == e.left && o.top > e.top); });
}

bool FindInstsLeft(const CInstCustomContents* contents, CInst* child, std::vector<CInst*>& out,
                   int maxDistance) {
  // Distance is measured to the right edge but the order goes by left edge, so a box from 20 to 25
  // comes before one from 0 to 28.
  return FindNeighbours(
      contents, child, out,
      [&](const Box& r, const Box& b) { return b.right <= r.left && r.left - b.right < maxDistance; },
      [](const Box& e, const Box& o) { return o.left < e.left || (o.left == e.left && o.top > e.top); });
}

}  // namespace kn
