/*
 * Passes a module's drawing on to the module or its links: DrawContents unpacks a ContentsFilter
 * into the arguments of CInstCustom::DrawContents, DrawLinksTouching walks the links itself, and
 * IsPanelShown answers from the front panel.
 */
#include "schematic/module_drawing.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/inst_container.h"
#include "core/link.h"
#include "core/statics.h"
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
  // Takes the place of a null list, as the module's method is handed lists by reference; static,
  // so it outlives the call.
  static const std::vector<CInst*> none;
  module->DrawContents(g, zoom, originX, originY, filter.marked ? *filter.marked : none,
                       filter.leaveOut ? *filter.leaveOut : none, filter.linkFilter, 0, 0,
                       filter.connectorsOnly, filter.linksOnTop, filter.noLinks);
}

void DrawLinksTouching(Graphics* g, CInstCustom* module, float zoom, float originX, float originY,
                       const std::vector<CInst*>& list) {
  if (module == nullptr || module->m_pContents == nullptr || list.empty()) return;
  if (g_bExportedBuild || g_bStandalone) return;  // only modules are drawn there
  auto listed = [&list](const auto* end) {
    return end != nullptr && std::find(list.begin(), list.end(), end->m_pOwner) != list.end();
  };
  CInstCustomContents* contents = module->m_pContents;
  const GraphicsState state = g->Save();
  // The origin goes into the transform because the links are drawn with no offset of their own;
  // Restore gives the caller its transform back.
  g->TranslateTransform(-originX, -originY);
  for (int i = 0; i < contents->GetLinkCount(); ++i) {
    CLink* link = contents->GetLink(i);
    if (link == nullptr || !(listed(link->m_pStart) || listed(link->m_pEnd))) continue;
    link->Draw(g, zoom, false, 0.0f, 0.0f);
  }
  g->Restore(state);
}

}  // namespace kn
