/*
 * Shows a popup menu through the implementation in force and returns the chosen command id, 0 for
 * none. CurrentPopupMenus falls back to the toolkit's modal menu when nothing is installed. A
 * ScriptedPopupMenus installs itself while it lives, records each menu as plain entries and
 * answers from a queue of choices.
 */
#include "platform/ui/popup_menus.h"

#include <QMenu>

#include <functional>

#include "platform/ui/ui_internal.h"

namespace kn::ui {

namespace {

// The toolkit's menu, run modally until it closes.
class ToolkitPopupMenus final : public PopupMenus {
 public:
  UINT Track(CMenu& menu, CPoint screen, CWnd* owner, CCmdTarget* updater) override {
    UINT result = 0;
    QMenu qmenu(owner ? owner->GetQWidget() : nullptr);
    FillQMenu(&qmenu, &menu, updater, [&result](UINT id) { result = id; });
    // Declared after qmenu and so destroyed before it, since its function refers to the menu.
    const ModalLoop open([&qmenu] { qmenu.close(); });
    qmenu.exec(QPoint(screen.x, screen.y));
    return result;
  }
};

// Thread rule: user-interface thread only.
PopupMenus* g_installed = nullptr;

std::vector<ScriptedPopupMenus::Entry> Describe(const CMenu& menu) {
  std::vector<ScriptedPopupMenus::Entry> entries;
  for (const CMenu::Item& item : menu.Items()) {
    ScriptedPopupMenus::Entry e;
    e.text = item.text;
    e.flags = item.flags;
    if (item.popup) {
      e.flags |= MF_POPUP;
      e.sub = Describe(*item.popup);
    } else {
      e.id = item.id;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// Depth first, so the first match in menu order wins. A submenu without entries reaches the second
// test, where MF_POPUP keeps it from matching by its own title.
UINT FindText(const std::vector<ScriptedPopupMenus::Entry>& entries, const CString& text) {
  for (const ScriptedPopupMenus::Entry& e : entries) {
    if (!e.sub.empty()) {
      if (UINT id = FindText(e.sub, text)) return id;
    } else if (!(e.flags & (MF_SEPARATOR | MF_POPUP)) && e.text == text) {
      return e.id;
    }
  }
  return 0;
}

}  // namespace

PopupMenus& CurrentPopupMenus() {
  static ToolkitPopupMenus toolkit;
  return g_installed ? *g_installed : toolkit;
}

PopupMenus* InstallPopupMenus(PopupMenus* menus) {
  PopupMenus* previous = g_installed;
  g_installed = menus;
  return previous;
}

ScriptedPopupMenus::ScriptedPopupMenus() : m_pPrevious(InstallPopupMenus(this)) {}

ScriptedPopupMenus::~ScriptedPopupMenus() {
  // Steps back only while it is still the one in force, so a later installation stays.
  if (g_installed == this) InstallPopupMenus(m_pPrevious);
}

void ScriptedPopupMenus::ChooseText(const CString& text) { m_choices.push_back({0, true, text}); }

UINT ScriptedPopupMenus::Track(CMenu& menu, CPoint screen, CWnd* owner, CCmdTarget*) {
  Shown shown;
  shown.entries = Describe(menu);
  shown.screen = screen;
  shown.owner = owner ? owner->GetSafeHwnd() : nullptr;
  // Recorded before the queue is read, so a menu that gets no choice is still listed.
  m_shown.push_back(std::move(shown));
  if (m_choices.empty()) return 0;
  const Choice choice = m_choices.front();
  m_choices.pop_front();
  return choice.byText ? FindText(m_shown.back().entries, choice.text) : choice.id;
}

}  // namespace kn::ui
