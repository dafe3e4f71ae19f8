// What the engine needs of the module class when it changes the module that
// the schematic window shows (CSynth::ShowModule): the module class installs
// it when it registers (kn::RegisterModuleClasses). Without it the engine
// still switches the shown module and tells the children, but rebuilds no
// connectors and follows no references.
#pragma once

class CInst;
class CInstContainer;

namespace kn {

// Counts of a module tree, filled by the module class (CInstCustom::
// GetStatistics) and by the engine (CSynth::GetSchematicStats); the caller
// zeroes them. The control fields count what lies inside the control modules
// of property components.
struct SchematicStats {
  int links = 0;
  int modules = 0;
  int primitives = 0;
  int wireless = 0;  // matched inputs of the wireless outputs (the engine's count)
  int controlLinks = 0;
  int controlModules = 0;
  int controlPrimitives = 0;
  int nesting = 0;  // nesting of control modules during the walk
  int synced = 0;
};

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
  // Adds the module tree's counts to the record (CInstCustom::GetStatistics).
  virtual void CountStatistics(CInstContainer* module, SchematicStats& record, bool modules, bool primitives,
                               bool links, bool synced) = 0;
  // The module's zoom (pixels per grid unit) and view origin (pixels).
  virtual void GetViewFrame(CInstContainer* module, float* zoom, float* x, float* y) = 0;
};

// Installs the hooks (null removes them); not owned. Set once at start,
// before any engine exists, and only read afterwards.
void SetModuleViewHooks(ModuleViewHooks* hooks);
ModuleViewHooks* GetModuleViewHooks();

}  // namespace kn
