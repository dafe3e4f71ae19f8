/*
 * Keeps a list of entries parsed from a string input, offers them as a popup menu and reports the
 * chosen one on its outputs. ParseList fills three parallel views of the list: texts, depths and
 * title counts. OpenMenu parses afresh, builds nested menus from the depths and arms the panel
 * window's callback. The choice comes back through MenuChosen to OnMenuCommand, which stores the
 * index and triggers the outputs. The selection counts selectable entries while the texts include
 * submenu titles, so GetSelectedText converts between the two.
 */
#include "prims/panel/drop_list.h"

#include <cstdlib>
#include <vector>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/inst_ops.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "platform/ui/wnd.h"
#include "schematic/schematic_wnd.h"

namespace {

enum Input { kView = 0, kX = 1, kY = 2, kList = 3, kOpen = 4, kCheck = 5, kStyle = 6 };
enum Output { kSelectedString = 0, kSelectedIndex = 1, kOptionCount = 2 };

constexpr UINT kFirstCommand = CSchematicWnd::kMenuCommandBase;

}  // namespace

CInstGuiDropList::~CInstGuiDropList() {
  if (m_hArmedWnd == nullptr) return;
  // The window may be gone already: its handle is checked before use.
  auto* wnd = dynamic_cast<CSchematicWnd*>(CWnd::FromHandle(m_hArmedWnd));
  // The context is compared because another component may have armed the same window since; its
  // callback must stay.
  if (wnd && wnd->m_pMenuContext == this) {
    wnd->m_pfnMenuCallback = nullptr;
    wnd->m_pMenuContext = nullptr;
  }
}

CSchematicWnd* CInstGuiDropList::PanelWindow() {
  CSynth* synth = GetSynth();
  return synth ? dynamic_cast<CSchematicWnd*>(synth->m_pSchematicWnd) : nullptr;
}

void CInstGuiDropList::ParseList(bool readCheck) {
  CInstInput* list = InputAt(kList);
  const CString text = list ? list->R2L_GetString(NewEventId(), kList, nullptr) : CString();
  m_items.RemoveAll();
  m_depths.clear();
  m_titlesBefore.clear();
  CStringArray tokens;
  SplitStringList(text, &tokens, ",");
  int depth = 0, titles = 0;
  for (int i = 0; i < tokens.GetSize(); ++i) {
    const CString& token = tokens[i];
    if (token == "<<") {
      ++depth;
    } else if (token == ">>") {
      // A surplus ">>" is ignored, so the depth never falls below 0.
      if (depth > 0) --depth;
    } else {
      m_items.Add(token);
      m_depths.push_back(depth);
      // Whether an entry is a title is known only once its successor's depth is seen, so each pass
      // settles the entry before it. For "A,<<,B,C,>>,D" the depths are 0, 1, 1, 0: A becomes a
      // title, and B, C and D each record one title before them.
      const size_t n = m_depths.size();
      if (n >= 2) {
        // The entry before this one: a title when this one is deeper.
        if (m_depths[n - 2] < depth) {
          ++titles;
        } else {
          m_titlesBefore.push_back(titles);
        }
      }
    }
  }
  m_titlesBefore.push_back(titles);  // for the last entry
  if (readCheck) {
    CInstInput* check = InputAt(kCheck);
    const int n = check ? check->R2L_GetInt(NewEventId(), kCheck) : 0;
    // As unsigned, a negative number becomes a very large one, so a single comparison rejects both
    // ends. -1 turns into 4294967295 and the selection falls back to 0.
    m_nSelected = static_cast<unsigned>(n) < static_cast<unsigned>(m_items.GetSize()) ? n : 0;
  }
}

CString CInstGuiDropList::GetSelectedText() const {
  const int s = m_nSelected;
  const int count = m_items.GetSize();
  if (s < 0 || s >= count) return CString();
  // In the list "A,<<,B,C,>>,D" selection 0 is entry 0 + 1, which is B, and selection 2 is entry
  // 3, which is D. An index past the selectable entries is used directly as an entry number below.
  if (static_cast<size_t>(s) < m_titlesBefore.size() && s + m_titlesBefore[s] < count) {
    return m_items[s + m_titlesBefore[s]];
  }
  return m_items[s];
}

void CInstGuiDropList::L2R_TriggerId(int, int k) {
  switch (kn::ConnIndex(k)) {
    case kList:
      ParseList(true);
      break;
    case kOpen:
      OpenMenu();
      break;
    case kCheck: {
      CInstInput* check = InputAt(kCheck);
      if (check == nullptr || check->GetLinkCount() == 0) break;
      const int n = check->R2L_GetInt(NewEventId(), kCheck);
      // Unlike ParseList, which falls back to 0, an index outside the entries leaves the selection
      // alone here.
      if (n >= 0 && n < m_items.GetSize()) m_nSelected = n;
      break;
    }
    default:
      break;
  }
}

CString CInstGuiDropList::R2L_GetString(int, int k, CInstReference*) {
  // Parses on demand when nothing has been read yet. The check input is left out, so that merely
  // asking for an output does not change the selection.
  if (m_items.GetSize() == 0) ParseList(false);
  return kn::ConnIndex(k) == kSelectedString ? GetSelectedText() : CString();
}

int CInstGuiDropList::R2L_GetInt(int, int k) {
  if (m_items.GetSize() == 0) ParseList(false);
  switch (kn::ConnIndex(k)) {
    case kSelectedIndex:
      return m_nSelected;
    case kOptionCount:
      return m_items.GetSize();
    default:
      return 0;
  }
}

void CInstGuiDropList::LoadData(CArchive& ar, short) {
  int selected = 0;
  ar >> selected;
  m_nSelected = selected;
}

void CInstGuiDropList::SaveData(CArchive& ar) { ar << m_nSelected; }

void CInstGuiDropList::OpenMenu() {
  if (GetSynth() == nullptr) return;
  CInstInput* xIn = InputAt(kX);
  CInstInput* yIn = InputAt(kY);
  float x = xIn ? xIn->R2L_GetFloat(NewEventId(), kX) : 0.0f;
  float y = yIn ? yIn->R2L_GetFloat(NewEventId(), kY) : 0.0f;
  CSchematicWnd* wnd = PanelWindow();
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  float w = 1.0f, h = 1.0f;
  CInstInput* view = InputAt(kView);
  // The point goes in through x and y and comes back through the same variables, which are then
  // used as client coordinates of the window.
  if (view == nullptr || !view->R2L_GetWndArea(NewEventId(), &x, &y, &w, &h, kView)) return;

  CInstInput* checkIn = InputAt(kCheck);
  const bool hasCheck = checkIn && checkIn->GetLinkCount() > 0;
  const int check = hasCheck ? checkIn->R2L_GetInt(NewEventId(), kCheck) : 0;
  // Read again at each opening, so the menu shows the list as it is now and the depths match the
  // entries used below.
  ParseList(true);
  const int count = m_items.GetSize();

  // Columns: automatic when the menu is taller than the screen, off for
  // "Scroll", a fixed number of rows for a leading number above 0.
  CInstInput* styleIn = InputAt(kStyle);
  const CString style = styleIn ? styleIn->R2L_GetString(NewEventId(), kStyle, nullptr) : CString();
  const int itemHeight = GetSystemMetrics(SM_CYMENU);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  bool columns = static_cast<long long>(count + 1) * itemHeight > screenHeight;
  // One row is kept spare, matching the count + 1 above: a 1080 pixel screen with 20 pixel rows
  // gives 53 rows, and columns begin at 54 entries.
  int rows = itemHeight > 0 ? screenHeight / itemHeight - 1 : 1;
  if (style == "Scroll") {
    columns = false;
  } else if (style != "AutoCol" && !style.IsEmpty()) {
    const int n = std::atoi(style.GetString());
    // Text without a leading positive number yields 0 or less and keeps the automatic choice.
    if (n > 0) {
      columns = true;
      rows = n;
    }
  }
  if (rows < 1) rows = 1;  // a screen lower than two menu rows still breaks every row

  auto* root = new CMenu;
  root->CreatePopupMenu();
  std::vector<CMenu*> open{root};
  std::vector<int> rowCounts{0};
  UINT nextId = kFirstCommand;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && m_depths[i] < m_depths[i - 1]) {
      // The size check keeps the root menu on the stack. It matters when the depth jumped by two
      // at once, since only one submenu was opened for that jump.
      for (int pops = m_depths[i - 1] - m_depths[i]; pops > 0 && open.size() > 1; --pops) {
        open.pop_back();
        rowCounts.pop_back();
      }
    }
    // The break is decided in the menu the entry goes into.
    UINT flags = 0;
    if (columns && rowCounts.back() > 0 && rowCounts.back() % rows == 0) flags = MF_MENUBARBREAK;
    CMenu* into = open.back();
    const bool title = i + 1 < count && m_depths[i + 1] > m_depths[i];
    if (title) {
      auto* sub = new CMenu;
      sub->CreatePopupMenu();
      into->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), m_items[i]);
      open.push_back(sub);
      rowCounts.push_back(0);
    } else {
      into->AppendMenu(flags, nextId, m_items[i]);
    }
    ++rowCounts.back();
    // Only selectable entries use up a command number, so the numbers run in step with m_nSelected
    // and with the check mark set below.
    if (!title) ++nextId;
  }
  if (hasCheck && static_cast<unsigned>(check) < static_cast<unsigned>(count)) {
    root->CheckMenuItem(kFirstCommand + static_cast<UINT>(check), MF_BYCOMMAND | MF_CHECKED);
  }

  CMenu holder;
  holder.CreateMenu();
  holder.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(root), "Dummy");
  // Armed before the menu is shown, because the choice is delivered to the window as a command.
  // The handle is remembered so that the destructor can find the window again.
  wnd->SetMenuCallback(&CInstGuiDropList::MenuChosen, this);
  m_hArmedWnd = wnd->GetSafeHwnd();
  CPoint point(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
  wnd->ClientToScreen(&point);
  holder.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, wnd);
  // The holder owns the menus and deletes them as it goes.
}

void CInstGuiDropList::MenuChosen(void* context, int item) {
  auto* self = static_cast<CInstGuiDropList*>(context);
  // Cleared first: the armed choice has now been used, and the destructor need not look for the
  // window any more.
  self->m_hArmedWnd = nullptr;
  self->OnMenuCommand(item);
}

void CInstGuiDropList::OnMenuCommand(int k) {
  if (k < 0 || k >= m_items.GetSize()) return;
  // Stored before the triggers, since a receiver may read the outputs back while it handles them.
  m_nSelected = k;
  if (CInstOutput* out = OutputAt(kSelectedString)) out->L2R_TriggerId(NewEventId(), kSelectedString);
  if (CInstOutput* out = OutputAt(kSelectedIndex)) out->L2R_TriggerId(NewEventId(), kSelectedIndex);
  if (CSchematicWnd* wnd = PanelWindow()) wnd->RedrawAll();
}
