// The code component's text, compile, connectors, stream passes and record.
#include "lang/code_component.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "asm/code.h"
#include "asm/compilers.h"
#include "asm/event_language.h"
#include "asm/stage_assembler.h"
#include "core/audio_lock.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link_guard.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "devices/section_driver.h"
#include "lang/code_edit_wnd.h"
#include "lang/code_language.h"
#include "lang/edit_ml.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "platform/ui/wnd.h"

namespace {

// Record fields by the module stream version that brought them.
constexpr short kSizeVersion = 7;        // width, height and connector counts
constexpr short kCodeObjectVersion = 25; // the stored code object
constexpr short kAssemblyVersion = 71;   // the assembly text
constexpr short kSse2Version = 73;       // the SSE2 flag of the saving process
constexpr short kAlternateVersion = 86;  // the code object for the other processor kind

// Links address connectors by one byte, and the record counts them in one:
// the ceiling of every mode, whether the declarations come from the
// assembly, an Events text or a stored code object.
constexpr int kMaxDeclaredInputs = 255;
constexpr int kMaxDeclaredOutputs = 254;
// The text area's largest size: output connectors sit at x = width + 2,
// one byte.
constexpr float kMaxWidth = 240.0f;
constexpr float kMaxHeight = 250.0f;

// The declared kinds that follow the stream kind of what they are linked to.
bool IsDeclaredStream(int kind) { return kind == kKindStream || kind == kKindStreamBoolean; }

// Why a code object's declarations cannot be built as connectors, or empty.
CString DeclaredCountError(int inputs, int outputs) {
  if (inputs <= kMaxDeclaredInputs && outputs <= kMaxDeclaredOutputs) return CString();
  return FormatString("%d inputs and %d outputs declared: at most %d inputs and %d outputs", inputs, outputs,
                      kMaxDeclaredInputs, kMaxDeclaredOutputs);
}

CString DeclaredCountError(const CCode& code) {
  return DeclaredCountError(code.m_inNames.GetSize(), code.m_outNames.GetSize());
}

float SafeSize(float value, float fallback, float most) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, 1.0f, most);
}

}  // namespace

CInstCodeEdit::CInstCodeEdit(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_editWnd(std::make_unique<CCodeEditWnd>(this)),
      m_panelEditWnd(std::make_unique<CCodeEditWnd>(this)) {}

CInstCodeEdit::~CInstCodeEdit() {
  // The editors go first: closing the in-place editor must not reach a
  // component half destroyed.
  m_editWnd->OwnerGone();
  m_editWnd.reset();
  m_panelEditWnd.reset();
  for (CObject* in : m_spareInputs) delete static_cast<CInstInput*>(in);
  for (CObject* out : m_spareOutputs) delete static_cast<CInstOutput*>(out);
}

// ---------------------------------------------------------------------------
// Declarations of the code object

int CInstCodeEdit::DeclaredInputCount() const { return m_pCode ? m_pCode->m_inNames.GetSize() : 0; }
int CInstCodeEdit::DeclaredOutputCount() const { return m_pCode ? m_pCode->m_outNames.GetSize() : 0; }
int CInstCodeEdit::DeclaredInputKind(int i) const { return m_pCode->m_inTypes[i]; }
int CInstCodeEdit::DeclaredOutputKind(int i) const { return m_pCode->m_outTypes[i]; }

bool CInstCodeEdit::IsDeclaredName(const CString& name, bool inputs) const {
  if (m_pCode == nullptr) return false;
  const CStringArray& names = inputs ? m_pCode->m_inNames : m_pCode->m_outNames;
  for (const CString& n : names) {
    if (n == name) return true;
  }
  return false;
}

bool CInstCodeEdit::IsInputName(const CString& name) const { return IsDeclaredName(name, true); }
bool CInstCodeEdit::IsOutputName(const CString& name) const { return IsDeclaredName(name, false); }

// ---------------------------------------------------------------------------
// Text and compile

void CInstCodeEdit::TriggerCodeOutput() {
  if (GetSynth() == nullptr) return;
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(NewEventId(), 0);
}

bool CInstCodeEdit::DeriveAssemblyText() {
  switch (m_nMode) {
    case kModeAssembler:
      m_sCode = m_sText;
      return true;
    case kModeCode: {
      const kn::CodeTranslation translation = TranslateCodeText(m_sText, g_bHasSSE2 != 0);
      if (!translation.ok()) {
        m_sCompileError = translation.Message();
        return false;
      }
      m_sCode = translation.text;
      TriggerCodeOutput();
      return true;
    }
    default:  // CodeGEdit keeps its stored assembly text; Events compiles none of its own
      return true;
  }
}

CCode* CInstCodeEdit::CompileChecked(const CString& text) {
  // A section refuses a routine beyond its limit; refuse the code here
  // already, so the code that runs now stays. The assembler stops reading
  // at the statement that passes the limit.
  const int limit = kn::SectionDriverConfig().codeLimit;
  kn::StageAsmReport report;
  CCode* code = kn::AssembleStageCode(text, this, 20, kn::EncodingTarget::X64, &report, {limit, limit});
  if (code == nullptr) {
    m_sCompileError = report.status == kn::StageAsmStatus::TooLarge
                          ? FormatString("line %d: the code is larger than a section can hold (%d bytes)",
                                         report.line, limit)
                          : report.Message();
    return nullptr;
  }
  // An Events text declares its connectors itself: they are read into the
  // new object before it is measured.
  if (m_nMode == kModeEvents) BuildEventCode(code);
  m_sCompileError = DeclaredCountError(*code);
  if (m_sCompileError.IsEmpty()) return code;
  delete code;
  return nullptr;
}

bool CInstCodeEdit::CompileCode(bool recompile) {
  if (GetSynth() == nullptr) return true;
  if (!recompile) {
    // An Events text is split again all the same, into the code object
    // that runs: its handlers and declarations follow the text.
    if (m_nMode == kModeEvents && m_pCode) {
      // The declarations are measured on a scratch object first: a text
      // that declares too many leaves the running object as it was.
      CCode scratch;
      BuildEventCode(&scratch);
      m_sCompileError = DeclaredCountError(scratch);
      if (!m_sCompileError.IsEmpty()) return false;
      {
        // The audio lock (and the design lock it brings) before the grammar
        // lock, as a recompile takes them.
        kn::AudioLock lock;
        std::lock_guard<CMutex> grammar(kn::GrammarMutex());
        BuildEventCode(m_pCode);
      }
      TriggerCodeOutput();
    }
    return true;
  }
  CCode* code = CompileChecked(m_sCode);
  if (code == nullptr) return false;
  m_sCompileError.Empty();
  {
    // Handler runs hold the grammar lock while they use the code object;
    // the audio lock comes first, as a recompile takes them.
    kn::AudioLock lock;
    std::lock_guard<CMutex> grammar(kn::GrammarMutex());
    delete m_pCode;
    m_pCode = code;
    m_bPrecompiled = 0;
    m_bNestingSaid = false;
  }
  if (m_nMode == kModeEvents) TriggerCodeOutput();
  return true;
}

void CInstCodeEdit::BuildEventCode(CCode* code) {
  code->m_pEventTarget = this;
  code->m_sEventSource = m_sText;
  code->m_sGlobals.Empty();
  SplitEventCode(code);
  ParseEventGlobals(code->m_sGlobals, code);
}

void CInstCodeEdit::SetText(const CString& text) {
  m_sText = text;
  const bool translated = DeriveAssemblyText();
  // Each editor colours the text as it takes it (the colouring reads the
  // text and the mode alone).
  m_editWnd->SetText(m_sText);
  m_panelEditWnd->SetText(m_sText);
  if (translated) CompileCode(true);
  TriggerCodeOutput();
  SyncConnectors(false);
}

// ---------------------------------------------------------------------------
// Connectors

void CInstCodeEdit::AddInput(int kind) {
  CInstInput* in = nullptr;
  if (m_spareInputs.GetSize() > 0) {
    in = static_cast<CInstInput*>(m_spareInputs[0]);
    m_spareInputs.RemoveAt(0);
  } else {
    in = new CInstInput(this, 0, static_cast<short>(2 * GetInputCount() + 3));
  }
  in->SetType(kind);
  in->m_inIndex = static_cast<BYTE>(GetInputCount());
  m_inputs.Add(in);
}

void CInstCodeEdit::AddOutput(int kind) {
  const BYTE x = static_cast<BYTE>(static_cast<int>(m_fWidth + 2.0f));
  CInstOutput* out = nullptr;
  if (m_spareOutputs.GetSize() > 0) {
    out = static_cast<CInstOutput*>(m_spareOutputs[0]);
    m_spareOutputs.RemoveAt(0);
    out->m_xOffset = x;
  } else {
    out = new CInstOutput(this, x, static_cast<BYTE>(2 * GetOutputCount() + 1));
  }
  out->SetType(kind);
  out->m_outIndex = static_cast<BYTE>(GetOutputCount());
  m_outputs.Add(out);
}

void CInstCodeEdit::RemoveLastOutput() {
  CInstOutput* last = OutputAt(GetOutputCount() - 1);
  if (last == nullptr) return;
  if (last->GetLinkCount() > 0) {
    last->SetType(kKindTemplate);
    return;
  }
  m_outputs.RemoveAt(GetOutputCount() - 1);
  m_spareOutputs.InsertAt(0, last);
}

void CInstCodeEdit::SyncConnectors(bool keepExtra) {
  bool changed = false;
  const int wantOut = DeclaredOutputCount();
  int haveOut = GetOutputCount() - 1;
  for (; haveOut < wantOut; ++haveOut, changed = true) AddOutput(DeclaredOutputKind(haveOut));
  if (!keepExtra) {
    for (int i = wantOut; i < haveOut; ++i) {
      const int before = GetOutputCount();
      RemoveLastOutput();
      changed = changed || GetOutputCount() != before;
    }
  }
  for (int i = 0; i < wantOut && i + 1 < GetOutputCount(); ++i) {
    const int declared = DeclaredOutputKind(i);
    CInstOutput* out = OutputAt(i + 1);
    out->SetType(declared == kKindStream ? m_nStreamType : declared);
    out->m_outIndex = static_cast<BYTE>(i + 1);
    out->m_sName = m_pCode->m_outNames[i];
  }

  const int wantIn = DeclaredInputCount();
  int haveIn = GetInputCount();
  for (; haveIn < wantIn; ++haveIn, changed = true) AddInput(DeclaredInputKind(haveIn));
  if (!keepExtra) {
    for (int i = wantIn; i < haveIn; ++i) {
      CInstInput* last = InputAt(GetInputCount() - 1);
      if (last->GetLinkCount() > 0) {
        last->SetType(kKindTemplate);
      } else {
        m_inputs.RemoveAt(GetInputCount() - 1);
        m_spareInputs.InsertAt(0, last);
        changed = true;
      }
    }
  }
  for (int i = 0; i < wantIn && i < GetInputCount(); ++i) {
    const int declared = DeclaredInputKind(i);
    int kind = declared;
    if (declared == kKindStream) {
      kind = m_nStreamType;
    } else if (declared == kKindStreamBoolean) {
      kind = m_nStreamType == kKindPoly ? kKindPolyBoolean
             : m_nStreamType == kKindMono ? kKindMonoBoolean
                                          : declared;
    }
    CInstInput* in = InputAt(i);
    in->SetType(kind);
    in->m_inIndex = static_cast<BYTE>(i);
    in->m_sName = m_pCode->m_inNames[i];
    in->R2L_SetInOutType(NewEventId(), kind, 0);
  }
  ResolveStreamType(m_nStreamType, NewEventId());
  if (changed) {
    m_fHeight = std::max(m_fHeight, 2.0f * static_cast<float>(std::max(GetInputCount() + 1, GetOutputCount())));
    RedrawInSchematic();
  }
}

void CInstCodeEdit::ResolveStreamType(int kind, int id) {
  const int plain = kind == kKindStreamBoolean ? kKindStream
                    : kind == kKindPolyBoolean ? kKindPoly
                    : kind == kKindMonoBoolean ? kKindMono
                                               : kind;
  const int boolean = kind == kKindPoly || kind == kKindPolyBoolean ? kKindPolyBoolean
                      : kind == kKindMono || kind == kKindMonoBoolean ? kKindMonoBoolean
                                                                      : kKindStreamBoolean;
  for (int i = 0; i < DeclaredOutputCount() && i + 1 < GetOutputCount(); ++i) {
    const int declared = DeclaredOutputKind(i);
    if (declared == kKindStream) OutputAt(i + 1)->SetType(plain);
    if (declared == kKindStreamBoolean) OutputAt(i + 1)->SetType(boolean);
  }
  for (int i = 0; i < DeclaredInputCount() && i < GetInputCount(); ++i) {
    const int declared = DeclaredInputKind(i);
    if (!IsDeclaredStream(declared)) continue;
    CInstInput* in = InputAt(i);
    in->SetType(declared == kKindStream ? plain : boolean);
    if (id != -1) in->R2L_SetInOutType(id, in->GetType(), 0);
  }
  m_nStreamType = kind;
}

CInstInput* CInstCodeEdit::GetInput(int k) {
  if (k >= 0 && k < GetInputCount()) return InputAt(k);
  const int spare = k - GetInputCount();
  if (spare >= 0 && spare < m_spareInputs.GetSize()) return static_cast<CInstInput*>(m_spareInputs[spare]);
  return nullptr;
}

void CInstCodeEdit::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  const int spare = index - GetInputCount();
  if (spare >= 0 && spare < m_spareInputs.GetSize() &&
      static_cast<CInstInput*>(m_spareInputs[spare])->GetLinkCount() > 0) {
    for (int i = 0; i <= spare; ++i) AddInput(kKindTemplate);
  }
  SyncConnectors(false);
}

void CInstCodeEdit::OutLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  if (index < 1 || !IsOutStream(index)) return;
  const int id = NewEventId();
  ResolveStreamType(kKindStream, id);
  for (int i = 1; i < GetOutputCount(); ++i) {
    if (IsOutStream(i)) OutputAt(i)->L2R_ResolveStreamType(id, 0);
  }
}

bool CInstCodeEdit::IsOutStream(int k) {
  const int index = kn::ConnIndex(k);
  return index >= 1 && index - 1 < DeclaredOutputCount() && IsDeclaredStream(DeclaredOutputKind(index - 1));
}

void CInstCodeEdit::L2R_ResolveStreamType(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (m_pCode && index >= 0 && index < DeclaredInputCount() && !IsDeclaredStream(DeclaredInputKind(index))) {
    if (id == m_nResolveId) return;
    m_nResolveId = id;
    if (CInstInput* in = InputAt(index)) in->R2L_SetInOutType(NewEventId(), in->GetType(), 0);
    return;
  }
  CInst::L2R_ResolveStreamType(id, k);
}

void CInstCodeEdit::R2L_SetInOutType(int id, int kind, int k) {
  if (id == m_nSetTypeId) return;
  m_nSetTypeId = id;
  if (IsOutStream(k)) ResolveStreamType(kind, id);
}

void CInstCodeEdit::InitAfterLoad() {
  const int id = NewEventId();
  for (int i = 0; i < DeclaredInputCount() && i < GetInputCount(); ++i) {
    if (!IsDeclaredStream(DeclaredInputKind(i))) L2R_ResolveStreamType(id, i);
  }
  // Stored machine code was encoded for the original 32-bit program and
  // never runs here, and a stored Code translation is the original's: the
  // text compiles instead.
  const bool translated = m_nMode != kModeCode || DeriveAssemblyText();
  DropStoredCode();
  if (translated) CompileCode(true);
  SyncConnectors(true);
}

void CInstCodeEdit::DropStoredCode() {
  if (!m_bPrecompiled) return;
  kn::AudioLock lock;
  std::lock_guard<CMutex> grammar(kn::GrammarMutex());
  delete m_pCode;
  m_pCode = nullptr;
  m_bPrecompiled = 0;
}

// ---------------------------------------------------------------------------
// The stream compile

void CInstCodeEdit::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  for (int i = 0; i < DeclaredOutputCount(); ++i) {
    m_pCode->SetVarAddress(m_pCode->m_outNames[i].GetString(), *offset);
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_AllocateOffsets(id, offset, 0);
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      if (IsInputName(var->m_sName) || IsOutputName(var->m_sName)) continue;
      m_pCode->SetVarAddress(var->m_sName.GetString(), *offset);
      *offset += var->GetSize();
    }
  }
  for (int i = 0; i < GetInputCount() && i < DeclaredInputCount(); ++i) {
    m_pCode->SetVarAddress(m_pCode->m_inNames[i].GetString(), InputAt(i)->R2L_GetOffset(0));
  }
}

int CInstCodeEdit::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  return index >= 1 && index - 1 < m_outOffsets.GetSize() ? m_outOffsets[index - 1] : 0;
}

bool CInstCodeEdit::IsInputVariable(const CVar& var) const { return IsInputName(var.m_sName); }

CString CInstCodeEdit::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  if (m_pCode == nullptr) return CString();
  if (m_nMode != kModeEvents) return m_sCode;
  std::lock_guard<CMutex> grammar(kn::GrammarMutex());
  return m_pCode->GetHandlersText();
}

// ---------------------------------------------------------------------------
// The event language

float CInstCodeEdit::R2L_GetFloat(int /*id*/, int k) {
  CInstOutput* out = OutputAt(kn::ConnIndex(k));
  return m_pCode && out ? m_pCode->GetEventVar(out->GetName()) : 0.0f;
}

void CInstCodeEdit::RunHandler(const CString& input, const std::function<void(CCode*)>& run) {
  std::lock_guard<CMutex> grammar(kn::GrammarMutex());
  if (m_pCode == nullptr) return;
  // A run is work of the event that reached the input: once the event has
  // been cut (a ring or a fan-out of code components), no handler runs.
  if (!kn::ChargeLinkWork(kn::kHandlerRunWork, this, "a handler run")) return;
  if (m_nHandlerDepth >= kn::kMaxHandlerNesting) {
    // The nesting bound is one of the event's bounds: the rest of the event
    // is dropped too, so a fan-out of runs ends at the first drop.
    kn::CutLinkPropagation();
    if (!m_bNestingSaid) {
      m_bNestingSaid = true;
      AfxMessageBox(FormatString("Events: the handler of input \"%s\" was started from inside %d handler runs of "
                                 "the same component (is an output linked back to an input?); runs that deep are "
                                 "dropped",
                                 input.GetString(), kn::kMaxHandlerNesting));
    }
    return;
  }
  ++m_nHandlerDepth;
  run(m_pCode);
  --m_nHandlerDepth;
}

void CInstCodeEdit::L2R_TriggerId(int /*id*/, int k) {
  if (m_nMode != kModeEvents) return;
  CInstInput* in = InputAt(kn::ConnIndex(k));
  if (in == nullptr) return;
  const CString input = in->GetName();
  RunHandler(input, [&input](CCode* code) { code->OnTrigger(input); });
}

void CInstCodeEdit::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int k) {
  if (m_nMode != kModeEvents || msg == nullptr) return;
  CInstInput* in = InputAt(kn::ConnIndex(k));
  if (in == nullptr) return;
  const CString input = in->GetName();
  RunHandler(input, [&input, msg](CCode* code) {
    code->OnMidiEvent(input, static_cast<BYTE>(msg->status), static_cast<BYTE>(msg->channel),
                      static_cast<BYTE>(msg->data1), static_cast<BYTE>(msg->data2));
  });
}

void CInstCodeEdit::TriggerNamedOutputs(const CString& name) {
  for (int i = 0; i < GetOutputCount(); ++i) {
    CInstOutput* out = OutputAt(i);
    if (out->GetName() == name) out->L2R_TriggerId(NewEventId(), 0);
  }
}

void CInstCodeEdit::SendNamedMidi(const CString& name, int status, int channel) {
  for (int i = 0; i < GetOutputCount(); ++i) {
    CInstOutput* out = OutputAt(i);
    if (out->GetName() != name) continue;
    MidiMessage message(static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel), 64, 100, nullptr, 0,
                        MidiMessage::kEngineTag);
    out->L2R_MidiEvent(NewEventId(), &message, 0);
  }
}

// ---------------------------------------------------------------------------
// Names

CString CInstCodeEdit::GetName() {
  switch (m_nMode) {
    case kModeAssembler: return "Assembler";
    case kModeCodeGEdit: return "CodeGEdit";
    case kModeCode: return "Code";
    default: return "Events";
  }
}

CString CInstCodeEdit::GetHelpText() {
  switch (m_nMode) {
    case kModeAssembler:
      return "Allows you to create a component using x86 compatible assembly language.\n"
             "Inputs and outputs can be created and code can be written to process input data and send it to the "
             "outputs\nWARNING: incorrect assembler code can cause the application to crash";
    case kModeCode:
      return "Allows you to create a component using our high-level programming language\n"
             "Inputs and outputs can be created and code can be written to process input data and send it to the "
             "outputs";
    default: return CString();
  }
}

// ---------------------------------------------------------------------------
// The record

void CInstCodeEdit::LoadData(CArchive& ar, short version) {
  bool haveCode = false;
  if (version >= kCodeObjectVersion) {
    BYTE has = 0;
    ar >> has;
    if (has) {
      auto code = std::make_unique<CCode>(this, 0, 0, 0, 0);
      code->LoadBin(ar, version);
      // A stored object that declares more than the connectors hold gives
      // none: the text compiled after loading decides them.
      m_sCompileError = DeclaredCountError(*code);
      if (m_sCompileError.IsEmpty()) {
        kn::AudioLock lock;
        delete m_pCode;
        m_pCode = code.release();
        m_bPrecompiled = 1;
        haveCode = true;
      }
    }
  }
  ar >> m_sText;
  bool compile = !haveCode || version == kCodeObjectVersion;
  if (m_nMode == kModeAssembler) {
    m_sCode = m_sText;
  } else if (m_nMode == kModeCode && compile) {
    compile = DeriveAssemblyText();
  }
  if (!haveCode || version == kCodeObjectVersion) {
    DropStoredCode();  // a version-25 object is compiled again all the same
    if (compile) CompileCode(true);
  }
  m_editWnd->SetText(m_sText);
  if (version >= kSizeVersion) {
    float width = 0.0f, height = 0.0f;
    BYTE inputs = 0, outputs = 0;
    ar >> width >> height >> inputs >> outputs;
    Resize(SafeSize(width, 20.0f, kMaxWidth) + 4.0f, SafeSize(height, 18.0f, kMaxHeight) + 2.0f);
    // Counts beyond the ceiling build no connectors at all (their links are
    // dropped as links to missing connectors); the text decides them.
    const CString countError = DeclaredCountError(inputs, outputs);
    if (countError.IsEmpty()) {
      for (int i = 0; i < inputs; ++i) AddInput(kKindTemplate);
      for (int i = 0; i < outputs; ++i) AddOutput(kKindTemplate);
    } else if (m_sCompileError.IsEmpty()) {
      m_sCompileError = countError;
    }
    SyncConnectors(true);
  }
  if (version >= kAssemblyVersion) ar >> m_sCode;
  BYTE sse2 = g_bHasSSE2;
  BYTE alternate = 0;
  if (version >= kSse2Version) ar >> sse2;
  if (version >= kAlternateVersion) ar >> alternate;
  if (alternate) {
    auto other = std::make_unique<CCode>(this, 0, 0, 0, 0);
    other->LoadBin(ar, version);
    if (sse2 != g_bHasSSE2 && DeclaredCountError(*other).IsEmpty()) {
      kn::AudioLock lock;
      delete m_pCode;
      m_pCode = other.release();
      m_bPrecompiled = 1;
    }
  }
  if (sse2 && !g_bHasSSE2 && !alternate && m_nMode == kModeCode) {
    DeriveAssemblyText();
    m_bPrecompiled = 0;
  }
}

void CInstCodeEdit::SaveData(CArchive& ar) {
  ar << static_cast<BYTE>(m_pCode ? 1 : 0);
  if (m_pCode) m_pCode->SaveBin(ar);
  ar << m_sText;
  ar << m_fWidth << m_fHeight;
  ar << static_cast<BYTE>(std::min(GetInputCount(), 255));
  ar << static_cast<BYTE>(std::clamp(GetOutputCount() - 1, 0, 255));
  ar << m_sCode;
  ar << static_cast<BYTE>(g_bHasSSE2);
  // The code for the other kind of processor, when an export asks for it.
  std::unique_ptr<CCode> alternate;
  CSynth* synth = GetSynth();
  if (synth && m_nMode == kModeCode && synth->m_bSaveCompiledCode) {
    const kn::CodeTranslation translation = TranslateCodeText(m_sText, g_bHasSSE2 == 0);
    if (translation.ok()) alternate.reset(CompileCodeText(translation.text));
  }
  ar << static_cast<BYTE>(alternate ? 1 : 0);
  if (alternate) alternate->SaveBin(ar);
}

// ---------------------------------------------------------------------------

namespace kn {

void RegisterLangClasses() {
  RegisterComponentClass(22, &CreateCodeComponent<CInstCodeEdit::kModeAssembler>);
  RegisterComponentClass(69, &CreateCodeComponent<CInstCodeEdit::kModeCodeGEdit>);
  RegisterComponentClass(154, &CreateCodeComponent<CInstCodeEdit::kModeCode>);
  RegisterComponentClass(155, &CreateCodeComponent<CInstCodeEdit::kModeEvents>);
  RegisterComponentClass(25, &CreateComponentOf<CInstEditML>);
}

}  // namespace kn
