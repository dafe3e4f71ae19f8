// The automatic panel bundles: their states on, off and suspended, what the
// module sees of them, the wireless view between nested automatic panels,
// and their records in the module stream (round trips and hand-built older
// records at the bundles' gates).
#include "modules/auto_gui.h"

#include "tests/prims/panel/panel_fixture.h"

#include <cstring>
#include <string>

#include "core/synth.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "prims/panel/mod_start.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kPropsRoot = 400;
constexpr int kSentinel = 0x5EB7A11;

class RecordBytes {
 public:
  RecordBytes& u8(int v) {
    m_b.push_back(static_cast<BYTE>(v));
    return *this;
  }
  RecordBytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  RecordBytes& i32(int v) { return u16(v & 0xFFFF).u16((v >> 16) & 0xFFFF); }
  RecordBytes& f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return i32(static_cast<int>(u));
  }
  RecordBytes& str(const std::string& s) {
    u8(static_cast<int>(s.size()));
    for (char c : s) u8(static_cast<unsigned char>(c));
    return *this;
  }
  std::vector<BYTE> m_b;
};

class AutoGuiTest : public PanelTest {
 protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    RegisterWirelessClasses();
  }
  void SetUp() override {
    PanelTest::SetUp();
    m_module = AddModule(m_root.get(), 10, 4);
  }
  CInstCustom* AddModule(CInstCustom* parent, int x, int y) {
    auto* m = new CInstCustom(&m_synth, parent, nullptr, static_cast<BYTE>(x), static_cast<BYTE>(y));
    parent->m_pContents->AddChild(m);
    return m;
  }
  CInst* AddTo(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    EXPECT_NE(inst, nullptr);
    module->m_pContents->AddChild(inst);
    return inst;
  }
  void Remove(CInstCustom* module, CInst* inst) {
    module->m_pContents->RemoveChild(inst);
    delete inst;
  }
  static std::vector<BYTE> Save(CInst* module) {
    CMemFile file(256);
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
    ar.Close();
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }
  // Loads a module record (type first) into a new module of the root; the
  // bytes end with the sentinel.
  CInstCustom* Load(std::vector<BYTE> bytes, short version) {
    RecordBytes end;
    end.i32(kSentinel);
    bytes.insert(bytes.end(), end.m_b.begin(), end.m_b.end());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    ar >> type;
    auto* module = new CInstCustom(&m_synth, m_root.get(), nullptr, 0, 0);
    try {
      module->LoadBin(ar, version);
    } catch (...) {
      delete module;
      throw;
    }
    m_root->m_pContents->AddChild(module);
    LONG sentinel = 0;
    ar >> sentinel;
    EXPECT_EQ(sentinel, kSentinel) << "record not read to its end at version " << version;
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return module;
  }

  CInstCustom* m_module = nullptr;
};

TEST_F(AutoGuiTest, BundleShowsItsPanelWithoutChildrenOrLinks) {
  ASSERT_TRUE(m_module->CanToggleAutoGUI());
  m_module->ToggleAutoGUI();
  ASSERT_TRUE(m_module->IsAutoGUIOn());
  kn::PanelRoot* panel = m_module->GetAutoGUIPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(m_module->m_pPanel, panel);
  EXPECT_EQ(m_module->m_pContents->GetChildCount(), 0);
  EXPECT_EQ(m_module->m_pContents->GetLinkCount(), 0);
  EXPECT_TRUE(m_module->IsAutoGUIPanel(panel->Inst()));
  EXPECT_TRUE(m_module->IsAutoGUIWirelessIn(m_module->GetAutoGUIWirelessIn()));
  EXPECT_EQ(m_module->GetAutoGUIWirelessIn()->OutputAt(0)->GetType(), kKindView);
  EXPECT_EQ(m_module->GetAutoGUIWirelessOut()->InputAt(0)->GetType(), kKindView);
  EXPECT_TRUE(static_cast<CInstModStart*>(panel->Inst())->m_bMouseMovesDefault);
  EXPECT_EQ(panel->Inst()->OutputAt(0)->GetLinkCount(), 1);

  m_module->ToggleAutoGUI();  // off
  EXPECT_FALSE(m_module->IsAutoGUIOn());
  EXPECT_EQ(m_module->m_pPanel, nullptr);
  EXPECT_EQ(panel->Inst()->OutputAt(0)->GetLinkCount(), 0);
  m_module->ToggleAutoGUI();  // on again, the same bundle
  EXPECT_EQ(m_module->GetAutoGUIPanel(), panel);
  EXPECT_EQ(panel->Inst()->OutputAt(0)->GetLinkCount(), 1);
  EXPECT_EQ(m_module->m_pContents->GetLinkCount(), 0);

  m_module->ToggleAutoPGUI();
  ASSERT_TRUE(m_module->IsAutoPGUIOn());
  EXPECT_EQ(m_module->GetAutoPGUIWirelessOut()->m_sLabel, "Properties");
  EXPECT_EQ(m_module->FindPropertiesPanel(), m_module->GetAutoPGUIPanel());
  EXPECT_EQ(m_module->m_pPanel, panel);
}

TEST_F(AutoGuiTest, OwnPanelSuspendsTheBundleAndItsRemovalBringsItBack) {
  m_module->CreateAutoGUI();
  kn::PanelRoot* autoPanel = m_module->GetAutoGUIPanel();
  CInst* own = AddTo(m_module, kFrontRoot);
  EXPECT_FALSE(m_module->IsAutoGUIOn());
  EXPECT_TRUE(m_module->m_pAutoGUI->m_bSuspended);
  EXPECT_EQ(m_module->m_pPanel->Inst(), own);
  EXPECT_FALSE(m_module->CanToggleAutoGUI());
  m_module->ToggleAutoGUI();  // refused: CreateAutoGUI finds the own panel
  EXPECT_FALSE(m_module->IsAutoGUIOn());

  Remove(m_module, own);
  EXPECT_TRUE(m_module->IsAutoGUIOn());
  EXPECT_EQ(m_module->m_pPanel, autoPanel);

  // The same for the properties bundle.
  m_module->CreateAutoPGUI();
  CInst* ownProps = AddTo(m_module, kPropsRoot);
  EXPECT_TRUE(m_module->m_pAutoPGUI->m_bSuspended);
  EXPECT_TRUE(m_module->IsAutoGUIOn());  // a properties panel leaves the front bundle alone
  Remove(m_module, ownProps);
  EXPECT_TRUE(m_module->IsAutoPGUIOn());
}

TEST_F(AutoGuiTest, NestedAutomaticPanelReceivesTheOuterView) {
  CInstCustom* inner = AddModule(m_module, 2, 2);
  m_module->CreateAutoGUI();
  inner->CreateAutoGUI();
  m_module->RelinkAllWireless();
  auto* out = dynamic_cast<CInstWirelessOut*>(m_module->GetAutoGUIWirelessOut());
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->MatchedInputs().size(), 1u);
  EXPECT_EQ(out->MatchedInputs()[0], inner->GetAutoGUIWirelessIn());
  // The bundle's own input is not linked to its own output.
  auto* innerOut = dynamic_cast<CInstWirelessOut*>(inner->GetAutoGUIWirelessOut());
  EXPECT_TRUE(innerOut->MatchedInputs().empty());

  // Switched off, the inner bundle leaves the outer output's list.
  inner->ToggleAutoGUI();
  m_module->RelinkAllWireless();
  EXPECT_TRUE(out->MatchedInputs().empty());
}

TEST_F(AutoGuiTest, RoundTripKeepsBothBundlesAndTheirPanels) {
  m_module->CreateAutoGUI();
  m_module->CreateAutoPGUI();
  auto* panel = static_cast<CInstModStart*>(m_module->GetAutoGUIPanel()->Inst());
  panel->m_nAreaWidth = 12;
  panel->m_nAreaHeight = 7;
  panel->m_flags = CInstGuiObject::kAnchorLeft | CInstGuiObject::kAnchorTop;
  panel->m_viewRect = CAreaValue(2, 1, 5, 3);
  const std::vector<BYTE> bytes = Save(m_module);

  CInstCustom* copy = Load(bytes, CSynth::GetSchematicVersion());
  ASSERT_TRUE(copy->IsAutoGUIOn());
  ASSERT_TRUE(copy->IsAutoPGUIOn());
  EXPECT_EQ(copy->m_pContents->GetChildCount(), 0);
  EXPECT_EQ(copy->m_pPanel, copy->GetAutoGUIPanel());
  EXPECT_EQ(copy->GetBodyWidth(), 12);
  EXPECT_EQ(copy->GetPanelWidth(), 5.0f);
  EXPECT_EQ(Save(copy), bytes);
}

TEST_F(AutoGuiTest, BundleSwitchedOffWritesNoRecord) {
  m_module->CreateAutoGUI();
  m_module->ToggleAutoGUI();
  const std::vector<BYTE> off = Save(m_module);
  CInstCustom* plain = AddModule(m_root.get(), 10, 4);
  EXPECT_EQ(off, Save(plain));
  CInstCustom* copy = Load(off, CSynth::GetSchematicVersion());
  EXPECT_EQ(copy->m_pAutoGUI, nullptr);
}

// An empty module record of an older version with the automatic panel on:
// the GUI record as that version wrote it and, from version 61, the
// wireless input's position; from version 67 the properties bundle byte.
std::vector<BYTE> OldRecordWithAutoPanel(short v) {
  RecordBytes b;
  b.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("auto").u8(3).u8(4);
  b.u8(0);  // no children
  if (v >= 78) b.u16(0); else b.u8(0);
  b.i32(6).i32(3);
  b.u8(0);  // no sync id
  b.u8(2);  // front panel shown
  b.u8(1);  // automatic panel on
  b.f32(0.0f).f32(0.0f);
  if (v >= 53) b.i32(14).i32(9);
  if (v >= 55) b.u8(CInstGuiObject::kAnchorAll);
  if (v >= 56) b.u8(1);
  if (v >= 61) b.u16(3);
  if (v >= 67) b.u8(0).u8(0);
  return b.m_b;
}

TEST_F(AutoGuiTest, OlderRecordsLoadTheBundleAtItsGates) {
  for (short v : {57, 60, 61, 66, 67, 100}) {
    CInstCustom* m = Load(OldRecordWithAutoPanel(v), v);
    ASSERT_TRUE(m->IsAutoGUIOn()) << v;
    EXPECT_EQ(m->m_pPanel, m->GetAutoGUIPanel()) << v;
    EXPECT_EQ(m->GetBodyWidth(), 14) << v;
    EXPECT_EQ(m->GetPanelWidth(), 10.0f) << v;  // derived from the area, border shown
    auto* in = static_cast<CInstWirelessIn*>(m->GetAutoGUIWirelessIn());
    EXPECT_EQ(in->m_nPosition, v >= 61 ? 3 : 0) << v;
  }
}

TEST_F(AutoGuiTest, RecordOfABundleBesideAnOwnPanelIsRefused) {
  // The writer never produces it: the module's own panel keeps the bundle
  // off, and its record then has no reader.
  AddTo(m_module, kFrontRoot);
  std::vector<BYTE> bytes = Save(m_module);
  // The record ends with the two bundle bytes (off) and the flags.
  ASSERT_EQ(std::vector<BYTE>(bytes.end() - 3, bytes.end()), (std::vector<BYTE>{0, 0, 0}));
  bytes.resize(bytes.size() - 3);
  RecordBytes tail;
  tail.u8(1).f32(0).f32(0).i32(6).i32(3).u8(CInstGuiObject::kAnchorAll).u8(1).u16(0);
  tail.u8(0).u8(0);
  bytes.insert(bytes.end(), tail.m_b.begin(), tail.m_b.end());
  ScriptedMessageBoxes boxes;
  EXPECT_THROW(Load(bytes, CSynth::GetSchematicVersion()), CArchiveException);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text,
            "Schematic Load: The automatic panel of module  cannot be read.");
}

}  // namespace
}  // namespace kn::test
