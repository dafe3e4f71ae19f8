// The Drop List Control: the list with its submenu tokens, the menu built
// from it (submenus, columns, check mark, position), the choice that comes
// back through the panel window, the "check" input, and a component that
// goes while its menu's answer is still awaited.
#include "prims/panel/drop_list.h"

#include <memory>

#include "platform/ui/popup_menus.h"
#include "tests/prims/panel/schematic_panel_window.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kDropListType = 237;
using Entry = ui::ScriptedPopupMenus::Entry;

class DropListTest : public ValueTest {
 protected:
  // A drop list with the list, in a view whose window area is offset by
  // (1000, 2000) pixels.
  CInstGuiDropList* DropList(const char* list) {
    auto* d = Make<CInstGuiDropList>(kDropListType);
    m_list = TextInto(d, 3, list);
    m_view = Above(d);
    d->ParseList(true);
    return d;
  }
  void Open(CInstGuiDropList* d) { d->L2R_TriggerId(NewId(), 4); }
  // Delivers the command the menu posted to the panel window.
  static void Deliver() { ProcessPendingEvents(); }

  static std::vector<CString> Texts(const std::vector<Entry>& entries) {
    std::vector<CString> texts;
    for (const Entry& e : entries) texts.push_back(e.text);
    return texts;
  }
  // The sizes of the columns of a menu: entries between column breaks.
  static std::vector<int> Columns(const std::vector<Entry>& entries) {
    std::vector<int> columns{0};
    for (const Entry& e : entries) {
      if (e.flags & MF_MENUBARBREAK) columns.push_back(0);
      ++columns.back();
    }
    return columns;
  }

  ValueSource* m_list = nullptr;
  ViewProbe* m_view = nullptr;
};

TEST_F(DropListTest, ParsingKeepsTitlesDepthsAndTheSelectableCount) {
  struct Case {
    const char* list;
    std::vector<CString> items;
    std::vector<int> depths;
    std::vector<int> titlesBefore;
  };
  const Case cases[] = {
      {"red,green,blue", {"red", "green", "blue"}, {0, 0, 0}, {0, 0, 0}},
      {"Colours,<<,red,green,>>,Sizes,<<,small,big",
       {"Colours", "red", "green", "Sizes", "small", "big"},
       {0, 1, 1, 0, 1, 1},
       {1, 1, 2, 2}},
      {">>,a,>>,b", {"a", "b"}, {0, 0}, {0, 0}},  // ">>" at the top level is ignored
      {"a,<<,<<,b,>>,>>,c", {"a", "b", "c"}, {0, 2, 0}, {1, 1}},
      {"", {}, {}, {0}},
  };
  for (const Case& c : cases) {
    auto* d = DropList(c.list);
    std::vector<CString> items;
    for (int i = 0; i < d->m_items.GetSize(); ++i) items.push_back(d->m_items[i]);
    EXPECT_EQ(items, c.items) << c.list;
    EXPECT_EQ(d->m_depths, c.depths) << c.list;
    EXPECT_EQ(d->m_titlesBefore, c.titlesBefore) << c.list;
    EXPECT_EQ(d->R2L_GetInt(NewId(), 2), static_cast<int>(c.items.size())) << c.list;
  }
  auto* empty = DropList("");
  EXPECT_EQ(empty->R2L_GetString(NewId(), 0, nullptr), "");
  EXPECT_EQ(empty->R2L_GetInt(NewId(), 1), 0);
}

TEST_F(DropListTest, PickingFromASubmenuSelectsBySelectableNumber) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("Colours,<<,red,green,>>,Sizes,<<,small,big");
  auto [text, index] = Sinks(d);
  menus.ChooseText("small");
  Open(d);
  ASSERT_EQ(menus.m_shown.size(), 1u);
  const std::vector<Entry>& root = menus.m_shown[0].entries;
  ASSERT_EQ(Texts(root), (std::vector<CString>{"Colours", "Sizes"}));
  ASSERT_TRUE(root[0].flags & MF_POPUP);
  EXPECT_EQ(Texts(root[0].sub), (std::vector<CString>{"red", "green"}));
  EXPECT_EQ(root[0].sub[0].id, 64000u);
  EXPECT_EQ(root[1].sub[1].id, 64003u);
  EXPECT_TRUE(text->m_triggers.empty()) << "the choice arrives as a command afterwards";

  Deliver();
  EXPECT_EQ(d->R2L_GetInt(NewId(), 1), 2);
  EXPECT_EQ(d->R2L_GetString(NewId(), 0, nullptr), "small");
  EXPECT_EQ(d->R2L_GetInt(NewId(), 2), 6);
  ASSERT_EQ(text->m_triggers.size(), 1u);
  ASSERT_EQ(index->m_triggers.size(), 1u);
  EXPECT_NE(text->m_triggers[0].id, index->m_triggers[0].id);
  EXPECT_EQ(window.Wnd().m_pMenuContext, nullptr) << "the callback is spent";

  // Plain lists: 'green' is 1.
  auto* plain = DropList("red,green,blue");
  menus.ChooseText("green");
  Open(plain);
  Deliver();
  EXPECT_EQ(plain->R2L_GetInt(NewId(), 1), 1);
  EXPECT_EQ(plain->R2L_GetString(NewId(), 0, nullptr), "green");
  EXPECT_EQ(plain->R2L_GetInt(NewId(), 2), 3);
}

TEST_F(DropListTest, TheMenuOpensAtTheViewsWindowPointOnScreen) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("a,b");
  NumberInto(d, 1, 2.2f);
  NumberInto(d, 2, 3.6f);
  Open(d);
  ASSERT_EQ(menus.m_shown.size(), 1u);
  EXPECT_TRUE(SameRect(m_view->m_wndAsked, Gdiplus::RectF(2.2f, 3.6f, 1.0f, 1.0f)));
  // The view answers window pixels (1002.2, 2003.6), rounded to the nearest.
  EXPECT_EQ(menus.m_shown[0].screen, window.ToScreen(CPoint(1002, 2004)));
  EXPECT_EQ(menus.m_shown[0].owner, window.Wnd().GetSafeHwnd());

  // No window area, no panel window, or no engine: no menu.
  m_view->m_bWndArea = false;
  Open(d);
  EXPECT_EQ(menus.m_shown.size(), 1u);
}

TEST_F(DropListTest, WithoutAPanelWindowNothingOpens) {
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("a,b");
  Open(d);
  EXPECT_TRUE(menus.m_shown.empty());
}

TEST_F(DropListTest, ColumnsFollowTheStyle) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("a,b,c,d,e,f,g,h,i,j,k,l");
  ValueSource* style = TextInto(d, 6, "5");
  struct Case {
    const char* style;
    std::vector<int> columns;
  };
  for (const Case& c : {Case{"5", {5, 5, 2}}, Case{"5 per column", {5, 5, 2}},
                        Case{"Scroll", {12}}, Case{"AutoCol", {12}}, Case{"", {12}},
                        Case{"0", {12}}, Case{"-3", {12}}, Case{"scroll", {12}}}) {
    style->m_text = c.style;
    Open(d);
    EXPECT_EQ(Columns(menus.m_shown.back().entries), c.columns) << '"' << c.style << '"';
  }

  // A list taller than the screen breaks by itself unless "Scroll".
  const int rows = GetSystemMetrics(SM_CYSCREEN) / GetSystemMetrics(SM_CYMENU) - 1;
  CString tall;
  for (int i = 0; i < rows + 3; ++i) tall += i ? ",x" : "x";
  m_list->m_text = tall;
  style->m_text = "AutoCol";
  Open(d);
  EXPECT_EQ(Columns(menus.m_shown.back().entries), (std::vector<int>{rows, 3}));
  style->m_text = "Scroll";
  Open(d);
  EXPECT_EQ(Columns(menus.m_shown.back().entries), (std::vector<int>{rows + 3}));

  // A title counts in the submenu it opens: its first column holds one
  // entry less; the break is decided in the menu the entry goes into.
  m_list->m_text = "t,<<,a,b,c,d,e,>>,g,h,i,j,k";
  style->m_text = "3";
  Open(d);
  const std::vector<Entry>& root = menus.m_shown.back().entries;
  ASSERT_EQ(Texts(root), (std::vector<CString>{"t", "g", "h", "i", "j", "k"}));
  EXPECT_EQ(Columns(root[0].sub), (std::vector<int>{2, 3}));
  // "g" follows a submenu of six rows, but its own menu has none yet.
  EXPECT_EQ(Columns(root), (std::vector<int>{4, 2}));
}

TEST_F(DropListTest, CheckMarksTheEntryAndEveryOpeningResetsTheSelection) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("a,<<,b,c,>>,d,e");
  // Unlinked "check": the opening resets the selection to 0, no mark.
  menus.ChooseText("e");
  Open(d);
  Deliver();
  EXPECT_EQ(d->m_nSelected, 3);
  Open(d);  // dismissed
  Deliver();
  EXPECT_EQ(d->R2L_GetInt(NewId(), 1), 0);
  for (const Entry& e : menus.m_shown.back().entries) EXPECT_FALSE(e.flags & MF_CHECKED);

  // Linked: the mark on the selectable entry of that number, searched
  // through the submenus; out of range, none and selection 0.
  ViewProbe* check = IntInto(d, 5, 1);
  Open(d);
  const std::vector<Entry>& root = menus.m_shown.back().entries;
  EXPECT_TRUE(root[0].sub[1].flags & MF_CHECKED);  // "c", command 64001
  EXPECT_EQ(d->m_nSelected, 1);
  check->m_int = 5;
  Open(d);
  EXPECT_EQ(d->m_nSelected, 0);
  check->m_int = -1;
  d->ParseList(true);
  EXPECT_EQ(d->m_nSelected, 0);
}

TEST_F(DropListTest, ACheckTriggerSelectsInsideTheEntriesWithoutTriggering) {
  auto* d = DropList("a,b,c,d,e");
  auto [text, index] = Sinks(d);
  ViewProbe* check = IntInto(d, 5, 4);
  d->L2R_TriggerId(NewId(), 5);
  EXPECT_EQ(d->m_nSelected, 4);
  EXPECT_EQ(d->R2L_GetString(NewId(), 0, nullptr), "e");
  for (int bad : {5, -1}) {
    check->m_int = bad;
    d->L2R_TriggerId(NewId(), 5);
    EXPECT_EQ(d->m_nSelected, 4) << bad;
  }
  EXPECT_TRUE(text->m_triggers.empty());
  EXPECT_TRUE(index->m_triggers.empty());
}

TEST_F(DropListTest, AChoiceOutsideTheEntriesIsIgnored) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  auto* d = DropList("a,b");
  auto [text, index] = Sinks(d);
  Open(d);  // dismissed: the callback stays armed
  window.Wnd().SendMessage(WM_COMMAND, 64002, 0);
  EXPECT_EQ(d->m_nSelected, 0);
  EXPECT_TRUE(index->m_triggers.empty());
  EXPECT_EQ(window.Wnd().m_pMenuContext, nullptr);
}

// The component goes while its menu's answer is awaited: the panel window
// forgets it, and a later command reaches nobody.
TEST_F(DropListTest, ADropListDeletedWhileItsAnswerIsAwaitedIsForgotten) {
  SchematicPanelWindow window(&m_synth);
  ui::ScriptedPopupMenus menus;
  // A module of its own, deleted with its contents.
  auto side = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  auto* d = MakeIn<CInstGuiDropList>(side.get(), kDropListType);
  ViewProbe* view = MakeIn<ViewProbe>(side.get(), kProbeType);
  LinkIn(side.get(), view, 0, d, 0);
  Open(d);  // dismissed
  ASSERT_EQ(window.Wnd().m_pMenuContext, d);
  side.reset();
  EXPECT_EQ(window.Wnd().m_pMenuContext, nullptr);
  EXPECT_EQ(window.Wnd().m_pfnMenuCallback, nullptr);
  window.Wnd().SendMessage(WM_COMMAND, 64001, 0);

  // One that goes after the window went does not touch it.
  auto gone = std::make_unique<SchematicPanelWindow>(&m_synth);
  side = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  auto* later = MakeIn<CInstGuiDropList>(side.get(), kDropListType);
  view = MakeIn<ViewProbe>(side.get(), kProbeType);
  LinkIn(side.get(), view, 0, later, 0);
  Open(later);
  ASSERT_EQ(gone->Wnd().m_pMenuContext, later);
  gone.reset();
  side.reset();
}

TEST_F(DropListTest, TheSelectionIsStoredAndAStoredNegativeShowsNothing) {
  auto* d = DropList("a,b,c");
  d->m_nSelected = 2;
  auto* copy = DropList("a,b,c");
  Load(copy, Saved(d), 100);
  EXPECT_EQ(copy->m_nSelected, 2);
  EXPECT_EQ(Saved(d).size(), 4u);
  copy->m_nSelected = -3;
  Load(copy, Saved(copy), 100);
  EXPECT_EQ(copy->R2L_GetString(NewId(), 0, nullptr), "");
}

}  // namespace
}  // namespace kn::test
