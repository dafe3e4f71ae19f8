/*
 * Carries requests and events across a module's boundary through the components placed inside it.
 * A request reaching a CInstCustomIn leaves by the module's input connector at m_inIndex, and an
 * event reaching a CInstCustomOut leaves by the output connector at m_outIndex; both forwards are
 * generated from one operation table. The lists m_inComps and m_outComps run parallel to the
 * module's connectors, so Deactivate, Activate and the destructors change both and then call
 * ArrangeConnectors. While deactivated, a component owns the connector it took out. ModuleIoTypes
 * ties type numbers to connector kinds and drives naming, creation and registration.
 */
#include "modules/module_io.h"
#include "modules/module_pointer.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst_reference.h"
#include "core/symbol.h"
#include "modules/boundary_ops.h"
#include "modules/inst_custom.h"
#include "modules/module_view_hooks.h"
#include "modules/wireless_out.h"
#include "platform/msgbox.h"

namespace {

void ReportUnsetIndex(const char* cls, const char* operation, const char* field) {
  AfxMessageBox(FormatString("%s::%s> %s==-1", cls, operation, field), MB_OK);
}

// Puts item into v at index, or at the end when index is past it.
template <typename T>
void InsertAtOrAppend(std::vector<T>& v, int index, T item) {
  // A negative index would point before begin(), so callers rule out -1 first. With 2 elements,
  // index 5 is cut to 2 and the item goes to the end.
  v.insert(v.begin() + std::min<int>(index, static_cast<int>(v.size())), item);
}

// Overload for the connector arrays, with the same clamp: a connector and its component inserted
// with one index land at the same position as long as both lists have the same length.
template <typename T>
void InsertAtOrAppend(CObArray& a, int index, T* item) {
  a.InsertAt(std::min(index, a.GetSize()), item);
}

}  // namespace

// ---------------------------------------------------------------------------
// Input side

CInstInput* CInstCustomIn::OuterInput(const char* operation) {
  if (m_inIndex == -1) {
    if (!m_bUnsetReported) {
      // Set before the message box opens, so a request that arrives while the box is still up is
      // not reported again.
      m_bUnsetReported = true;
      ReportUnsetIndex("CInstAllIn", operation, "m_inIndex");
    }
    return nullptr;
  }
  return m_pParent ? m_pParent->InputAt(m_inIndex) : nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// DIR selects the helper by token pasting. The LOCAL and L2R rows expand to nothing, so only the
// R2L rows of KN_INST_OPS get a body here.
#define KN_IN_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) KN_IN_FWD_##DIR(RET, NAME, PARAMS, ARGS, BASE)
#define KN_IN_FWD_LOCAL(...)
#define KN_IN_FWD_L2R(...)
// Stops and ComponentOwn are evaluated at compile time from the operation's name and select the
// CInst behaviour; every other request goes to the outer connector. When OuterInput gives null,
// the row's BASE picks the default to return, so RET and BASE have to agree in the table.
#define KN_IN_FWD_R2L(RET, NAME, PARAMS, ARGS, BASE)                                   \
  RET CInstCustomIn::NAME PARAMS {                                                     \
    using Result = RET;                                                                \
    if constexpr (kn::boundary::Stops(#NAME) || kn::boundary::ComponentOwn(#NAME)) {   \
      return CInst::NAME ARGS;                                                         \
    } else {                                                                           \
      CInstInput* outer = OuterInput(#NAME);                                           \
      if (outer == nullptr) return KN_BOUNDARY_DEFAULT_##BASE;                         \
      return outer->NAME ARGS;                                                         \
    }                                                                                  \
  }
KN_INST_OPS(KN_IN_FWD)
#undef KN_IN_FWD
#undef KN_IN_FWD_LOCAL
#undef KN_IN_FWD_L2R
#undef KN_IN_FWD_R2L
#pragma GCC diagnostic pop

CInstCustomIn::~CInstCustomIn() {
  // Destroyed while active (never deactivated): the module's connector goes
  // with the component, so the module keeps no pointer to either.
  if (m_pSavedInput == nullptr && m_pParent != nullptr) {
    CInstCustom* module = kn::AsModule(m_pParent);
    auto& comps = module->m_inComps;
    // The component looks itself up by pointer instead of using m_inIndex. The position found also
    // selects the connector, because m_inComps and the module's inputs run in parallel.
    const auto it = std::find(comps.begin(), comps.end(), static_cast<CInst*>(this));
    if (it != comps.end()) {
      const int i = static_cast<int>(it - comps.begin());
      m_pSavedInput = module->InputAt(i);
      if (m_pSavedInput != nullptr) module->m_inputs.RemoveAt(i);
      comps.erase(it);
      module->ArrangeConnectors();
    }
  }
  // The connector's links were detached with it; deleting it deletes them.
  delete m_pSavedInput;
}

void CInstCustomIn::Deactivate() {
  CInst::Deactivate();
  if (m_inIndex == -1 || m_pParent == nullptr) return;
  CInstCustom* module = kn::AsModule(m_pParent);
  CInstInput* outer = module->InputAt(m_inIndex);
  if (outer == nullptr) return;
  // From here on the component owns the connector, since RemoveAt below only takes the pointer out
  // of the module. m_inIndex is not cleared, as Activate needs it to find the place again.
  m_pSavedInput = outer;
  outer->DeactivateLinks();
  module->m_inputs.RemoveAt(m_inIndex);
  auto& comps = module->m_inComps;
  if (m_inIndex < static_cast<int>(comps.size())) comps.erase(comps.begin() + m_inIndex);
  // Called only after both removals, when connectors and components match by position again.
  module->ArrangeConnectors();
}

void CInstCustomIn::Activate() {
  // A null m_pSavedInput means nothing was taken out, so an active component is not inserted a
  // second time; its output links are still activated below.
  if (m_inIndex != -1 && m_pSavedInput != nullptr && m_pParent != nullptr) {
    InsertAtOrAppend(m_pParent->m_inputs, m_inIndex, m_pSavedInput);
    // The explicit CInst* is needed: deduction would get CInst* from the vector but CInstCustomIn*
    // from this, and fail.
    InsertAtOrAppend<CInst*>(kn::AsModule(m_pParent)->m_inComps, m_inIndex, this);
    kn::AsModule(m_pParent)->ArrangeConnectors();
    m_pSavedInput->ActivateLinks();
    // Hands ownership back to the module. With the pointer kept, the destructor would skip its
    // search and delete a connector that the module still lists.
    m_pSavedInput = nullptr;
  }
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->ActivateLinks();
}

CString CInstAllIn::R2L_GetString(int id, int k, CInstReference* ref) {
  // The reference's input 0 carries the module pointer; its inputs from 1 on
  // stand for the module's inputs. With the index unset the plain path
  // reports it.
  if (ref != nullptr && m_pParent != nullptr && ref->m_pModule == m_pParent && m_inIndex != -1) {
    // With m_inIndex 2 this is input 3 of the reference. The mirror is asked with a null
    // reference, for which this method would take the plain path below.
    CInstInput* mirror = ref->InputAt(m_inIndex + 1);
    return mirror ? mirror->R2L_GetString(id, k, nullptr) : CString();
  }
  return CInstCustomIn::R2L_GetString(id, k, ref);
}

// ---------------------------------------------------------------------------
// Output side

CInstOutput* CInstCustomOut::OuterOutput(const char* operation) {
  // Unlike OuterInput, this keeps no record of an earlier report, so each call with the index
  // unset shows the message.
  if (m_outIndex == -1) {
    ReportUnsetIndex("CInstAllOut", operation, "m_outIndex");
    return nullptr;
  }
  return m_pParent ? m_pParent->OutputAt(m_outIndex) : nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KN_OUT_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) KN_OUT_FWD_##DIR(RET, NAME, PARAMS, ARGS, BASE)
#define KN_OUT_FWD_LOCAL(...)
#define KN_OUT_FWD_R2L(...)
// Works as KN_IN_FWD_R2L does, with one more case: an operation for which EndsInside holds returns
// its default even with a connector present. OuterOutput is called first, so an unset index is
// reported for those operations too.
#define KN_OUT_FWD_L2R(RET, NAME, PARAMS, ARGS, BASE)                                   \
  RET CInstCustomOut::NAME PARAMS {                                                     \
    using Result = RET;                                                                 \
    if constexpr (kn::boundary::Stops(#NAME) || kn::boundary::ComponentOwn(#NAME)) {    \
      return CInst::NAME ARGS;                                                          \
    } else {                                                                            \
      CInstOutput* outer = OuterOutput(#NAME);                                          \
      if (outer == nullptr || kn::boundary::EndsInside(#NAME)) {                        \
        return KN_BOUNDARY_DEFAULT_##BASE;                                              \
      }                                                                                 \
      return outer->NAME ARGS;                                                          \
    }                                                                                   \
  }
KN_INST_OPS(KN_OUT_FWD)
#undef KN_OUT_FWD
#undef KN_OUT_FWD_LOCAL
#undef KN_OUT_FWD_R2L
#undef KN_OUT_FWD_L2R
#pragma GCC diagnostic pop

CInstCustomOut::~CInstCustomOut() {
  // As for the input side: a component destroyed while active takes the
  // module's connector with it.
  if (m_pSavedOutput == nullptr && m_pParent != nullptr) {
    CInstCustom* module = kn::AsModule(m_pParent);
    auto& comps = module->m_outComps;
    const auto it = std::find(comps.begin(), comps.end(), static_cast<CInst*>(this));
    if (it != comps.end()) {
      // The iterator is turned into an index before erase invalidates it; the same index addresses
      // the module's output.
      const int i = static_cast<int>(it - comps.begin());
      m_pSavedOutput = module->OutputAt(i);
      if (m_pSavedOutput != nullptr) module->m_outputs.RemoveAt(i);
      comps.erase(it);
      module->ArrangeConnectors();
    }
  }
  delete m_pSavedOutput;
}

void CInstCustomOut::Deactivate() {
  CInst::Deactivate();
  if (m_outIndex == -1 || m_pParent == nullptr) return;
  CInstCustom* module = kn::AsModule(m_pParent);
  CInstOutput* outer = module->OutputAt(m_outIndex);
  if (outer == nullptr) return;
  // Ownership moves to the component, as on the input side, until Activate or the destructor ends
  // it.
  m_pSavedOutput = outer;
  outer->DeactivateLinks();
  module->m_outputs.RemoveAt(m_outIndex);
  auto& comps = module->m_outComps;
  if (m_outIndex < static_cast<int>(comps.size())) comps.erase(comps.begin() + m_outIndex);
  module->ArrangeConnectors();
}

void CInstCustomOut::Activate() {
  if (m_outIndex != -1 && m_pSavedOutput != nullptr && m_pParent != nullptr) {
    InsertAtOrAppend(m_pParent->m_outputs, m_outIndex, m_pSavedOutput);
    InsertAtOrAppend<CInst*>(kn::AsModule(m_pParent)->m_outComps, m_outIndex, this);
    kn::AsModule(m_pParent)->ArrangeConnectors();
    m_pSavedOutput->ActivateLinks();
    // Null marks the component as active again, which the destructor tests.
    m_pSavedOutput = nullptr;
  }
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->ActivateLinks();
}

// ---------------------------------------------------------------------------
// Names, stored data

namespace kn {

const std::vector<ModuleIoType>& ModuleIoTypes() {
  // Built on the first call and never changed afterwards, so pointers to its rows, as IoTypeOf
  // returns them, stay valid. A new row is picked up by naming, creation and registration alike.
  static const std::vector<ModuleIoType> types = {
      {2, 4, kKindString, "String In", "String Out"},
      {3, 5, kKindFloat, "Float In", "Float Out"},
      {23, 24, kKindPoly, "Poly In", "Poly Out"},
      {60, 61, kKindView, "View In", "View Out"},
      {73, 74, kKindMidi, "MIDI In", "MIDI Out"},
      {75, 76, kKindMono, "Mono In", "Mono Out"},
      {80, 81, kKindColour, "Colour In", "Colour Out"},
      {82, 83, kKindArea, "Area In", "Area Out"},
      {91, 92, kKindInt, "Int In", "Int Out"},
      {112, 113, kKindTrigger, "Trigger In", "Trigger Out"},
      {114, 115, kKindBitmap, "Bitmap In", "Bitmap Out"},
      {122, 123, kKindPointer, "Pointer In", "Pointer Out"},
      {135, 136, kKindBus, "", ""},
      {CInstAllIn::kGenericType, CInstAllOut::kGenericType, kKindTemplate, "Module Input",
       "Module Output"},
  };
  return types;
}

}  // namespace kn

namespace {

// Without a symbol the type is 0, which no row of ModuleIoTypes has, so IoTypeOf then gives null.
short TypeOf(const CInst* inst) { return inst->m_pSymbol ? inst->m_pSymbol->m_nType : 0; }

const kn::ModuleIoType* IoTypeOf(short type) {
  for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
    // Either side of a pair matches: types 3 and 5 both give the Float row. Callers that need the
    // direction must know it themselves or use ModuleElementOfType.
    if (t.inputType == type || t.outputType == type) return &t;
  }
  return nullptr;
}

// The kind stored with a generic component: 10 in files before version 88
// stands for FloatArray.
int StoredKind(int kind, short version) {
  return kind == kKindGraph && version < 88 ? kKindFloatArray : kind;
}

// The flags byte: present from version 6; before version 60 only "fixed".
BYTE ReadKindFlags(CArchive& ar, short version) {
  BYTE flags = 0;
  if (version >= 6) ar >> flags;
  // A version 59 file with the byte 4 thus gives 1, which is kKindFixed, and not the
  // stream-boolean bit.
  if (version < 60 && flags != 0) flags = 1;
  return flags;
}

}  // namespace

CString CInstAllIn::GetName() {
  const kn::ModuleIoType* t = IoTypeOf(TypeOf(this));
  return t ? t->inputName : "";
}

CString CInstAllIn::GetHelpText() { return "Place inside a module to give the it an input connector"; }

bool CInstAllIn::IsInBoundary(int /*k*/) { return TypeOf(this) == kGenericType; }

void CInstAllIn::SaveData(CArchive& ar) {
  // Only the generic type stores data; the other types get their kind from the table at creation.
  // LoadData has the same test, and the two must agree or the archive is read out of step.
  if (TypeOf(this) != kGenericType) return;
  CInstOutput* out = OutputAt(0);
  // The kind takes one byte here but a LONG in CInstAllOut, and each LoadData reads the width its
  // own SaveData wrote.
  ar << static_cast<BYTE>(out ? out->GetType() : kKindTemplate);
  ar << m_kindFlags << m_sText;
}

void CInstAllIn::LoadData(CArchive& ar, short version) {
  if (TypeOf(this) != kGenericType) return;
  BYTE kind = 0;
  ar >> kind;
  m_kindFlags = ReadKindFlags(ar, version);
  if (version >= 11) ar >> m_sText;
  // SetType is called on the connector directly because SetOutType would replace the flags just
  // loaded with ChosenFlags(kind). The archive has been read in full by now, so a missing
  // connector does not shift what follows.
  if (CInstOutput* out = OutputAt(0)) out->SetType(StoredKind(kind, version));
}

CString CInstAllOut::GetName() {
  const kn::ModuleIoType* t = IoTypeOf(TypeOf(this));
  return t ? t->outputName : "";
}

CString CInstAllOut::GetHelpText() {
  return "Place inside a module to give the it an output connector";
}

bool CInstAllOut::IsOutBoundary(int /*k*/) { return TypeOf(this) == kGenericType; }

void CInstAllOut::SaveData(CArchive& ar) {
  if (TypeOf(this) != kGenericType) return;
  CInstInput* in = InputAt(0);
  ar << static_cast<LONG>(in ? in->GetType() : kKindTemplate);
  ar << m_kindFlags;
}

void CInstAllOut::LoadData(CArchive& ar, short version) {
  if (TypeOf(this) != kGenericType) return;
  LONG kind = 0;
  ar >> kind;
  m_kindFlags = ReadKindFlags(ar, version);
  if (CInstInput* in = InputAt(0)) in->SetType(StoredKind(kind, version));
}

// ---------------------------------------------------------------------------
// Factory

namespace kn {

namespace {

template <typename Component, bool Input>
CInst* CreateModuleIo(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  const ModuleIoType* t = IoTypeOf(symbol ? symbol->m_nType : 0);
  auto* c = new Component(synth, parent, symbol, x, y);
  // A type without a row gets a bare component: no kind is set and the module gains no connector.
  if (t == nullptr) return c;
  if constexpr (Input) {
    // The qualified call bypasses CInstAllIn::SetOutType, which would set m_kindFlags and refresh
    // the module's kinds before the component has been added to it. The flags therefore stay 0
    // after creation.
    c->CInst::SetOutType(0, t->kind);
    if (parent) parent->AddModuleInputComponent(c, t->kind);
  } else {
    c->CInst::SetInType(0, t->kind);
    if (parent) parent->AddModuleOutputComponent(c, t->kind);
  }
  return c;
}

}  // namespace

std::optional<ModuleElementType> ModuleElementOfType(short type) {
  for (const ModuleIoType& e : ModuleIoTypes()) {
    // Type 3 gives kKindFloat with input true and type 5 the same kind with input false; type 1,
    // the module itself, is in no row and gives nullopt.
    if (e.inputType == type) return ModuleElementType{e.kind, true};
    if (e.outputType == type) return ModuleElementType{e.kind, false};
  }
  return std::nullopt;
}

void RegisterModuleClasses() {
  RegisterComponentClass(1, [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                               BYTE y) -> CInst* {
    return new CInstCustom(synth, parent, symbol, x, y);
  });
  for (const ModuleIoType& t : ModuleIoTypes()) {
    // The template arguments fix the class and direction, while CreateModuleIo finds the row again
    // from the symbol's type. The 14 rows make 28 registrations.
    RegisterComponentClass(t.inputType, &CreateModuleIo<CInstAllIn, true>);
    RegisterComponentClass(t.outputType, &CreateModuleIo<CInstAllOut, false>);
  }
  RegisterWirelessClasses();
  RegisterModulePointerClasses();
  InstallModuleViewHooks();
}

}  // namespace kn
