// The service that shows a popup menu for CMenu::TrackPopupMenu. The window
// layer's own shows a toolkit menu and runs its modal loop until the user
// chooses or dismisses it; a scripted one answers at once with the choice a
// test has queued, and keeps what it was shown.
//
// Thread rule: installed, used and removed on the user-interface thread only.
#pragma once

#include <deque>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/ui/wnd.h"

namespace kn::ui {

class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  // Shows the menu at a screen point for the owner window; the updater
  // (null for none) has run over the entries and runs again before a
  // submenu opens. Answers the chosen command id, 0 when the menu was
  // dismissed.
  virtual UINT Track(CMenu& menu, CPoint screen, CWnd* owner, CCmdTarget* updater) = 0;
};

// The service in use: the installed one, else the toolkit's.
PopupMenus& CurrentPopupMenus();
// Installs a service (null puts the toolkit's back); answers the one it
// replaces.
PopupMenus* InstallPopupMenus(PopupMenus* menus);

// Answers with queued choices, in order; with none queued the menu is
// dismissed. Installs itself for its lifetime and puts the previous service
// back when it goes.
class ScriptedPopupMenus : public PopupMenus {
 public:
  // One entry of a menu as it was shown.
  struct Entry {
    CString text;
    UINT id = 0;     // 0 for a submenu title or a separator
    UINT flags = 0;  // MF_ flags: check, popup, breaks, separator
    std::vector<Entry> sub;
  };
  struct Shown {
    std::vector<Entry> entries;
    CPoint screen;
    HWND owner = nullptr;
  };

  ScriptedPopupMenus();
  ~ScriptedPopupMenus() override;
  ScriptedPopupMenus(const ScriptedPopupMenus&) = delete;
  ScriptedPopupMenus& operator=(const ScriptedPopupMenus&) = delete;

  // The next menu answers the command id (0: dismissed).
  void Choose(UINT id) { m_choices.push_back({id, false, CString()}); }
  // The next menu answers the first command entry with this text, searched
  // through its submenus; dismissed when there is none.
  void ChooseText(const CString& text);

  UINT Track(CMenu& menu, CPoint screen, CWnd* owner, CCmdTarget* updater) override;

  std::vector<Shown> m_shown;

 private:
  struct Choice {
    UINT id = 0;
    bool byText = false;
    CString text;
  };
  std::deque<Choice> m_choices;
  PopupMenus* m_pPrevious = nullptr;
};

}  // namespace kn::ui
