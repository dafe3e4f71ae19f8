// The in-place edit of the data edit boxes: the window and the box's side
// of opening it, following its changes and reporting its end.
#include "prims/panel/kn_edit.h"

#include <memory>

#include "core/inst_reference.h"
#include "core/helpers.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "editing/edit_change_notify.h"
#include "modules/inst_custom.h"
#include "prims/panel/edit_base.h"

namespace {

// The schematic window the engine draws in, as a window; null without one.
CWnd* SchematicWindow(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  // The cast also gives null when the engine's window object is not a CWnd.
  return synth ? dynamic_cast<CWnd*>(synth->m_pSchematicWnd) : nullptr;
}

using kn::panel::TruncInt;

}  // namespace

// --- The window ------------------------------------------------------------------

int CKNEdit::OnCreate(LPCREATESTRUCT cs) {
  const int result = CInPlaceEdit::OnCreate(cs);
  m_bEnding = 0;
  return result;
}

BOOL CKNEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    if (m_pOwner) m_pOwner->OnEditChange();
    return TRUE;
  }
  return CInPlaceEdit::OnChildNotify(message, wParam, lParam, result);
}

BOOL CKNEdit::EndEdit(bool byTab, bool byClickOutside) {
  // Ending can call back into this method, for example through OwnerGone; the flag makes such a
  // nested call return at once, so the object is deleted only once.
  if (m_bEnding) return FALSE;
  m_bEnding = 1;
  m_bDeleteOnEnd = 1;
  if (m_pOwner && GetSafeHwnd()) {
    // The notification runs code outside this class that may delete this object. The weak token is
    // a local, so it can still be tested afterwards, before a member is touched.
    std::weak_ptr<int> life = LifeToken();
    CString text;
    GetWindowText(text);
    m_pOwner->NotifyEditChange(m_sOriginal, text, byTab, byClickOutside);
    if (life.expired()) return FALSE;
  }
  const BOOL result = CInPlaceEdit::EndEdit(byTab, byClickOutside);
  // Tested again because the owner may have gone during the notification, which leaves m_pOwner
  // null.
  if (m_pOwner) m_pOwner->EditClosed();
  delete this;
  return result;
}

void CKNEdit::OwnerGone() {
  m_pOwner = nullptr;
  EndEdit(false, false);
}

// --- The box's side ----------------------------------------------------------------

void CInstEditBase::CloseEditWindow() {
  if (CKNEdit* edit = m_pEdit) {
    // Forgotten before the edit ends, so the box never holds a pointer to an object that is
    // deleting itself.
    m_pEdit = nullptr;
    edit->OwnerGone();
  }
}

void CInstEditBase::BeginEdit() {
  const CNamedArea* area = FindEditArea();
  if (area == nullptr) return;
  // A window object whose window went with its parent is finished with.
  if (m_pEdit && m_pEdit->GetSafeHwnd() == nullptr) CloseEditWindow();
  if (m_pEdit) return;
  CWnd* parent = SchematicWindow(this);
  if (parent == nullptr) return;

  CInstCustom* module = kn::AsModule(m_pParent);
  const float zoom = module ? module->GetZoom() : 1.0f;
  float viewX = 0.0f, viewY = 0.0f;
  if (module) module->GetViewOffset(&viewX, &viewY);
  // Schematic units times zoom, less the view offset, give window pixels. With position sum 10,
  // zoom 8, offset 20 and width 5, left is 60 and the left edge is taken from 61.5; the right edge
  // comes from 99.5, or from 91.5 when d takes off one unit for a symbol that is not of string
  // type.
  const float left = (m_x + area->m_x) * zoom - viewX;
  const float top = (m_y + area->m_y) * zoom - viewY;
  const float width = m_fWidth * zoom;
  const float height = area->m_height * zoom;
  const float d = m_pSymbol && m_pSymbol->m_nType == kStringType ? 0.0f : zoom;
  const CRect rect(TruncInt(left + 1.5f), TruncInt(top + 1.5f), TruncInt(left + width - 0.5f - d),
                   TruncInt(top + height - 0.5f));

  auto* edit = new CKNEdit(this);
  if (!edit->Create(nullptr, nullptr, CKNEdit::kStyle, rect, parent, CKNEdit::kControlId)) {
    delete edit;
    return;
  }
  // Set only after creation has succeeded, so a change reported while the window is being created
  // finds null in OnEditChange and is ignored.
  m_pEdit = edit;
  // Setting the text can raise a change notification that comes back through OnEditChange; the
  // flag is up during that time and while the focus moves.
  m_bSending = 1;
  if (m_bRefVar && ShowsReference()) {
    CRefVarBase* item = ShownRefItem();
    edit->SetWindowText(item ? item->GetString().GetString() : "");
  } else {
    edit->SetWindowText(m_sText);
  }
  edit->SetFocus();
  // Moving the focus can end the edit and delete it, so the pointer is compared before use. The
  // range 0 to -1 selects the whole text.
  if (m_pEdit == edit) edit->SetSel(0, -1);
  m_bSending = 0;
}

// The text is stored at every change, not when the edit ends, so ending has nothing left to commit
// and only reports.
void CInstEditBase::OnEditChange() {
  if (m_pEdit == nullptr) return;
  CString text;
  m_pEdit->GetWindowText(text);
  if (m_bRefVar && ShowsReference()) {
    if (CRefVarBase* item = ShownRefItem()) item->SetString(text);
  } else {
    m_sText = text;
  }
  SendChange();
  if (CSynth* synth = GetSynth(); synth && synth->m_pSchematicWnd) {
    synth->m_pSchematicWnd->UpdateNavigator(true);
  }
}

void CInstEditBase::NotifyEditChange(const CString& oldText, const CString& newText, bool byTab,
                                     bool byClickOutside) {
  if (m_pEdit == nullptr) return;
  SendEditEnded(m_pEdit, oldText, newText, byTab, byClickOutside);
}

void CInstEditBase::SendEditEnded(CWnd* from, const CString& oldText, const CString& newText, bool byTab,
                                  bool byClickOutside) {
  CWnd* window = SchematicWindow(this);
  if (window == nullptr) return;
  // Raised just around the notification, so that code it calls back into the box can see that a
  // send is under way.
  m_bSending = 1;
  SendEditChangeNotify(window, from, EditChangeNotify::kDataEditId, this, oldText, newText, byTab, byClickOutside);
  m_bSending = 0;
}
