// Property components on the properties panel: the panel item that attaches
// a GUI module, the pins that replace the module's inputs and outputs, the
// stored layout at each file version, and the wireless search into the GUI
// modules of shown components.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "modules/gui_layout.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/property.h"
#include "modules/property_pins.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/draw/gdiplus.h"
#include "tests/modules/module_fixture.h"

namespace {

// A view on the panel: answers the collection of GUI objects and keeps the
// layout fields a panel item reads and restores.
class TestView : public CInst, public kn::GuiLayout {
 public:
  using CInst::CInst;
  // Adds itself whatever the id and index are; a null list is accepted and ignored.
  void L2R_GetGuiInsts(int, CObArray* list, int) override {
    if (list) list->Add(this);
  }
  kn::GuiLayoutRecord GetLayout() override { return m_layout; }
  void ApplyLayout(const kn::GuiLayoutRecord& r) override {
    // The size is saved before the whole record is overwritten and put back when the new record
    // has none. A view 8 wide that gets a record without view size stays 8 wide but takes the new
    // origin and area.
    const float w = m_layout.viewWidth, h = m_layout.viewHeight;
    m_layout = r;
    if (!r.HasViewSize()) {
      m_layout.viewWidth = w;
      m_layout.viewHeight = h;
    }
  }
  kn::GuiLayoutRecord m_layout;
};

// Counts the triggers that reach it and reads input 0 as a float.
class Probe : public CInst {
 public:
  using CInst::CInst;
  // Counts without passing the trigger on, so each trigger that arrives adds exactly one.
  void L2R_TriggerId(int, int) override { ++m_nTriggers; }
  int m_nTriggers = 0;
};

class TestProperty;
using GuiBuilder = CInstCustom* (*)(TestProperty* owner);

// A property component with a Float value on output 0.
class TestProperty : public CInstProperty {
 public:
  using CInstProperty::CInstProperty;
  float R2L_GetFloat(int, int) override { return m_fValue; }
  // The item starts without a module. CreateWinCtrl attaches one later, which lets LoadData fill
  // the item with a stored layout before there are any views to apply it to.
  void CreatePanelItem() override { m_pPanelItem = new CPanelItem(this, nullptr); }
  void CreateWinCtrl() override {
    // Needs the item first and builds at most one module for it: while a module is attached,
    // further calls do nothing. Without a builder the item stays empty.
    if (m_pPanelItem && m_pPanelItem->m_pModule == nullptr && s_builder) {
      m_pPanelItem->Attach(s_builder(this));
    }
  }
  void SyncWinCtrl(int id, int index) override { m_syncs.emplace_back(id, index); }

  // A plain function pointer shared by all instances, because the components are made by the
  // registered factory and a test cannot hand them anything at construction.
  static GuiBuilder s_builder;
  float m_fValue = 0.0f;
  std::vector<std::pair<int, int>> m_syncs;
};
GuiBuilder TestProperty::s_builder = nullptr;

}  // namespace

class PanelItem : public ModuleFixture {
 protected:
  static constexpr short kStringIn = 2, kFloatIn = 3, kFloatOut = 5;
  static constexpr short kView = 640, kProbe = 641, kTrigger = 17, kColour = 403;

  void SetUp() override {
    ModuleFixture::SetUp();
    kn::RegisterModuleClasses();
    // Symbols list inputs first, then outputs. An input component of a module therefore has one
    // output, and an output component one input, both of the same kind.
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
    // Wireless components are made with the template kind; the real kind is set on each one after
    // it is created.
    MakeSymbol(CInstWirelessOut::kType, {kKindTemplate}, {});
    MakeSymbol(CInstWirelessIn::kType, {}, {kKindTemplate});
    MakeSymbol(kView, {kKindView}, {});
    RegisterClass(kView, &kn::CreateComponentOf<TestView>);
    MakeSymbol(kProbe, {kKindFloat, kKindFloat}, {kKindFloat});
    RegisterClass(kProbe, &kn::CreateComponentOf<Probe>);
    // Both types run the same class. The type matters for files before version 61, where it
    // decides how many layout records are implied.
    for (short type : {kTrigger, kColour}) {
      MakeSymbol(type, {kKindTrigger}, {kKindFloat});
      RegisterClass(type, &kn::CreateComponentOf<TestProperty>);
    }
    s_fixture = this;
    // A lambda converts to a function pointer only when it captures nothing, so it reaches the
    // current fixture through s_fixture, which must be set before a component is switched on.
    TestProperty::s_builder = [](TestProperty* owner) { return s_fixture->BuildGui(owner); };
  }
  void TearDown() override {
    // Cleared first, so that nothing run during the base teardown can build a GUI through this
    // fixture.
    TestProperty::s_builder = nullptr;
    ModuleFixture::TearDown();
  }

  CInst* Make(CInstCustom* m, short type, int x, int y, const char* label = "") {
    CInst* c = m->CreateInst(m->GetSynth(), m, type, x, y);
    m->m_pContents->AddChild(c);
    c->m_sLabel = label;
    return c;
  }

  // A GUI module as the built-in ones are made: three Float inputs (value,
  // label, empty) read by a probe, one Float output, and two "Properties"
  // views.
  CInstCustom* BuildGui(TestProperty* /*owner*/) {
    // The module gets no parent: it is not a child of the root and reaches the tests through the
    // panel item it is attached to.
    auto* m = new CInstCustom(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    m->m_sLabel = "EditControl";
    CInst* value = Make(m, kFloatIn, 0, 0);
    Make(m, kStringIn, 0, 4);
    Make(m, kStringIn, 0, 8);
    m_probeA = static_cast<Probe*>(Make(m, kProbe, 10, 0));
    m_probeB = static_cast<Probe*>(Make(m, kProbe, 10, 4));
    // The value input has two links, to input 0 of the first probe and input 1 of the second. The
    // order matters because the attach test checks that the pin keeps it.
    m->CreateLink(value, m_probeA, 0, 0);
    m->CreateLink(value, m_probeB, 0, 1);
    CInst* out = Make(m, kFloatOut, 20, 0);
    m->CreateLink(m_probeA, out, 0, 0);
    for (int i = 0; i < 2; ++i) {
      // The label is the name by which a wireless output finds its inputs, so it must match the
      // one used in the search test.
      auto* in = static_cast<CInstWirelessIn*>(Make(m, CInstWirelessIn::kType, 30, 4 * i, "Properties"));
      in->SetOutType(0, kKindView);
      in->m_nPosition = static_cast<short>(i);
      auto* view = static_cast<TestView*>(Make(m, kView, 40, 4 * i));
      // The fields are origin x and y, area width and height, view width and height. View 0 gets
      // 0, 0, 10, 3, 8, 2 and view 1 gets 1, 2, 11, 3, 9, 2, so mixed-up views can be told apart.
      view->m_layout = {float(i), float(2 * i), 10 + i, 3, 8.0f + i, 2.0f};
      m->CreateLink(in, view, 0, 0);
    }
    return m;
  }

  TestProperty* Owner(short type = kColour, const char* label = "Level") {
    return static_cast<TestProperty*>(Make(m_root.get(), type, 2, 2, label));
  }
  // Returns the views in the order in which the item collects them, which the tests match against
  // the order of the stored records.
  static std::vector<TestView*> Views(CPanelItem* item) {
    CObArray list;
    item->CollectPanelViews(list);
    std::vector<TestView*> views;
    for (CObject* o : list) views.push_back(dynamic_cast<TestView*>(o));
    return views;
  }
  static std::vector<BYTE> SaveData(CInst* c) {
    CMemFile file(256);
    CArchive ar(&file, CArchive::store);
    c->SaveData(ar);
    // Closing flushes the archive's buffer; the file's data and length are complete only after
    // that.
    ar.Close();
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }
  // The bytes are taken by value because the memory file works on a writable buffer. The default
  // of zero bytes left makes each load prove that it consumed exactly its record.
  static void LoadData(CInst* c, std::vector<BYTE> bytes, short version, size_t left = 0) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    c->LoadData(ar, version);
    EXPECT_EQ(ar.GetRemaining(), left) << "version " << version;
  }

  static PanelItem* s_fixture;
  Probe* m_probeA = nullptr;
  Probe* m_probeB = nullptr;
};
PanelItem* PanelItem::s_fixture = nullptr;

// The GUI module's inputs and outputs become pins that keep every link, in
// order, and the module's connectors.
TEST_F(PanelItem, AttachPutsPinsInPlaceOfTheModuleEdges) {
  TestProperty* owner = Owner();
  CInstCustom* gui = BuildGui(owner);
  CInst* oldValue = gui->m_inComps[0];
  // Remembered before attaching, because the check below compares the link object itself. A pin
  // that made a new, equal link would fail.
  const CLink* first = oldValue->OutputAt(0)->GetLink(0);
  CPanelItem item(owner, gui);

  ASSERT_EQ(gui->m_inComps.size(), 3u);
  ASSERT_EQ(gui->m_outComps.size(), 1u);
  EXPECT_EQ(gui->GetInputCount(), 3);
  EXPECT_EQ(gui->GetOutputCount(), 1);
  for (int k = 0; k < 3; ++k) {
    auto* pin = dynamic_cast<CInstAllInProp*>(gui->m_inComps[static_cast<size_t>(k)]);
    ASSERT_NE(pin, nullptr) << k;
    EXPECT_TRUE(pin->IsProp());
    // Each pin knows which module input it replaced. This index is what makes the first one answer
    // with the value and the second with the label.
    EXPECT_EQ(pin->m_inIndex, k);
    EXPECT_EQ(pin->m_pPanelItem, &item);
  }
  auto* valuePin = gui->m_inComps[0];
  EXPECT_EQ(valuePin->OutputAt(0)->GetType(), kKindFloat);
  ASSERT_EQ(valuePin->OutputAt(0)->GetLinkCount(), 2);
  EXPECT_EQ(valuePin->OutputAt(0)->GetLink(0), first);
  EXPECT_EQ(valuePin->OutputAt(0)->GetLink(0)->m_pEnd->m_pOwner, m_probeA);
  EXPECT_EQ(valuePin->OutputAt(0)->GetLink(1)->m_pEnd->m_pOwner, m_probeB);
  EXPECT_NE(dynamic_cast<CInstAllOutProp*>(gui->m_outComps[0]), nullptr);
  EXPECT_EQ(gui->m_outComps[0]->InputAt(0)->GetLinkCount(), 1);
  // Three inputs, two probes, one output, two wireless inputs and two views make 10. The pins
  // replace the four edge components one for one, so the number does not change.
  EXPECT_EQ(gui->m_pContents->GetChildCount(), 10);
}

TEST_F(PanelItem, PinsAnswerForTheOwner) {
  TestProperty* owner = Owner();
  owner->m_fValue = 0.75f;
  CPanelItem item(owner, BuildGui(owner));
  CInstCustom* gui = item.m_pModule;
  CInst* value = gui->m_inComps[0];
  CInst* label = gui->m_inComps[1];
  CInst* empty = gui->m_inComps[2];

  EXPECT_EQ(value->R2L_GetFloat(1, 0), 0.75f);
  EXPECT_EQ(label->R2L_GetFloat(2, 0), 0.75f);  // any input gives the value
  // The text of the value must be the one the owner's own output 0 gives, so number formatting
  // stays in one place.
  EXPECT_EQ(value->R2L_GetString(3, 0, nullptr), owner->OutputAt(0)->R2L_GetString(3, 0, nullptr));
  EXPECT_EQ(label->R2L_GetString(4, 0, nullptr), "Level");
  // The rename comes after attaching, so the pin has to ask the owner at each read and cannot keep
  // a copy of the label.
  owner->m_sLabel = "Renamed";
  EXPECT_EQ(label->R2L_GetString(5, 0, nullptr), "Renamed");
  EXPECT_EQ(empty->R2L_GetString(6, 0, nullptr), "");
  // Seen from inside: the module's output 0 carries what the GUI sets.
  EXPECT_EQ(item.GetFloat(7), 0.0f);  // the probe answers nothing of its own

  // A trigger from the output pin reaches the owner's SyncWinCtrl, index 0.
  gui->m_outComps[0]->L2R_TriggerId(42, 0);
  ASSERT_EQ(owner->m_syncs.size(), 1u);
  EXPECT_EQ(owner->m_syncs[0], std::make_pair(42, 0));
}

TEST_F(PanelItem, SwitchingOnCreatesTheItemAndTriggersOnce) {
  TestProperty* owner = Owner();
  // The two bytes are the shown flag and whether an item exists. A component that was not switched
  // on stores nothing more.
  EXPECT_EQ(SaveData(owner), (std::vector<BYTE>{0, 0}));
  owner->UpdateWinCtrl();
  ASSERT_NE(owner->m_pPanelItem, nullptr);
  CInstCustom* gui = owner->m_pPanelItem->m_pModule;
  ASSERT_NE(gui, nullptr);
  EXPECT_TRUE(owner->IsWinCtrlShown());
  EXPECT_EQ(owner->GetWinCtrl(), owner->m_pPanelItem);
  EXPECT_EQ(m_probeA->m_nTriggers, 1);

  owner->UpdateWinCtrl();  // off: item and module stay
  EXPECT_FALSE(owner->IsWinCtrlShown());
  EXPECT_EQ(owner->m_pPanelItem->m_pModule, gui);
  owner->UpdateWinCtrl();
  EXPECT_EQ(owner->m_pPanelItem->m_pModule, gui);
  // Switching on again reuses the module but triggers once more, so that the GUI catches up with
  // values changed while it was hidden.
  EXPECT_EQ(m_probeA->m_nTriggers, 2);

  // Values set on the component reach the GUI module while shown.
  CPtrArray data;
  // An empty array carries no value, so no trigger is expected; with one entry, even a null one,
  // the GUI is triggered.
  owner->SetData(&data);
  EXPECT_EQ(m_probeA->m_nTriggers, 2);
  data.Add(nullptr);
  owner->SetData(&data);
  EXPECT_EQ(m_probeA->m_nTriggers, 3);

  owner->DestroyWinCtrl();
  EXPECT_EQ(owner->m_pPanelItem->m_pModule, nullptr);
  // The module is gone, but the item has taken the layout of its two views and can apply it to the
  // next module.
  EXPECT_EQ(owner->m_pPanelItem->m_nLayoutCount, 2);
}

// The layout taken from the attached module is stored with the component
// and applied to the module attached after loading.
TEST_F(PanelItem, LayoutSurvivesSaveAndLoad) {
  TestProperty* owner = Owner();
  owner->UpdateWinCtrl();
  std::vector<TestView*> views = Views(owner->m_pPanelItem);
  ASSERT_EQ(views.size(), 2u);
  // The layouts are changed on the live views after attaching, so saving must read them from the
  // views and not from what the item held earlier.
  views[0]->m_layout = {5.0f, 6.0f, 20, 7, 12.5f, 4.0f};
  views[1]->m_layout = {1.5f, 9.0f, 11, 3, 6.0f, 1.0f};
  CObArray inputs;
  owner->m_pPanelItem->CollectPanelInputs(inputs);
  ASSERT_EQ(inputs.GetSize(), 2);
  // BuildGui numbers the inputs 0 and 1. Swapping them here means the positions found after
  // loading can only come from the file.
  static_cast<CInstWirelessIn*>(inputs[0])->m_nPosition = 1;
  static_cast<CInstWirelessIn*>(inputs[1])->m_nPosition = 0;
  const std::vector<BYTE> saved = SaveData(owner);
  // Two flag bytes, a 4-byte count, two records of 24 bytes, another 4-byte count and two 2-byte
  // positions make 62 bytes.
  ASSERT_EQ(saved.size(), 2u + 4 + 2 * 24 + 4 + 2 * 2);

  TestProperty* copy = Owner();
  LoadData(copy, saved, CSynth::GetSchematicVersion());
  EXPECT_TRUE(copy->IsWinCtrlShown());
  ASSERT_NE(copy->m_pPanelItem, nullptr);
  // Loading restores the flag and the item but no module. This call builds a new one with the
  // layouts from BuildGui, which the stored ones must then replace.
  copy->CreateWinCtrl();  // as a module loaded showing its properties panel
  std::vector<TestView*> restored = Views(copy->m_pPanelItem);
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(restored[0]->m_layout.originX, 5.0f);
  EXPECT_EQ(restored[0]->m_layout.areaWidth, 20);
  EXPECT_EQ(restored[0]->m_layout.viewWidth, 12.5f);
  EXPECT_EQ(restored[1]->m_layout.originY, 9.0f);
  EXPECT_EQ(restored[1]->m_layout.viewHeight, 1.0f);
  CObArray restoredInputs;
  copy->m_pPanelItem->CollectPanelInputs(restoredInputs);
  EXPECT_EQ(static_cast<CInstWirelessIn*>(restoredInputs[0])->m_nPosition, 1);
  EXPECT_EQ(static_cast<CInstWirelessIn*>(restoredInputs[1])->m_nPosition, 0);
  EXPECT_EQ(SaveData(copy), saved);
}

namespace {

// Every record starts with the two flag bytes set. A pair of width 4 and value 30 becomes 1E 00 00
// 00, and -1 becomes four bytes of FF.
std::vector<BYTE> Record(std::initializer_list<std::pair<int, int>> fields) {
  // (width, value) pairs, little-endian.
  std::vector<BYTE> b{1, 1};  // shown, has item
  for (auto [width, value] : fields) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<BYTE>(value >> (8 * i)));
  }
  return b;
}

// Gives the bit pattern of the float, not its rounded value: 1.0f becomes 0x3F800000. Copying the
// bytes avoids reading a float through an int pointer.
int Bits(float f) {
  int i;
  std::memcpy(&i, &f, 4);
  return i;
}

}  // namespace

// What each file version holds of the item: nothing before 54; records of
// 16 bytes in 54 and of 24 from 55; positions from 58; the counts are
// stored from 61 and implied before (one for the trigger button, else two).
TEST_F(PanelItem, RecordGatesByVersion) {
  const std::pair<int, int> r16[] = {{4, Bits(1)}, {4, Bits(2)}, {4, 3}, {4, 4}};
  // Builds n equal records of 16 bytes and appends the view size to each when asked, giving 24.
  // The size sits inside each record, not after all of them.
  auto records = [&](int n, bool viewSize) {
    std::vector<std::pair<int, int>> f;
    for (int i = 0; i < n; ++i) {
      f.insert(f.end(), std::begin(r16), std::end(r16));
      if (viewSize) f.insert(f.end(), {{4, Bits(5)}, {4, Bits(6)}});
    }
    return f;
  };
  auto bytes = [](std::vector<std::pair<int, int>> f) {
    std::vector<BYTE> b{1, 1};
    for (auto [width, value] : f) {
      for (int i = 0; i < width; ++i) b.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
    return b;
  };
  auto positions = [](int n) { return std::vector<std::pair<int, int>>(static_cast<size_t>(n), {2, 7}); };
  auto cat = [](std::vector<std::pair<int, int>> a, std::vector<std::pair<int, int>> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    short version;
    short type;
    std::vector<BYTE> data;
    int layouts;
    int orders;
  };
  // The version 61 trigger case stores three layouts and one position, although older files imply
  // one layout for this type. It takes 2 + 4 + 72 + 4 + 2 = 84 bytes and fails if the implied
  // count is still used.
  const Case cases[] = {
      {53, kColour, bytes({}), 0, 0},
      {54, kTrigger, bytes(records(1, false)), 1, 0},
      {54, kColour, bytes(records(2, false)), 2, 0},
      {57, kColour, bytes(records(2, true)), 2, 0},
      {58, kTrigger, bytes(cat(records(1, true), positions(1))), 1, 1},
      {60, kColour, bytes(cat(records(2, true), positions(2))), 2, 2},
      {61, kTrigger, bytes(cat(cat({{4, 3}}, records(3, true)), cat({{4, 1}}, positions(1)))), 3, 1},
      {61, kColour, bytes({{4, 0}, {4, 0}}), 0, 0},
  };
  for (const Case& c : cases) {
    TestProperty* owner = Owner(c.type);
    // The helper also checks that no bytes are left, so a wrong record size fails even where the
    // counts come out right.
    LoadData(owner, c.data, c.version);
    ASSERT_NE(owner->m_pPanelItem, nullptr) << c.version;
    EXPECT_EQ(owner->m_pPanelItem->m_nLayoutCount, c.layouts) << c.version << " " << c.type;
    EXPECT_EQ(owner->m_pPanelItem->m_nOrderCount, c.orders) << c.version << " " << c.type;
    if (c.layouts > 0) {
      const kn::GuiLayoutRecord& r = owner->m_pPanelItem->m_layout[0];
      EXPECT_EQ(r.originY, 2.0f);
      EXPECT_EQ(r.areaHeight, 4);
      EXPECT_EQ(r.HasViewSize(), c.version >= 55) << c.version;
    }
  }
}

// A version-54 record has no view size: the object keeps its own.
TEST_F(PanelItem, OldRecordKeepsTheViewSize) {
  TestProperty* owner = Owner(kTrigger);
  // One 16-byte record, which is all that version 54 holds for the trigger type. The GUI module
  // has two views, so the second has no record.
  const std::vector<BYTE> data = Record({{4, Bits(3.0f)}, {4, Bits(4.0f)}, {4, 30}, {4, 9}});
  LoadData(owner, data, 54);
  owner->CreateWinCtrl();
  std::vector<TestView*> views = Views(owner->m_pPanelItem);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->m_layout.originX, 3.0f);
  EXPECT_EQ(views[0]->m_layout.areaWidth, 30);
  EXPECT_EQ(views[0]->m_layout.viewWidth, 8.0f);  // as built
  EXPECT_EQ(views[0]->m_layout.viewHeight, 2.0f);
  EXPECT_EQ(views[1]->m_layout.areaWidth, 11);  // beyond the records: untouched
}

TEST_F(PanelItem, DamagedCountsAreRefused) {
  struct Case {
    const char* what;
    std::vector<BYTE> data;
  };
  // At 24 bytes each, 1000 layouts would need 24000 bytes where four follow. 0x7FFFFFFF positions
  // of two bytes exceed a signed 32-bit size, so a check that multiplies in that width would
  // overflow.
  const Case cases[] = {
      {"layout count beyond the bytes", Record({{4, 1000}, {4, 0}})},
      {"negative layout count", Record({{4, -1}, {4, 0}})},
      {"order count beyond the bytes", Record({{4, 0}, {4, 0x7FFFFFFF}})},
  };
  for (const Case& c : cases) {
    TestProperty* owner = Owner();
    std::vector<BYTE> copy = c.data;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    // Version 61 is the first that stores the counts, so it is the earliest at which they can be
    // damaged.
    EXPECT_THROW(owner->LoadData(ar, 61), CSchematicLoadException) << c.what;
  }
  EXPECT_EQ(m_boxes.Asked().size(), 3u);
}

// The module's "Properties" output finds the views of the shown components'
// GUI modules, and loses them when the component is switched off.
TEST_F(PanelItem, WirelessSearchEntersShownGuiModules) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  auto* owner = static_cast<TestProperty*>(Make(m, kColour, 2, 2, "Level"));
  auto* out = static_cast<CInstWirelessOut*>(Make(m, CInstWirelessOut::kType, 0, 0, "Properties"));
  // The input must carry the view kind before Relink, as the wireless inputs in the GUI module do.
  out->InputAt(0)->SetType(kKindView);
  out->Relink();
  EXPECT_TRUE(out->MatchedInputs().empty());

  owner->UpdateWinCtrl();
  out->Relink();
  ASSERT_EQ(out->MatchedInputs().size(), 2u);
  // The match lies inside the owner's GUI module, which is not among the children of M; the search
  // gets there through the shown component.
  EXPECT_EQ(out->MatchedInputs()[0]->m_pParent, owner->m_pPanelItem->m_pModule);

  // Switching off keeps the GUI module attached, so the search has to look at the shown state and
  // not just at whether a module exists.
  owner->UpdateWinCtrl();
  out->Relink();
  EXPECT_TRUE(out->MatchedInputs().empty());
}

TEST_F(PanelItem, BadgeOnlyWhenShown) {
  TestProperty* owner = Owner();
  // At the origin with a grid of 20 pixels, the sampled point 3.0 by 4.6 grid units falls near
  // pixel (60, 92).
  owner->m_x = 0;
  owner->m_y = 0;
  auto render = [&] {
    // Each call draws on a new bitmap, so the second picture cannot contain remains of the first.
    Gdiplus::Bitmap bitmap(120, 120);
    Gdiplus::Graphics g(&bitmap);
    owner->Draw(&g, 20.0f, 0, 0);
    Gdiplus::Color c;
    bitmap.GetPixel(static_cast<int>(20 * 3.0f), static_cast<int>(20 * 4.6f), &c);
    return c.GetValue();
  };
  const DWORD hidden = render();
  // Setting the flag directly leaves out the panel item and its module: the badge has to depend on
  // the flag alone.
  owner->m_bShowOnPanel = true;
  const DWORD shown = render();
  EXPECT_NE(hidden, shown);
  // Alpha comes first in the value, so this is an opaque grey with 0x60, or 96, in each colour
  // channel.
  EXPECT_EQ(shown, 0xFF606060u);
}
