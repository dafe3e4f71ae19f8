// The built-in control modules of the properties panel: the stored streams
// are the authored modules, each loads with the inputs and outputs a panel
// item expects, draws its property off-screen, and an edit through it sets
// module output 0 with a trigger that reaches the owning component.
#include "prims/panel/builtin_controls.h"

#include <QApplication>
#include <QColorDialog>

#include <memory>

#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/property.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/app_settings.h"
#include "prims/data/data_classes.h"
#include "prims/panel/colour_dialog.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/gui_edit.h"
#include "prims/panel/gui_object.h"
#include "prims/panel/mod_start.h"
#include "prims/panel/trigger_button.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/prims/panel/edit_host_window.h"
#include "tests/prims/panel/value_source.h"
#include "tests/support/key_press.h"
#include "tests/support/find_child.h"

namespace kn::test {
namespace {

constexpr short kColourType = 403;
constexpr short kButtonType = 17;
constexpr float kZoom = 10.0f;
constexpr short kBoolOwnerType = 713;

// A boolean property owner as the boolean edit box is one: output 0 its
// value; its control is the "CheckBox" module.
class BoolOwner : public CInstProperty {
 public:
  using CInstProperty::CInstProperty;
  bool R2L_GetBoolean(int, int) override { return m_bValue; }
  void CreatePanelItem() override {
    if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
  }
  void CreateWinCtrl() override {
    if (m_pPanelItem && m_pPanelItem->m_pModule == nullptr) {
      m_pPanelItem->Attach(LoadModuleResource(kBuiltinCheckBox, GetSynth()));
    }
  }
  void SyncWinCtrl(int id, int) override {
    m_bValue = m_pPanelItem->GetBoolean(id);
    ++m_nSyncs;
  }
  bool m_bValue = false;
  int m_nSyncs = 0;
};

constexpr short kStringOwnerType = 718;

// A text property owner as the data edit boxes are: output 0 its value as a
// string; its control is the "EditControl" module.
class StringOwner : public CInstProperty {
 public:
  using CInstProperty::CInstProperty;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue; }
  void CreatePanelItem() override {
    if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
  }
  void CreateWinCtrl() override {
    if (m_pPanelItem && m_pPanelItem->m_pModule == nullptr) {
      m_pPanelItem->Attach(LoadModuleResource(kBuiltinEditControl, GetSynth()));
    }
  }
  void SyncWinCtrl(int id, int) override {
    m_sValue = m_pPanelItem->GetString(nullptr, id);
    ++m_nSyncs;
  }
  CString m_sValue;
  int m_nSyncs = 0;
};

class BuiltinControlsTest : public ValueTest {
 protected:
  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    RegisterModuleClasses();
    RegisterDataFlowClasses();  // the check box's logic
    if (g_symbolsByType[kBoolOwnerType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kBoolOwnerType;
      s->SetRect(-1, 0, 6, 4);
      s->AddOutput(kKindBoolean, 5.0f, 1.0f, "");
      g_symbolsByType[kBoolOwnerType] = s;
      RegisterComponentClass(kBoolOwnerType, &CreateComponentOf<BoolOwner>);
    }
    if (g_symbolsByType[kStringOwnerType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kStringOwnerType;
      s->SetRect(-1, 0, 6, 4);
      s->AddOutput(kKindString, 5.0f, 1.0f, "");
      g_symbolsByType[kStringOwnerType] = s;
      RegisterComponentClass(kStringOwnerType, &CreateComponentOf<StringOwner>);
    }
  }

  // The owner, made in the module (the root by default), shown on the panel:
  // its item holds the GUI module.
  template <typename T>
  T* Shown(short type, const char* label, CInstCustom* module = nullptr) {
    auto* owner = MakeIn<T>(module ? module : m_root.get(), type);
    owner->m_sLabel = label;
    owner->UpdateWinCtrl();
    EXPECT_TRUE(owner->m_bShowOnPanel);
    EXPECT_NE(owner->m_pPanelItem, nullptr);
    if (owner->m_pPanelItem) {
      EXPECT_NE(owner->m_pPanelItem->m_pModule, nullptr);
    }
    return owner;
  }
  static std::vector<CInstGuiObject*> Views(CPanelItem* item) {
    CObArray list;
    item->CollectPanelViews(list);
    std::vector<CInstGuiObject*> views;
    for (CObject* o : list) views.push_back(dynamic_cast<CInstGuiObject*>(o));
    return views;
  }
  // The panel's GUI objects drawn at the zoom, each at its origin.
  static QImage Draw(CPanelItem* item) {
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      for (CInstGuiObject* view : Views(item)) {
        view->L2R_Draw(view->NewEventId(), &g, 0.0f, 0.0f, kZoom, 0, nullptr, nullptr);
      }
    }
    return image;
  }
  // A left press at the grid point (x, y) of the panel, offered to every view.
  static void Press(CPanelItem* item, float x, float y) {
    for (CInstGuiObject* view : Views(item)) {
      CMouseMsg msg;
      msg.m_nKind = CMouseMsg::LButtonDown;
      msg.m_fX = x;
      msg.m_fY = y;
      msg.m_fZoom = kZoom;
      view->L2R_MouseEvent(view->NewEventId(), &msg, 0);
    }
  }
};

TEST_F(BuiltinControlsTest, StoredStreamsAreTheAuthoredModules) {
  const auto& blobs = panel::BuiltinControlBlobs();
  ASSERT_EQ(blobs.size(), panel::BuiltinControls().size());
  for (const panel::BuiltinControl& control : panel::BuiltinControls()) {
    std::unique_ptr<CInstCustom> module(control.author(nullptr));
    const std::vector<BYTE> authored = MakeBuiltinModuleBlob(module.get());
    bool found = false;
    for (const panel::BuiltinControlBlob& blob : blobs) {
      if (blob.id != control.id) continue;
      found = true;
      EXPECT_EQ(std::vector<BYTE>(blob.data, blob.data + blob.size), authored)
          << control.name << ": run kn_write_builtin_controls to store the authored module";
    }
    EXPECT_TRUE(found) << control.name;
  }
}

TEST_F(BuiltinControlsTest, EachLoadsWithThePartsAPanelItemExpects) {
  struct Case {
    int id;
    const char* label;
    int inputKind;  // of module input 0
    int outputKind;
    int panelInputs;
    int moduleInputs = 3;  // a fourth, when there is one, is a string
  };
  for (const Case& c : {Case{kBuiltinEditControl, "EditControl", kKindString, kKindString, 2},
                        Case{kBuiltinColourControl, "ColourControl", kKindColour, kKindColour, 2},
                        Case{kBuiltinPushButton, "PushButton", kKindTrigger, kKindTrigger, 1},
                        Case{kBuiltinCheckBox, "CheckBox", kKindBoolean, kKindBoolean, 2},
                        Case{kBuiltinDropList, "Drop List", kKindInt, kKindInt, 2, 4}}) {
    std::unique_ptr<CInstCustom> m(LoadModuleResource(c.id, &m_synth));
    ASSERT_NE(m, nullptr) << c.label;
    EXPECT_EQ(m->m_sLabel, c.label);
    ASSERT_EQ(m->GetInputCount(), c.moduleInputs) << c.label;
    if (c.moduleInputs > 3) {
      EXPECT_EQ(m->InputAt(3)->GetType(), kKindString) << c.label;
    }
    ASSERT_EQ(m->GetOutputCount(), 1) << c.label;
    EXPECT_EQ(m->InputAt(0)->GetType(), c.inputKind) << c.label;
    EXPECT_EQ(m->InputAt(1)->GetType(), kKindString) << c.label;
    EXPECT_EQ(m->InputAt(2)->GetType(), kKindString) << c.label;
    EXPECT_EQ(m->OutputAt(0)->GetType(), c.outputKind) << c.label;

    // The "Properties" inputs are View inputs feeding one GUI object each.
    CPanelItem item(nullptr, m.release());
    CObArray inputs;
    item.CollectPanelInputs(inputs);
    ASSERT_EQ(inputs.GetSize(), c.panelInputs) << c.label;
    for (int i = 0; i < inputs.GetSize(); ++i) {
      auto* in = dynamic_cast<CInstWirelessIn*>(inputs.GetAt(i));
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(in->m_sLabel, "Properties");
      EXPECT_EQ(in->OutKind(), kKindView);
    }
    EXPECT_EQ(Views(&item).size(), static_cast<size_t>(c.panelInputs)) << c.label;
    EXPECT_EQ(item.m_nLayoutCount, c.panelInputs) << c.label;
  }
}

TEST_F(BuiltinControlsTest, ColourControlShowsTheLabelAndTheColour) {
  auto* colour = Shown<CInstColour>(kColourType, "Tint");
  colour->m_nColour = 0xFF204060;
  const QImage image = Draw(colour->m_pPanelItem);
  EXPECT_EQ(image.pixel(120, 10), 0xFF204060u);  // the swatch, 10..14 x 0..2
  EXPECT_EQ(image.pixel(145, 10), 0xFFFFFFFFu);  // beside it
  EXPECT_TRUE(HasDarkPixel(image, QRect(0, 0, 100, 20)));  // the label

  // Another colour shows at the next draw; another label too.
  colour->m_nColour = 0xFFFF0000;
  colour->m_sLabel = "";
  const QImage again = Draw(colour->m_pPanelItem);
  EXPECT_EQ(again.pixel(120, 10), 0xFFFF0000u);
  EXPECT_FALSE(HasDarkPixel(again, QRect(0, 0, 100, 20)));
}

TEST_F(BuiltinControlsTest, PickingInTheColourControlSetsTheOwnersColour) {
  auto* colour = Shown<CInstColour>(kColourType, "Tint");
  colour->m_nColour = 0xFF102030;
  ValueSource* sink = SinkOf(colour);
  CPanelItem* item = colour->m_pPanelItem;

  // Cancel changes nothing; the dialog opened on the owner's colour.
  QColor opened;
  {
    WhenShown<QColorDialog> cancel([&](QColorDialog* d) {
      opened = d->currentColor();
      d->reject();
    });
    Press(item, 12.0f, 1.0f);
  }
  EXPECT_EQ(opened, QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(colour->m_nColour, 0xFF102030u);
  EXPECT_TRUE(sink->m_triggers.empty());

  // A press beside the swatch opens nothing.
  Press(item, 15.0f, 1.0f);
  Press(item, 5.0f, 1.0f);

  {
    WhenShown<QColorDialog> pick([](QColorDialog* d) {
      d->setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
      d->accept();
    });
    Press(item, 12.0f, 1.0f);
  }
  EXPECT_EQ(colour->m_nColour, 0xFFAABBCCu);
  EXPECT_EQ(item->GetColor(colour->NewEventId()), 0xFFAABBCCu);  // module output 0
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(colour->m_lastSyncId, sink->m_triggers[0].id);
  EXPECT_EQ(Draw(item).pixel(120, 10), 0xFFAABBCCu);
}

TEST_F(BuiltinControlsTest, UndoOfAShownColourTellsTheControl) {
  auto* colour = Shown<CInstColour>(kColourType, "Tint");
  CPanelItem* item = colour->m_pPanelItem;
  auto* dialog = FindChild<CInstColourDialog>(item->m_pModule);
  ASSERT_NE(dialog, nullptr);
  CPtrArray data;
  data.Add(reinterpret_cast<void*>(static_cast<std::uintptr_t>(RGB(1, 2, 3))));
  colour->SetData(&data);
  // The control's trigger made the dialog take the colour it will open on.
  EXPECT_EQ(dialog->m_argbColour, 0xFF010203u);
}

TEST_F(BuiltinControlsTest, PushButtonShowsItsLabelAndTriggersTheOwner) {
  auto* button = Shown<CInstButtonTrigger>(kButtonType, "Reset");
  ValueSource* sink = SinkOf(button);
  CPanelItem* item = button->m_pPanelItem;

  const QImage image = Draw(item);
  EXPECT_EQ(image.pixel(3, 3), 0xFFC0C0C0u);      // the face
  EXPECT_EQ(image.pixel(150, 10), 0xFFFFFFFFu);   // beyond the button
  EXPECT_TRUE(HasDarkPixel(image, QRect(20, 0, 60, 20)));  // the label

  Press(item, 11.0f, 1.0f);  // beside the button
  EXPECT_TRUE(sink->m_triggers.empty());
  Press(item, 5.0f, 1.0f);
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  Press(item, 9.0f, 1.5f);
  EXPECT_EQ(sink->m_triggers.size(), 2u);
  EXPECT_NE(sink->m_triggers[0].id, sink->m_triggers[1].id);
}

TEST_F(BuiltinControlsTest, EditControlShowsTheValueAndHandsTheEditedTextToItsOwnerAtTheEnd) {
  EditHostWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "schematic", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
  QApplication::setActiveWindow(window.GetQWidget());
  m_synth.m_pSchematicWnd = &window;
  m_synth.m_pCurrentModule = m_root.get();
  CInstCustom* module = PropertiesModule();
  auto* owner = Shown<StringOwner>(kStringOwnerType, "Name", module);
  module->RelinkPropertiesOutputs();
  CPanelItem* item = owner->m_pPanelItem;
  auto* edit = FindChild<CInstGuiEdit>(item->m_pModule);
  ASSERT_NE(edit, nullptr);
  const QImage empty = Draw(item);
  EXPECT_EQ(empty.pixel(140, 10), 0xFFFFFFFFu);  // the field, 10..18 x 0..2, white
  EXPECT_FALSE(HasDarkPixel(empty, QRect(100, 0, 80, 20)));
  EXPECT_TRUE(HasDarkPixel(empty, QRect(0, 0, 100, 20)));  // the label

  // The owner's value reaches the field with the owner's trigger.
  owner->m_sValue = "HH";
  item->SendTrigger(owner->NewEventId(), 0);
  EXPECT_EQ(edit->Text(), "HH");
  EXPECT_TRUE(HasDarkPixel(Draw(item), QRect(100, 0, 80, 20)));
  EXPECT_EQ(owner->m_nSyncs, 0);

  // "Trig" reads true as the edit opens: the typed text goes to the owner
  // once, at the end.
  EXPECT_TRUE(edit->InputAt(6)->R2L_GetBoolean(edit->NewEventId(), 6));
  edit->StartEdit();
  ASSERT_NE(edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_TRUE(edit->m_bTriggerOnFinish);
  TypeKeys(&edit->EditWindow(), "renamed");
  EXPECT_EQ(edit->Text(), "renamed");
  EXPECT_EQ(owner->m_nSyncs, 0);
  PressEnter(&edit->EditWindow());
  EXPECT_EQ(edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_EQ(owner->m_nSyncs, 1);
  EXPECT_EQ(owner->m_sValue, "renamed");
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.m_pCurrentModule = nullptr;
}

TEST_F(BuiltinControlsTest, CheckBoxShowsTheValueAndAClickSetsTheOpposite) {
  auto* owner = Shown<BoolOwner>(kBoolOwnerType, "Bypass");
  CPanelItem* item = owner->m_pPanelItem;
  EXPECT_EQ(Draw(item).pixel(110, 10), 0xFFFFFFFFu);  // the box, 10..12 x 0..2, empty
  EXPECT_TRUE(HasDarkPixel(Draw(item), QRect(0, 0, 100, 20)));  // the label

  Press(item, 13.0f, 1.0f);  // beside the box
  EXPECT_EQ(owner->m_nSyncs, 0);
  Press(item, 11.0f, 1.0f);
  EXPECT_EQ(owner->m_nSyncs, 1);
  EXPECT_TRUE(owner->m_bValue);
  EXPECT_EQ(Draw(item).pixel(110, 10), 0xFF203040u);  // checked
  Press(item, 11.0f, 1.0f);
  EXPECT_FALSE(owner->m_bValue);
  EXPECT_EQ(Draw(item).pixel(110, 10), 0xFFFFFFFFu);
}

// Switched off and on again, the component keeps its item and GUI module;
// saved and loaded, it has its item and layout, and its module is made again.
TEST_F(BuiltinControlsTest, ShownOwnersKeepTheirControlThroughSaveAndLoad) {
  auto* colour = Shown<CInstColour>(kColourType, "Tint");
  CInstCustom* module = colour->m_pPanelItem->m_pModule;
  Views(colour->m_pPanelItem)[1]->m_fOriginX = 30.0f;  // moved on the panel
  colour->UpdateWinCtrl();
  EXPECT_FALSE(colour->m_bShowOnPanel);
  colour->UpdateWinCtrl();
  EXPECT_EQ(colour->m_pPanelItem->m_pModule, module);

  CMemFile file(256);
  {
    CArchive ar(&file, CArchive::store);
    colour->SaveData(ar);
  }
  file.SeekToBegin();
  auto* copy = Make<CInstColour>(kColourType);
  {
    CArchive ar(&file, CArchive::load);
    copy->LoadData(ar, 100);
  }
  EXPECT_TRUE(copy->m_bShowOnPanel);
  ASSERT_NE(copy->m_pPanelItem, nullptr);
  EXPECT_EQ(copy->m_pPanelItem->m_pModule, nullptr);
  copy->CreateWinCtrl();
  ASSERT_NE(copy->m_pPanelItem->m_pModule, nullptr);
  EXPECT_EQ(Views(copy->m_pPanelItem)[1]->m_fOriginX, 30.0f);

  copy->DestroyWinCtrl();
  EXPECT_EQ(copy->m_pPanelItem->m_pModule, nullptr);
  EXPECT_EQ(copy->m_pPanelItem->m_layout[1].originX, 30.0f);
}

// A module with a properties panel: the shown colour's control appears on
// it through the "Properties" wireless link, and a module saved showing the
// panel loads with the control made again.
TEST_F(BuiltinControlsTest, AModulesPropertiesPanelShowsTheControlAcrossSaveAndLoad) {
  const CAppSettings saved = *GetSettings();
  GetSettings()->m_bAnimateModules = false;
  auto* m = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 10, 4);
  m_root->m_pContents->AddChild(m);
  auto add = [&](short type) {
    CInst* c = m->CreateInst(&m_synth, m, type, 0, 0);
    m->m_pContents->AddChild(c);
    return c;
  };
  auto* root = static_cast<CInstModStartProps*>(add(400));
  root->m_viewRect = CAreaValue(0.0f, 0.0f, 30.0f, 4.0f);
  CInst* wireless = add(CInstWirelessOut::kType);
  if (CLink* link = m->CreateLink(root, wireless, 0, 0)) {
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }
  auto* colour = static_cast<CInstColour*>(add(kColourType));
  colour->m_sLabel = "Tint";
  colour->m_nColour = 0xFF204060;
  colour->UpdateWinCtrl();
  // The only panel of the module, the properties panel shows at once.
  ASSERT_TRUE(m->IsShowingPropertiesPanel());
  m->RelinkPropertiesOutputs();

  auto draw = [](CInstModStartProps* panel) {
    QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      panel->DrawPanel(0.0f, 0.0f, &g, kZoom, nullptr, nullptr, false);
    }
    return image;
  };
  const QImage shown = draw(root);
  EXPECT_EQ(shown.pixel(120, 10), 0xFF204060u);
  EXPECT_TRUE(HasDarkPixel(shown, QRect(0, 0, 100, 20)));

  // Saved and loaded again.
  CMemFile file(4096);
  {
    CArchive ar(&file, CArchive::store);
    m->SaveBin(ar);
  }
  file.SeekToBegin();
  auto* copy = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 0, 0);
  m_root->m_pContents->AddChild(copy);
  {
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    ar >> type;
    copy->LoadBin(ar, 100);
  }
  copy->InitAfterLoad();
  ASSERT_TRUE(copy->IsShowingPropertiesPanel());
  auto* loaded = FindChild<CInstColour>(copy);
  auto* loadedRoot = FindChild<CInstModStartProps>(copy);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loadedRoot, nullptr);
  ASSERT_NE(loaded->m_pPanelItem, nullptr);
  EXPECT_NE(loaded->m_pPanelItem->m_pModule, nullptr);
  copy->RelinkPropertiesOutputs();
  EXPECT_EQ(draw(loadedRoot).pixel(120, 10), 0xFF204060u);
  *GetSettings() = saved;
}

}  // namespace
}  // namespace kn::test
