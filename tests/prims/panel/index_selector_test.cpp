// The Index Selector: options from its inputs, selection kept across
// refills, triggers once per id, stored selection restored quietly, and the
// properties-panel protocol with the built-in "Drop List" module.
#include "prims/panel/index_selector.h"

#include <memory>

#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/wireless_out.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/ui/popup_menus.h"
#include "prims/panel/drop_list.h"
#include "prims/panel/gui_object.h"
#include "prims/panel/mod_start.h"
#include "tests/prims/panel/schematic_panel_window.h"
#include "tests/prims/panel/value_source.h"
#include "tests/support/find_child.h"

namespace kn::test {
namespace {

constexpr short kSelector = 408;

class IndexSelectorTest : public ValueTest {
 protected:
  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    RegisterModuleClasses();
  }

  CInstIndexSelector* Selector(const char* list) {
    auto* s = Make<CInstIndexSelector>(kSelector);
    m_list = TextInto(s, 0, list);
    s->FillOptions();
    return s;
  }
  static std::vector<CString> Options(CInstIndexSelector* s) {
    std::vector<CString> v;
    for (int i = 0; i < s->GetOptionCount(); ++i) v.push_back(s->GetOptionName(i));
    return v;
  }

  ValueSource* m_list = nullptr;
};

TEST_F(IndexSelectorTest, OptionsSortAndTheSelectionKeepsWhileInside) {
  auto* s = Selector("b,a,c");
  EXPECT_EQ(Options(s), (std::vector<CString>{"b", "a", "c"}));
  EXPECT_EQ(s->m_nSelected, 0);
  ValueSource* sort = Source();
  sort->m_int = 1;
  Link(sort, 3, s, 1);
  s->FillOptions();
  EXPECT_EQ(Options(s), (std::vector<CString>{"a", "b", "c"}));
  EXPECT_EQ(s->OutputAt(1)->R2L_GetString(s->NewEventId(), 1, nullptr), "a");

  s->MarkSelected(1);
  m_list->m_text = "x,y,z";
  s->FillOptions();
  EXPECT_EQ(s->R2L_GetInt(0, 0), 1);
  s->MarkSelected(4);
  s->FillOptions();
  EXPECT_EQ(s->R2L_GetInt(0, 0), 0);

  m_list->m_text = "";
  s->FillOptions();
  EXPECT_EQ(s->m_nSelected, -1);
  EXPECT_EQ(s->R2L_GetInt(0, 0), 0);
  EXPECT_EQ(s->R2L_GetString(0, 1, nullptr), "");
  EXPECT_GE(s->GetListHeight(), 9);
}

TEST_F(IndexSelectorTest, SetSelectsAMatchingTextOnly) {
  auto* s = Selector("low,mid,high");
  ValueSource* set = TextInto(s, 2, "high");
  s->FillOptions();
  EXPECT_EQ(s->m_nSelected, 2);
  for (const char* text : {"", "HIGH", "none"}) {
    set->m_text = text;
    s->FillOptions();
    EXPECT_EQ(s->m_nSelected, 2) << '"' << text << '"';
  }
}

TEST_F(IndexSelectorTest, TriggersPassOncePerIdAndClicksSelectOthersOnly) {
  auto* s = Selector("a,b,c");
  auto [index, text] = Sinks(s);
  s->L2R_TriggerId(500, 0);
  s->L2R_TriggerId(500, 0);
  ASSERT_EQ(index->m_triggers.size(), 1u);
  ASSERT_EQ(text->m_triggers.size(), 1u);
  EXPECT_EQ(index->m_triggers[0].id, 500);

  s->ToggleOption(0);  // the selected one: nothing
  EXPECT_EQ(s->m_nSelected, 0);
  EXPECT_EQ(index->m_triggers.size(), 1u);
  s->ToggleOption(2);
  EXPECT_EQ(s->m_nSelected, 2);
  ASSERT_EQ(index->m_triggers.size(), 2u);
  ASSERT_EQ(text->m_triggers.size(), 2u);
  EXPECT_EQ(index->m_triggers[1].id, text->m_triggers[1].id);
  EXPECT_NE(index->m_triggers[1].id, 500);
}

TEST_F(IndexSelectorTest, StoredSelectionAndPanelStateLoadQuietly) {
  auto* s = Selector("a,b,c,d");
  s->MarkSelected(2);
  s->UpdateWinCtrl();  // no control module: the item alone
  ASSERT_NE(s->m_pPanelItem, nullptr);
  CMemFile file(64);
  {
    CArchive ar(&file, CArchive::store);
    s->SaveData(ar);
  }
  file.SeekToBegin();
  auto* copy = Make<CInstIndexSelector>(kSelector);
  auto [index, text] = Sinks(copy);
  {
    CArchive ar(&file, CArchive::load);
    copy->LoadData(ar, 100);
    EXPECT_EQ(ar.GetRemaining(), 0u);
  }
  EXPECT_TRUE(index->m_triggers.empty());
  EXPECT_TRUE(copy->m_bInPanel);
  EXPECT_NE(copy->m_pPanelItem, nullptr);
  TextInto(copy, 0, "p,q,r");  // a new link triggers the component
  index->m_triggers.clear();
  copy->InitAfterLoad();
  EXPECT_EQ(copy->R2L_GetString(0, 1, nullptr), "r");
  EXPECT_TRUE(index->m_triggers.empty());
}

// On a module's properties panel the selector shows the built-in "Drop
// List": it reads the options and the selection, a press on its box opens
// the menu of the options with the selection checked, and the choice comes
// back as the selection with one trigger of each output.
TEST_F(IndexSelectorTest, TheDropListReadsTheOptionsAndSetsTheSelection) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  m_synth.m_pCurrentModule = m_root.get();
  CInstCustom* module = PropertiesModule();
  auto* panel = FindChild<CInstModStartProps>(module);
  auto* s = MakeIn<CInstIndexSelector>(module, kSelector);
  ValueSource* list = MakeIn<ValueSource>(module, kSourceType);
  list->m_text = "a,b,c";
  LinkIn(module, list, 1, s, 0);
  ValueSource* index = MakeIn<ValueSource>(module, kSourceType);
  ValueSource* text = MakeIn<ValueSource>(module, kSourceType);
  LinkIn(module, s, 0, index, 0);
  LinkIn(module, s, 1, text, 0);
  s->FillOptions();
  s->MarkSelected(1);
  s->UpdateWinCtrl();
  ASSERT_TRUE(module->IsShowingPropertiesPanel());
  module->RelinkPropertiesOutputs();
  index->m_triggers.clear();
  text->m_triggers.clear();

  CPanelItem* item = s->m_pPanelItem;
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->m_pModule, nullptr);
  CInstCustom* gui = item->m_pModule;
  EXPECT_EQ(gui->m_sLabel, "Drop List");
  ASSERT_EQ(gui->m_inComps.size(), 4u);
  EXPECT_EQ(gui->m_inComps[3]->R2L_GetString(s->NewEventId(), 0, nullptr), "a,b,c");
  auto* dropList = FindChild<CInstGuiDropList>(gui);
  ASSERT_NE(dropList, nullptr);
  // Switching on sent the options and then the selection.
  EXPECT_EQ(dropList->R2L_GetString(s->NewEventId(), 0, nullptr), "b");

  // A press on the box (10..20 x 0..2 of the panel) opens the menu there.
  CObArray views;
  item->CollectPanelViews(views);
  ASSERT_EQ(views.GetSize(), 2);
  auto* box = static_cast<CInstGuiObject*>(views.GetAt(1));
  menus.ChooseText("c");
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  press.m_fX = 12.0f;
  press.m_fY = 1.0f;
  box->L2R_MouseEvent(box->NewEventId(), &press, 0);
  ASSERT_EQ(menus.m_shown.size(), 1u);
  const auto& entries = menus.m_shown[0].entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].text, "c");
  EXPECT_TRUE(entries[1].flags & MF_CHECKED);
  // At the box's bottom-left corner, (10, 2) of the panel.
  float x = 10.0f, y = 2.0f, w = 1.0f, h = 1.0f;
  ASSERT_TRUE(panel->R2L_GetWndArea(s->NewEventId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(menus.m_shown[0].screen,
            window.ToScreen(CPoint(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f))));
  EXPECT_TRUE(index->m_triggers.empty());

  ProcessPendingEvents();  // the chosen command reaches the panel window
  EXPECT_EQ(s->m_nSelected, 2);
  EXPECT_EQ(s->R2L_GetString(0, 1, nullptr), "c");
  ASSERT_EQ(index->m_triggers.size(), 1u);
  ASSERT_EQ(text->m_triggers.size(), 1u);
  EXPECT_EQ(index->m_triggers[0].id, text->m_triggers[0].id);
  EXPECT_EQ(dropList->R2L_GetString(s->NewEventId(), 0, nullptr), "c");
  // The box shows it: dark text on white, 10..20 x 0..2 at zoom 10.
  QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::gray);
  {
    Gdiplus::Graphics g(&image);
    box->L2R_Draw(box->NewEventId(), &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
  }
  EXPECT_EQ(image.pixel(102, 2), 0xFFFFFFFFu);
  EXPECT_TRUE(HasDarkPixel(image, QRect(100, 0, 100, 20)));

  // A new list reaches the box; hidden, the options are no longer offered.
  list->m_text = "x,y";
  s->L2R_TriggerId(s->NewEventId(), 0);
  EXPECT_EQ(dropList->R2L_GetInt(s->NewEventId(), 2), 2);
  EXPECT_EQ(dropList->R2L_GetString(s->NewEventId(), 0, nullptr), "x");
  s->UpdateWinCtrl();
  EXPECT_EQ(s->R2L_GetString(0, 3, nullptr), "");
  m_synth.m_pCurrentModule = nullptr;
}

}  // namespace
}  // namespace kn::test
