// Fixture of the editing tests: the built catalogue with every component
// class, an engine whose top container holds the design module that the
// modifier shows, and helpers that make components and links as the editor
// does and save the design through the module stream.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "editing/action.h"
#include "editing/inst_handle.h"
#include "editing/link_handle.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "schematic/schematic_modifier.h"

namespace kn::test {

// Catalogue types the tests build designs from.
struct Types {
  static constexpr short kModule = 1;
  static constexpr short kFloatSub = 63;      // Float, Float -> Float
  static constexpr short kStringAdd = 128;    // String, String -> String
  static constexpr short kTemplateAdd = 127;  // Template, Template -> Template
  static constexpr short kStreamAdd = 15;     // Stream, Stream -> Stream
  static constexpr short kFloatBox = 11;      // the "Float" edit box
  static constexpr short kStringBox = 88;     // the "String" edit box
  static constexpr short kColour = 403;       // "Colour"
  static constexpr short kModuleGui = 16;     // "Module GUI"
  static constexpr short kViewIn = 60;        // module input of kind View
  static constexpr short kFloatIn = 3;        // module input of kind Float
  static constexpr short kFloatOut = 5;       // module output of kind Float
  static constexpr short kModuleIn = 138;     // "Module Input" (template)
  static constexpr short kModuleOut = 139;    // "Module Output" (template)
  static constexpr short kWirelessOut = 401;
  static constexpr short kWirelessIn = 402;
  static constexpr short kModuleWirelessOut = 419;
  static constexpr short kPolyToMono = 8;
  static constexpr short kAnalyser = 145;
};

class EditingFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  }

  void SetUp() override {
    m_top = kn::AsModule(m_synth.m_pRootModule);
    ASSERT_NE(m_top, nullptr);
    m_design = MakeModule(m_top, 4, 4, "Design");
    m_synth.m_pCurrentModule = m_design;
    m_modifier.SetSynth(&m_synth);
  }

  void TearDown() override {
    m_synth.m_pCurrentModule = nullptr;
    m_modifier.SetSynth(nullptr);
  }

  // A component of the type at the grid position in the module, added to
  // its children.
  CInst* Make(CInstCustom* module, short type, int x, int y, const char* label = "") {
    CInst* inst = module->CreateInst(&m_synth, module, type, x, y);
    EXPECT_NE(inst, nullptr) << "type " << type;
    if (inst == nullptr) return nullptr;
    module->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
    return inst;
  }
  CInstCustom* MakeModule(CInstCustom* parent, int x, int y, const char* label) {
    return static_cast<CInstCustom*>(Make(parent, Types::kModule, x, y, label));
  }
  // A link as the editor makes it: appended, both ends told.
  CLink* Link(CInst* from, int out, CInst* to, int in) {
    CLink* link = CInstHandle(from).CreateLink(from->GetInputCount() + out, CInstHandle(to), in,
                                               true, -1, -1);
    EXPECT_NE(link, nullptr);
    return link;
  }

  // Every module below and the module itself fit their bodies to their
  // panels and connectors, as a loaded design's do.
  static void Settle(CInstCustom* module) {
    for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
      CInst* child = module->m_pContents->GetChild(i);
      if (child && child->IsModule()) Settle(static_cast<CInstCustom*>(child));
    }
    module->RefreshPanelAndConnectors();
  }

  // The design module's record in the module stream.
  std::vector<BYTE> Save() const { return SaveModule(m_design); }
  static std::vector<BYTE> SaveModule(CInst* module) {
    CMemFile file(4096);
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
    ar.Close();
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }

  void Select(std::initializer_list<CInst*> list) {
    std::vector<CInstHandle> handles;
    for (CInst* c : list) handles.emplace_back(c);
    m_modifier.SetSelection(handles);
  }

  CSynth m_synth;
  CInstCustom* m_top = nullptr;
  CInstCustom* m_design = nullptr;
  CSchematicModifier m_modifier{nullptr};
};

}  // namespace kn::test
