/*
 * Carries calls across the connection between one output and one input of a module, and keeps that
 * connection entered in the lists of the output, the input and the module. Events and mouse
 * messages travel from start to end; value requests and captures travel from end to start.
 * Triggers and value requests must pass a repeat count per id and then a stack check before they
 * go on. Detaching takes the link out of the lists but keeps its pointers, so the matching
 * reattach call can put it back. The rest reads and writes the link's record and stores its bend
 * points as packed x, y bytes.
 */
#include "core/link.h"

#include <algorithm>
#include <cstring>

#include "core/connectors.h"
#include "core/link_guard.h"
#include "core/mouse_msg.h"
#include "core/statics.h"
#include "core/synth.h"
#include "core/inst_container.h"
#include "platform/msgbox.h"

// A null parent is reported, but the link is still constructed, which is why the other methods
// test m_pParent before using it.
CLink::CLink(CInstContainer* parent) : m_pParent(parent) {
  if (parent == nullptr) AfxMessageBox("CLink::CLink>pParentInstCustom==NULL");
}

// Frees the bend points only. The connectors and the module are not told, so the link must be out
// of their lists before it is deleted.
CLink::~CLink() { delete m_pPoints; }

// A null output just clears the start. The old output lets go of the link before the new one takes
// it, and the position AddLink returns is kept for the record.
void CLink::SetStart(CInstOutput* output) {
  if (m_pStart) m_pStart->RemoveLink(this);
  m_pStart = output;
  if (m_pEnd) m_pEnd->NoteLinkEdit();
  if (output) m_nOutPos = static_cast<BYTE>(output->AddLink(this, true, false));
}

void CLink::SetEnd(CInstInput* input) {
  if (m_pEnd) m_pEnd->RemoveLink(this);
  m_pEnd = input;
  if (input) m_nInPos = static_cast<BYTE>(input->AddLink(this, true, false));
}

// Leaves the input at the end alone; RemoveFromEndAndModule is the counterpart for that side. An
// output that already gave the link up through a detach is not asked again. The link deletes
// itself, so the caller's pointer is dead on return.
void CLink::RemoveEverywhere() {
  if (m_pStart && !(m_flags & kDetachedFromStart)) m_pStart->RemoveLink(this);
  if (m_pParent) {
    m_pParent->m_pContents->RemoveLink(this);
  } else {
    AfxMessageBox("CLink::RemoveEverywhere>m_pParentInstCustom==NULL");
  }
  delete this;
}

void CLink::RemoveFromEndAndModule() {
  if (m_pEnd && !(m_flags & kDetachedFromEnd)) m_pEnd->RemoveLink(this);
  if (m_pParent) m_pParent->m_pContents->RemoveLink(this);
  delete this;
}

void CLink::NotifyBothEnds() {
  if (m_pStart) m_pStart->OnLinksChanged();
  if (m_pEnd) m_pEnd->OnLinksChanged();
}

void CLink::LeaveModule() {
  if (m_pParent == nullptr) return;
  const int position = m_pParent->m_pContents->RemoveLink(this);
  // A negative result means the module did not hold the link, so a position saved by an earlier
  // call is kept for ReturnToModule.
  if (position >= 0) m_nModulePos = position;
}

// Only a detached link goes back into the module's list, so a stray call
// does not enter the link twice.
void CLink::ReturnToModule() {
  if (m_pParent && (m_flags & (kDetachedFromStart | kDetachedFromEnd))) {
    m_pParent->m_pContents->InsertLink(this, m_nModulePos);
  }
  m_nModulePos = -1;
  // Cleared only after the test above has read the detached flags. Both go at once, whichever side
  // was reattached, so a link taken off by Detach needs Reattach and not one of the one-sided
  // calls. Loop and capture marks do not survive the round trip.
  m_flags &= static_cast<BYTE>(~(kDetachedFromStart | kDetachedFromEnd | kLoop | kCapture));
}

// m_pStart and m_pEnd stay set, because Reattach finds the connectors through them. The ends are
// notified last, when lists and flags already show the detached state.
void CLink::Detach(bool notify) {
  if (m_pStart) m_pStart->RemoveLink(this);
  if (m_pEnd) m_pEnd->RemoveLink(this);
  LeaveModule();
  m_flags |= kDetachedFromStart | kDetachedFromEnd;
  if (notify) NotifyBothEnds();
}

void CLink::Reattach() {
  if (m_pStart) m_pStart->ReinsertLink(this);
  if (m_pEnd) m_pEnd->ReinsertLink(this);
  ReturnToModule();
  NotifyBothEnds();
}

void CLink::DetachFromStart() {
  if (m_pStart) m_pStart->RemoveLink(this);
  LeaveModule();
  m_flags |= kDetachedFromStart;
  NotifyBothEnds();
}

void CLink::DetachFromEnd() {
  if (m_pEnd) m_pEnd->RemoveLink(this);
  LeaveModule();
  m_flags |= kDetachedFromEnd;
  NotifyBothEnds();
}

void CLink::ReattachToStart() {
  if (m_pStart) m_pStart->ReinsertLink(this);
  ReturnToModule();
  NotifyBothEnds();
}

void CLink::ReattachToEnd() {
  if (m_pEnd) m_pEnd->ReinsertLink(this);
  ReturnToModule();
  NotifyBothEnds();
}

// ---------------------------------------------------------------------------
// Loop guard, capture and compile collection

void CLink::SetLoopFlag(bool on) {
  const BYTE flags = on ? (m_flags | kLoop) : (m_flags & static_cast<BYTE>(~kLoop));
  // PassesGuard calls this for each new id, so the early return keeps the synth from being told
  // when nothing changed.
  if (flags == m_flags) return;
  m_flags = flags;
  CSynth* synth = m_pParent ? m_pParent->GetSynth() : nullptr;
  if (synth && synth->m_pCurrentModule == m_pParent) synth->m_bLinkLoopChanged = 1;
}

// Limits how often one id may cross. A new id clears the loop mark and passes with repeats at 0.
// With kMaxRepeats at 1,100, the same id then passes while repeats is 0 to 1,100, which is 1,101
// more times, and is refused once it reaches 1,101. The loop mark is set earlier, at
// kLoopMarkRepeats, while calls still pass.
bool CLink::PassesGuard(int id, int& lastId, short& repeats) {
  if (id != lastId) {
    SetLoopFlag(false);
    lastId = id;
    repeats = 0;
    return true;
  }
  if (repeats >= kLoopMarkRepeats) SetLoopFlag(true);
  if (repeats > kMaxRepeats) return false;
  ++repeats;
  return true;
}

static_assert(kn::kLoopLapsPerLink == CLink::kMaxRepeats + 2, "a same-id ring laps each link 1 + 1,101 times");

// The repeat guard first, as it always was; then the stack floor. The
// loop bound is kept by the connectors on either side.
void CLink::L2R_TriggerId(int id, int k) {
  if (!m_pEnd || !PassesGuard(id, m_nLastTriggerId, m_nTriggerRepeats)) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kEvent, kn::GuardColumn::kEvent);
  }
  m_pEnd->L2R_TriggerId(id, k);
}

// The integer, boolean and string requests share one last id and one count, so mixed requests with
// the same id add up. A refused request yields 0, false or an empty string.
int CLink::R2L_GetInt(int id, int k) {
  if (!m_pStart || !PassesGuard(id, m_nLastRequestId, m_nRequestRepeats)) return 0;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<int>(this, kn::LinkWay::kRequest, kn::GuardColumn::kEvent);
  }
  return m_pStart->R2L_GetInt(id, k);
}

bool CLink::R2L_GetBoolean(int id, int k) {
  if (!m_pStart || !PassesGuard(id, m_nLastRequestId, m_nRequestRepeats)) return false;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<bool>(this, kn::LinkWay::kRequest, kn::GuardColumn::kEvent);
  }
  return m_pStart->R2L_GetBoolean(id, k);
}

CString CLink::R2L_GetString(int id, int k, CInstReference* ref) {
  if (!m_pStart || !PassesGuard(id, m_nLastRequestId, m_nRequestRepeats)) return CString();
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<CString>(this, kn::LinkWay::kRequest, kn::GuardColumn::kEvent);
  }
  return m_pStart->R2L_GetString(id, k, ref);
}

void CLink::R2L_SetCapture(int id, CLink* /*path*/, int k) {
  m_flags |= kCapture;
  if (!m_pStart) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kRequest, kn::GuardColumn::kWalk);
  }
  // Passes this link on in place of the path received, so the output learns which of its links the
  // capture came through.
  m_pStart->R2L_SetCapture(id, this, k);
}

CString CLink::DumpMemFloats() const { return m_pStart ? m_pStart->DumpMemFloats() : CString(); }

void CLink::R2L_ReleaseCapture(int id, int k) {
  m_flags &= static_cast<BYTE>(~kCapture);
  if (!m_pStart) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kRequest, kn::GuardColumn::kWalk);
  }
  m_pStart->R2L_ReleaseCapture(id, k);
}

// Drags and the end of a capture cross only a link marked by R2L_SetCapture; other kinds of
// message, and a null one, need no mark.
void CLink::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  if (msg) {
    const bool captured = (m_flags & kCapture) != 0;
    if ((msg->m_nKind == CMouseMsg::MouseDrag || msg->m_nKind == CMouseMsg::CaptureEnd) &&
        !captured) {
      return;
    }
    // Cleared before the press is passed on, so a capture requested while the press is being
    // handled sets the mark again and the following drags get through.
    if (msg->m_nKind == CMouseMsg::LButtonDown) m_flags &= static_cast<BYTE>(~kCapture);
  }
  if (!m_pEnd) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kEvent, kn::GuardColumn::kWalk);
  }
  m_pEnd->L2R_MouseEvent(id, msg, k);
}

// The collection passes of both directions share m_nLastTriggerId, so one
// pass crosses the link once.
void CLink::L2R_GetCompileInsts(int id, CObArray* list, int k) {
  if (id == m_nLastTriggerId) return;
  // L2R_TriggerId compares against this same field, so a pass needs an id different from that of
  // the last event that crossed, or it stops here at once.
  m_nLastTriggerId = id;
  if (!m_pEnd) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kEvent, kn::GuardColumn::kWalk);
  }
  m_pEnd->L2R_GetCompileInsts(id, list, k);
}

void CLink::R2L_GetCompileInsts(int id, CObArray* list, int k) {
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  if (!m_pStart) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    return kn::RefusedAtStackFloor<void>(this, kn::LinkWay::kRequest, kn::GuardColumn::kWalk);
  }
  m_pStart->R2L_GetCompileInsts(id, list, k);
}

bool CLink::TouchesFlaggedModule() {
  auto flagged = [](CInst* owner) {
    // IsModule must be tested first, since the cast to CInstContainer is valid only for modules.
    return owner && owner->IsModule() && (static_cast<CInstContainer*>(owner)->m_flags & 2) != 0;
  };
  // Either end counts: a link into or out of such a module refers to an
  // empty slot once the module is written as one.
  return (m_pEnd && flagged(m_pEnd->m_pOwner)) || (m_pStart && flagged(m_pStart->m_pOwner));
}

// ---------------------------------------------------------------------------
// The link record

namespace {
// The record's point count is one byte.
constexpr int kMaxStoredPoints = 255;
}  // namespace

void CLink::LoadBin(CArchive& ar, short version) {
  const short moduleVersion = m_pParent ? m_pParent->m_nVersion : CSynth::GetSchematicVersion();
  if (version <= 1 && moduleVersion < 3) {
    short ignored = 0;
    ar >> ignored;
  } else {
    BYTE count = 0;
    ar >> count;
    BYTE xy[2 * kMaxStoredPoints];
    // The points are read even when they are then discarded, as in an exported build, so that the
    // archive stands at the next field. A count of 255 fills the 510-byte buffer exactly.
    ar.ReadExact(xy, 2u * count);
    if (!g_bExportedBuild && count != 0) {
      if (!m_pPoints) m_pPoints = new CLinkPoints;
      m_pPoints->RemoveAll();
      for (int i = 0; i < count; ++i) m_pPoints->Add(xy[2 * i], xy[2 * i + 1]);
    }
  }

  short s = 0;
  short e = 0;
  BYTE o = 0;
  BYTE i = 0;
  ar >> s >> o >> e >> i;
  if (version >= 62) ar >> m_nOutPos >> m_nInPos;

  // Without a parent the count is 0, so every index is out of range and the function returns
  // before m_pParent is used below.
  const int children = m_pParent ? m_pParent->m_pContents->GetChildCount() : 0;
  if (s < 0 || s >= children || e < 0 || e >= children) {
    const CString label = m_pParent ? m_pParent->m_sLabel : CString();
    AfxMessageBox(FormatString(
        "Could not create link inside module %s. Please report to the software support team.",
        label.GetString()));
    return;
  }
  CInst* a = m_pParent->m_pContents->GetChild(s);
  CInst* b = m_pParent->m_pContents->GetChild(e);
  if (!a) AfxMessageBox(FormatString("CLink::LoadBin> pStart==NULL startArrayPosition=%d", s));
  if (!b) {
    AfxMessageBox(FormatString("CLink::LoadBin> pEnd==NULL startCaption=%s endArrayPosition=%d",
                               a ? a->m_sLabel.GetString() : "", e));
  }
  if (!a || !b) return;

  // Both connectors are looked up before either is given the link, so a record with a bad
  // connector index enters it in neither list.
  m_pEnd = b->InputAt(i);
  if (!m_pEnd) return;
  m_pStart = a->OutputAt(o);
  if (!m_pStart) return;
  const bool storedOrder = version >= 62;
  // The last argument tells the connector whether the positions came from the record; older
  // records carry none.
  m_pStart->AddLink(this, false, storedOrder);
  m_pEnd->AddLink(this, false, storedOrder);
}

void CLink::SaveBin(CArchive& ar) {
  // More bend points than the count byte holds: the first 255 are written,
  // so the records after this one stay in step.
  const int count = m_pPoints ? std::min(m_pPoints->GetCount(), kMaxStoredPoints) : 0;
  // The order written here must match what LoadBin reads. Points (10,20) and (30,40) become the
  // count 2 followed by the bytes 10, 20, 30, 40.
  ar << static_cast<BYTE>(count);
  if (count) ar.Write(m_pPoints->data, 2u * count);
  // A missing end is written as child -1, which a reader reports and drops.
  const CInst* from = m_pStart ? m_pStart->m_pOwner : nullptr;
  const CInst* to = m_pEnd ? m_pEnd->m_pOwner : nullptr;
  ar << static_cast<short>(from ? from->m_nIndexInParent : -1)
     << static_cast<BYTE>(m_pStart ? m_pStart->m_outIndex : 0)
     << static_cast<short>(to ? to->m_nIndexInParent : -1)
     << static_cast<BYTE>(m_pEnd ? m_pEnd->m_inIndex : 0) << m_nOutPos << m_nInPos;
}

// ---------------------------------------------------------------------------
// Bend points

BYTE CLinkPoints::GetX(int i) const {
  const short at = static_cast<short>(2 * i);
  // Comparing with length - 1 makes sure the y byte exists too. With length 4, point 1 is at 2 and
  // is read, while point 2 is at 4 and gives 0, as does any point of an empty list.
  return at >= 0 && at < length - 1 ? data[at] : 0;
}

BYTE CLinkPoints::GetY(int i) const {
  const short at = static_cast<short>(2 * i);
  return at >= 0 && at < length - 1 ? data[at + 1] : 0;
}

// Opens a gap of bytes at the offset, or cuts out -gap bytes when gap is negative; newLength must
// equal length + gap. Inserting at 2 into 6 bytes moves bytes 2 to 5 to 4 to 7 and leaves 2 and 3
// unset for the caller to fill. Cutting 2 bytes there moves bytes 4 and 5 to 2 and 3. Removing the
// only point copies nothing and leaves data null.
void CLinkPoints::Resize(short newLength, int at, int gap) {
  BYTE* fresh = newLength > 0 ? new BYTE[newLength] : nullptr;
  if (gap >= 0) {
    if (at > 0) std::memcpy(fresh, data, at);
    if (length > at) std::memcpy(fresh + at + gap, data + at, length - at);
  } else {
    if (at > 0) std::memcpy(fresh, data, at);
    if (newLength > at) std::memcpy(fresh + at, data + at - gap, newLength - at);
  }
  // The old array goes only after the copies, which read from it.
  delete[] data;
  data = fresh;
  length = newLength;
}

void CLinkPoints::Add(BYTE x, BYTE y) {
  if (length > kMaxLength - 2) return;
  // Resize changes length, so the old end is saved first.
  const int at = length;
  Resize(static_cast<short>(length + 2), at, 2);
  data[at] = x;
  data[at + 1] = y;
}

void CLinkPoints::SetAt(int i, BYTE x, BYTE y) {
  if (i < 0 || i >= GetCount()) return;
  data[2 * i] = x;
  data[2 * i + 1] = y;
}

void CLinkPoints::InsertAt(int i, BYTE x, BYTE y) {
  // An index equal to the count is refused, so appending, also to an empty list, goes through Add.
  if (i < 0 || i >= GetCount() || length > kMaxLength - 2) return;
  Resize(static_cast<short>(length + 2), 2 * i, 2);
  data[2 * i] = x;
  data[2 * i + 1] = y;
}

void CLinkPoints::RemoveAt(int i) {
  if (i < 0 || i >= GetCount()) return;
  Resize(static_cast<short>(length - 2), 2 * i, -2);
}

void CLinkPoints::RemoveAll() {
  delete[] data;
  data = nullptr;
  length = 0;
}

void CLinkPoints::Offset(int dx, int dy) {
  for (int i = 0; i + 1 < length; i += 2) {
    // The sum is cut to one byte and wraps: 250 moved by 10 becomes 4.
    data[i] = static_cast<BYTE>(data[i] + dx);
    data[i + 1] = static_cast<BYTE>(data[i + 1] + dy);
  }
}
