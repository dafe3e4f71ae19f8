#include "schematic/module_drawing.h"

#include "modules/inst_custom.h"

namespace kn {

bool IsPanelShown(CInstCustom* module) {
  kn::PanelRoot* panel = module->FindFrontPanel();
  if (panel == nullptr) return true;
  return panel->HasNoBitmapInput();
}

void DrawContents(Graphics* g, CInstCustom* module, float zoom, float originX, float originY,
                  const ContentsFilter& filter) {
  if (module == nullptr) return;
  static const std::vector<CInst*> none;
  module->DrawContents(g, zoom, originX, originY, filter.marked ? *filter.marked : none,
                       filter.leaveOut ? *filter.leaveOut : none, filter.linkFilter, 0, 0,
                       filter.connectorsOnly, filter.linksOnTop, filter.noLinks);
}

}  // namespace kn
