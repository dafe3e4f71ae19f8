// CInstHandle: link editing. Each operation changes the link graph through
// the link's and the connectors' own primitives and then tells the
// connectors that their links changed; none records anything for undo. A
// link that leaves the design here is only detached, never deleted.
#include <algorithm>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "editing/inst_handle.h"
#include "editing/link_handle.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/msgbox.h"

namespace {

constexpr short kPolyToMonoType = 8;
constexpr short kSignalAnalyserType = 145;

// Both components lie in one module (both have the same parent).
bool SameModule(const CInst* a, const CInst* b) {
  // Two components without a parent do not count as sharing a module, although their parent
  // pointers are equal.
  return a && b && a->m_pParent != nullptr && a->m_pParent == b->m_pParent;
}

bool IsStreamLinkPartner(int kind) {
  return kind == kKindPoly || kind == kKindTemplate || kind == kKindStream;
}

bool HoldsType(const CObArray& list, short type) {
  for (CObject* o : list) {
    auto* inst = static_cast<CInst*>(o);
    // Null entries and modules are passed over, so the symbol is read only on a primitive that has
    // one.
    if (inst && !inst->IsModule() && inst->m_pSymbol && inst->m_pSymbol->m_nType == type) return true;
  }
  return false;
}

}  // namespace

// Links connector k of this component, an output counted after the inputs, to input i of the
// target. A negative outPos or inPos leaves the place at that end to SetStart or SetEnd; another
// value is stored as the position. Null means that no link was made.
CLink* CInstHandle::CreateLink(int k, const CInstHandle& target, int i, bool notify, int outPos,
                               int inPos) const {
  if (m_pInst == nullptr) return nullptr;
  // Components with a growing number of connectors make them here, before
  // the checks.
  if (outPos >= 0) m_pInst->GetOrAddOutput(k - GetInputCount());
  if (inPos >= 0 && !target.IsEmpty()) target.Inst()->GetOrAddInput(i);
  if (!IsOutputIndex(k) || target.IsEmpty() || !target.IsInputIndex(i)) return nullptr;
  // A link belongs to the one module that holds both of its ends.
  if (!SameModule(m_pInst, target.Inst())) return nullptr;
  CInstContainer* module = m_pInst->m_pParent;
  // Tested before the link is allocated, so a refusal has nothing to undo in the module's list.
  if (module->m_pContents->GetLinkCount() >= CInstCustomContents::kMaxLinks) {
    AfxMessageBox(FormatString("A module holds at most %d links; module %s is full.",
                               CInstCustomContents::kMaxLinks, module->NameForMessages().GetString()));
    return nullptr;
  }

  CInstOutput* out = m_pInst->OutputAt(k - GetInputCount());
  CInstInput* in = target.Inst()->InputAt(i);
  auto* link = new CLink(module);
  if (outPos < 0) {
    link->SetStart(out);
  } else {
    // With a given position the end is set by hand: pointer, position, then the entry in the
    // connector's own list. The position has to lie in 0 to 255, as the cast keeps only the low
    // byte and would turn 256 into 0.
    link->m_pStart = out;
    link->m_nOutPos = static_cast<BYTE>(outPos);
    out->AddLink(link, false, true);
  }
  if (inPos < 0) {
    link->SetEnd(in);
  } else {
    link->m_pEnd = in;
    link->m_nInPos = static_cast<BYTE>(inPos);
    in->AddLink(link, false, true);
  }
  module->m_pContents->AddLink(link);
  // The input is told both before and after the output. With notify false no connector is told,
  // and that is left to the caller.
  if (notify) {
    in->OnLinksChanged();
    out->OnLinksChanged();
    in->OnLinksChanged();
  }
  return link;
}

bool CInstHandle::MoveLastInputLink(int i, const CInstHandle& target, int j) const {
  if (m_pInst == nullptr || target.IsEmpty()) return false;
  // Moving a link onto the input it already ends at would change nothing, so it counts as not
  // moved.
  if (target == *this && j == i) return false;
  CInstInput* from = m_pInst->GetInput(i);
  CInstInput* to = target.Inst()->GetInput(j);
  if (from == nullptr || to == nullptr || from->GetLinkCount() == 0) return false;
  // A link stays inside the one module that holds both of its ends; there
  // it keeps its place in the module's list.
  if (!SameModule(m_pInst, target.Inst())) return false;
  // The count was tested above, so the last index is at least 0.
  CLink* link = from->GetLink(from->GetLinkCount() - 1);
  link->SetEnd(to);
  // Told only after SetEnd, so that the old input, the new input and the source all see the link
  // in its new place.
  from->OnLinksChanged();
  to->OnLinksChanged();
  if (link->m_pStart) link->m_pStart->OnLinksChanged();
  return true;
}

bool CInstHandle::MoveInputLink(int i, int from, int to) const {
  CInstInput* in = m_pInst ? m_pInst->GetInput(i) : nullptr;
  // A move that MoveLink turns down leaves the input untold, and the caller gets false.
  if (in == nullptr || !in->MoveLink(from, to)) return false;
  in->OnLinksChanged();
  return true;
}

CLinkHandle CInstHandle::GetLastInputLink(int i) const {
  // Without this test an unlinked input would ask for the link at index -1.
  if (!IsInputLinked(i)) return CLinkHandle();
  const CInstInput* in = m_pInst->InputAt(i);
  return CLinkHandle(in->GetLink(in->GetLinkCount() - 1));
}

// Answers the link's position in the input's list, or -1. If several links join the same two
// connectors, the first one is found.
int CInstHandle::FindInputLinkFrom(int i, const CInstHandle& source, int k) const {
  if (!IsInputIndex(i) || source.IsEmpty()) return -1;
  const CInstInput* in = m_pInst->InputAt(i);
  for (int n = 0; n < in->GetLinkCount(); ++n) {
    const CLink* link = in->GetLink(n);
    const CInstOutput* start = link ? link->m_pStart : nullptr;
    // m_outIndex counts outputs alone while k counts the inputs first: output 1 of a source with 2
    // inputs matches k = 3.
    if (start && start->m_pOwner == source.Inst() &&
        source.GetInputCount() + start->m_outIndex == k) {
      return n;
    }
  }
  return -1;
}

CLink* CInstHandle::FindInputLink(int i, const CInstHandle& source, int k) const {
  const int n = FindInputLinkFrom(i, source, k);
  // A position of 0 or more means that i passed the index test, so the input can be read without
  // another check.
  return n < 0 ? nullptr : m_pInst->InputAt(i)->GetLink(n);
}

// The caller gets the detached link, or null if there was none, and can later hand it to
// ReattachLink to put it back.
CLink* CInstHandle::DetachInputLinkFrom(int i, const CInstHandle& source, int k) const {
  CLink* link = FindInputLink(i, source, k);
  if (link) link->Detach(true);
  return link;
}

CLink* CInstHandle::DetachLastInputLink(int i) const {
  CLink* link = GetLastInputLink(i).Link();
  if (link) link->Detach(true);
  return link;
}

// Works from the link alone and does not look at this handle's component.
bool CInstHandle::ReattachLink(CLink* link) const {
  if (link == nullptr) return false;
  link->Reattach();
  return true;
}

void CInstHandle::RetriggerWirelessInput() const {
  if (IsModule() || GetTypeNumber() != CInstWirelessIn::kType || GetOutputCount() == 0) return;
  CInstOutput* out = m_pInst->OutputAt(0);
  // Fires only when something is linked to the output, under a fresh event id.
  if (out->GetLinkCount() > 0) out->L2R_TriggerId(m_pInst->NewEventId(), 0);
}

void CInstHandle::RetriggerWirelessOutput() const {
  if (IsModule() || GetTypeNumber() != CInstWirelessOut::kType || GetInputCount() == 0) return;
  // Here the component itself is triggered at input 0, whereas RetriggerWirelessInput triggers the
  // output.
  if (m_pInst->InputAt(0)->GetLinkCount() > 0) m_pInst->L2R_TriggerId(m_pInst->NewEventId(), 0);
}

namespace {

// The components of the stream sections that the connectors reach, as the
// stream compilation collects them: from connector k of a and input i of b.
CObArray CollectSections(const CInstHandle& a, int k, const CInstHandle& b, int i) {
  CObArray list;
  CInst* inst = a.Inst();
  // Both walks run under this one id and fill the same list.
  const int id = inst->NewEventId();
  if (a.IsInputIndex(k)) {
    inst->InputAt(k)->L2R_GetCompileInsts(id, &list, k);
    // When both ends name the same connector, the second walk would only repeat the first, so it
    // is left out.
    if (!(b == a && i == k) && b.IsInputIndex(i)) b.Inst()->InputAt(i)->L2R_GetCompileInsts(id, &list, i);
  } else if (a.IsOutputIndex(k)) {
    // An output is walked the other way, R2L, and by its own number, without the inputs counted
    // before it. If k is no connector at all, the list stays empty.
    inst->OutputAt(k - a.GetInputCount())->R2L_GetCompileInsts(id, &list, k - a.GetInputCount());
    if (b.IsInputIndex(i)) b.Inst()->InputAt(i)->L2R_GetCompileInsts(id, &list, i);
  }
  return list;
}

}  // namespace

bool CInstHandle::PolyLinkMixesAnalyser(int k, const CInstHandle& target, int i) const {
  if (m_pInst == nullptr || target.IsEmpty()) return false;
  const int a = GetConnectorType(k);
  const int b = target.GetConnectorType(i);
  // The pair is tested in both orders, as either end may be the poly one. Two template ends answer
  // false here, which spares the walk.
  if (!((a == kKindPoly && IsStreamLinkPartner(b)) || (b == kKindPoly && IsStreamLinkPartner(a)))) {
    return false;
  }
  const CObArray list = CollectSections(*this, k, target, i);
  // Both types must turn up, but they may lie on different sides of the link, since one list
  // covers both walks.
  return HoldsType(list, kPolyToMonoType) && HoldsType(list, kSignalAnalyserType);
}

bool CInstHandle::MonoLinkReachesPolyToMono(int k, const CInstHandle& target, int i) const {
  if (m_pInst == nullptr || target.IsEmpty()) return false;
  const int a = GetConnectorType(k);
  const int b = target.GetConnectorType(i);
  if (!((a == kKindMono && IsStreamLinkPartner(b)) || (b == kKindMono && IsStreamLinkPartner(a)))) {
    return false;
  }
  // Unlike the poly test, one component of the poly to mono type is enough here.
  return HoldsType(CollectSections(*this, k, target, i), kPolyToMonoType);
}

// Lists the links by connector, inputs before outputs. A link from this component to itself
// appears twice when both are asked for. The result is a separate vector, so a caller may detach
// links while going through it.
std::vector<CLinkHandle> CInstHandle::CollectLinks(bool inputs, bool outputs) const {
  std::vector<CLinkHandle> links;
  if (m_pInst == nullptr) return links;
  if (inputs) {
    for (int i = 0; i < GetInputCount(); ++i) {
      for (CObject* l : m_pInst->InputAt(i)->m_links) links.emplace_back(static_cast<CLink*>(l));
    }
  }
  if (outputs) {
    for (int i = 0; i < GetOutputCount(); ++i) {
      for (CObject* l : m_pInst->OutputAt(i)->m_links) links.emplace_back(static_cast<CLink*>(l));
    }
  }
  return links;
}
