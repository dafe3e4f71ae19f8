/*
 * Keeps a toolbox window and a schematic window pointing at each other, and passes dropped modules
 * to the toolbox's owner one message at a time. Attach undoes the old pairing before it makes the
 * new one, and the destructor calls it with null so that the schematic window keeps no pointer to
 * a dead toolbox.
 */
#include "schematic/toolbox_item_window.h"

#include "platform/system.h"
#include "schematic/schematic_wnd.h"

CToolboxItemWnd::CToolboxItemWnd() = default;

CToolboxItemWnd::~CToolboxItemWnd() { Attach(nullptr); }

void CToolboxItemWnd::Attach(CSchematicWnd* wnd) {
  if (m_pSchematicWnd == wnd) return;
  if (m_pSchematicWnd != nullptr && m_pSchematicWnd->m_pToolboxWnd == this) {
    m_pSchematicWnd->SetToolboxWnd(nullptr);
  }
  m_pSchematicWnd = wnd;
  if (wnd == nullptr) return;
  if (CToolboxItemWnd* old = wnd->m_pToolboxWnd; old != nullptr && old != this) old->ForgetSchematicWnd();
  wnd->SetToolboxWnd(this);
}

void CToolboxItemWnd::DropComponents(const std::vector<CInstHandle>& dragged) {
  CWnd* owner = GetOwner();
  for (const CInstHandle& component : dragged) {
    if (component.IsModule() && owner != nullptr && owner->GetSafeHwnd() != nullptr) {
      // The record can live on the stack because SendMessage returns only after the owner has
      // handled it.
      kn::ToolboxDropNotify record;
      record.hdr.hwndFrom = m_hWnd;
      record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
      record.hdr.code = kDropModule;
      record.module = component;
      owner->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
    }
    if (m_pause) {
      m_pause(kDropPauseMs);
    } else {
      Sleep(kDropPauseMs);
    }
  }
  if (m_hWnd == nullptr) return;
  SetFocus();
  RedrawWindow(nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}
