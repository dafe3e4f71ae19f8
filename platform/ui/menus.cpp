// Menus, menu resources and accelerator tables of the window layer.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/popup_menus.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/wnd.h"

using kn::ui::FromQt;
using kn::ui::ToQt;

namespace {

// The menu resources and accelerator tables the program registers by id.
// Thread rule: registered at start and read on the user-interface thread
// only; no guard.
std::map<UINT, std::function<void(CMenu&)>>& MenuResources() {
  // Made on first use and not deleted, so the map is there for registrations during static
  // initialisation and outlasts static destruction.
  static auto* resources = new std::map<UINT, std::function<void(CMenu&)>>;
  return *resources;
}

std::map<UINT, std::vector<ACCEL>>& AcceleratorTables() {
  static auto* tables = new std::map<UINT, std::vector<ACCEL>>;
  return *tables;
}

}  // namespace

namespace kn {

void RegisterMenuResource(UINT id, std::function<void(CMenu&)> build) {
  MenuResources()[id] = std::move(build);
}

void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> table) {
  // Registering an id again assigns into the same vector object, so a handle from LoadAccelerators
  // then sees the new table.
  AcceleratorTables()[id] = std::move(table);
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Menus.

BOOL CMenu::CreateMenu() {
  m_items.clear();
  // The handle is the menu object itself; non-null marks the menu as created.
  m_hMenu = this;
  Touch();
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::LoadMenu(UINT resourceId) {
  auto& menus = MenuResources();
  auto it = menus.find(resourceId);
  if (it == menus.end()) return FALSE;
  // Emptied only once the id is known, so a failed load leaves the old items, and the builder
  // starts from an empty menu.
  CreateMenu();
  it->second(*this);
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  m_items.clear();
  m_hMenu = nullptr;
  Touch();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  // The item count as position makes the insertion land at the end, whatever mode the caller's
  // flags name.
  return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, idOrPopup, text);
}

// With MF_BYPOSITION, position is an index clamped to the end: 9 in a three-item menu inserts at
// 3. Otherwise it is the command id to insert before, looked up at this level only, and an unknown
// id appends.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  if (!m_hMenu) m_hMenu = this;
  size_t index = m_items.size();
  if (flags & MF_BYPOSITION) {
    index = std::min<size_t>(position, m_items.size());
  } else {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].id == position && !m_items[i].popup) { index = i; break; }
  }
  Item item;
  item.flags = flags & ~MF_BYPOSITION;
  item.text = text ? text : "";
  if (flags & MF_POPUP) {
    // The item takes ownership of the popup passed as a number, so the caller must hand over a
    // heap object and not delete it. A null popup fails before anything is inserted.
    item.popup.reset(reinterpret_cast<CMenu*>(idOrPopup));
    if (!item.popup) return FALSE;
    // Touch climbs this link to reach the outer menus.
    item.popup->m_parentMenu = this;
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(idOrPopup);
  }
  m_items.insert(m_items.begin() + static_cast<long>(index), std::move(item));
  Touch();
  return TRUE;
}

CMenu::Item* CMenu::Find(UINT idOrPosition, UINT flags) {
  // The const overload does the search; casting the result back is allowed because this object is
  // not const here.
  return const_cast<Item*>(static_cast<const CMenu*>(this)->Find(idOrPosition, flags));
}

// By position the search stays at this level. By id it goes depth first through the submenus, and
// the first match in menu order wins; separators and the submenu items themselves do not match an
// id.
const CMenu::Item* CMenu::Find(UINT idOrPosition, UINT flags) const {
  if (flags & MF_BYPOSITION) return idOrPosition < m_items.size() ? &m_items[idOrPosition] : nullptr;
  for (const Item& item : m_items) {
    if (!item.popup && !(item.flags & MF_SEPARATOR) && item.id == idOrPosition) return &item;
    if (item.popup)
      if (const Item* inner = item.popup->Find(idOrPosition, flags)) return inner;
  }
  return nullptr;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (position >= m_items.size()) return FALSE;
    m_items.erase(m_items.begin() + position);
    Touch();
    return TRUE;
  }
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (!m_items[i].popup && m_items[i].id == position && !(m_items[i].flags & MF_SEPARATOR)) {
      m_items.erase(m_items.begin() + static_cast<long>(i));
      Touch();
      return TRUE;
    }
    // The nested call touches its own menu, and that climbs to this one, so no Touch is needed
    // here.
    if (m_items[i].popup && m_items[i].popup->DeleteMenu(position, flags)) return TRUE;
  }
  return FALSE;
}

CMenu* CMenu::GetSubMenu(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= m_items.size()) return nullptr;
  return m_items[static_cast<size_t>(position)].popup.get();
}

int CMenu::GetMenuItemCount() const { return static_cast<int>(m_items.size()); }

// A submenu or a position out of range gives -1 and a separator 0, so callers must rule out both
// before using the result as a command.
UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= m_items.size()) return static_cast<UINT>(-1);
  const Item& item = m_items[static_cast<size_t>(position)];
  if (item.popup) return static_cast<UINT>(-1);
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

// The check argument carries both the lookup mode (MF_BYPOSITION) and the new state. The result is
// the previous MF_CHECKED bit, or -1 when no item was found.
UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
  Item* item = Find(idOrPosition, check);
  if (!item) return static_cast<UINT>(-1);
  UINT old = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  Touch();
  return old;
}

UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
  Item* item = Find(idOrPosition, enable);
  if (!item) return static_cast<UINT>(-1);
  UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared first, so passing neither of them enables the item.
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  Touch();
  return old;
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
  const Item* item = Find(idOrPosition, flags);
  if (!item) return 0xFFFFFFFF;
  UINT state = item->flags & ~MF_POPUP;
  // A submenu's item count sits above the low byte: five items add 0x500 to the flags.
  if (item->popup) state |= MF_POPUP | (static_cast<UINT>(item->popup->GetMenuItemCount()) << 8);
  return state;
}

int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
  const Item* item = Find(idOrPosition, flags);
  text = item ? item->text : CString();
  return text.GetLength();
}

void CMenu::Touch() {
  // A change in a nested menu raises the revision of each menu above it, so comparing the
  // outermost revision is enough to notice it.
  for (CMenu* m = this; m; m = m->m_parentMenu) ++m->m_revision;
}

unsigned CMenu::Revision() const { return m_revision; }

// Asks the target about each command, submenus included, and applies only what the handler set:
// m_enableSet, a non-negative m_check and m_textSet mark those parts, and the rest of the item
// stays as it was.
void CMenu::UpdateItems(CCmdTarget* target) {
  for (Item& item : m_items) {
    if (item.popup) {
      item.popup->UpdateItems(target);
      continue;
    }
    if (item.flags & MF_SEPARATOR) continue;
    CCmdUI ui;
    ui.m_nID = item.id;
    UpdateCommandUI(target, ui);
    UINT flags = item.flags;
    if (ui.m_enableSet) flags = ui.m_enabled ? (flags & ~(MF_GRAYED | MF_DISABLED)) : (flags | MF_GRAYED);
    if (ui.m_check >= 0) flags = ui.m_check ? (flags | MF_CHECKED) : (flags & ~MF_CHECKED);
    if (ui.m_textSet) item.text = ui.m_text;
    // Flags that come out the same leave the revision alone, so repeated updates do not look like
    // changes.
    if (flags != item.flags) {
      item.flags = flags;
      Touch();
    }
  }
}

namespace kn::ui {

// Menu texts mark their mnemonic with '&' and their shortcut after a tab,
// as the toolkit's do.
QString MenuText(const CString& text) { return ToQt(text); }

// Fills a toolkit menu from a menu; chosen(id) runs for a command.
void FillQMenu(QMenu* qmenu, CMenu* menu, CCmdTarget* updater, const std::function<void(UINT)>& chosen) {
  qmenu->clear();
  for (const CMenu::Item& item : menu->Items()) {
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    if (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) qmenu->addSeparator();
    if (item.popup) {
      QMenu* sub = qmenu->addMenu(MenuText(item.text));
      CMenu* popup = item.popup.get();
      // Refilled at each opening so the entries show the current state. UpdateItems has already
      // walked the deeper submenus, hence the null updater for the refill. The popup is held by
      // plain pointer and must outlive the toolkit menu.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, updater, chosen] {
        const GatedEvent gate;
        if (updater) popup->UpdateItems(updater);
        FillQMenu(sub, popup, nullptr, chosen);
      });
      FillQMenu(sub, popup, nullptr, chosen);
      continue;
    }
    QAction* action = qmenu->addAction(MenuText(item.text));
    action->setData(item.id);
    action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
      // Must come before setChecked, which has no effect on an action that is not checkable.
      action->setCheckable(true);
      action->setChecked(true);
    }
    // Copied, so the handler does not depend on the item, which may move or go when the menu
    // changes.
    UINT id = item.id;
    QObject::connect(action, &QAction::triggered, qmenu, [chosen, id] { chosen(id); });
  }
}

}  // namespace kn::ui

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect* /*rect*/) {
  if (!owner || !owner->GetSafeHwnd()) return FALSE;
  CCmdTarget* updater = nullptr;
  CWnd* top = owner->GetTopLevelParent();
  if (dynamic_cast<CFrameWnd*>(top)) updater = top;
  if (updater) UpdateItems(updater);
  // Taken before the menu runs, because the owner may be destroyed while it is open.
  HWND hwnd = owner->GetSafeHwnd();
  const UINT result = kn::ui::CurrentPopupMenus().Track(*this, CPoint(x, y), owner, updater);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(result);
  // Posted, so the command runs from the message loop after this call returns. A result of 0 means
  // nothing was chosen and posts nothing.
  if (result && !(flags & TPM_NONOTIFY)) ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(result, 0), 0);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Accelerators.

HACCEL LoadAccelerators(void* /*instance*/, UINT id) {
  auto& tables = AcceleratorTables();
  auto it = tables.find(id);
  // The handle points into the map, whose nodes do not move when other tables are registered.
  return it == tables.end() ? nullptr : &it->second;
}

BOOL TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!table || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : *table) {
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is also down.
    if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
        ((a.fVirt & FALT) != 0) != alt)
      continue;
    // The 1 in the high word marks the command as coming from an accelerator. It is sent, so the
    // handler has finished when TRUE is returned.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return TRUE;
  }
  return FALSE;
}
