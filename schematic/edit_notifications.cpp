// The ends of in-place edits that components report to the window: the
// undo step of the changed text, then Tab moves the edit on and a click
// outside is passed on as a press.
#include "core/audio_lock.h"
#include "core/synth.h"
#include "editing/value_actions.h"
#include "editing/edit_change_notify.h"
#include "platform/ui/keys.h"
#include "schematic/schematic_wnd.h"

BOOL CSchematicWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The data edit boxes, and the Text and code components' editors.
  if (wParam == EditChangeNotify::kDataEditId && lParam != 0) {
    OnDataEditEnd(*reinterpret_cast<const EditChangeNotify*>(lParam));
    if (result) *result = 0;
    return TRUE;
  }
  if (wParam == EditChangeNotify::kTextEditId && lParam != 0) {
    OnCodeEditEnd(*reinterpret_cast<const EditChangeNotify*>(lParam));
    if (result) *result = 0;
    return TRUE;
  }
  if (wParam == kRepaintAllNotify) {
    RedrawAll();
    if (result) *result = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

void CSchematicWnd::OnDataEditEnd(const EditChangeNotify& record) {
  const CInstHandle inst(record.inst);
  if (record.oldText != record.newText) {
    CommitAction(new ActChangeEdit(&m_modifier, inst, record.oldText, record.newText));
  }
  CSynth* synth = m_modifier.GetSynth();
  const bool noCaptureOwner = synth == nullptr || synth->m_pCaptureOwner == nullptr;
  if (record.byTab) {
    RedrawAll();
    if (noCaptureOwner) m_bPressed = false;
    if (GetKeyState(VK_SHIFT) < 0) m_modifier.EditPrevious(inst);
    else m_modifier.EditNext(inst);
  } else if (record.byClickOutside) {
    if (noCaptureOwner) m_bPressed = false;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    RedrawAll();
    OnLButtonDown(0, point);
    m_bLButtonDown = false;
  } else {
    Refresh();
  }
  m_modifier.UpdateNavigator(true);
}

void CSchematicWnd::OnCodeEditEnd(const EditChangeNotify& record) {
  const CInstHandle inst(record.inst);
  if (record.oldText != record.newText) {
    // No audio block may run half-changed code.
    kn::AudioLock lock;
    CommitAction(new ActChangeCode(&m_modifier, inst, record.oldText, record.newText));
  }
  CSynth* synth = m_modifier.GetSynth();
  if (record.byClickOutside) {
    if (synth == nullptr || synth->m_pCaptureOwner == nullptr) m_bPressed = false;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    OnLButtonDown(0, point);
    m_bLButtonDown = false;
  } else {
    Refresh();
  }
  m_modifier.UpdateNavigator(true);
}
