/*
 * Turns the mouse road's messages into positions, triggers and pointer changes. The position
 * primitives copy the message's coordinates into m_fMouseX and m_fMouseY and then trigger, so that
 * a receiver reading back gets the new values. Mouse Over and Mouse Capture share the window's
 * mouse capture with the panel drags, and the engine's m_pCaptureOwner settles who may release it.
 * Show Cursor components share g_bCursorShown, which keeps their calls on the pointer's show
 * counter in pairs.
 */
#include "prims/panel/mouse_primitives.h"

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/synth.h"
#include "prims/panel/area_value.h"
#include "prims/panel/pointer.h"

BYTE g_bCursorShown = 1;

namespace {

void SendTrigger(CInst* c, int id, int out) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

}  // namespace

// --- Positions and clicks ---------------------------------------------------------

float CInstMousePosition::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_fMouseX;
    case 1: return m_fMouseY;
    default: return 0.0f;
  }
}

// Goes through the virtual float read, so a derived class that overrides only R2L_GetFloat changes
// the integers as well. A position of 3.7 gives 3, and -3.7 gives -3.
int CInstMousePosition::R2L_GetInt(int id, int k) { return static_cast<int>(R2L_GetFloat(id, k)); }

void CInstMouseClick::L2R_MouseEvent(int, CMouseMsg* msg, int) {
  if (msg->m_nKind != Kind()) return;
  m_fMouseX = msg->m_fX;
  m_fMouseY = msg->m_fY;
  for (int out = 0; out < 3; ++out) SendTrigger(this, NewEventId(), out);
  // Only a message of the matching kind is marked as handled; the others leave above untouched.
  msg->m_bHandled = 1;
}

// --- Mouse Move -------------------------------------------------------------------

void CInstMouseMove::L2R_MouseEvent(int, CMouseMsg* msg, int) {
  // Drags count as moves here, so the position keeps following while a button is held. The message
  // is not marked as handled.
  if (msg->m_nKind != CMouseMsg::MouseOver && msg->m_nKind != CMouseMsg::MouseDrag) return;
  m_fMouseX = msg->m_fX;
  m_fMouseY = msg->m_fY;
  SendTrigger(this, NewEventId(), 0);
  SendTrigger(this, NewEventId(), 1);
}

CString CInstMouseMove::GetHelpText() {
  return CString("Outputs the mouse position when the pointer passes over a mouse area");
}

// --- Mouse Over -------------------------------------------------------------------

void CInstMouseOver::MouseEventStep(int, CMouseMsg* msg, int) {
  if (msg->m_nKind != CMouseMsg::MouseOver && msg->m_nKind != CMouseMsg::MouseDrag) return;
  const CAreaValue* area = kn::AsAreaValue(ReadArea(NewEventId(), 1));
  // Without an area the last state stands and no trigger goes out.
  if (area == nullptr) return;
  // The left and top edges are inside, the right and bottom edges outside: with x 2 and width 4, 2
  // is over and 6 is not. Areas that touch therefore never both claim a point, and an area of zero
  // width is never over.
  const bool over = msg->m_fX >= area->x && msg->m_fX < area->x + area->width && msg->m_fY >= area->y &&
                    msg->m_fY < area->y + area->height;
  CSynth* synth = GetSynth();
  // The capture is held while the pointer is inside and given back as it
  // leaves; not while a button is held (a drag), as the press keeps the
  // capture to its release, nor while a panel drag holds it.
  if (over && synth) synth->CaptureMouse();
  if (over == m_bOver) return;
  // Stored before the trigger, since R2L_GetBoolean answers from it.
  m_bOver = over;
  if (!over && synth && msg->m_nKind == CMouseMsg::MouseOver && synth->m_pCaptureOwner == nullptr) {
    kn::panel::GetPointer().ReleaseCapture();
  }
  SendTrigger(this, NewEventId(), 0);
}

CString CInstMouseOver::GetHelpText() {
  return CString(
      "Determines whether the mouse pointer is over a defined area. Use this to create hot-spots that "
      "trigger some event as the mouse enters or leaves them");
}

// --- Mouse Capture ----------------------------------------------------------------

CInstMouseCapture::~CInstMouseCapture() {
  CSynth* synth = GetSynth();
  // The engine would otherwise keep a pointer to a destroyed component as its drag owner.
  if (synth && synth->m_pCaptureOwner == this) synth->m_pCaptureOwner = nullptr;
}

// Rewrites the kind in the record itself, so whoever reads the same message afterwards sees the
// new kind too. Outside a capture the message passes on unchanged. The capture end does not clear
// m_bCapturing; the stop trigger does.
void CInstMouseCapture::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  if (m_bCapturing) {
    if (msg->m_nKind == CMouseMsg::MouseDrag) msg->m_nKind = CMouseMsg::MouseOver;
    else if (msg->m_nKind == CMouseMsg::CaptureEnd) msg->m_nKind = CMouseMsg::LButtonUp;
  }
  if (CInstOutput* out = OutputAt(0)) out->L2R_MouseEvent(id, msg, 0);
}

void CInstMouseCapture::L2R_TriggerId(int id, int k) {
  // One event can arrive over several links and acts once. The id is shared by both trigger
  // inputs, so an event that reaches start and stop carries out only the first to arrive.
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  CSynth* synth = GetSynth();
  switch (kn::ConnIndex(k)) {
    case 1:
      m_bCapturing = true;
      if (synth) {
        synth->CaptureMouse();
        synth->m_pCaptureOwner = this;
      }
      if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(NewEventId(), nullptr, 0);
      break;
    case 2:
      // Another component's drag keeps the capture and the ownership.
      if (synth == nullptr || synth->m_pCaptureOwner == this) {
        kn::panel::GetPointer().ReleaseCapture();
        if (synth) synth->m_pCaptureOwner = nullptr;
      }
      if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(NewEventId(), 0);
      m_bCapturing = false;
      break;
    default: break;
  }
}

CString CInstMouseCapture::GetHelpText() {
  return CString(
      "Allows you to have all mouse messages sent to a particular mouse area regardless of whether they "
      "occur within that area.\nYou must ensure that match every start capture with a stop capture or the "
      "mouse may become locked");
}

// --- Mouse Move Blocker -----------------------------------------------------------

void CInstMouseMoveBlocker::MouseEventStep(int id, CMouseMsg* msg, int k) {
  // Returning without the base step ends the move here. Captured moves arrive as MouseDrag, a
  // different kind, and pass.
  if (msg->m_nKind == CMouseMsg::MouseOver) return;
  CInstDrawBase::MouseEventStep(id, msg, k);
}

CString CInstMouseMoveBlocker::GetHelpText() {
  return CString(
      "Blocks non-captured mouse move messages but lets all other gui messages through. These mouse "
      "messages are the ones that are sent when you move the mouse over a front panel");
}

// --- Show Cursor ------------------------------------------------------------------

CInstShowCursor::CInstShowCursor(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  g_bCursorShown = 1;
}

void CInstShowCursor::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 0) return;
  kn::panel::Pointer& pointer = kn::panel::GetPointer();
  CInstInput* showIn = InputAt(0);
  // An unlinked input counts as a request to show; the pointer appears where it is and no held
  // position is put back.
  if (showIn == nullptr || showIn->GetLinkCount() == 0) {
    if (!g_bCursorShown) {
      pointer.Show(true);
      g_bCursorShown = 1;
    }
    return;
  }
  const bool show = showIn->R2L_GetBoolean(NewEventId(), 0);
  if (show) {
    // The show counter must move once per change: if two components both ask to hide, the first
    // takes it from 0 to -1 and the second returns early, so a single show is enough to bring the
    // pointer back.
    if (g_bCursorShown) return;
    // Moved before it is shown, so that the jump back stays unseen.
    if (m_bHeld) pointer.MoveTo(m_savedCursorPos);
    pointer.Show(true);
    g_bCursorShown = 1;
    m_bHeld = false;
    return;
  }
  if (!g_bCursorShown) return;
  CInstInput* holdIn = InputAt(1);
  // The hold input is read only at the moment of hiding; a later change to it has no effect until
  // the next hide.
  m_bHeld = holdIn != nullptr && holdIn->R2L_GetBoolean(NewEventId(), 1);
  if (m_bHeld) m_savedCursorPos = pointer.Position();
  pointer.Show(false);
  g_bCursorShown = 0;
}

CString CInstShowCursor::GetHelpText() {
  return CString(
      "Shows or hides the mouse cursor. You can also hold the cursor position while it is hidden\nUse this "
      "with care");
}
