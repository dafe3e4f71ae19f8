#include "schematic/module_drawing.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/link.h"
#include "core/statics.h"
#include "modules/inst_custom.h"

namespace kn {

namespace {

bool Contains(const std::vector<CInst*>* list, CInst* inst) {
  return list && std::find(list->begin(), list->end(), inst) != list->end();
}

CInst* StartOwner(CLink* link) { return link->m_pStart ? link->m_pStart->m_pOwner : nullptr; }
CInst* EndOwner(CLink* link) { return link->m_pEnd ? link->m_pEnd->m_pOwner : nullptr; }

}  // namespace

bool IsPanelShown(CInstCustom* module) {
  kn::PanelRoot* panel = module->FindFrontPanel();
  if (panel == nullptr) return true;
  return panel->HasNoBitmapInput();
}

void DrawContents(Graphics* g, CInstCustom* module, float zoom, float originX, float originY,
                  const ContentsFilter& filter) {
  if (module == nullptr || module->m_pContents == nullptr) return;
  CInstCustomContents* contents = module->m_pContents;
  const bool marked = filter.marked != nullptr && !filter.marked->empty();
  const GraphicsState state = g->Save();
  g->TranslateTransform(-originX, -originY);

  auto drawLinks = [&] {
    if (filter.noLinks) return;
    for (int i = 0; i < contents->GetLinkCount(); ++i) {
      CLink* link = contents->GetLink(i);
      if (link == nullptr) continue;
      if (g_bExportedBuild) continue;  // an exported build draws modules only
      const CInst* a = StartOwner(link);
      const CInst* b = EndOwner(link);
      if (marked) {
        if (filter.linkFilter && !Contains(filter.marked, const_cast<CInst*>(a)) &&
            !Contains(filter.marked, const_cast<CInst*>(b))) {
          continue;
        }
      } else if (filter.linkFilter && (Contains(filter.leaveOut, const_cast<CInst*>(a)) ||
                                       Contains(filter.leaveOut, const_cast<CInst*>(b)))) {
        continue;
      }
      link->Draw(g, zoom, false, 0.0f, 0.0f);
    }
  };
  auto drawComponents = [&] {
    for (int i = 0; i < contents->GetChildCount(); ++i) {
      CInst* child = contents->GetChild(i);
      if (child == nullptr) continue;
      if (g_bExportedBuild && !child->IsModule()) continue;
      if (marked ? !Contains(filter.marked, child) : Contains(filter.leaveOut, child)) continue;
      if (marked && filter.connectorsOnly && child->IsModule() &&
          IsPanelShown(static_cast<CInstCustom*>(child)) &&
          static_cast<CInstCustom*>(child)->FindFrontPanel() != nullptr) {
        child->DrawConnectors(g, zoom);
      } else {
        child->Draw(g, zoom, 0, 0);
      }
    }
  };
  if (filter.linksOnTop) {
    drawComponents();
    drawLinks();
  } else {
    drawLinks();
    drawComponents();
  }
  g->Restore(state);
}

}  // namespace kn
