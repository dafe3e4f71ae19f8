// What the engine needs of the module class when it changes the module that
// the schematic window shows (CSynth::ShowModule): the module class installs
// it when it registers (kn::RegisterModuleClasses). Without it the engine
// still switches the shown module and tells the children, but rebuilds no
// connectors and follows no references.
#pragma once

class CInst;
class CInstContainer;

namespace kn {

class ModuleViewHooks {
 public:
  virtual ~ModuleViewHooks() = default;
  // Puts the module's connectors in order from its inner input and output
  // components.
  virtual void ArrangeConnectors(CInstContainer* module) = 0;
  // The value the engine adds to its shown index when the view goes down
  // into the module from its parent.
  virtual int NavigationValue(CInstContainer* module) = 0;
  // The module that a reference component shows; null when it shows none.
  virtual CInstContainer* ReferencedModule(CInst* reference) = 0;
};

// Installs the hooks (null removes them); not owned. Set once at start,
// before any engine exists, and only read afterwards.
void SetModuleViewHooks(ModuleViewHooks* hooks);
ModuleViewHooks* GetModuleViewHooks();

}  // namespace kn
