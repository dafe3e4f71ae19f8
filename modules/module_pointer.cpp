// "Pointer" and "Child", and the registration of the module pointer
// components with "Ref".
#include "modules/module_pointer.h"

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/inst_reference.h"
#include "modules/inst_custom.h"

// Resolves module pointers on request: one component answers with its parent module, the other
// takes the module from its input and searches that module's direct children by label.
CInstCustom* CInstPointer::R2L_GetInstCustom(int /*id*/, int /*k*/) {
  return m_pParent ? kn::AsModule(m_pParent) : nullptr;
}

CInstCustom* CInstChild::R2L_GetInstCustom(int /*id*/, int /*k*/) {
  CInstInput* pointer = InputAt(0);
  CInstCustom* module = pointer ? pointer->R2L_GetInstCustom(NewEventId(), 0) : nullptr;
  if (module == nullptr) return nullptr;
  CInstInput* label = InputAt(1);
  const CString name = label ? label->R2L_GetString(NewEventId(), 0, nullptr) : CString();
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* child = module->m_pContents->GetChild(i);
    // The static_cast checks nothing at run time, so IsModule has to come first; of two equally
    // labelled modules the lower index wins.
    if (child && child->IsModule() && child->m_sLabel == name) return static_cast<CInstCustom*>(child);
  }
  return nullptr;
}

namespace kn {

void RegisterModulePointerClasses() {
  // LoadContents creates components from stored type numbers, so these must stay fixed for saved
  // designs to load.
  RegisterComponentClass(120, &CreateComponentOf<CInstReference>);
  RegisterComponentClass(121, &CreateComponentOf<CInstPointer>);
  RegisterComponentClass(124, &CreateComponentOf<CInstChild>);
}

}  // namespace kn
