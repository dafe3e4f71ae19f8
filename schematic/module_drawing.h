// The drawing of a module's contents in the schematic: its children and its
// links, translated by the view origin, with the filters the window's paint
// path needs.
#pragma once

#include <vector>

#include "platform/draw/gdiplus.h"

class CInst;
class CInstCustom;

namespace kn {

struct ContentsFilter {
  // Only these components are drawn (with the links as below); null: all.
  const std::vector<CInst*>* marked = nullptr;
  // Components left out when there are no marked ones.
  const std::vector<CInst*>* leaveOut = nullptr;
  // Marked: only the links touching a marked component; leave-out: the
  // links touching a left-out component are skipped too.
  bool linkFilter = false;
  // A marked module whose panel is shown draws its connectors only.
  bool connectorsOnly = false;
  // Components first, then the links.
  bool linksOnTop = false;
  bool noLinks = false;
};

// Draws the children and links of the module at the zoom, shifted by
// (-originX, -originY) (CInstCustom::DrawContents). In an exported or
// standalone build only modules are drawn.
void DrawContents(Graphics* g, CInstCustom* module, float zoom, float originX, float originY,
                  const ContentsFilter& filter);

// Draws the links of the module that touch a component of the list, as
// DrawContents draws them with that list marked.
void DrawLinksTouching(Graphics* g, CInstCustom* module, float zoom, float originX, float originY,
                       const std::vector<CInst*>& list);

// A module shows its panel in its body: it has no front panel, or that
// panel has fewer than 4 inputs, or its boolean input 3 is not set.
bool IsPanelShown(CInstCustom* module);

}  // namespace kn
