#include "app/main/demo_design.h"

#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn {

namespace {

// Adds a component of the type at the grid position; null while the type's
// class is not part of the program.
[[maybe_unused]] CInst* Add(CSynth& synth, CInstCustom& module, short type, int x, int y) {
  CInst* inst = module.CreateInst(&synth, &module, type, x, y);
  if (inst != nullptr) module.m_pContents->AddChild(inst);
  return inst;
}

}  // namespace

void BuildDemoDesign(CSynth& /*synth*/, CInstCustom& root, DesignHeader& header) {
  root.m_sLabel = "Demo";
  // The sound path (keyboard → voices → oscillators and filter → output)
  // goes here, one Add and one CreateLink per component and link, as the
  // stream components join the program; the device components are then
  // wired by the runtime itself.

  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
  header.title = "Kestrion Demo";
  header.title2 = header.title;
  header.aboutText = "The Kestrion demo design.";
}

}  // namespace kn
