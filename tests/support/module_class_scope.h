// The module class registered for as long as the scope lives, so that an
// engine made meanwhile gets its top container; the registration before the
// scope (none, or the program's) is put back when it ends.
#pragma once

#include "core/component_registry.h"
#include "modules/inst_custom.h"

namespace kn::test {

class ModuleClassScope {
 public:
  ModuleClassScope() : m_previous(FindComponentClass(kModuleClassType)) {
    RegisterComponentClass(kModuleClassType, &Create);
  }
  ~ModuleClassScope() {
    if (m_previous) {
      RegisterComponentClass(kModuleClassType, m_previous);
    } else {
      UnregisterComponentClass(kModuleClassType);
    }
  }
  ModuleClassScope(const ModuleClassScope&) = delete;
  ModuleClassScope& operator=(const ModuleClassScope&) = delete;

  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new CInstCustom(synth, parent, symbol, x, y);
  }

 private:
  ComponentCreator m_previous;
};

}  // namespace kn::test
