// kn::ModulePresetManager: what a module asks of the preset manager of its
// tree. The "Preset Manager" component implements it next to its component
// base and names itself the module's m_pPresetManager while it is
// registered; the module finds the interface on that component by its
// type.
#pragma once

class CInst;

namespace kn {

class ModulePresetManager {
 public:
  virtual ~ModulePresetManager() = default;
  // Rebuilds the manager's tables of preset and automation parameters and
  // numbers the parameters.
  virtual void BuildParameterList() = 0;
  // The "To Child Presets" component of the manager's module reached from
  // the manager's output 0, else null.
  virtual CInst* GetLinkedPresetChildren() = 0;
  // The number of programs, and of automation indexes the design needs
  // (written into an exported plug-in's header).
  virtual int GetProgramCount() = 0;
  virtual int CountAutomatedParameters() = 0;
};

}  // namespace kn
