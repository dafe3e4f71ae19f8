// The geometric searches over a module's children that the schematic window
// uses to move the keyboard focus: the reading order (column by column from
// left to right, top to bottom within a column) and the neighbours to the
// right and to the left of a child. Rectangles are the children's GetRect
// at zoom 1.
#pragma once

#include <vector>

class CInst;
class CInstCustomContents;

namespace kn {

// The children in reading order; with textEditsOnly only those that have a
// text edit.
std::vector<CInst*> BuildOrderedList(const CInstCustomContents* contents, bool textEditsOnly);

// The entry after child in the reading order, wrapping from the last to the
// first; the first for a null child; null for a child not in the list or
// an empty list.
CInst* GetNextInst(const CInstCustomContents* contents, CInst* child, bool textEditsOnly);
// The entry before child, wrapping from the first to the last; the first
// for a null child; null for a child not in the list or an empty list.
CInst* GetPrevInst(const CInstCustomContents* contents, CInst* child, bool textEditsOnly);

// The other children that start at or right of child's right edge, less
// than maxDistance away, and whose vertical extent touches child's; added
// to out nearest first (equal distance: top first). False for a null child
// or when out holds none.
bool FindInstsRight(const CInstCustomContents* contents, CInst* child, std::vector<CInst*>& out,
                    int maxDistance);
// The same to the left: children that end at or left of child's left edge,
// less than maxDistance away; ordered by left edge from the greatest down,
// equal left edges top first.
bool FindInstsLeft(const CInstCustomContents* contents, CInst* child, std::vector<CInst*>& out,
                   int maxDistance);

}  // namespace kn
