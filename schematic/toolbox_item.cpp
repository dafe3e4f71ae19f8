#include "schematic/toolbox_item.h"

#include "core/inst.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"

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
  inst->LeaveView();
  inst->m_x = static_cast<BYTE>(static_cast<int>(x / zoom + 0.5f));
  inst->m_y = static_cast<BYTE>(static_cast<int>(y / zoom + 0.5f));
  inst->EnterView();
  module.RelinkAllWireless();
  return copy;
}

}  // namespace kn
