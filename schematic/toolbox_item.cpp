/*
 * Turns a toolbox item into a component of a module. CreateFromToolboxItem copies the component
 * that the item's source entry holds, by way of CloneAt, and otherwise creates a new one from the
 * type number that GetTypeNumber finds. Either route can give an empty handle, and the connectors
 * are arranged only when a component was made.
 */
#include "schematic/toolbox_item.h"

#include "core/design_lock.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "schematic/schematic_modifier.h"

namespace kn {

short ToolboxItem::GetTypeNumber() const {
  if (m_pSymbol != nullptr) return m_pSymbol->m_nType;
  if (m_pSource != nullptr && m_pSource->symbol != nullptr) return m_pSource->symbol->m_nType;
  return -1;
}

CInstHandle CloneAt(const CInstHandle& component, const CInstHandle& module, float x, float y,
                    float zoom) {
  const CInstHandle copy = component.CloneInto(module);
  CInst* inst = copy.Inst();
  if (inst == nullptr || zoom <= 0.0f) return copy;
  // The position changes only between LeaveView and EnterView. At zoom 10, pixel 97 gives 9.7 +
  // 0.5 = 10.2, so cell 10.
  inst->LeaveView();
  inst->m_x = static_cast<BYTE>(static_cast<int>(x / zoom + 0.5f));
  inst->m_y = static_cast<BYTE>(static_cast<int>(y / zoom + 0.5f));
  inst->EnterView();
  module.RelinkAllWireless();
  return copy;
}

}  // namespace kn

CInstHandle CSchematicModifier::CreateFromToolboxItem(CInstHandle module, int x, int y,
                                                      const kn::ToolboxItem& item) {
  CInstCustom* m = module.AsModule();
  if (m == nullptr) return CInstHandle();
  // The module's connectors follow a boundary component that joins it.
  const kn::DesignLock lock;
  const float zoom = m->GetZoom();
  CInstHandle made;
  if (item.m_pSource != nullptr && item.m_pSource->component != nullptr) {
    made = kn::CloneAt(CInstHandle(item.m_pSource->component), module, static_cast<float>(x),
                       static_cast<float>(y), zoom);
  } else if (const short type = item.GetTypeNumber(); type >= 0) {
    made = CInstHandle(m->CreateInstAt(x, y, type, zoom));
  }
  if (!made.IsEmpty()) m->ArrangeConnectors();
  return made;
}
