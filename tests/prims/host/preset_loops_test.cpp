// Preset walks in loops: a "Preset Section" fed by its own output under a
// "Preset Manager", directly, through a module (the section one or three
// modules deep) and through a wireless pair, saved and loaded back through
// the module stream. The design loads, its parameter behind the section is
// found once and takes the program count and changes, and the design says
// so once, naming where the loop was ended by its type.
#include <string>

#include "platform/msgbox.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/loop_shapes.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

constexpr short kManager = 190, kParameter = 189, kSection = 192;

enum class Through { kLink, kModule, kThreeModules, kWireless };

class PresetLoops : public PresetDesign {
 protected:
  // In a module of the root: a manager, a Preset Section fed by the
  // manager and looped as `through` says, and a parameter behind the
  // section.
  CInstCustom* Build(Through through) {
    CSynth* synth = m_synth.get();
    auto* module = Add<CInstCustom>(1);
    CInst* manager = MakeLabelled(synth, module, kManager);
    CInst* parameter = MakeLabelled(synth, module, kParameter, "param");
    CInst* last = nullptr;  // what feeds the parameter
    if (through == Through::kLink) {
      CInst* section = MakeLabelled(synth, module, kSection, "looped");
      ConnectAsEditor(module, manager, 0, section, 0);
      ConnectAsEditor(module, section, 0, section, 0);
      last = section;
    } else {
      const int levels = through == Through::kThreeModules ? 3 : 1;
      const ModuleAround around = MakeModuleAround(synth, module, kKindPreset, kSection, 0, 0, "looped", levels);
      ConnectAsEditor(module, manager, 0, around.module, 0);
      if (through != Through::kWireless) {
        ConnectAsEditor(module, around.module, 0, around.module, 0);
      } else {
        CloseThroughWireless(synth, module, around, kKindPreset, 0, "p");
      }
      last = around.module;
    }
    ConnectAsEditor(module, last, 0, parameter, 0);
    return module;
  }

  template <class T>
  static T* FindIn(CInstCustom* module) {
    for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
      if (auto* found = dynamic_cast<T*>(module->m_pContents->GetChild(i))) return found;
    }
    return nullptr;
  }
};

TEST_F(PresetLoops, APresetSectionFedByItselfLoadsAndChangesPrograms) {
  for (Through through : {Through::kLink, Through::kModule, Through::kThreeModules, Through::kWireless}) {
    SCOPED_TRACE(static_cast<int>(through));
    TearDown();
    SetUp();
    ScriptedMessageBoxes boxes;
    CInstCustom* module = Build(through);
    CInstCustom* loaded = ModuleThroughStream(module, m_synth.get(), m_root.get());
    m_root->RelinkAllWireless();  // as a design's load does
    loaded->RebuildPresets();
    auto* manager = FindIn<CInstPresetManager>(loaded);
    auto* parameter = FindIn<CInstPreset>(loaded);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(manager->m_automationTable, std::vector<CInstPresetBase*>{parameter}) << "found once";

    manager->m_nPrograms = 4;
    manager->UpdatePrograms(true);
    EXPECT_EQ(parameter->m_nPrograms, 4);
    manager->ChangeProgram(2);
    EXPECT_EQ(manager->m_nCurrentProgram, 2);
    std::string said;
    for (const MessageBoxRequest& box : boxes.Asked()) said += std::string(box.text.GetString()) + "\n";
    EXPECT_EQ(boxes.Asked().size(), 1u) << said;
    EXPECT_NE(said.find("A preset walk came back to "), std::string::npos) << said;
    EXPECT_EQ(said.find("a component"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace kn::test
