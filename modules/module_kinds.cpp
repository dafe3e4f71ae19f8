// Connector kinds across a module's boundary: the generic module input and
// output components adopt the kind of what they are linked to, and the
// stream passes settle Stream and StreamBoolean kinds through modules.
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/walk_guard.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"

namespace {

// None and Template say nothing about the data, so a component that adopted one would learn
// nothing from its link.
bool IsAdoptable(int kind) { return kind != kKindNone && kind != kKindTemplate; }

bool IsPolyMono(int kind) { return kind == kKindPoly || kind == kKindMono || kind == kKindMono4; }
bool IsPolyMonoBool(int kind) { return kind == kKindPolyBoolean || kind == kKindMonoBoolean; }

// The stream bit of a kind that is, or settles, a stream.
BYTE StreamBitsOf(int kind) {
  // Poly, Mono, Mono4 and Stream give 2, the boolean counterparts give 4, and a kind such as Float
  // gives 0. Callers OR the result in, which leaves kKindFixed as it was.
  if (IsPolyMono(kind) || kind == kKindStream) return kn::kKindFromStream;
  if (IsPolyMonoBool(kind) || kind == kKindStreamBoolean) return kn::kKindFromStreamBool;
  return 0;
}

// The flags of a kind chosen by the user or a clone.
BYTE ChosenFlags(int kind) {
  // Stream gives 3 and StreamBoolean 5, while a chosen Poly gives just 1. The missing stream bit
  // is what later tells a chosen Poly from a Stream that was settled to Poly.
  if (kind == kKindStream) return kn::kKindFixed | kn::kKindFromStream;
  if (kind == kKindStreamBoolean) return kn::kKindFixed | kn::kKindFromStreamBool;
  return kind != kKindTemplate ? kn::kKindFixed : 0;
}

// The kind a clone is given again from its original's flags; 0: none.
int CloneKind(BYTE flags) {
  // Flags 0 give Template, 3 give Stream and 5 give StreamBoolean. Flags 1 give 0, and the Clone
  // methods then leave the copy as CInst::Clone made it.
  if (!(flags & kn::kKindFixed)) return kKindTemplate;
  if (flags & kn::kKindFromStream) return kKindStream;
  if (flags & kn::kKindFromStreamBool) return kKindStreamBoolean;
  return 0;
}

short TypeOf(const CInst* inst) { return inst->m_pSymbol ? inst->m_pSymbol->m_nType : 0; }

bool HasLinks(const CInstInput* in) { return in && in->GetLinkCount() > 0; }
bool HasLinks(const CInstOutput* out) { return out && out->GetLinkCount() > 0; }

// The module refreshes its outer kinds when it is itself inside a module.
CInstCustom* ModuleToNotify(CInst* component) {
  // A module without a parent gives null, so changes inside it do not trigger a refresh from here.
  CInstCustom* m = kn::AsModule(component->m_pParent);
  return m && m->m_pParent ? m : nullptr;
}

}  // namespace

namespace kn {

// The pointer leads into the component itself, so writes through it change the component and it
// must not outlive it.
BYTE* KindFlagsOf(CInst* component) {
  if (auto* in = dynamic_cast<CInstAllIn*>(component)) return &in->m_kindFlags;
  if (auto* out = dynamic_cast<CInstAllOut*>(component)) return &out->m_kindFlags;
  return nullptr;
}

bool IsFixedStreamInput(CInst* component) {
  // dynamic_cast turns a null component into null, so callers may pass the result of
  // InnerComponent unchecked.
  auto* in = dynamic_cast<CInstAllIn*>(component);
  return in && (in->IsFixedPolyMono() || in->IsFixedPolyMonoBool());
}

bool IsFixedStreamOutput(CInst* component) {
  auto* out = dynamic_cast<CInstAllOut*>(component);
  return out && (out->IsFixedPolyMono() || out->IsFixedPolyMonoBool());
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Module input component

bool CInstAllIn::IsFixedPolyMono() {
  CInstOutput* out = OutputAt(0);
  // Flags 1 with Mono qualify; flags 3 with Mono do not, since that Mono was settled from a Stream
  // and may be settled differently by a later pass.
  return (m_kindFlags & kn::kKindFixed) && !(m_kindFlags & kn::kKindFromStream) && out &&
         IsPolyMono(out->GetType());
}

bool CInstAllIn::IsFixedPolyMonoBool() {
  CInstOutput* out = OutputAt(0);
  return (m_kindFlags & kn::kKindFixed) && !(m_kindFlags & kn::kKindFromStreamBool) && out &&
         IsPolyMonoBool(out->GetType());
}

bool CInstAllIn::IsOutTemplate(int k) {
  // A component that was never fixed stays a template even while it carries an adopted kind. That
  // lets ResolveInputKinds reset it once both sides are unlinked.
  return CInst::IsOutTemplate(k) || !(m_kindFlags & kn::kKindFixed);
}
bool CInstAllIn::IsOutStream(int k) {
  // The flag keeps a settled component a stream: its connector may say Poly while this still
  // answers true.
  return CInst::IsOutStream(k) || (m_kindFlags & kn::kKindFromStream);
}
bool CInstAllIn::IsOutStreamBool(int k) {
  return CInst::IsOutStreamBool(k) || (m_kindFlags & kn::kKindFromStreamBool);
}

void CInstAllIn::SetOutType(int k, int kind) {
  // Taken from the requested kind before any adoption, so a Template that picks up Poly from its
  // links below still has flags 0. The passes started below can come back to R2L_SetInOutType,
  // which reads these flags.
  m_kindFlags = ChosenFlags(kind);
  CInstOutput* out = OutputAt(0);
  if (kind == kKindTemplate && k == 0 && out) {
    const int r = out->L2R_GetInOutType(NewEventId(), 0);
    if (IsAdoptable(r)) kind = r;
  }
  CInst::SetOutType(k, kind);
  if (k == 0 && out && (kind == kKindStream || kind == kKindStreamBoolean)) {
    out->L2R_ResolveStreamType(NewEventId(), 0);
    // The inner side is asked first. If the connector still has the unsettled kind afterwards,
    // nothing inside decided it, and the kind is sent out through the module's input instead.
    if (out->GetType() == kind) {
      if (CInstInput* outer = OuterInput("SetOutType")) {
        outer->R2L_SetInOutType(NewEventId(), kind, 0);
      }
    }
  }
  if (CInstCustom* m = ModuleToNotify(this)) m->ResolveInputKinds();
}

void CInstAllIn::OutLinksChanged(int /*k*/) {
  if (TypeOf(this) != kGenericType) return;
  CInstOutput* o = OutputAt(0);
  if (o == nullptr) return;
  CInstInput* i = m_pParent ? kn::AsModule(m_pParent)->FindOuterInput(this) : nullptr;
  if (o->GetType() == kKindTemplate) {
    const int r = o->L2R_GetInOutType(NewEventId(), 0);
    if (IsAdoptable(r)) {
      o->SetType(r);
      // Only a stream bit is added, never kKindFixed, so the adopted kind can still be given up.
      m_kindFlags |= StreamBitsOf(r);
    }
  } else if ((m_kindFlags & (kn::kKindFromStream | kn::kKindFromStreamBool)) && !HasLinks(o)) {
    const int fallback =
        (m_kindFlags & kn::kKindFromStream) ? kKindStream : kKindStreamBoolean;
    o->SetType(fallback);
    if (CInstInput* outer = OuterInput("OutLinksChanged")) {
      outer->SetType(fallback);
      outer->R2L_SetInOutType(NewEventId(), fallback, 0);
    }
  } else if (!(m_kindFlags & kn::kKindFixed) && !HasLinks(o) && !HasLinks(i)) {
    o->SetType(kKindTemplate);
    m_kindFlags = 0;
  }
  if (CInstCustom* m = ModuleToNotify(this)) m->ResolveInputKinds();
}

CInst* CInstAllIn::Clone(CInstContainer* target) {
  CInst* copy = CInst::Clone(target);
  if (copy == nullptr) return nullptr;
  // Goes through SetOutType, which rebuilds the flags. An unfixed original gives Template, so the
  // copy looks for a kind through its own links instead of keeping the one the original had
  // adopted.
  if (const int kind = CloneKind(m_kindFlags)) copy->SetOutType(0, kind);
  return copy;
}

// Takes a settled kind from inside, sets it on both sides of the boundary and passes it outwards
// under the same id. A component that is neither a stream nor derived from one ends the pass,
// which protects fixed kinds.
void CInstAllIn::R2L_SetInOutType(int id, int kind, int k) {
  CInstInput* outer = OuterInput("R2L_SetInOutType");
  CInstOutput* out = OutputAt(kn::ConnIndex(k));
  if (outer == nullptr || out == nullptr) return;
  const int a = out->GetType();
  if (a == kKindStream || (m_kindFlags & kn::kKindFromStream)) {
    // taken unchanged
  } else if (a == kKindStreamBoolean || (m_kindFlags & kn::kKindFromStreamBool)) {
    // Translates to the boolean family: Poly becomes PolyBoolean and Mono becomes MonoBoolean.
    // PolyBoolean and MonoBoolean pass as they are, and anything else, Mono4 included, becomes
    // StreamBoolean.
    if (kind == kKindPoly) kind = kKindPolyBoolean;
    else if (kind == kKindMono) kind = kKindMonoBoolean;
    else if (!IsPolyMonoBool(kind)) kind = kKindStreamBoolean;
  } else {
    return;
  }
  out->SetType(kind);
  outer->SetType(kind);
  outer->R2L_SetInOutType(id, kind, 0);
}

// ---------------------------------------------------------------------------
// Module output component

bool CInstAllOut::IsFixedPolyMono() {
  CInstInput* in = InputAt(0);
  return (m_kindFlags & kn::kKindFixed) && !(m_kindFlags & kn::kKindFromStream) && in &&
         IsPolyMono(in->GetType());
}

bool CInstAllOut::IsFixedPolyMonoBool() {
  CInstInput* in = InputAt(0);
  return (m_kindFlags & kn::kKindFixed) && !(m_kindFlags & kn::kKindFromStreamBool) && in &&
         IsPolyMonoBool(in->GetType());
}

bool CInstAllOut::IsInTemplate(int k) {
  // As on the input side, an adopted kind does not end template status; only kKindFixed does.
  return CInst::IsInTemplate(k) || !(m_kindFlags & kn::kKindFixed);
}
bool CInstAllOut::IsInStream(int k) {
  return CInst::IsInStream(k) || (m_kindFlags & kn::kKindFromStream);
}
bool CInstAllOut::IsInStreamBool(int k) {
  return CInst::IsInStreamBool(k) || (m_kindFlags & kn::kKindFromStreamBool);
}

void CInstAllOut::SetInType(int k, int kind) { ApplyInType(k, kind, true); }

// SetInType passes chosen as true. CInstCustom::OutLinksChanged passes false to run the stream
// pass again without marking the kind as chosen.
void CInstAllOut::ApplyInType(int k, int kind, bool chosen) {
  CInst::SetInType(k, kind);
  if (chosen) m_kindFlags = ChosenFlags(kind);
  if (kind == kKindStream || kind == kKindStreamBoolean) {
    if (CInstOutput* outer = OuterOutput("ApplyInType")) {
      outer->L2R_ResolveStreamType(NewEventId(), 0);
    }
  }
  if (kind == kKindTemplate && k == 0) {
    if (CInstInput* in = InputAt(0)) {
      // The adopted kind is set through CInst::SetInType, which leaves the flags alone. The
      // override would call ApplyInType again and mark the kind as fixed.
      const int r = in->GetLinkedOutputType();
      if (IsAdoptable(r)) CInst::SetInType(0, r);
    }
  }
  if (CInstCustom* m = ModuleToNotify(this)) m->ResolveOutputKinds();
}

void CInstAllOut::InLinksChanged(int /*k*/) {
  if (TypeOf(this) != kGenericType) return;
  CInstInput* i = InputAt(0);
  if (i == nullptr) return;
  CInstOutput* o = m_pParent ? kn::AsModule(m_pParent)->FindOuterOutput(this) : nullptr;
  if (i->GetType() == kKindTemplate) {
    const int r = i->GetLinkedOutputType();
    if (IsAdoptable(r)) {
      i->SetType(r);
      m_kindFlags |= StreamBitsOf(r);
    }
  } else if (!(m_kindFlags & kn::kKindFixed) && !HasLinks(i) && !HasLinks(o)) {
    i->SetType(kKindTemplate);
    m_kindFlags = 0;
  }
  if (CInstCustom* m = ModuleToNotify(this)) m->ResolveOutputKinds();
}

CInst* CInstAllOut::Clone(CInstContainer* target) {
  CInst* copy = CInst::Clone(target);
  if (copy == nullptr) return nullptr;
  if (const int kind = CloneKind(m_kindFlags)) copy->SetInType(0, kind);
  return copy;
}

// Here the kind comes from outside, through the module's own R2L_SetInOutType, and travels on to
// whatever feeds input 0. A component that is not a stream keeps its kind and stops the pass.
void CInstAllOut::R2L_SetInOutType(int id, int kind, int /*k*/) {
  CInstInput* in = InputAt(0);
  if (in == nullptr) return;
  const int a = in->GetType();
  if (a != kKindStream && a != kKindStreamBoolean &&
      !(m_kindFlags & (kn::kKindFromStream | kn::kKindFromStreamBool))) {
    return;
  }
  in->SetType(kind);
  // An unset index has no outer connector to set; the inner side still
  // settles.
  if (m_outIndex != -1 && m_pParent) {
    if (CInstOutput* outer = m_pParent->OutputAt(m_outIndex)) outer->SetType(kind);
  }
  in->R2L_SetInOutType(id, kind, 0);
}

void CInstAllOut::L2R_ResolveStreamType(int id, int /*k*/) {
  CInstOutput* outer = OuterOutput("L2R_ResolveStreamType");
  if (m_outIndex == -1) return;
  // A fixed Poly or Mono ends the outward search and answers it: its own kind goes back to the
  // source under a new id. Any other component passes the question on through the module's output.
  if (IsFixedPolyMono()) {
    // The same question can arrive by several paths; the remembered id makes the component answer
    // it once.
    if (id == m_lastResolveId) return;
    m_lastResolveId = id;
    CInstInput* in = InputAt(0);
    in->R2L_SetInOutType(NewEventId(), in->GetType(), 0);
    return;
  }
  if (outer) outer->L2R_ResolveStreamType(id, 0);
}

void CInstAllOut::InitAfterLoad() {
  // LoadData sets kind and flags without starting a pass, so a fixed kind is announced to its
  // source only now.
  if (GetSynth() && IsFixedPolyMono()) L2R_ResolveStreamType(NewEventId(), 0);
}

// ---------------------------------------------------------------------------
// Module

bool CInstCustom::IsInTemplate(int k) {
  // Directions swap at the boundary: the module's input k is answered by output 0 of the component
  // behind it. With no component the answer is false.
  CInst* c = kn::boundary::InnerComponent(m_inComps, k);
  return c && c->IsOutTemplate(0);
}
bool CInstCustom::IsOutTemplate(int k) {
  CInst* c = kn::boundary::InnerComponent(m_outComps, k);
  return c && c->IsInTemplate(0);
}
bool CInstCustom::IsInStream(int k) {
  CInst* c = kn::boundary::InnerComponent(m_inComps, k);
  return c && c->IsOutStream(0);
}
bool CInstCustom::IsOutStream(int k) {
  CInst* c = kn::boundary::InnerComponent(m_outComps, k);
  return c && c->IsInStream(0);
}

// The kind passes are keyed by the connector alone: on the way they start
// passes of their own with fresh ids, so a module whose kind is settled
// through itself meets its connector again with another id. The pass ends
// there and the kinds stay as the first visit left them.
void CInstCustom::R2L_SetInOutType(int id, int kind, int k) {
  KN_WALK_ONCE(, k);
  // The module's output k leads to the component behind it; CInstAllOut ignores k and uses its
  // input 0.
  if (CInst* c = kn::boundary::InnerComponent(m_outComps, k)) c->R2L_SetInOutType(id, kind, k);
}

void CInstCustom::L2R_ResolveStreamType(int id, int k) {
  CInst* c = kn::boundary::InnerComponent(m_inComps, k);
  if (c == nullptr) return;
  KN_WALK_ONCE(, k);
  // The counterpart of CInstAllOut::L2R_ResolveStreamType. A fixed input component answers towards
  // the outside with the outer connector's kind; otherwise the question continues from the
  // component's output inside the module.
  if (kn::IsFixedStreamInput(c)) {
    if (id == m_lastResolveId) return;
    m_lastResolveId = id;
    if (CInstInput* outer = InputAt(k)) outer->R2L_SetInOutType(NewEventId(), outer->GetType(), 0);
    return;
  }
  if (CInstOutput* out = c->OutputAt(0)) out->L2R_ResolveStreamType(id, 0);
}

void CInstCustom::ReInit() {
  CSynth* synth = GetSynth();
  // Raised here and lowered at the end, so a return added in between would leave the count too
  // high.
  if (synth) ++synth->m_nBusy;
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    if (CInst* child = m_pContents->GetChild(i)) child->ReInit();
  }
  // Runs after the children's ReInit. Each fixed stream input then sends its kind outwards again,
  // under a fresh id so that the check on m_lastResolveId lets it through.
  if (synth) {
    for (int i = 0; i < GetInputCount(); ++i) {
      if (kn::IsFixedStreamInput(kn::boundary::InnerComponent(m_inComps, i))) {
        L2R_ResolveStreamType(NewEventId(), i);
      }
    }
    --synth->m_nBusy;
  }
}

// Brings the outer input x and the inner output y of each pair to one kind, starting from y's.
// Entry i of m_inComps belongs to input i, so both lists must be in the same order.
void CInstCustom::ResolveInputKinds() {
  for (int i = 0; i < static_cast<int>(m_inComps.size()); ++i) {
    CInst* c = m_inComps[static_cast<size_t>(i)];
    CInstInput* x = InputAt(i);
    CInstOutput* y = c ? c->OutputAt(0) : nullptr;
    if (x == nullptr || y == nullptr) continue;
    int k = y->GetType();
    if (c->IsOutTemplate(0)) {
      if (k == kKindTemplate) {
        // Exactly one linked side decides: with x linked to a Float output and y free, both become
        // Float. With both sides linked, or neither, the template remains.
        if (GetSynth() && !HasLinks(y) && HasLinks(x)) k = x->GetLinkedOutputType();
        else if (GetSynth() && HasLinks(y) && !HasLinks(x)) k = y->L2R_GetInOutType(NewEventId(), 0);
      } else if (!HasLinks(x) && !HasLinks(y)) {
        if (BYTE* flags = kn::KindFlagsOf(c)) *flags = 0;
        k = kKindTemplate;
      }
    } else if (kn::IsFixedStreamInput(c)) {
      x->R2L_SetInOutType(NewEventId(), k, 0);
    }
    if (k == kKindNone) k = kKindTemplate;
    x->SetType(k);
    y->SetType(k);
  }
}

void CInstCustom::ResolveOutputKinds() {
  for (int i = 0; i < static_cast<int>(m_outComps.size()); ++i) {
    CInst* c = m_outComps[static_cast<size_t>(i)];
    CInstOutput* x = OutputAt(i);
    CInstInput* y = c ? c->InputAt(0) : nullptr;
    if (x == nullptr || y == nullptr) continue;
    int k = y->GetType();
    if (c->IsInStream(0)) {
      // Reset first, so that the kind read back afterwards shows what this pass found and not an
      // earlier result. An answer returns through CInstAllOut::R2L_SetInOutType, which sets y.
      y->SetType(kKindStream);
      x->L2R_ResolveStreamType(NewEventId(), 0);
      k = y->GetType();
      // If x is linked and the kind settled, say to Mono, the answer has already been passed
      // inwards on its way. Otherwise y sends the kind to its source here.
      if (GetSynth() && !(HasLinks(x) && k != kKindStream)) {
        y->R2L_SetInOutType(NewEventId(), k, 0);
      }
    } else if (kn::IsFixedStreamOutput(c)) {
      y->R2L_SetInOutType(NewEventId(), k, 0);
    }
    // Not an else branch: an unfixed component with a stream bit passes through both parts, and
    // with no links on either side it ends as a template with cleared flags.
    if (c->IsInTemplate(0)) {
      if (k == kKindTemplate) {
        if (GetSynth() && !HasLinks(y) && HasLinks(x)) k = x->L2R_GetInOutType(NewEventId(), 0);
        else if (GetSynth() && HasLinks(y) && !HasLinks(x)) k = y->GetLinkedOutputType();
      } else if (!HasLinks(x) && !HasLinks(y)) {
        if (BYTE* flags = kn::KindFlagsOf(c)) *flags = 0;
        k = kKindTemplate;
      }
    }
    if (k == kKindNone) k = kKindTemplate;
    x->SetType(k);
    y->SetType(k);
  }
}

void CInstCustom::InLinksChanged(int k) {
  CInst* c = kn::boundary::InnerComponent(m_inComps, k);
  CInstOutput* y = c ? c->OutputAt(0) : nullptr;
  if (IsInTemplate(k) && y && y->GetType() == kKindTemplate) {
    const int k2 = InputAt(k) ? InputAt(k)->GetLinkedOutputType() : kKindNone;
    if (IsAdoptable(k2)) {
      y->SetType(k2);
      // Linking a Mono output to the module sets y to Mono and adds bit 2. This must precede
      // ResolveInputKinds, which starts from y's kind and never adds stream bits itself.
      if (BYTE* flags = kn::KindFlagsOf(c)) *flags |= StreamBitsOf(k2);
    }
  }
  ResolveInputKinds();
}

void CInstCustom::OutLinksChanged(int k) {
  CInst* c = kn::boundary::InnerComponent(m_outComps, k);
  auto* out = dynamic_cast<CInstAllOut*>(c);
  if (out && IsOutStream(k)) {
    // The flags already hold the stream state, hence chosen is false. The early return skips
    // ResolveOutputKinds here; ApplyInType calls it when the module is itself inside another.
    out->ApplyInType(0, kKindStream, false);
    return;
  }
  if (out && IsOutStreamBool(k)) {
    out->ApplyInType(0, kKindStreamBoolean, false);
    return;
  }
  CInstInput* y = c ? c->InputAt(0) : nullptr;
  CInstOutput* x = OutputAt(k);
  // Only an inner input that is still a template takes the kind found beyond x. ResolveOutputKinds
  // then copies it to the outer connector.
  if (IsOutTemplate(k) && y && x && y->GetType() == kKindTemplate) {
    const int k2 = x->L2R_GetInOutType(NewEventId(), 0);
    if (IsAdoptable(k2)) {
      y->SetType(k2);
      if (BYTE* flags = kn::KindFlagsOf(c)) *flags |= StreamBitsOf(k2);
    }
  }
  ResolveOutputKinds();
}
