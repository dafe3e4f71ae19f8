// Component classes registered for one test: each registration is undone
// when the object ends (the class registered before comes back, or none).
// Every test registers its component classes through this.
#pragma once

#include <utility>
#include <vector>

#include "core/component_registry.h"
#include "modules/inst_custom.h"

namespace kn::test {

class TestClasses {
 public:
  TestClasses() = default;
  ~TestClasses() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        RegisterComponentClass(it->first, it->second);
      } else {
        UnregisterComponentClass(it->first);
      }
    }
  }
  TestClasses(const TestClasses&) = delete;
  TestClasses& operator=(const TestClasses&) = delete;

  void Register(short type, ComponentCreator creator) {
    m_saved.emplace_back(type, FindComponentClass(type));
    RegisterComponentClass(type, creator);
  }

  // The module class, so that an engine made meanwhile gets its top
  // container and modules can be created by type.
  void RegisterModuleClass() { Register(kModuleClassType, &CreateModule); }

  static CInst* CreateModule(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new CInstCustom(synth, parent, symbol, x, y);
  }

 private:
  std::vector<std::pair<short, ComponentCreator>> m_saved;
};

// The module class registered for as long as the scope lives.
class ModuleClassScope {
 public:
  ModuleClassScope() { m_classes.RegisterModuleClass(); }

 private:
  TestClasses m_classes;
};

}  // namespace kn::test
