/*
 * Makes, removes and moves links between components and reverses each edit for undo. The actions
 * that create or delete a link keep its CLink pointer from step to step, so Undo works on the very
 * object that Do made or detached, and the destructor frees it if it ends up outside the design.
 * Connector kinds are noted at construction and again after Do, and RelinkWirelessAfter hands them
 * on to match wireless ends again. An action must therefore be constructed before its edit is
 * made. CloneForModule builds the same edit for another module by mapping the component handles,
 * and the clone finds or makes a link of its own.
 */
#include "editing/link_actions.h"

#include <memory>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "editing/action_helpers.h"
#include "editing/design_change.h"

namespace {

// A link counts as attached only when neither end is detached; one flag alone makes the helpers
// below treat it as out of the design.
bool IsAttached(const CLink* link) {
  return (link->m_flags & (CLink::kDetachedFromStart | CLink::kDetachedFromEnd)) == 0;
}

// Does nothing for a null or already detached link, so a step can be repeated without detaching
// twice.
void DetachIfAttached(CLink* link) {
  if (link && IsAttached(link)) link->Detach(true);
}

void ReattachIfDetached(CLink* link) {
  if (link && !IsAttached(link)) link->Reattach();
}

// The link an earlier step detached, detached again; the first time the
// link that detach finds.
template <typename Detach>
void DetachAgainOr(CLink*& link, Detach detach) {
  // The pointer is the action's own member, passed by reference. If detach finds nothing it stays
  // null, and the next step searches again.
  if (link) {
    DetachIfAttached(link);
  } else {
    link = detach();
  }
}

// A link that is out of the design belongs to the action that took it out.
void DeleteIfDetached(CLink* link) {
  if (link && !IsAttached(link)) delete link;
}

// The constructor of ActCreateNewLink casts the first data item of these types to CString*, so a
// type may be added here only if its data begins with a CString.
bool SavesEditText(const CInstHandle& target) {
  switch (target.GetTypeNumber()) {
    case 11:   // "Float"
    case 29:   // "Int"
    case 88:   // "String"
    case 406:  // "Boolean"
    case 236:  // the multi-line edit box
      return true;
    default:
      return false;
  }
}

}  // namespace

// Passes the kind that held before the latest step. If Do turned a target from kind 2 into kind 5,
// the call after Do passes 2 and the call after Undo passes 5.
void LinkEndKinds::Relink(const CInstHandle& source, const CInstHandle& target,
                          bool afterUndo) const {
  if (target.IsWireless()) {
    target.RelinkWireless(afterUndo ? m_nTargetKindAfter : m_nTargetKindBefore,
                          target.GetLabelText());
  }
  if (source.IsWireless()) {
    source.RelinkWireless(afterUndo ? m_nSourceKindAfter : m_nSourceKindBefore,
                          source.GetLabelText());
  }
}

// ---------------------------------------------------------------------------
// ActDeleteLink

ActDeleteLink::ActDeleteLink(kn::ModifierServices* modifier, CInstHandle source, int outIndex,
                             CInstHandle target, int inIndex)
    : ModifierAction(modifier, false),
      m_source(source),
      m_target(target),
      m_nOut(outIndex),
      m_nIn(inIndex) {
  // Read while the link is still in place, since Do may change what the connectors report.
  m_kinds.m_nTargetKindBefore = target.GetConnectorType(inIndex);
  m_kinds.m_nSourceKindBefore = source.GetConnectorType(outIndex);
}

// After Do the detached link has no other owner. After Undo it is back in the design, and deleting
// it here would leave its connectors with a dangling pointer.
ActDeleteLink::~ActDeleteLink() {
  if (m_bDone) DeleteIfDetached(m_pLink);
}

void ActDeleteLink::Do() {
  kn::DesignChange change(kn::SynthOf({m_target, m_source}));
  DetachAgainOr(m_pLink, [&] { return m_target.DetachInputLinkFrom(m_nIn, m_source, m_nOut); });
  // These must follow the detach, because they record the kinds without the link; Relink uses them
  // after an Undo.
  m_kinds.m_nTargetKindAfter = m_target.GetConnectorType(m_nIn);
  m_kinds.m_nSourceKindAfter = m_source.GetConnectorType(m_nOut);
}

void ActDeleteLink::Undo() {
  kn::DesignChange change(kn::SynthOf({m_target, m_source}));
  ReattachIfDetached(m_pLink);
}

// The clone starts with a null link pointer, so its first Do looks up the link between the mapped
// components. The constructor sets the action as not joined, which is why m_bJoined is copied
// afterwards.
ModifierAction* ActDeleteLink::CloneForModule(CInstHandle source, CInstHandle target) {
  auto* copy = new ActDeleteLink(m_pModifier, m_source.MapIntoModule(source, target), m_nOut,
                                 m_target.MapIntoModule(source, target), m_nIn);
  copy->m_bJoined = m_bJoined;
  return copy;
}

// An input index that is no longer valid counts as needing the reset. Otherwise the kind of the
// target input alone decides.
bool ActDeleteLink::NeedsAudioReset() {
  if (!m_target.IsInputIndex(m_nIn)) return true;
  return kn::IsStreamSectionKind(m_target.GetInputType(m_nIn));
}

bool ActDeleteLink::TouchesWireless() { return m_source.IsWireless() || m_target.IsWireless(); }

void ActDeleteLink::ReinitAfter(bool, bool, bool) {
  m_source.RetriggerWirelessInput();
  m_target.RetriggerWirelessOutput();
}

// Only afterUndo matters, since Do and Redo change the kinds in the same direction.
bool ActDeleteLink::RelinkWirelessAfter(bool, bool, bool afterUndo) {
  m_kinds.Relink(m_source, m_target, afterUndo);
  return true;
}

// ---------------------------------------------------------------------------
// ActCreateNewLink

ActCreateNewLink::ActCreateNewLink(kn::ModifierServices* modifier, CInstHandle source, int outIndex,
                                   CInstHandle target, int inIndex, bool joined, bool relative)
    : ModifierAction(modifier, joined),
      m_source(source),
      m_target(target),
      m_nOut(outIndex),
      m_nIn(inIndex),
      m_bRelative(relative) {
  // The text has to be saved before Do makes the link. The array from GetData is freed here and
  // the string is copied out of it. With no first item m_bSavedData stays false, which lets Undo
  // tell "nothing saved" from a saved empty text.
  if (SavesEditText(target)) {
    std::unique_ptr<CPtrArray> data(target.Inst()->GetData());
    if (data && data->GetSize() > 0 && data->GetAt(0) != nullptr) {
      m_sSavedData = *static_cast<CString*>(data->GetAt(0));
      m_bSavedData = true;
    }
  }
  m_kinds.m_nTargetKindBefore = target.GetConnectorType(inIndex);
  m_kinds.m_nSourceKindBefore = source.GetConnectorType(OutputConnector());
}

// The reverse of ActDeleteLink: here the link is outside the design after an Undo, and belongs to
// the design while the action is done.
ActCreateNewLink::~ActCreateNewLink() {
  if (!m_bDone) DeleteIfDetached(m_pLink);
}

// With 3 inputs on the source, a relative index of 1 gives connector 4, while a plain index of 4
// is returned as it is. The input count is read at each call.
int ActCreateNewLink::OutputConnector() const {
  return m_bRelative ? m_nOut + m_source.GetInputCount() : m_nOut;
}

void ActCreateNewLink::Do() {
  kn::DesignChange change(kn::SynthOf({m_source, m_target}));
  // Applied again after an Undo: the link made before goes, as it would
  // with an action never applied.
  DeleteIfDetached(m_pLink);
  // CreateLink may yield null; Undo, Redo and the destructor accept that.
  m_pLink = m_source.CreateLink(OutputConnector(), m_target, m_nIn, true, -1, -1);
  m_kinds.m_nTargetKindAfter = m_target.GetConnectorType(m_nIn);
  m_kinds.m_nSourceKindAfter = m_source.GetConnectorType(OutputConnector());
}

void ActCreateNewLink::Undo() {
  kn::DesignChange change(kn::SynthOf({m_source, m_target}));
  DetachIfAttached(m_pLink);
  if (m_bSavedData && !m_target.IsEmpty()) {
    // SetData gets a pointer to a local copy, so m_sSavedData stays intact for a later Undo.
    CString text = m_sSavedData;
    CPtrArray data;
    data.Add(&text);
    m_target.Inst()->SetData(&data);
  }
}

// Puts the same object back instead of creating a new one as Do would, so a CLinkHandle held by a
// later ActChangeLinkPoints still refers to a live link.
void ActCreateNewLink::Redo() {
  kn::DesignChange change(kn::SynthOf({m_source, m_target}));
  ReattachIfDetached(m_pLink);
}

// Hands over the raw m_nOut together with m_bRelative. Passing OutputConnector() would add the
// input count twice: output 1 behind 3 inputs would become 7 instead of 4.
ModifierAction* ActCreateNewLink::CloneForModule(CInstHandle source, CInstHandle target) {
  return new ActCreateNewLink(m_pModifier, m_source.MapIntoModule(source, target), m_nOut,
                              m_target.MapIntoModule(source, target), m_nIn, m_bJoined != 0,
                              m_bRelative);
}

// Unlike a deletion, this looks at both ends: an invalid index or a stream section kind at either
// one asks for the reset.
bool ActCreateNewLink::NeedsAudioReset() {
  const int k = OutputConnector();
  if (!m_source.IsOutputIndex(k) || !m_target.IsInputIndex(m_nIn)) return true;
  return kn::IsStreamSectionKind(m_source.GetOutputType(k)) ||
         kn::IsStreamSectionKind(m_target.GetInputType(m_nIn));
}

bool ActCreateNewLink::TouchesWireless() {
  return m_source.IsWireless() || m_target.IsWireless();
}

void ActCreateNewLink::ReinitAfter(bool, bool, bool) {
  m_source.RetriggerWirelessInput();
  m_target.RetriggerWirelessOutput();
}

bool ActCreateNewLink::RelinkWirelessAfter(bool, bool, bool afterUndo) {
  m_kinds.Relink(m_source, m_target, afterUndo);
  return true;
}

// ---------------------------------------------------------------------------
// ActMoveLink

ActMoveLink::ActMoveLink(kn::ModifierServices* modifier, CInstHandle from, int a, CInstHandle to,
                         int b)
    : ModifierAction(modifier, false), m_from(from), m_nFrom(a), m_to(to), m_nTo(b) {}

void ActMoveLink::Do() {
  kn::DesignChange change(kn::SynthOf({m_from, m_to}));
  m_bMoved = m_from.MoveLastInputLink(m_nFrom, m_to, m_nTo);
}

// Takes the last link of the destination input, so anything appended there since must be undone
// first. Clearing m_bMoved makes a second Undo harmless.
void ActMoveLink::Undo() {
  kn::DesignChange change(kn::SynthOf({m_from, m_to}));
  if (m_bMoved) m_to.MoveLastInputLink(m_nTo, m_from, m_nFrom);
  m_bMoved = false;
}

ModifierAction* ActMoveLink::CloneForModule(CInstHandle source, CInstHandle target) {
  auto* copy = new ActMoveLink(m_pModifier, m_from.MapIntoModule(source, target), m_nFrom,
                               m_to.MapIntoModule(source, target), m_nTo);
  copy->m_bJoined = m_bJoined;
  return copy;
}

bool ActMoveLink::NeedsAudioReset() {
  return kn::IsStreamSectionKind(m_from.GetInputType(m_nFrom)) ||
         kn::IsStreamSectionKind(m_to.GetInputType(m_nTo));
}

bool ActMoveLink::TouchesWireless() { return m_from.IsWireless() || m_to.IsWireless(); }

// Both ends of the move are inputs, so both components have their wireless outputs retriggered.
void ActMoveLink::ReinitAfter(bool, bool, bool) {
  m_from.RetriggerWirelessOutput();
  m_to.RetriggerWirelessOutput();
}

// No kinds are recorded for a move, so the flags are ignored and each wireless component is
// matched afresh.
bool ActMoveLink::RelinkWirelessAfter(bool, bool, bool) {
  if (m_from.IsWireless()) m_from.RelinkWirelessAfterChange();
  if (m_to.IsWireless()) m_to.RelinkWirelessAfterChange();
  return true;
}

// ---------------------------------------------------------------------------
// ActMoveLinkPos

ActMoveLinkPos::ActMoveLinkPos(kn::ModifierServices* modifier, CInstHandle inst, int i, int from,
                               int to)
    : ModifierAction(modifier, true), m_inst(inst), m_nInput(i), m_nFrom(from), m_nTo(to) {}

void ActMoveLinkPos::Do() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  m_bMoved = m_inst.MoveInputLink(m_nInput, m_nFrom, m_nTo);
}

// Swaps the two positions. Moving 0 to 2 turns A, B, C into B, C, A, and moving 2 to 0 restores
// it.
void ActMoveLinkPos::Undo() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  if (m_bMoved) m_inst.MoveInputLink(m_nInput, m_nTo, m_nFrom);
  m_bMoved = false;
}

// m_bJoined needs no copying, as the constructor always sets it.
ModifierAction* ActMoveLinkPos::CloneForModule(CInstHandle source, CInstHandle target) {
  return new ActMoveLinkPos(m_pModifier, m_inst.MapIntoModule(source, target), m_nInput, m_nFrom,
                            m_nTo);
}

bool ActMoveLinkPos::NeedsAudioReset() {
  return kn::IsStreamSectionKind(m_inst.GetInputType(m_nInput));
}

// ---------------------------------------------------------------------------
// ActDeleteTopLink

ActDeleteTopLink::ActDeleteTopLink(kn::ModifierServices* modifier, CInstHandle inst, int i)
    : ModifierAction(modifier, false), m_inst(inst), m_nInput(i) {
  // Only the ends are noted here, for the wireless steps; the link itself is taken by the first
  // Do. Without a link m_bHasLink stays false and those steps are skipped.
  const CLinkHandle last = inst.GetLastInputLink(i);
  if (last.Link() == nullptr) return;
  const CLinkEnds ends = last.GetEnds();
  m_bHasLink = true;
  m_source = ends.start;
  m_kinds.m_nTargetKindBefore = inst.GetConnectorType(i);
  m_kinds.m_nSourceKindBefore = m_source.GetConnectorType(ends.startConnector);
}

ActDeleteTopLink::~ActDeleteTopLink() {
  if (m_bDone) DeleteIfDetached(m_pLink);
}

void ActDeleteTopLink::Do() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  // A repeated Do detaches the remembered link, even if another has since become the newest of the
  // input.
  DetachAgainOr(m_pLink, [&] { return m_inst.DetachLastInputLink(m_nInput); });
  m_kinds.m_nTargetKindAfter = m_inst.GetConnectorType(m_nInput);
  // When nothing was detached, m_nSourceKindAfter keeps its initial -1.
  if (m_pLink && m_pLink->m_pStart) m_kinds.m_nSourceKindAfter = m_pLink->m_pStart->GetType();
}

void ActDeleteTopLink::Undo() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  ReattachIfDetached(m_pLink);
}

ModifierAction* ActDeleteTopLink::CloneForModule(CInstHandle source, CInstHandle target) {
  auto* copy = new ActDeleteTopLink(m_pModifier, m_inst.MapIntoModule(source, target), m_nInput);
  copy->m_bJoined = m_bJoined;
  return copy;
}

bool ActDeleteTopLink::NeedsAudioReset() {
  if (!m_inst.IsInputIndex(m_nInput)) return true;
  return kn::IsStreamSectionKind(m_inst.GetInputType(m_nInput));
}

bool ActDeleteTopLink::TouchesWireless() {
  return m_bHasLink && (m_source.IsWireless() || m_inst.IsWireless());
}

void ActDeleteTopLink::ReinitAfter(bool, bool, bool) {
  if (!m_bHasLink) return;
  m_source.RetriggerWirelessInput();
  m_inst.RetriggerWirelessOutput();
}

bool ActDeleteTopLink::RelinkWirelessAfter(bool, bool, bool afterUndo) {
  if (m_bHasLink) m_kinds.Relink(m_source, m_inst, afterUndo);
  return true;
}

// ---------------------------------------------------------------------------
// ActChangeLinkPoints

ActChangeLinkPoints::ActChangeLinkPoints(kn::ModifierServices* modifier, CLinkHandle link,
                                         const std::vector<PointF>& before,
                                         const std::vector<PointF>& after)
    : ModifierAction(modifier, false),
      m_link(link),
      m_before(before),
      m_after(after),
      m_fZoom(modifier ? modifier->GetZoom() : 1.0f) {}

// Callers must expect null, which is returned when the target module has no link between the
// matching connectors.
ModifierAction* ActChangeLinkPoints::CloneForModule(CInstHandle source, CInstHandle target) {
  const CLinkEnds ends = m_link.GetEnds();
  const CInstHandle start = ends.start.MapIntoModule(source, target);
  const CInstHandle end = ends.end.MapIntoModule(source, target);
  CLink* link = end.FindInputLink(ends.endConnector, start, ends.startConnector);
  if (link == nullptr) return nullptr;
  auto* copy = new ActChangeLinkPoints(m_pModifier, CLinkHandle(link), m_before, m_after);
  // The points are pixels at the recorded zoom, but the constructor took the modifier's present
  // one. A point at 80 recorded at zoom 2 means grid 40; read at zoom 1 it would land at 80.
  copy->m_fZoom = m_fZoom;
  copy->m_bJoined = m_bJoined;
  return copy;
}
