/*
 * Carries events and requests across the links between components. Calls that start with L2R_
 * leave an output along its links and reach the owner of the input at the far end; calls that
 * start with R2L_ go from an input back to the owners of the linked outputs, and the input makes
 * one answer of several: a sum, a logical or, a joined text or array, or code that adds streams.
 * Many of these calls first open a guarded pass and give a neutral answer when it is refused. The
 * place of a link in a list is mirrored in a byte key on the link, which sorting and re-attaching
 * rely on.
 */
#include "core/connectors.h"

#include <algorithm>
#include <cstdint>

#include "core/bus.h"
#include "core/conn_kinds.h"
#include "core/design_lock.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/link_combine.h"
#include "core/link_guard.h"
#include "core/link_guard_stamp.h"
#include "core/mouse_msg.h"
#include "core/section_code.h"
#include "core/section_layout.h"
#include "core/symbol.h"
#include "core/synth.h"

// Both hooks are tested for null before they are called, so a program that installs none still
// runs.
kn::ValueRecordHooks kn::g_valueRecordHooks;

// The combined arrays belong to this record, so they last as long as the input that made them. An
// array that was never needed is null, which delete accepts.
CMultiLinkData::~CMultiLinkData() {
  delete m_pFloatArray;
  delete m_pIntArray;
  delete m_pStringArray;
}

namespace {

// The cast is unchecked: the list must hold nothing but links, and i must be in range.
CLink* LinkAt(const CObArray& links, int i) { return static_cast<CLink*>(links[i]); }

// Order keys are single bytes: the position in the list, as a byte.
template <typename KeyOf>
void Renumber(CObArray& links, KeyOf key) {
  // The cast wraps, so position 255 gives key 255 and position 256 gives key 0 again.
  for (int i = 0; i < links.GetSize(); ++i) key(LinkAt(links, i)) = static_cast<BYTE>(i);
}

// A connector's link list changes only under the design lock, which every
// thread that sends along links holds (core/design_lock.h).
template <typename KeyOf>
int AddLinkTo(CObArray& links, CLink* link, bool renumber, bool sort, KeyOf key) {
  const kn::DesignLock lock;
  // The result is the place where the link was appended, even if the sort then moves it. With
  // renumber, all keys are rewritten and sort is ignored; with sort alone, the link must already
  // carry its key; with neither, only the new link gets one.
  const int p = links.Add(link);
  if (renumber) {
    Renumber(links, key);
  } else if (sort) {
    // Ascending by key; equal keys keep their order.
    std::stable_sort(links.begin(), links.end(), [&](CObject* a, CObject* b) {
      return key(static_cast<CLink*>(a)) < key(static_cast<CLink*>(b));
    });
  } else {
    key(link) = static_cast<BYTE>(p);
  }
  return p;
}

// Takes out the first entry equal to link, closes the gap in the keys and returns the number of
// links left. A link that is not in the list changes nothing but still has the keys rewritten. The
// removed link keeps its old key, which ReinsertLinkInto uses.
template <typename KeyOf>
int RemoveLinkFrom(CObArray& links, CLink* link, KeyOf key) {
  const kn::DesignLock lock;
  auto& v = links.vec();
  auto it = std::find(v.begin(), v.end(), link);
  if (it != v.end()) v.erase(it);
  Renumber(links, key);
  return links.GetSize();
}

// Puts a link back at the place its key names. Taking A, B and C out in that order leaves each
// with key 0, since the rest move up after every removal; putting back C, then B, then A, each at
// 0, gives A, B, C again.
template <typename KeyOf>
void ReinsertLinkInto(CObArray& links, CLink* link, KeyOf key) {
  const kn::DesignLock lock;
  const int k = key(link);
  // A key past the end appends. The test below leaves a link that already stands at its place
  // alone, so it does not enter the list twice.
  if (k >= links.GetSize()) {
    links.Add(link);
  } else if (links[k] != link) {
    links.InsertAt(k, link);
  }
  Renumber(links, key);
}

// A link carries two independent keys, one for its place at the output and one for its place at
// the input. They are returned by reference so that the helpers above can write them.
BYTE& OutKey(CLink* l) { return l->m_nOutPos; }
BYTE& InKey(CLink* l) { return l->m_nInPos; }

// Every link in list order, on a copy: detaching and re-attaching change
// the list being walked.
template <typename Fn>
void ForEachLink(const CObArray& links, Fn fn) {
  // The copy holds pointers only, so fn must not destroy a link that is still to come.
  const std::vector<CObject*> copy = links.vec();
  for (CObject* l : copy) fn(static_cast<CLink*>(l));
}

// The same from the last link to the first: links detached in list order
// are re-attached in the reverse order, each to the place it left.
template <typename Fn>
void ForEachLinkReversed(const CObArray& links, Fn fn) {
  const std::vector<CObject*> copy = links.vec();
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) fn(static_cast<CLink*>(*it));
}

// Sorts the list by the links' keys, keeping the order of equal keys.
void SortByKey(CObArray& links, BYTE& (*key)(CLink*)) {
  const kn::DesignLock lock;
  std::stable_sort(links.begin(), links.end(), [key](CObject* a, CObject* b) {
    return key(static_cast<CLink*>(a)) < key(static_cast<CLink*>(b));
  });
}

// The pen colour of a connector descriptor's glyph; false without one.
template <class Descriptor>
bool GlyphColour(const Descriptor* descriptor, int* a, int* r, int* g, int* b) {
  // On false the caller's four values are left as they were.
  if (!descriptor || !descriptor->m_pGlyph) return false;
  const CSymbolConnector* glyph = descriptor->m_pGlyph;
  *a = glyph->m_penA;
  *r = glyph->m_penR;
  *g = glyph->m_penG;
  *b = glyph->m_penB;
  return true;
}

// The kinds whose value MirrorValue reads as a float and stores.
bool IsValueKind(int kind) {
  return kind == kKindFloat || kind == kKindInt || kind == kKindBoolean;
}

// None and Template say nothing about the type yet, so a search for a type goes on past them.
bool IsConcreteKind(int kind) { return kind != kKindNone && kind != kKindTemplate; }

// An input with this many links or more keeps its last float sum.
constexpr int kKeptSumLinks = 16;

// The last float sum of an input with many links, for the same request
// arriving again with no event sent in between: an output linked 32,766
// times into one input makes the input's owner ask once for each arrival,
// and summing every link again each time would take the square of the
// links. Float requests pass no repeat guard, so a kept sum answers what
// summing again would. Not kept for an input that one of its owner's
// outputs feeds (the owner's own answer may change while it handles an
// arrival). Thread rule: one per thread, touched by its own thread only.
struct KeptSum {
  // Null while nothing is kept, which matches no input.
  const CInstInput* input = nullptr;
  int id = 0;
  // The owner's edit count when the sum was taken; another count now makes the sum stale.
  std::uint32_t edits = 0;
  std::uint64_t stamp = 0;
  float sum = 0.0f;
};
// One slot for each thread, so keeping the sum of another input replaces it. Constant
// initialisation spares a first-use check at each access.
constinit thread_local KeptSum t_keptSum;

// An input without an owner has no count and reads as 0.
std::uint32_t LinkEditsOf(const CInstInput* input) { return input->m_pOwner ? input->m_pOwner->m_nInputEdits : 0; }

// May walk the whole list, which is why R2L_GetFloat keeps the answer in CMultiLinkData until the
// links are edited.
bool FedByItsOwner(const CObArray& links, const CInst* owner) {
  for (int i = 0; i < links.GetSize(); ++i) {
    const CLink* l = LinkAt(links, i);
    if (l->m_pStart && l->m_pStart->m_pOwner == owner) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// CInstOutput

CInstOutput::CInstOutput(CInst* owner, BYTE xOffset, BYTE yOffset)
    : m_pOwner(owner), m_xOffset(xOffset), m_yOffset(yOffset) {}

// Each link leaves the list and loses its start before it is told to remove itself, so it no
// longer leads back to this output. Working from the end avoids shifting the remaining links.
CInstOutput::~CInstOutput() {
  const kn::DesignLock lock;
  while (!m_links.IsEmpty()) {
    CLink* link = LinkAt(m_links, m_links.GetUpperBound());
    m_links.RemoveAt(m_links.GetUpperBound());
    link->m_pStart = nullptr;
    link->RemoveFromEndAndModule();
  }
  if (m_pValueRecord && kn::g_valueRecordHooks.destroy) kn::g_valueRecordHooks.destroy(m_pValueRecord);
  m_pValueRecord = nullptr;
}

// Unlike SetType, this leaves m_nPrevType alone.
void CInstOutput::SetSymbOutput(CSymbOutput* descriptor) {
  kn::NoteInputShapeEdit();
  m_pSymbOutput = descriptor;
}

// Switches to the shared template descriptor of the kind. The old kind is read before the pointer
// changes, or m_nPrevType would hold the new one. A code outside the template slots leaves no
// descriptor, so GetType then answers 0, yet the code is returned as given.
int CInstOutput::SetType(int code) {
  kn::NoteInputShapeEdit();
  m_nPrevType = static_cast<short>(GetType());
  m_pSymbOutput = code >= 0 && code < kTemplateSlots ? g_outputTemplates[code] : nullptr;
  return code;
}

int CInstOutput::GetType() const { return m_pSymbOutput ? m_pSymbOutput->m_nKind : 0; }

// A name of its own comes first, then the name in the owner's symbol at this index. m_pSymbOutput
// is not asked, so a switch to a template descriptor by SetType does not change the name.
CString CInstOutput::GetName() const {
  if (!m_sName.IsEmpty()) return m_sName;
  if (m_pOwner && m_pOwner->m_pSymbol) {
    if (CSymbOutput* d = m_pOwner->m_pSymbol->GetOutput(m_outIndex)) return d->m_sName;
  }
  return CString();
}

// Without an owner the position is the bare offset.
int CInstOutput::GetX() const { return (m_pOwner ? m_pOwner->m_x : 0) + m_xOffset; }
int CInstOutput::GetY() const { return (m_pOwner ? m_pOwner->m_y : 0) + m_yOffset; }

void CInstOutput::Draw(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbOutput) {
    m_pSymbOutput->Draw(g, zoom, static_cast<int>(x + m_xOffset), static_cast<int>(y + m_yOffset));
  }
}

void CInstOutput::DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbOutput) {
    m_pSymbOutput->DrawShadow(g, zoom, static_cast<int>(x + 0.5f) + m_xOffset,
                              static_cast<int>(y + 0.5f) + m_yOffset);
  }
}

bool CInstOutput::GetColour(int* a, int* r, int* g, int* b) const {
  return GlyphColour(m_pSymbOutput, a, r, g, b);
}

CLink* CInstOutput::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? LinkAt(m_links, i) : nullptr;
}

int CInstOutput::AddLink(CLink* link, bool renumber, bool sort) {
  return AddLinkTo(m_links, link, renumber, sort, OutKey);
}
int CInstOutput::RemoveLink(CLink* link) { return RemoveLinkFrom(m_links, link, OutKey); }
void CInstOutput::ReinsertLink(CLink* link) { ReinsertLinkInto(m_links, link, OutKey); }
void CInstOutput::RenumberKeys() { Renumber(m_links, OutKey); }

void CInstOutput::SortLinks() { SortByKey(m_links, OutKey); }

void CInstOutput::DeactivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->DetachFromEnd(); });
}

// Undoes DeactivateLinks by going through the same list backwards, the order in which the saved
// keys lead back to the old places.
void CInstOutput::ActivateLinks() {
  ForEachLinkReversed(m_links, [](CLink* l) { l->ReattachToEnd(); });
}

// The types are resolved before the relink walk because that walk goes on or stops by GetType.
// Each walk takes a new event id, so that the second does not pass for a repeat of the first.
void CInstOutput::OnLinksChanged() {
  if (!m_pOwner) return;
  m_pOwner->OutLinksChanged(m_outIndex);
  L2R_ResolveStreamType(m_pOwner->NewEventId(), 0);
  L2R_RelinkInLinksChanged(m_pOwner->NewEventId(), 0);
}

// The caller's k is dropped: the owner needs to know which of its outputs is meant, so it gets
// m_outIndex. The compile requests below do the same.
void CInstOutput::R2L_SetInOutType(int id, int kind, int /*k*/) {
  if (m_pOwner && !m_links.IsEmpty()) m_pOwner->R2L_SetInOutType(id, kind, m_outIndex);
}

void CInstOutput::R2L_GetCompileInsts(int id, CObArray* list, int k) {
  if (!m_pOwner || !IsStreamKind(GetType())) return;
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return;
  // The search spreads both ways, to the owner and then forward along the links, so it also finds
  // components fed by this output that did not ask. The guarded pass above stops it from going
  // round between the two directions.
  m_pOwner->R2L_GetCompileInsts(id, list, m_outIndex);
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->L2R_GetCompileInsts(id, list, k); });
}

void CInstOutput::R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int /*k*/) {
  if (!m_pOwner) return;
  kn::NoteAddressed(*m_pOwner);
  m_pOwner->R2L_CompileStages(id, code, out, m_outIndex);
}

void CInstOutput::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int /*k*/) {
  if (!m_pOwner) return;
  kn::NoteAddressed(*m_pOwner);
  m_pOwner->R2L_Compile(id, code, stage, buffer, position, m_outIndex);
}

// Requests nest one call deeper for each component they pass, so a long chain is cut here before
// the stack runs out. A cut request, like a link without a start, adds no code from beyond this
// point.
void CLink::R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k) {
  if (!m_pStart) return;
  if (kn::BelowStackFloor()) [[unlikely]] {
    kn::guard_detail::CutAtStackFloor(this, kn::LinkWay::kRequest, kn::GuardColumn::kWalk);
    return;
  }
  m_pStart->R2L_CompileStages(id, code, out, k);
}

void CInstOutput::L2R_TriggerId(int id, int k) {
  if (m_links.IsEmpty()) {
    // With nothing to send along, no pass is opened, but the value record is still brought up to
    // date unless propagation has been cut.
    kn::EventSendWithoutLinks();
    if (m_pValueRecord && m_pOwner && m_pOwner->GetSynth() && !kn::LinkPropagationCut()) MirrorValue(id);
    return;
  }
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kEvent, true);
  if (!pass) return;
  // The synth (a walk up the module tree) is looked for only when a fan-out
  // or a value record needs it: a send along one link goes straight on.
  CSynth* fanOut = m_links.GetSize() >= 2 && m_pOwner ? m_pOwner->GetSynth() : nullptr;
  // Raised for the whole length of a send along two or more links, and lowered again after the
  // last of them.
  if (fanOut) ++fanOut->m_nFanOutCount;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->L2R_TriggerId(id, k); });
  if (fanOut) {
    // Lowered only while above zero.
    int count = fanOut->m_nFanOutCount.load();
    // A plain decrement could go below zero if the count were reset while the links were served. A
    // failed exchange loads the current count into count, so the loop tries again with it or ends
    // at zero.
    while (count > 0 && !fanOut->m_nFanOutCount.compare_exchange_weak(count, count - 1)) {
    }
  }
  // Mirrored after the links have been served. Testing fanOut first saves a second walk up the
  // module tree.
  if (m_pValueRecord && m_pOwner && (fanOut || m_pOwner->GetSynth())) MirrorValue(id);
}

// Reads this output's own value through R2L_GetFloat, so Int and Boolean values are stored as
// floats too. The kind is tested first so that no value is requested for other kinds. The callers
// have checked that a record exists.
void CInstOutput::MirrorValue(int id) {
  if (!IsValueKind(GetType()) || !kn::g_valueRecordHooks.store) return;
  kn::g_valueRecordHooks.store(m_pValueRecord, R2L_GetFloat(id, 0));
}

void CInstOutput::L2R_GetCompileInsts(int id, CObArray* list, int k) {
  if (!IsStreamKind(GetType())) return;
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->L2R_GetCompileInsts(id, list, k); });
}

// Asks the links from last to first, so the link at the end of the list hears the mouse first and
// can keep the event from the others by setting m_bStop.
void CInstOutput::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return;
  for (int i = m_links.GetSize() - 1; i >= 0; --i) {
    // The list is read live. If the receiver at index 4 of five links removes three, two remain: 3
    // and 2 are skipped and the walk goes on at 1.
    if (i >= m_links.GetSize()) continue;  // a receiver removed links
    LinkAt(m_links, i)->L2R_MouseEvent(id, msg, k);
    if (msg && msg->m_bStop) return;
  }
}

// The first link to say yes ends the search, here in list order, the reverse of L2R_MouseEvent.
bool CInstOutput::L2R_MouseQuery(int query, int id, float x, float y, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return false;
  for (int i = 0; i < m_links.GetSize(); ++i) {
    if (LinkAt(m_links, i)->L2R_MouseQuery(query, id, x, y, k)) return true;
  }
  return false;
}

// The first link that leads to a settled kind decides; None and Template answers are passed over,
// and 0 means that no link knew.
int CInstOutput::L2R_GetInOutType(int id, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return 0;
  for (int i = 0; i < m_links.GetSize(); ++i) {
    const int kind = LinkAt(m_links, i)->L2R_GetInOutType(id, k);
    if (IsConcreteKind(kind)) return kind;
  }
  return 0;
}

// -1 stands for no cursor, so the first link with another answer wins.
int CInstOutput::L2R_GetMouseCursor(int id, int k, float x, float y) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return -1;
  for (int i = 0; i < m_links.GetSize(); ++i) {
    const int cursor = LinkAt(m_links, i)->L2R_GetMouseCursor(id, k, x, y);
    if (cursor != -1) return cursor;
  }
  return -1;
}

void* CInstOutput::L2R_GetRule(int id, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return nullptr;
  // The first link alone decides; further links are not asked.
  return m_links.IsEmpty() ? nullptr : LinkAt(m_links, 0)->L2R_GetRule(id, k);
}

bool CInstOutput::L2R_AmIRunning(int id, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return false;
  bool running = false;
  // The call stands before the || so that every link is asked even once one has said yes; the
  // other way round, the rest would be skipped.
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { running = l->L2R_AmIRunning(id, k) || running; });
  return running;
}

void CInstOutput::L2R_RelinkInLinksChanged(int id, int k) {
  KN_OUTPUT_PASS(pass, this, kn::GuardColumn::kWalk, false);
  if (!pass) return;
  // Narrower than IsStreamKind: the walk ends at outputs of kind PolyBoolean, MonoBoolean and
  // StreamBoolean.
  switch (GetType()) {
    case kKindStream:
    case kKindPoly:
    case kKindMono:
    case kKindMono4:
    case kKindPolyInt:
      kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->L2R_RelinkInLinksChanged(id, k); });
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// CInstInput

CInstInput::CInstInput(CInst* owner, short xOffset, short yOffset)
    : m_pOwner(owner), m_xOffset(xOffset), m_yOffset(yOffset) {
  kn::NoteInputShapeEdit();
}

// Works as the output's destructor does, from the other end: m_pEnd is cleared first, so the link
// no longer leads back here while it removes itself.
CInstInput::~CInstInput() {
  kn::NoteInputShapeEdit();
  const kn::DesignLock lock;
  while (!m_links.IsEmpty()) {
    CLink* link = LinkAt(m_links, m_links.GetUpperBound());
    m_links.RemoveAt(m_links.GetUpperBound());
    link->m_pEnd = nullptr;
    link->RemoveEverywhere();
  }
  delete m_pBusData;
  // Arrays that this input combined from several links end here, so no caller may hold one longer
  // than the input.
  delete m_pMultiLinkData;
}

// Keeps the old kind in m_nPrevType and handles codes out of range as CInstOutput::SetType does.
int CInstInput::SetType(int code) {
  kn::NoteInputShapeEdit();
  m_nPrevType = static_cast<short>(GetType());
  m_pSymbInput = code >= 0 && code < kTemplateSlots ? g_inputTemplates[code] : nullptr;
  return code;
}

void CInstInput::SetSymbInput(CSymbInput* descriptor) {
  kn::NoteInputShapeEdit();
  m_pSymbInput = descriptor;
}

int CInstInput::GetType() const { return m_pSymbInput ? m_pSymbInput->m_nKind : 0; }

CString CInstInput::GetName() const {
  if (!m_sName.IsEmpty()) return m_sName;
  if (m_pOwner && m_pOwner->m_pSymbol) {
    if (CSymbInput* d = m_pOwner->m_pSymbol->GetInput(m_inIndex)) return d->m_sName;
  }
  return CString();
}

int CInstInput::GetX() const { return (m_pOwner ? m_pOwner->m_x : 0) + m_xOffset; }
int CInstInput::GetY() const { return (m_pOwner ? m_pOwner->m_y : 0) + m_yOffset; }

void CInstInput::Draw(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbInput) {
    m_pSymbInput->Draw(g, zoom, static_cast<int>(x + m_xOffset), static_cast<int>(y + m_yOffset));
  }
}

void CInstInput::DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbInput) {
    m_pSymbInput->DrawShadow(g, zoom, static_cast<int>(x + 0.5f) + m_xOffset,
                             static_cast<int>(y + 0.5f) + m_yOffset);
  }
}

bool CInstInput::GetColour(int* a, int* r, int* g, int* b) const {
  return GlyphColour(m_pSymbInput, a, r, g, b);
}

CLink* CInstInput::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? LinkAt(m_links, i) : nullptr;
}

int CInstInput::AddLink(CLink* link, bool renumber, bool sort) {
  NoteLinkEdit();
  return AddLinkTo(m_links, link, renumber, sort, InKey);
}
int CInstInput::RemoveLink(CLink* link) {
  NoteLinkEdit();
  return RemoveLinkFrom(m_links, link, InKey);
}
void CInstInput::ReinsertLink(CLink* link) {
  NoteLinkEdit();
  ReinsertLinkInto(m_links, link, InKey);
}
// The count belongs to the owner and is shared by its inputs, so an edit at one input also makes a
// sum kept for another stale. Code that adds, removes or moves links must come through here, or
// R2L_GetFloat could answer with an old sum.
void CInstInput::NoteLinkEdit() {
  if (m_pOwner) m_pOwner->NoteInputEdit();
}
void CInstInput::RenumberKeys() { Renumber(m_links, InKey); }

void CInstInput::SortLinks() { SortByKey(m_links, InKey); }

void CInstInput::DeactivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->DetachFromStart(); });
}

void CInstInput::ActivateLinks() {
  ForEachLinkReversed(m_links, [](CLink* l) { l->ReattachToStart(); });
}

// Moves one link and returns false for an empty list or an index out of range. -1 means the last
// link for from and the end for to.
bool CInstInput::MoveLink(int from, int to) {
  const int count = m_links.GetSize();
  if (count == 0 || from < -1 || from >= count || to < -1 || to > count) return false;
  if (from == -1) from = count - 1;
  if (from == to) return true;
  const kn::DesignLock lock;
  NoteLinkEdit();
  CObject* link = m_links[from];
  m_links.RemoveAt(from);
  // to is the place in the finished list: with A, B, C, D, moving 0 to 2 leaves B, C, D and then
  // gives B, C, A, D.
  if (to == -1 || to >= m_links.GetSize()) {
    m_links.Add(link);
  } else {
    m_links.InsertAt(to, link);
  }
  RenumberKeys();
  return true;
}

void CInstInput::OnLinksChanged() {
  if (!m_pOwner || !m_pOwner->GetSynth()) return;
  // Removing the last link sends no event, since there is nothing left to read. The event goes out
  // before the owner hears of the change and before the types are resolved.
  if (m_pOwner->TriggerOnConnect(m_inIndex) && !m_links.IsEmpty()) {
    m_pOwner->L2R_TriggerId(m_pOwner->NewEventId(), m_inIndex);
  }
  m_pOwner->InLinksChanged(m_inIndex);
  m_pOwner->L2R_ResolveStreamType(m_pOwner->NewEventId(), m_inIndex);
  m_pOwner->L2R_RelinkInLinksChanged(m_pOwner->NewEventId(), m_inIndex);
}

// Only the first link counts; 0 means that there is no link, no start or no kind.
int CInstInput::GetLinkedOutputType() const {
  const CLink* first = GetLink(0);
  return first && first->m_pStart ? first->m_pStart->GetType() : 0;
}

CString CInstInput::DumpMemFloats() const {
  const CLink* first = GetLink(0);
  return first ? first->DumpMemFloats() : CString();
}

// Made on first use, so an input that never needs combined data does not carry the record.
CMultiLinkData& CInstInput::MultiLinkData() {
  if (!m_pMultiLinkData) m_pMultiLinkData = new CMultiLinkData;
  return *m_pMultiLinkData;
}

// ---------------------------------------------------------------------------
// CInstInput: combining the links' answers

float CInstInput::R2L_GetFloat(int id, int k) {
  if (m_links.IsEmpty()) return 0.0f;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return 0.0f;
  const bool many = m_links.GetSize() >= kKeptSumLinks;
  // A stamp of 0 turns keeping off, both the look-up and the store below; with fewer than 16 links
  // it stays 0.
  const std::uint64_t stamp = many ? kn::LinkEventStamp() : 0;
  KeptSum& kept = t_keptSum;
  // All four must agree: the same input, the same request, no event since and no edit of the
  // owner's links.
  if (stamp != 0 && kept.input == this && kept.id == id && kept.stamp == stamp && kept.edits == LinkEditsOf(this)) {
    return kept.sum;
  }
  float sum = 0.0f;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { sum = sum + l->R2L_GetFloat(id, k); });
  // If the stamp moved during the walk, the answers may mix values from before and after an event;
  // if propagation was cut, some may be missing. Neither sum may be kept.
  if (stamp != 0 && kn::LinkEventStamp() == stamp && !kn::LinkPropagationCut()) {
    // Whether the owner feeds the input is found once for each edit of
    // its links, not on every sum.
    CMultiLinkData& data = MultiLinkData();
    const std::uint32_t edits = LinkEditsOf(this);
    if (data.m_nFedEdits != edits) {
      data.m_bFedByOwner = FedByItsOwner(m_links, m_pOwner);
      data.m_nFedEdits = edits;
    }
    if (!data.m_bFedByOwner) kept = {this, id, edits, stamp, sum};
  }
  return sum;
}

int CInstInput::R2L_GetInt(int id, int k) {
  if (m_links.IsEmpty()) return 0;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return 0;
  // Unsigned, so that an overflow wraps and is not undefined: 2147483647 plus 1 gives -2147483648.
  std::uint32_t sum = 0;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) {
    sum += static_cast<std::uint32_t>(l->R2L_GetInt(id, k));
  });
  return static_cast<int>(sum);
}

bool CInstInput::R2L_GetBoolean(int id, int k) {
  if (m_links.IsEmpty()) return false;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return false;
  // The first true answer ends the walk, so later links may not be asked at all.
  for (int i = 0; i < m_links.GetSize(); ++i) {
    if (LinkAt(m_links, i)->R2L_GetBoolean(id, k)) return true;
  }
  return false;
}

CString CInstInput::R2L_GetString(int id, int k, CInstReference* ref) {
  if (m_links.IsEmpty()) return CString();
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return CString();
  CString joined;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { joined += l->R2L_GetString(id, k, ref); });
  // Texts joined from several links can double from one arrival to the
  // next (an output linked twice into its own input): they count against
  // the bytes of the event.
  // Short texts are not counted: a loop that reads a few words a million
  // times builds nothing that grows.
  constexpr int kCountedTextLength = 4096;
  // A text of 4096 characters that doubles at each arrival passes four million after ten. A
  // refused charge gives an empty text, not a part of the joined one. A text from a single link is
  // not charged here.
  if (m_links.GetSize() >= 2 && joined.GetLength() >= kCountedTextLength &&
      !kn::ChargeLinkBytes(joined.GetLength(), m_pOwner, "the text joined at an input")) {
    return CString();
  }
  return joined;
}

// Null when there is no link or the pass is refused, so callers must allow for it. The integer and
// string versions work the same way.
kn::FloatVector* CInstInput::R2L_GetFloatArray(int id, int k) {
  if (m_links.IsEmpty()) return nullptr;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return nullptr;
  // A single link hands on the sender's array without a copy. Several links are combined in the
  // array held by MultiLinkData, which a later request reuses, so the result is not the caller's
  // to delete.
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_GetFloatArray(id, k);
  return kn::CombineArrays(m_links, MultiLinkData().m_pFloatArray,
                           [&](CLink* l) { return l->R2L_GetFloatArray(id, k); });
}

kn::IntVector* CInstInput::R2L_GetIntArray(int id, int k) {
  if (m_links.IsEmpty()) return nullptr;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return nullptr;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_GetIntArray(id, k);
  return kn::CombineArrays(m_links, MultiLinkData().m_pIntArray,
                           [&](CLink* l) { return l->R2L_GetIntArray(id, k); });
}

kn::StringVector* CInstInput::R2L_GetStringArray(int id, int k) {
  if (m_links.IsEmpty()) return nullptr;
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kEvent);
  if (!pass) return nullptr;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_GetStringArray(id, k);
  return kn::CombineArrays(m_links, MultiLinkData().m_pStringArray,
                           [&](CLink* l) { return l->R2L_GetStringArray(id, k); });
}

int CInstInput::R2L_GetCodeSize(int id, int stage, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return 0;
  // Unsigned for the same wrapping sum as in R2L_GetInt.
  std::uint32_t sum = 0;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) {
    sum += static_cast<std::uint32_t>(l->R2L_GetCodeSize(id, stage, k));
  });
  return static_cast<int>(sum);
}

// Gives the area from the first link that answers true. Any of the four pointers may be null.
bool CInstInput::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return false;
  float* const out[4] = {x, y, w, h};
  float entry[4] = {};
  for (int j = 0; j < 4; ++j) entry[j] = out[j] ? *out[j] : 0.0f;
  // A link that answers false may have written to the values already, so they are put back before
  // the next link is asked and again when all have failed; each link starts from what the caller
  // passed in.
  auto restore = [&] {
    for (int j = 0; j < 4; ++j) {
      if (out[j]) *out[j] = entry[j];
    }
  };
  for (int i = 0; i < m_links.GetSize(); ++i) {
    restore();
    if (LinkAt(m_links, i)->R2L_GetWndArea(id, x, y, w, h, k)) return true;
  }
  restore();
  return false;
}

void CInstInput::R2L_GetCompileInsts(int id, CObArray* list, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!IsStreamKind(GetType())) return;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_GetCompileInsts(id, list, k); });
}

// ---------------------------------------------------------------------------
// CInstInput: stream passes

bool CInstInput::TakesStreamPasses() const {
  // Wider than IsStreamKind: Frame and kinds not settled yet are let through as well, so a pass
  // can reach what is linked behind them.
  const int kind = GetType();
  return kind == kKindNone || kind == kKindTemplate || kind == kKindFrame || IsStreamKind(kind);
}

void CInstInput::R2L_AllocateOffsets(int id, int* offset, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return;
  // With one link nothing has to be added up, so the input takes no cell and stands for the linked
  // output. The passes below make the same distinction.
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_AllocateOffsets(id, offset, k);
  CMultiLinkData& data = MultiLinkData();
  // A second arrival in the same pass must stop here, or it would reserve another cell and move
  // the sum away from the offset already noted.
  if (id == data.m_nAllocPassId) return;
  data.m_nAllocPassId = id;
  // The sum's cell comes before those of the linked components: with *offset at 64, the sum gets
  // 64 and the links start from 80.
  data.m_nSumOffset = *offset;
  data.m_nSumLayout = kn::CurrentSectionLayout();
  *offset += 16;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_AllocateOffsets(id, offset, k); });
}

int CInstInput::R2L_GetOffset(int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return 0;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return 0;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_GetOffset(k);
  // The offset of the sum, not of any link. It is valid once R2L_AllocateOffsets has run; before
  // the record exists the answer is 0.
  return m_pMultiLinkData ? m_pMultiLinkData->m_nSumOffset : 0;
}

void CInstInput::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position,
                             int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_Compile(id, code, stage, buffer, position, k);
  CMultiLinkData& data = MultiLinkData();
  // The range test comes first because stage indexes the array of marks. Each stage has its own
  // mark, so one id may pass once for every stage.
  if (stage < 0 || stage > 3 || id == data.m_nCompilePassId[stage]) return;
  data.m_nCompilePassId[stage] = id;
  // The links write their code first, because the sum code appended below reads the cells they
  // fill.
  kn::ForEachLinkInPlace(
      m_links, [&](CLink* l) { l->R2L_Compile(id, code, stage, buffer, position, k); });
  // The adding belongs to stage 1 alone; in the other stages the input adds no code of its own.
  if (stage == 1) {
    kn::NoteCellAddressed(data.m_nSumLayout);
    kn::EmitSumCode(m_links, buffer, position, data.m_nSumOffset,
                    [&](CLink* l) { return l->R2L_GetOffset(k); });
  }
}

void CInstInput::R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_CompileStages(id, code, out, k);
  CMultiLinkData& data = MultiLinkData();
  int done = 0;
  // Counts the stages already walked under this id. If stage 0 was done, done is 1 and the stages
  // go one at a time through R2L_Compile, which skips stage 0 by its mark.
  for (int stage = 0; stage < 4; ++stage) done += id == data.m_nCompilePassId[stage] ? 1 : 0;
  if (done == 4) return;
  if (done > 0) {
    // Some stages were walked one at a time already: the rest go the same way.
    for (int stage : kn::kStageWalkOrder) R2L_Compile(id, code, stage, out.buffer[stage], out.position[stage], k);
    return;
  }
  // Set before the links are walked, so that a feedback loop arriving here again finds all four
  // marks and returns.
  for (int& mark : data.m_nCompilePassId) mark = id;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_CompileStages(id, code, out, k); });
  kn::NoteCellAddressed(data.m_nSumLayout);
  // Goes into the stage 1 buffer, after the links' code, just as R2L_Compile places it.
  kn::EmitSumCode(m_links, out.buffer[1], out.position[1], data.m_nSumOffset,
                  [&](CLink* l) { return l->R2L_GetOffset(k); });
}

void CInstInput::R2L_InitSound(int id, CPolySection* section, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_InitSound(id, section, k);
  CMultiLinkData& data = MultiLinkData();
  // Keeps components behind several links from being initialised again when the input is reached
  // twice in one pass.
  if (id == data.m_nInitPassId) return;
  data.m_nInitPassId = id;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_InitSound(id, section, k); });
}

void CInstInput::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  KN_INPUT_PASS(pass, this, kn::GuardColumn::kWalk);
  if (!pass) return;
  if (!TakesStreamPasses() || m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_InitData(id, process, voice, k);
  CMultiLinkData& data = MultiLinkData();
  // The voice is part of the mark, since one id may serve several voices: voice 1 still goes
  // through after voice 0. The id mark is shared with R2L_InitSound, so the two passes need
  // different ids.
  if (id == data.m_nInitPassId && voice == data.m_nInitVoice) return;
  data.m_nInitPassId = id;
  data.m_nInitVoice = voice;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_InitData(id, process, voice, k); });
}

// ---------------------------------------------------------------------------
// CInstInput: events handled by the input

int CInstInput::L2R_GetInOutType(int id, int /*k*/) {
  const int kind = GetType();
  // An input with a settled kind answers for itself; otherwise the question goes on to the owner,
  // whose answer may depend on what lies further along.
  if (IsConcreteKind(kind)) return kind;
  return m_pOwner ? m_pOwner->L2R_GetInOutType(id, m_inIndex) : 0;
}

void CInstInput::L2R_GetCompileInsts(int id, CObArray* list, int k) {
  if (!m_pOwner || !IsStreamKind(GetType())) return;
  m_pOwner->L2R_GetCompileInsts(id, list, m_inIndex);
  // Turns back along this input's links, so the other outputs that feed it join the list as well.
  // The guarded pass is opened there, not here.
  R2L_GetCompileInsts(id, list, k);
}

// Without an owner the answer is -1, which makes CInstOutput::L2R_GetMouseCursor try its next
// link.
int CInstInput::L2R_GetMouseCursor(int id, int /*k*/, float x, float y) {
  return m_pOwner ? m_pOwner->L2R_GetMouseCursor(id, m_inIndex, x, y) : -1;
}
