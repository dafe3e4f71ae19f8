/*
 * Lists the creatable type numbers and retypes the double-stream connectors of a single component.
 */
#include "catalogue/component_factory.h"


#include "core/connectors.h"
#include "core/inst.h"
#include "core/symbol.h"

namespace kn {

std::vector<int> CreatableTypes() {
  std::vector<int> types;
  // Before the catalogue is built the count is 0, so the list comes back empty.
  for (int type = 1; type < g_symbolTypeCount; ++type) {
    const auto t = static_cast<short>(type);
    if (GetSymbolByType(t) != nullptr && FindComponentClass(t) != nullptr) types.push_back(type);
  }
  return types;
}

void TurnStreamDoubleIntoStream(CInst* inst) {
  for (int k = 0; k < inst->GetInputCount(); ++k) {
    CInstInput* in = inst->InputAt(k);
    // Other kinds stay untouched, so a second call changes nothing.
    if (in->GetType() == kKindStreamDouble) in->SetType(kKindStream);
  }
  for (int k = 0; k < inst->GetOutputCount(); ++k) {
    CInstOutput* out = inst->OutputAt(k);
    if (out->GetType() == kKindStreamDouble) out->SetType(kKindStream);
  }
}

}  // namespace kn
