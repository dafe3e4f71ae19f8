// Wireless outputs, the search for their inputs and the module's relinks.
#include "modules/wireless_out.h"

#include <algorithm>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/walk_cut.h"
#include "core/walk_guard.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "modules/wireless_in.h"
#include "platform/draw/gdiplus.h"

namespace {

short TypeOf(const CInst* inst) { return inst->m_pSymbol ? inst->m_pSymbol->m_nType : 0; }

CInstWirelessOut* AsOutput(CInst* inst, short type) {
  if (inst == nullptr || !inst->IsWirelessOut() || TypeOf(inst) != type) return nullptr;
  return dynamic_cast<CInstWirelessOut*>(inst);
}

// Calls f on each child of the module, in order.
template <typename F>
void ForEachChild(CInstCustom* module, F f) {
  CInstCustomContents* contents = module->m_pContents;
  if (contents == nullptr) return;
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    if (CInst* child = contents->GetChild(i)) f(child);
  }
}

// Whether the module holds a "Module Wireless Output" for which test holds.
template <typename Test>
bool HoldsTransmitter(CInst* inst, Test test) {
  if (inst == nullptr || !inst->IsModule()) return false;
  bool found = false;
  ForEachChild(static_cast<CInstCustom*>(inst), [&](CInst* c) {
    if (auto* out = AsOutput(c, CInstWirelessOut::kModuleTransmitterType)) found = found || test(out);
  });
  return found;
}

}  // namespace

CInstWirelessOut::CInstWirelessOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                   BYTE y)
    : WirelessOutForwards(synth, parent, symbol, x, y), m_pSynth(synth) {
  if (m_pSynth) m_pSynth->m_wirelessOuts.Append(this);
  RegisterWithParent();
}

CInstWirelessOut::~CInstWirelessOut() {
  // Made in an engine but in none now: cut loose when the engine closed
  // (core/taken_out.h), and there is nothing of it left to tell.
  CSynth* synth = m_pSynth != nullptr ? GetSynth() : nullptr;
  if (m_pSynth != nullptr && synth == nullptr) return;
  if (synth && synth->m_bClosing) return;
  if (synth) synth->m_wirelessOuts.RemoveEvery(this);
  UnregisterFromParent();
  UnlinkAll();
}

int CInstWirelessOut::InKind() const {
  CInstInput* in = InputAt(0);
  return in ? in->GetType() : kKindNone;
}

bool CInstWirelessOut::MatchesKindAndName(int kind, const CString& name) const {
  return InKind() == kind && m_sLabel == name;
}

bool CInstWirelessOut::Matches(CInstWirelessIn* input) const {
  return input && MatchesKindAndName(input->OutKind(), input->m_sLabel);
}

bool CInstWirelessOut::SameTransmitter(const CInstWirelessOut* other) const {
  return other && MatchesKindAndName(other->InKind(), other->m_sLabel);
}

bool CInstWirelessOut::IsModuleTransmitter() const { return TypeOf(this) == kModuleTransmitterType; }

CInstCustom* CInstWirelessOut::ScopeRoot() const {
  if (!IsModuleTransmitter()) return kn::AsModule(m_pParent);
  return m_pParent ? kn::AsModule(m_pParent->m_pParent) : nullptr;
}

void CInstWirelessOut::UnlinkAll() {
  for (CInstWirelessIn* input : m_matchedInputs) input->RemoveOutput(this);
  m_matchedInputs.clear();
}

void CInstWirelessOut::Relink() {
  UnlinkAll();
  // Taken out of the design (deactivated, kept for an undo), it reaches no
  // input: the editor's delete relinks the wireless ends that its links
  // touched, this one among them, after taking it out; matched again, its
  // inputs would go on reading what feeds it.
  if (m_pSynth == nullptr || !m_pSynth->m_wirelessOuts.Contains(this)) return;
  CInstCustom* root = ScopeRoot();
  if (root == nullptr) return;
  root->FindWirelessInputs(this);
  for (CInstWirelessIn* input : m_matchedInputs) input->AddOutput(this);
  if (InKind() != kKindView) return;
  std::sort(m_matchedInputs.begin(), m_matchedInputs.end(),
            [](const CInstWirelessIn* a, const CInstWirelessIn* b) { return a->m_nPosition < b->m_nPosition; });
  RenumberPositions();
}

bool CInstWirelessOut::TryAdd(CInstWirelessIn* input) {
  if (!Matches(input)) return false;
  m_matchedInputs.push_back(input);
  return true;
}

bool CInstWirelessOut::InsertAt(CInstWirelessIn* input, short position) {
  if (!Matches(input)) return false;
  std::size_t at = static_cast<std::size_t>(std::max<short>(position, 0));
  m_matchedInputs.insert(m_matchedInputs.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_matchedInputs.size())),
                         input);
  return true;
}

void CInstWirelessOut::Remove(CInstWirelessIn* input) {
  m_matchedInputs.erase(std::remove(m_matchedInputs.begin(), m_matchedInputs.end(), input),
                        m_matchedInputs.end());
}

void CInstWirelessOut::MoveItem(CInstWirelessIn* input, short position) {
  const int size = static_cast<int>(m_matchedInputs.size());
  if (input == nullptr || size < 2 || position == input->m_nPosition) return;
  if (position < 0 || position >= size || input->m_nPosition < 0 || input->m_nPosition >= size) return;
  m_matchedInputs.erase(m_matchedInputs.begin() + input->m_nPosition);
  m_matchedInputs.insert(m_matchedInputs.begin() + position, input);
  RenumberPositions();
}

bool CInstWirelessOut::IsFirstItem(const CInstWirelessIn* input) const {
  return input != nullptr && input->m_nPosition == 0;
}

bool CInstWirelessOut::IsLastItem(const CInstWirelessIn* input) const {
  return input != nullptr && input->m_nPosition == static_cast<int>(m_matchedInputs.size()) - 1;
}

void CInstWirelessOut::CollectMatchedInputs(CObArray& list) const {
  for (CInstWirelessIn* input : m_matchedInputs) list.Add(input);
}

void CInstWirelessOut::RenumberPositions() {
  for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
    m_matchedInputs[i]->m_nPosition = static_cast<short>(i);
  }
}

// ---------------------------------------------------------------------------
// Events across the link. The walks index the list afresh at each step, so
// that an event that relinks on the way cannot leave a dangling iterator.

CInstOutput* CInstWirelessOut::MatchedOutputAt(std::size_t i) const {
  return m_matchedInputs[i]->OutputAt(0);
}

// The events that may come from the MIDI thread read the matched list under
// the audio lock, which every relink holds, but deliver outside it: what they
// reach may take the ASIO gate (a program change), which the audio thread
// takes before the audio lock.
std::vector<CInstOutput*> CInstWirelessOut::MatchedOutputsNow() const {
  kn::AudioLock lock;
  std::vector<CInstOutput*> outputs;
  outputs.reserve(m_matchedInputs.size());
  for (CInstWirelessIn* input : m_matchedInputs) outputs.push_back(input->OutputAt(0));
  return outputs;
}

void CInstWirelessOut::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id, msg, k);
  // Last to first; each output connector tests the stop mark between its
  // own links only.
  for (std::size_t i = m_matchedInputs.size(); i-- > 0;) {
    if (i >= m_matchedInputs.size()) continue;
    if (CInstOutput* out = m_matchedInputs[i]->OutputAt(0)) out->L2R_MouseEvent(id, msg, k);
  }
}

int CInstWirelessOut::L2R_GetMouseCursor(int id, int k, float x, float y) {
  KN_WALK_ONCE_SAID(kn::walks::kCursor, -1, id, k, x, y);
  for (std::size_t i = m_matchedInputs.size(); i-- > 0;) {
    if (i >= m_matchedInputs.size()) continue;
    CInstOutput* out = m_matchedInputs[i]->OutputAt(0);
    int cursor = out ? out->L2R_GetMouseCursor(id, k, x, y) : -1;
    if (cursor != -1) return cursor;
  }
  return -1;
}

bool CInstWirelessOut::L2R_MouseQuery(int query, int id, float x, float y, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, query, id, x, y, k);
  for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
    CInstOutput* out = m_matchedInputs[i]->OutputAt(0);
    if (out && out->L2R_MouseQuery(query, id, x, y, k)) return true;
  }
  return false;
}

bool CInstWirelessOut::L2R_AmIRunning(int id, int k) {
  KN_WALK_ONCE(false, id, k);
  for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
    CInstOutput* out = m_matchedInputs[i]->OutputAt(0);
    if (out && out->L2R_AmIRunning(id, k)) return true;
  }
  return false;
}

void* CInstWirelessOut::L2R_GetRule(int id, int k) {
  KN_WALK_ONCE(nullptr, id, k);
  if (m_matchedInputs.empty()) return nullptr;
  CInstOutput* out = m_matchedInputs.front()->OutputAt(0);
  return out ? out->L2R_GetRule(id, k) : nullptr;
}

void CInstWirelessOut::L2R_GetWirelessOuts(int id, CObArray* list, int /*k*/) {
  if (id == m_nLastPassId) return;
  m_nLastPassId = id;
  if (list) list->Add(this);
}

void CInstWirelessOut::ReInit() {
  if (m_pSynth) ++m_pSynth->m_nBusy;
  const int id = NewEventId();
  for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
    if (CInstOutput* out = m_matchedInputs[i]->OutputAt(0)) out->L2R_TriggerId(id, 0);
  }
  if (m_pSynth) --m_pSynth->m_nBusy;
}

// ---------------------------------------------------------------------------
// Connector kind

const char* const kn::kPropertiesLabel = "Properties";

BYTE kn::WirelessFlagsFor(int kind) {
  switch (kind) {
    case kKindTemplate:
      return 0;
    case kKindStream:
      return kWirelessTyped | kWirelessStream;
    case kKindStreamBoolean:
      return kWirelessTyped | kWirelessStreamBool;
    default:
      return kWirelessTyped;
  }
}

namespace {
bool IsPolyMono(int kind) { return kind == kKindPoly || kind == kKindMono || kind == kKindMono4; }
bool IsPolyMonoBool(int kind) { return kind == kKindPolyBoolean || kind == kKindMonoBoolean; }
}  // namespace

bool kn::IsGenericStream(BYTE flags, int kind) {
  return (flags & kWirelessStream) || (!(flags & kWirelessTyped) && (IsPolyMono(kind) || kind == kKindStream));
}

bool kn::IsGenericStreamBool(BYTE flags, int kind) {
  return (flags & kWirelessStreamBool) ||
         (!(flags & kWirelessTyped) && (IsPolyMonoBool(kind) || kind == kKindStreamBoolean));
}

bool kn::IsConcreteStream(BYTE flags, int kind) {
  return (flags & kWirelessTyped) && !(flags & kWirelessStream) && IsPolyMono(kind);
}

bool kn::IsConcreteStreamBool(BYTE flags, int kind) {
  return (flags & kWirelessTyped) && !(flags & kWirelessStreamBool) && IsPolyMonoBool(kind);
}

bool kn::IsConcreteStreamEnd(BYTE flags, int kind) {
  return IsConcreteStream(flags, kind) || IsConcreteStreamBool(flags, kind);
}

bool kn::TakesPassedStreamKind(BYTE flags, int kind) {
  return kind == kKindStream ||
         (IsPolyMono(kind) && (!(flags & kWirelessTyped) || IsGenericStream(flags, kind)));
}

bool kn::TakesPassedStreamBoolKind(BYTE flags, int kind) {
  return kind == kKindStreamBoolean ||
         (IsPolyMonoBool(kind) && (!(flags & kWirelessTyped) || IsGenericStreamBool(flags, kind)));
}

void CInstWirelessOut::L2R_ResolveStreamType(int id, int k) {
  KN_WALK_ONCE(, k);  // keyed by the connector: the pass may start passes with fresh ids
  CInstInput* in = InputAt(0);
  if (in && IsConcreteStreamEnd()) {
    if (id == m_nLastPassId) return;
    m_nLastPassId = id;
    in->R2L_SetInOutType(NewEventId(), InKind(), 0);
    return;
  }
  for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
    if (CInstOutput* out = m_matchedInputs[i]->OutputAt(0)) out->L2R_ResolveStreamType(id, k);
  }
}

void CInstWirelessOut::R2L_SetInOutType(int id, int kind, int /*k*/) {
  KN_WALK_ONCE(, 0);  // keyed by the connector: the pass may start passes with fresh ids
  CInstInput* in = InputAt(0);
  const int current = InKind();
  if (in == nullptr || !(kn::TakesPassedStreamKind(m_nTypeFlags, current) ||
                         kn::TakesPassedStreamBoolKind(m_nTypeFlags, current))) {
    return;
  }
  in->SetType(kind);
  in->R2L_SetInOutType(id, kind, 0);
}

bool CInstWirelessOut::IsConcreteStreamEnd() const { return kn::IsConcreteStreamEnd(m_nTypeFlags, InKind()); }

void CInstWirelessOut::SetInType(int k, int kind) {
  CInst::SetInType(k, kind);
  m_nTypeFlags = kn::WirelessFlagsFor(kind);
  if (kind == kKindStream || kind == kKindStreamBoolean) {
    // Poly or mono is decided by what the matched inputs feed.
    const int id = NewEventId();
    for (std::size_t i = 0; i < m_matchedInputs.size(); ++i) {
      if (CInstOutput* out = m_matchedInputs[i]->OutputAt(0)) out->L2R_ResolveStreamType(id, 0);
    }
    return;
  }
  // A concrete poly or mono kind is imposed on what feeds the output.
  CInstInput* in = InputAt(0);
  if (in && IsConcreteStreamEnd()) in->R2L_SetInOutType(NewEventId(), kind, 0);
}

void CInstWirelessOut::InitAfterLoad() {
  if (m_pSynth && IsConcreteStreamEnd()) L2R_ResolveStreamType(NewEventId(), 0);
}

CInst* CInstWirelessOut::Clone(CInstContainer* target) {
  CInst* copy = CInst::Clone(target);
  if (copy == nullptr) return nullptr;
  if (!(m_nTypeFlags & kn::kWirelessTyped)) {
    copy->SetInType(0, kKindTemplate);
  } else if (kn::IsGenericStream(m_nTypeFlags, InKind())) {
    copy->SetInType(0, kKindStream);
  } else if (kn::IsGenericStreamBool(m_nTypeFlags, InKind())) {
    copy->SetInType(0, kKindStreamBoolean);
  }
  return copy;
}

bool CInstWirelessOut::IsInTemplate(int k) {
  return CInst::IsInTemplate(k) || (m_nTypeFlags & kn::kWirelessTyped) == 0;
}

bool CInstWirelessOut::IsInStream(int k) {
  return CInst::IsInStream(k) || kn::IsGenericStream(m_nTypeFlags, InKind());
}

bool CInstWirelessOut::IsInStreamBool(int k) {
  return CInst::IsInStreamBool(k) || kn::IsGenericStreamBool(m_nTypeFlags, InKind());
}

void CInstWirelessOut::InLinksChanged(int /*k*/) {
  CInstInput* in = InputAt(0);
  if (in == nullptr) return;
  if (in->GetType() == kKindTemplate) {
    const int linked = in->GetLinkedOutputType();
    if (linked != kKindNone && linked != kKindTemplate) in->SetType(linked);
  } else if ((m_nTypeFlags & kn::kWirelessTyped) == 0 && in->GetLinkCount() == 0) {
    in->SetType(kKindTemplate);
  }
  CLink* first = in->GetLinkCount() > 0 ? in->GetLink(0) : nullptr;
  CInst* from = (first && first->m_pStart) ? first->m_pStart->m_pOwner : nullptr;
  if (from && m_sLabel.IsEmpty() && TypeOf(from) == kn::kPropertiesRootType) m_sLabel = kn::kPropertiesLabel;
}

// ---------------------------------------------------------------------------
// Symbol

void kn::DrawWirelessWaves(Gdiplus::Graphics* g, float x, float y, float z, bool linked,
                           const WirelessWaves& waves) {
  if (g == nullptr) return;
  const Gdiplus::Color colour(linked ? kWirelessLinkedArgb : kWirelessUnlinkedArgb);
  Gdiplus::Pen pen(colour, 0.2f * z);
  g->DrawArc(&pen, x + waves.outerX * z, y + 0.25f * z, z, 1.5f * z, waves.outerStart, 160.0f);
  g->DrawArc(&pen, x + waves.innerX * z, y + 0.55f * z, 0.5f * z, 0.9f * z, waves.innerStart, 170.0f);
  Gdiplus::SolidBrush dot(colour);
  g->FillEllipse(&dot, x + waves.dotX * z, y + 0.865f * z, 0.27f * z, 0.27f * z);
}

void CInstWirelessOut::Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) {
  CInst::Draw(g, zoom, offsetX, offsetY);
  kn::DrawWirelessWaves(g, zoom * m_x, zoom * m_y, zoom, !m_matchedInputs.empty(), kn::kOutputWaves);
}

void CInstWirelessOut::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  CInst::DrawAt(g, x, y, scale);
  kn::DrawWirelessWaves(g, x, y, scale, !m_matchedInputs.empty(), kn::kOutputWaves);
}

// ---------------------------------------------------------------------------
// Record and lifecycle

BYTE kn::ReadWirelessTypeFlags(CArchive& ar, short version) {
  BYTE flags = 0;
  ar >> flags;
  return (version < 60 && flags != 0) ? 1 : flags;
}

void CInstWirelessOut::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(InKind()) << m_nTypeFlags;
}

void CInstWirelessOut::LoadData(CArchive& ar, short version) {
  LONG kind = 0;
  ar >> kind;
  m_nTypeFlags = kn::ReadWirelessTypeFlags(ar, version);
  if (CInstInput* in = InputAt(0)) in->SetType(kind);
}

void CInstWirelessOut::UnregisterFromSynth() {
  if (m_pSynth == nullptr) return;
  m_pSynth->m_wirelessOuts.RemoveEvery(this);
  UnlinkAll();
}

void CInstWirelessOut::RegisterWithSynth() {
  if (m_pSynth == nullptr) return;
  m_pSynth->m_wirelessOuts.AddOnce(this);
}

void CInstWirelessOut::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstWirelessOut::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

CString CInstWirelessOut::GetName() {
  return IsModuleTransmitter() ? "Module Wireless Output" : "Wireless Output";
}

CString CInstWirelessOut::GetHelpText() {
  if (IsModuleTransmitter()) {
    return "Makes the parent module into a wireless transmitter. This automatically creates a "
           "wireless link between the parent module and matching wirelss inputs below the parent "
           "module it in the module hierarchy";
  }
  return "Wireless link output connector. This automatically creates a wireless link between "
         "itself and matching wirelss inputs below it in the module hierarchy";
}

// ---------------------------------------------------------------------------
// The module's side

// The outputs and inputs of a module's automatic panels shadow and are
// tried like children. The GUI module of a property component shown on the
// properties panel (GetWinCtrl gives its CPanelItem) is searched like a child
// module.
void CInstCustom::FindWirelessInputs(CInstWirelessOut* w) {
  if (w->IsModuleTransmitter() && w->m_pParent == this) return;
  const bool isRoot = w->ScopeRoot() == this;
  auto sameTransmitter = [w](CInstWirelessOut* other) { return w->SameTransmitter(other); };
  bool shadows = false;
  bool childTransmitter = false;
  if (!isRoot) {
    ForEachChild(this, [&](CInst* c) {
      if (CInstWirelessOut* out = AsOutput(c, CInstWirelessOut::kType)) shadows = shadows || w->SameTransmitter(out);
    });
    auto* bundleOut = dynamic_cast<CInstWirelessOut*>(GetAutoGUIWirelessOut());
    if (IsAutoGUIOn() && bundleOut && w->SameTransmitter(bundleOut)) shadows = true;
    auto* propsOut = dynamic_cast<CInstWirelessOut*>(GetAutoPGUIWirelessOut());
    if (IsAutoPGUIOn() && propsOut && w->SameTransmitter(propsOut)) shadows = true;
    if (IsAutoGUIOn()) {
      auto* bundleIn = dynamic_cast<CInstWirelessIn*>(GetAutoGUIWirelessIn());
      if (bundleIn && w->TryAdd(bundleIn)) shadows = true;
    }
    if (!shadows) {
      ForEachChild(this, [&](CInst* c) { childTransmitter = childTransmitter || HoldsTransmitter(c, sameTransmitter); });
    }
  }
  ForEachChild(this, [&](CInst* c) {
    if (!isRoot && c->IsWirelessIn()) {
      w->TryAdd(static_cast<CInstWirelessIn*>(c));
      return;
    }
    if (shadows) return;
    if (c->IsModule()) {
      if (isRoot || !childTransmitter || HoldsTransmitter(c, sameTransmitter)) {
        static_cast<CInstCustom*>(c)->FindWirelessInputs(w);
      }
    } else if ((isRoot || !childTransmitter) && c->IsWinCtrlShown()) {
      // A property component shown on the properties panel: its GUI module.
      auto* item = static_cast<CPanelItem*>(c->GetWinCtrl());
      if (item && item->m_pModule) item->m_pModule->FindWirelessInputs(w);
    }
  });
}

// The automatic panels' outputs are relinked after the children.
void CInstCustom::RelinkAllWireless() {
  kn::AudioLock lock;
  ForEachChild(this, [](CInst* c) {
    if (c->IsWirelessOut()) {
      if (auto* out = dynamic_cast<CInstWirelessOut*>(c)) out->Relink();
    } else if (c->IsModule()) {
      static_cast<CInstCustom*>(c)->RelinkAllWireless();
    }
  });
  if (IsAutoGUIOn()) {
    if (auto* out = dynamic_cast<CInstWirelessOut*>(GetAutoGUIWirelessOut())) out->Relink();
  }
  if (IsAutoPGUIOn()) {
    if (auto* out = dynamic_cast<CInstWirelessOut*>(GetAutoPGUIWirelessOut())) out->Relink();
  }
}

namespace {

// The outputs above that compete with q, collected from module S upwards:
// the first level that yields any, last child first, each put in front;
// the outputs of S's automatic panels are tested after its children.
template <typename Test>
std::vector<CInstWirelessOut*> CollectOutputsAbove(CInstCustom* s, Test test, int previousKind,
                                                   const CString& previousName) {
  auto take = [&](CInstWirelessOut* out) {
    return test(out) || (previousKind >= 0 && out->MatchesKindAndName(previousKind, previousName));
  };
  std::vector<CInstWirelessOut*> taken;
  for (; s != nullptr && taken.empty(); s = kn::AsModule(s->m_pParent)) {
    CInstCustomContents* contents = s->m_pContents;
    for (int i = contents ? contents->GetChildCount() : 0; i-- > 0;) {
      CInst* c = contents->GetChild(i);
      if (CInstWirelessOut* out = AsOutput(c, CInstWirelessOut::kType)) {
        if (take(out)) taken.insert(taken.begin(), out);
      } else if (c && c->IsModule()) {
        ForEachChild(static_cast<CInstCustom*>(c), [&](CInst* inner) {
          CInstWirelessOut* out = AsOutput(inner, CInstWirelessOut::kModuleTransmitterType);
          if (out && take(out)) taken.insert(taken.begin(), out);
        });
      }
    }
    for (CInst* bundle : {s->IsAutoGUIOn() ? s->GetAutoGUIWirelessOut() : nullptr,
                          s->IsAutoPGUIOn() ? s->GetAutoPGUIWirelessOut() : nullptr}) {
      auto* out = dynamic_cast<CInstWirelessOut*>(bundle);
      if (out && take(out)) taken.insert(taken.begin(), out);
    }
  }
  return taken;
}

void RelinkEach(const std::vector<CInstWirelessOut*>& outputs) {
  for (CInstWirelessOut* out : outputs) out->Relink();
}

void CollectInputsWithoutOutput(CInstCustom* module, std::vector<CInstWirelessIn*>& found) {
  ForEachChild(module, [&](CInst* c) {
    if (c->IsWirelessIn()) {
      auto* in = static_cast<CInstWirelessIn*>(c);
      if (in->m_matchedOutputs.empty()) found.push_back(in);
    } else if (c->IsModule()) {
      CollectInputsWithoutOutput(static_cast<CInstCustom*>(c), found);
    }
  });
}

}  // namespace

void CInstCustom::RelinkWirelessOf(CInst* q, int previousKind, const CString& previousName) {
  if (q == nullptr) return;
  // The MIDI thread walks the matched lists: no relink may change them while
  // it does.
  kn::AudioLock lock;
  if (q->IsWirelessOut()) {
    auto* w = dynamic_cast<CInstWirelessOut*>(q);
    if (w == nullptr) return;
    CInstCustom* scope = kn::AsModule(w->IsModuleTransmitter() ? (m_pParent ? m_pParent->m_pParent : nullptr) : m_pParent);
    if (scope) {
      auto same = [w](CInstWirelessOut* out) { return w->SameTransmitter(out); };
      RelinkEach(CollectOutputsAbove(scope, same, previousKind, previousName));
    }
    w->Relink();
  } else if (q->IsWirelessIn()) {
    auto* in = static_cast<CInstWirelessIn*>(q);
    // q leaves every output that lists it, not only the ones relinked below:
    // the search stops at the first level that yields an output, and an
    // output above it (one of q's old name) would go on reaching q, and its
    // memory once q is gone.
    in->UnregisterFromSynth();
    in->ClearOutputs();
    if (m_pParent) {
      auto matches = [in](CInstWirelessOut* out) { return out->Matches(in); };
      RelinkEach(CollectOutputsAbove(kn::AsModule(m_pParent), matches, previousKind, previousName));
    }
  } else if (q->IsModule()) {
    auto* module = static_cast<CInstCustom*>(q);
    std::vector<CInstWirelessIn*> orphans;
    CollectInputsWithoutOutput(module, orphans);
    for (CInstWirelessIn* in : orphans) {
      auto matches = [in](CInstWirelessOut* out) { return out->Matches(in); };
      RelinkEach(CollectOutputsAbove(this, matches, -1, CString()));
    }
    // Each transmitter is relinked by the module that holds it, so that its
    // competitors are looked for where they reach into that module's
    // siblings.
    std::vector<CInst*> transmitters;
    ForEachChild(module, [&](CInst* c) {
      if (AsOutput(c, CInstWirelessOut::kModuleTransmitterType)) transmitters.push_back(c);
    });
    for (CInst* t : transmitters) module->RelinkWirelessOf(t, -1, CString());
  }
}

void CInstCustom::RelinkPropertiesOutputs() {
  kn::AudioLock lock;
  ForEachChild(this, [](CInst* c) {
    if (!c->IsWirelessOut() || c->m_sLabel != kn::kPropertiesLabel) return;
    if (auto* out = dynamic_cast<CInstWirelessOut*>(c)) out->Relink();
  });
  if (IsAutoPGUIOn()) {
    if (auto* out = dynamic_cast<CInstWirelessOut*>(GetAutoPGUIWirelessOut())) out->Relink();
  }
}
