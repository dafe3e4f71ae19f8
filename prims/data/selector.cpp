/*
 * Routes one of several data inputs to a single output, chosen by the number on input 0. Input 0
 * is the Index, the last input is an empty spare for the next link, and the data inputs lie
 * between them, so selection s means input s + 1. Requests from the output go to the selected
 * input, and events from the inputs pass only when they come from it. Stream passes that allocate
 * or collect visit all data inputs, while compiling visits just the selected one, so a changed
 * Index makes the output relink. Pass ids stored in members stop a walk from entering the same
 * pass twice.
 */
#include "prims/data/selector.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link_combine.h"
#include "core/poly_section.h"
#include "core/schematic_services.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/walk_cut.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/file.h"
#include "platform/low_arena.h"
#include "modules/module_stream.h"
#include "prims/data/growing_connectors.h"

namespace kn::data {

namespace {

// The colours are ARGB with alpha in the top byte: 0x80 paints about half transparent, 0xFF
// opaque.
constexpr DWORD kShadowColour = 0x80808080;
constexpr DWORD kBodyColour = 0xFF606060;
constexpr DWORD kCaptionColour = 0x80FFFFFF;

// A rectangle with corner arcs of diameter d.
void FillRounded(Gdiplus::Graphics* g, DWORD argb, float x, float y, float w, float h, float d) {
  // GDI+ joins consecutive arcs of one figure with straight lines, so the four corners are enough
  // to give three of the edges, and CloseFigure adds the left one.
  Gdiplus::GraphicsPath path;
  path.AddArc(x, y, d, d, 180.0f, 90.0f);
  path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
  path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
  path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
  path.CloseFigure();
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  g->FillPath(&brush, &path);
}

// A stored kind the program does not know loads as Template.
int KnownKind(LONG kind) { return kind >= 0 && kind <= kKindLast ? static_cast<int>(kind) : kKindTemplate; }

}  // namespace

bool IsRoutedStreamKind(int kind) { return IsStreamKind(kind) && kind != kKindPolyInt; }

void DrawSelectorBody(Gdiplus::Graphics* g, CInst* inst, float x, float y, float s, int bodyUnits,
                      float fromY, float toY, DWORD lineColour) {
  // The painting order matters: shadow, body, selection line, then connectors and symbol, each
  // over the one before. The symbol takes whole grid units, so the pixel position is divided by s
  // and rounded; s must not be zero, which DrawAt checks.
  FillRounded(g, kShadowColour, x + 0.4f * s, y + 0.4f * s, 6.0f * s, bodyUnits * s, s);
  FillRounded(g, kBodyColour, x, y, 6.0f * s, bodyUnits * s, s);
  Gdiplus::Pen pen{Gdiplus::Color(lineColour), 0.4f * s};
  g->DrawLine(&pen, x, fromY, x + 6.0f * s, toY);
  inst->DrawConnectors(g, s);
  if (inst->m_pSymbol) {
    inst->m_pSymbol->Draw(g, s, static_cast<int>(std::lround(x / s)), static_cast<int>(std::lround(y / s)),
                          inst->m_sLabel);
  }
}

void RepaintWhenShown(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  // Nothing is invalidated unless the module on view is the one that holds the component.
  if (synth && synth->m_pCurrentModule == inst->m_pParent) synth->InvalidateInst(inst, false, 0, 0, 0, 0, false);
}

void DrawSelectorLabel(Gdiplus::Graphics* g, CInst* inst, float zoom) {
  DrawCompBody(g, kCaptionColour, inst->m_sLabel, inst->m_x * zoom, (inst->m_y - 1.5f) * zoom,
               1.1f * zoom, static_cast<int>(6.0f * zoom));
}

void SelectorRect(CInst* inst, int* x, int* y, int* w, int* h, float zoom) {
  // Follows the height that DrawAt paints. With 5 inputs and 1 output, units is 6 and the height 2
  // * 6 + 1 = 13 grid units, equal to the body's 2 * 5 + 3. The width of 8 leaves one unit on
  // either side of the 6 unit body.
  const int units = std::max({inst->GetInputCount() + 1, inst->GetOutputCount() + 1, 3});
  *x = static_cast<int>((inst->m_x - 1) * zoom);
  *y = static_cast<int>(inst->m_y * zoom);
  *w = static_cast<int>(8 * zoom);
  *h = static_cast<int>((2 * units + 1) * zoom);
}

// ---------------------------------------------------------------------------
// Construction and the connector list

CInstSelectBase::CInstSelectBase(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y) {}

CInstSelectBase::~CInstSelectBase() { DeletePool<CInstInput>(m_spareInputs); }

CString CInstSelectBase::GetHelpText() {
  return CString(
      "Selects the value at a particular input. To add another input, simply link to the bottom "
      "connector. You can add as many inputs as you like.");
}

CInstInput* CInstSelectBase::MakeInput(int index) {
  // Inputs sit two grid units apart: index 1 at row 5, index 2 at row 7. DrawAt starts the
  // selection line by the same rule, so the two must change together.
  return new CInstInput(this, 0, static_cast<short>(2 * index + 3));
}

bool CInstSelectBase::UpdateInputs(bool forced) {
  return GrowConnectors<CInstInput>(m_inputs, m_spareInputs, m_nInKind, forced,
                                    [this](int index) { return MakeInput(index); });
}

void CInstSelectBase::TrimInputs() { TrimConnectors<CInstInput>(m_inputs, m_spareInputs, 2); }

void CInstSelectBase::ApplyKinds() {
  // Starts at 1 because the Index keeps its own type. The spare gets the kind too, which is why
  // LoadData and OutLinksChanged set the last input back to Template afterwards.
  for (int i = 1; i < GetInputCount(); ++i) InputAt(i)->SetType(m_nInKind);
  if (CInstOutput* out = OutputAt(0)) out->SetType(m_nOutKind);
}

int CInstSelectBase::LinkedKindOf(int k) {
  CInstInput* in = InputAt(k);
  return in ? in->GetLinkedOutputType() : kKindTemplate;
}

bool CInstSelectBase::AdoptKind(int kind) {
  // The first real kind wins. Once m_nOutKind is no longer Template, later links cannot change it
  // through here until ResetWhenEmpty clears it. The result tells whether the kind was taken.
  if (m_nOutKind != kKindTemplate || kind == kKindNone || kind == kKindTemplate) return false;
  m_nOutKind = kind;
  m_nInKind = kind;
  return true;
}

// The Index input counts too: a selector whose Index is linked first keeps
// the Index source's kind until that link goes as well.
void CInstSelectBase::ResetWhenEmpty() {
  const bool outLinked = OutputAt(0) && OutputAt(0)->GetLinkCount() > 0;
  // Two inputs means the Index and the spare, so no data input is left. The kind is forgotten only
  // when the output is unlinked as well, and the next link may then set a new one.
  if (GetInputCount() == 2 && !InLinked(0) && !InLinked(1) && !outLinked) {
    m_nOutKind = kKindTemplate;
    m_nInKind = kKindTemplate;
    ApplyKinds();
  }
}

void CInstSelectBase::OutLinksChanged(int /*k*/) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return;
  // The linked target is asked for its kind, so a selector can take its type from the output side
  // before any input is linked. The reset comes after, for the case where the change was the
  // removal of the last link.
  if (AdoptKind(out->L2R_GetInOutType(NewEventId(), 0))) ApplyKinds();
  ResetWhenEmpty();
  if (CInstInput* last = InputAt(GetInputCount() - 1)) last->SetType(kKindTemplate);
}

int CInstSelectBase::ClampIndex(int v) const {
  // The highest selection is the input count less three: one for the Index, one for the spare, one
  // for counting from zero. With 5 inputs, 7 becomes 2 and -4 becomes 0. With only 2 inputs, last
  // is -1 and the result is still 0, never negative.
  const int last = GetInputCount() - 3;
  if (v >= last) v = last;
  return v < 0 ? 0 : v;
}

CInstInput* CInstSelectBase::InputOfIndex(int s) const {
  // The upper bound lets s reach the last input, so with two inputs selection 0 gives input 1, the
  // spare. Anything beyond, and kNoIndex if negative, gives null.
  return s >= 0 && s <= GetInputCount() - 2 ? InputAt(s + 1) : nullptr;
}

void CInstSelectBase::PassToDataInputs(bool withSpare, const std::function<void(CInstInput*)>& fn) {
  // Input 0 is never visited, because it carries the Index and no routed data.
  const int end = withSpare ? GetInputCount() : GetInputCount() - 1;
  for (int i = 1; i < end; ++i) {
    if (CInstInput* in = InputAt(i)) fn(in);
  }
}

// ---------------------------------------------------------------------------
// Stored data and the symbol

void CInstSelectBase::SaveData(CArchive& ar) {
  // The Index and the spare are not counted: 5 inputs are stored as 3. LoadData reads the two
  // numbers in this order.
  ar << static_cast<LONG>(GetInputCount() - 2) << static_cast<LONG>(m_nOutKind);
}

void CInstSelectBase::LoadData(CArchive& ar, short /*version*/) {
  LONG count = 0, kind = 0;
  ar >> count >> kind;
  // A link names an input by one byte: more inputs than that cannot be.
  if (count > kMaxConnectors - 2) {
    AbandonSchematicLoad(FormatString("CInstNSelIn::LoadData> count=%d is more than the %d data inputs a "
                                      "link can address; the design is damaged",
                                      static_cast<int>(count), kMaxConnectors - 2));
  }
  m_nOutKind = m_nInKind = KnownKind(kind);
  // The stored count leaves out two inputs, so the list is complete only when two exist before the
  // loop: 2 + 3 stored gives 5. A count of zero or less adds none.
  for (LONG i = 0; i < count; ++i) {
    CInstInput* in = MakeInput(GetInputCount());
    in->SetType(kKindTemplate);
    // Taken before Add, so the index equals the position the input is about to get in the list.
    SetConnectorIndex(in, GetInputCount());
    m_inputs.Add(in);
  }
  ApplyKinds();
  if (CInstInput* last = InputAt(GetInputCount() - 1)) last->SetType(kKindTemplate);
}

DWORD CInstSelectBase::GetLineColour() {
  DWORD colour = kSelectionLineColour;
  // The output's colour comes first, then that of the first input that has one, and the default if
  // none does.
  if (GlyphArgb(OutputAt(0), &colour)) return colour;
  for (int i = 1; i < GetInputCount(); ++i) {
    if (GlyphArgb(InputAt(i), &colour)) return colour;
  }
  return kSelectionLineColour;
}

void CInstSelectBase::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  SelectorRect(this, x, y, w, h, zoom);
}

void CInstSelectBase::DrawAt(Gdiplus::Graphics* g, float x, float y, float s) {
  if (g == nullptr || s == 0.0f) return;
  // The line needs a selection to start from, so one that is still unknown is resolved here with a
  // fresh id.
  if (m_nIndex == kNoIndex) SelectIndex(NewEventId());
  const int n = GetInputCount();
  // With 5 inputs the body is 13 units high. Selection 2 starts the line at unit 9, the row where
  // MakeInput puts input 3.
  DrawSelectorBody(g, this, x, y, s, 2 * n + 3, y + (2.0f * m_nIndex + 5.0f) * s, (m_y + 3.0f) * s,
                   GetLineColour());
}

void CInstSelectBase::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  if (g == nullptr) return;
  DrawAt(g, m_x * zoom, m_y * zoom, zoom);
  DrawSelectorLabel(g, this, zoom);
}

// ---------------------------------------------------------------------------
// Requests answered by the selected input

#define KN_SELECTED(RET, CALL)        \
  CInstInput* in = Selected(id);      \
  return in ? in->CALL : kn::Neutral<RET>()

// These getters share one pattern: the macro finds the selected input with the caller's id and
// asks it the same question, or answers the neutral value of the return type when there is none.
// The macro declares a variable and ends in a return, so it must be the last thing in a body. Any
// guard goes before it.
float CInstSelectBase::R2L_GetFloat(int id, int) { KN_SELECTED(float, R2L_GetFloat(id, 0)); }
int CInstSelectBase::R2L_GetInt(int id, int) { KN_SELECTED(int, R2L_GetInt(id, 0)); }
CString CInstSelectBase::R2L_GetString(int id, int, CInstReference* ref) {
  KN_SELECTED(CString, R2L_GetString(id, 0, ref));
}
CArea* CInstSelectBase::R2L_GetArea(int id, int) { KN_SELECTED(CArea*, R2L_GetArea(id, 0)); }
DWORD* CInstSelectBase::R2L_GetColor(int id, int) { KN_SELECTED(DWORD*, R2L_GetColor(id, 0)); }
Gdiplus::Pen* CInstSelectBase::R2L_GetPen(int id, float zoom, int) {
  KN_SELECTED(Gdiplus::Pen*, R2L_GetPen(id, zoom, 0));
}
CFloatBuffer* CInstSelectBase::R2L_GetPointArray(int id, int) {
  KN_SELECTED(CFloatBuffer*, R2L_GetPointArray(id, 0));
}
bool CInstSelectBase::R2L_GetBoolean(int id, int) { KN_SELECTED(bool, R2L_GetBoolean(id, 0)); }
Gdiplus::Font* CInstSelectBase::R2L_GetFont(int id, float zoom, int) {
  KN_SELECTED(Gdiplus::Font*, R2L_GetFont(id, zoom, 0));
}
CKNBitmap* CInstSelectBase::R2L_GetKNBitmap(int id, int) { KN_SELECTED(CKNBitmap*, R2L_GetKNBitmap(id, 0)); }
Gdiplus::StringFormat* CInstSelectBase::R2L_GetStringFormat(int id, int) {
  KN_SELECTED(Gdiplus::StringFormat*, R2L_GetStringFormat(id, 0));
}
CFloatBuffer* CInstSelectBase::R2L_GetGraph(int id, int) { KN_SELECTED(CFloatBuffer*, R2L_GetGraph(id, 0)); }
kn::BitmapVector* CInstSelectBase::R2L_GetBitmapArray(int id, int) {
  KN_SELECTED(kn::BitmapVector*, R2L_GetBitmapArray(id, 0));
}
Gdiplus::Bitmap* CInstSelectBase::R2L_GetBitmap(int id, int) {
  KN_SELECTED(Gdiplus::Bitmap*, R2L_GetBitmap(id, 0));
}
kn::StringVector* CInstSelectBase::R2L_GetStringArray(int id, int) {
  KN_SELECTED(kn::StringVector*, R2L_GetStringArray(id, 0));
}
kn::IntVector* CInstSelectBase::R2L_GetIntArray(int id, int) {
  KN_SELECTED(kn::IntVector*, R2L_GetIntArray(id, 0));
}
CMemBuffer* CInstSelectBase::R2L_GetMem(int id, int) { KN_SELECTED(CMemBuffer*, R2L_GetMem(id, 0)); }
kn::MemBufferVector* CInstSelectBase::R2L_GetMemArray(int id, int) {
  KN_SELECTED(kn::MemBufferVector*, R2L_GetMemArray(id, 0));
}
kn::FloatVector* CInstSelectBase::R2L_GetFloatArray(int id, int) {
  KN_SELECTED(kn::FloatVector*, R2L_GetFloatArray(id, 0));
}
float* CInstSelectBase::R2L_GetColorMatrix(int id, int) { KN_SELECTED(float*, R2L_GetColorMatrix(id, 0)); }
CArea* CInstSelectBase::R2L_GetViewArea(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kViewArea, nullptr, id);
  KN_SELECTED(CArea*, R2L_GetViewArea(id, 0));
}

float CInstSelectBase::R2L_BusGetFloat(CString bus, int id, int) {
  KN_SELECTED(float, R2L_BusGetFloat(bus, id, 0));
}
int CInstSelectBase::R2L_BusGetInt(CString bus, int id, int) { KN_SELECTED(int, R2L_BusGetInt(bus, id, 0)); }
CString CInstSelectBase::R2L_BusGetString(CString bus, int id, int) {
  KN_SELECTED(CString, R2L_BusGetString(bus, id, 0));
}
CArea* CInstSelectBase::R2L_BusGetArea(CString bus, int id, int) {
  KN_SELECTED(CArea*, R2L_BusGetArea(bus, id, 0));
}
DWORD* CInstSelectBase::R2L_BusGetColor(CString bus, int id, int) {
  KN_SELECTED(DWORD*, R2L_BusGetColor(bus, id, 0));
}
Gdiplus::Pen* CInstSelectBase::R2L_BusGetPen(CString bus, int id, float zoom, int) {
  KN_SELECTED(Gdiplus::Pen*, R2L_BusGetPen(bus, id, zoom, 0));
}
kn::FloatVector* CInstSelectBase::R2L_BusGetFloatArray(CString bus, int id, int) {
  KN_SELECTED(kn::FloatVector*, R2L_BusGetFloatArray(bus, id, 0));
}
kn::IntVector* CInstSelectBase::R2L_BusGetIntArray(CString bus, int id, int) {
  KN_SELECTED(kn::IntVector*, R2L_BusGetIntArray(bus, id, 0));
}
kn::StringVector* CInstSelectBase::R2L_BusGetStringArray(CString bus, int id, int) {
  KN_SELECTED(kn::StringVector*, R2L_BusGetStringArray(bus, id, 0));
}
float* CInstSelectBase::R2L_BusGetColorMatrix(CString bus, int id, int) {
  KN_SELECTED(float*, R2L_BusGetColorMatrix(bus, id, 0));
}
bool CInstSelectBase::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int) {
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id);
  KN_SELECTED(bool, R2L_GetWndArea(id, x, y, w, h, 0));
}

#undef KN_SELECTED

void CInstSelectBase::R2L_SetCapture(int id, CLink* path, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  if (CInstInput* in = Selected(id)) in->R2L_SetCapture(id, path, 0);
}

void CInstSelectBase::R2L_ReleaseCapture(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  if (CInstInput* in = Selected(id)) in->R2L_ReleaseCapture(id, 0);
}

void CInstSelectBase::R2L_PresetChange(float value, CInstPresetBase* preset, int) {
  // The call brings no id of its own, so a new one is made for reading the Index. R2L_BusGetOffset
  // does the same.
  if (CInstInput* in = Selected(NewEventId())) in->R2L_PresetChange(value, preset, 0);
}

// ---------------------------------------------------------------------------
// Bus passes

void CInstSelectBase::R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                                     int* position, int) {
  if (CInstInput* in = Selected(id)) in->R2L_BusCompile(bus, id, code, stage, buffer, position, 0);
}

int CInstSelectBase::R2L_BusGetOffset(CString bus, int) {
  CInstInput* in = Selected(NewEventId());
  return in ? in->R2L_BusGetOffset(bus, 0) : 0;
}

void CInstSelectBase::R2L_BusAllocateOffsets(CString bus, int id, int* offset, int) {
  // Allocation and initialisation reach all data inputs, although R2L_BusCompile and
  // R2L_BusGetOffset use the selected one. A branch chosen later has therefore been through these
  // passes already.
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_BusAllocateOffsets(bus, id, offset, 0); });
}

void CInstSelectBase::R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int) {
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_BusInitData(bus, id, process, voice, 0); });
}

void CInstSelectBase::R2L_BusInitSound(CString bus, int id, CPolySection* section, int) {
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_BusInitSound(bus, id, section, 0); });
}

void CInstSelectBase::R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  if (id == m_nCollectPassId) return;
  // Recorded before the walk spreads, so a chain of links that comes back here with the same id
  // ends at the test above instead of recursing.
  m_nCollectPassId = id;
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_BusGetCompileInsts(bus, id, list, 0); });
  if (CInstOutput* out = OutputAt(0)) out->L2R_BusGetCompileInsts(bus, id, list, 0);
}

void CInstSelectBase::L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_BusGetCompileInsts(bus, id, list, 0);
}

// ---------------------------------------------------------------------------
// Events from the selected input

void CInstSelectBase::L2R_MidiEvent(int id, MidiMessage* msg, int k) {
  if (FromSelected(id, k)) OutputAt(0)->L2R_MidiEvent(id, msg, 0);
}

void CInstSelectBase::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                               CInstReference* ref, const Gdiplus::RectF* clip) {
  // Events from an input that is not selected leave before the walk guard below is reached, so
  // they cannot count as this id's pass. The mouse and voice handlers keep the same order.
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  OutputAt(0)->L2R_Draw(id, g, x, y, zoom, 0, ref, clip);
}

// ---------------------------------------------------------------------------
// Stream passes and kinds

void CInstSelectBase::R2L_AllocateOffsets(int id, int* offset, int) {
  if (!IsStreamKindHere(m_nOutKind) || offset == nullptr || id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  // The selector keeps the current offset for its own result and moves the counter on before the
  // inputs take theirs: from 64, it holds 64 and the inputs continue at 80. Setting m_bAllocated
  // at the end is what lets a changed Index relink the output.
  m_nDataOffset = *offset;
  *offset += 16;
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_AllocateOffsets(id, offset, 0); });
  m_bAllocated = 1;
}

void CInstSelectBase::R2L_InitData(int id, CSoundProcess* process, int voice, int) {
  if (!IsStreamKindHere(m_nOutKind) || process == nullptr) return;
  // One pass may visit several voices under the same id, so a call is a repeat only when both id
  // and voice match. R2L_InitSound records its id in the same m_nInitPassId, so an id already used
  // here makes it return at once.
  if (id == m_nInitPassId && voice == m_nInitVoice) return;
  m_nInitPassId = id;
  m_nInitVoice = voice;
  const int selected = SelectIndex(id) + 1;
  const BYTE flag = process->m_bAcceptRelease;
  for (int i = 1; i < GetInputCount(); ++i) {
    // The selected input sees the caller's flag and the others see 0. Each turn sets it afresh,
    // and the caller's value is put back after the loop because the process object is shared with
    // the rest of the pass.
    process->m_bAcceptRelease = i == selected ? flag : 0;
    InputAt(i)->R2L_InitData(id, process, voice, 0);
  }
  process->m_bAcceptRelease = flag;
}

void CInstSelectBase::R2L_SetInOutType(int id, int kind, int) {
  if (id == m_pLastEventId) return;
  m_pLastEventId = id;
  // Unlike AdoptKind, this replaces a kind that is already set. The loop stops before the spare,
  // whose type stays as it was.
  for (int i = 1; i < GetInputCount() - 1; ++i) {
    CInstInput* in = InputAt(i);
    in->SetType(kind);
    in->R2L_SetInOutType(id, kind, 0);
  }
  if (CInstOutput* out = OutputAt(0)) out->SetType(kind);
  m_nOutKind = m_nInKind = kind;
}

void CInstSelectBase::EmitCopy(CString* buffer, int* position, int source) const {
  // Copies the input's result to the selector's own offset, so consumers read one fixed place
  // whichever input is selected.
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Load, source);
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Store, m_nDataOffset);
}

// ---------------------------------------------------------------------------
// The Selector

int CInstNSelIn::GetIndex(int id) {
  // Reading the selection also updates m_nIndex, so a caller that needs the previous one must save
  // it first, as L2R_TriggerId does. A repaint is asked for only when the clamped value differs.
  const int v = ClampIndex(InInt(0, id));
  if (v != m_nIndex) {
    m_nIndex = v;
    RepaintWhenShown(this);
  }
  return v;
}

CInstInput* CInstNSelIn::GetOrAddInput(int k) {
  // Grows until input k exists with a spare after it: for k = 3 and 2 inputs, it adds three to
  // reach 5. When UpdateInputs reports no growth the loop ends, as it would otherwise never
  // finish.
  while (k >= GetInputCount() - 1) {
    if (!UpdateInputs(true)) break;
  }
  return InputAt(k);
}

void CInstNSelIn::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  UpdateInputs(false);
  // Without a link on the Index the old selection means nothing, so it is marked unknown and found
  // again at the next read.
  if (index == 0 && !InLinked(0)) m_nIndex = kNoIndex;
  AdoptKind(LinkedKindOf(index));
  ApplyKinds();
  TrimInputs();
  ResetWhenEmpty();
  if (m_nIndex != kNoIndex) {
    // Runs after trimming, because the highest selection depends on the final count. If 5 inputs
    // shrink to 4, selection 2 becomes 1; below 3 inputs there is no data input to select, so the
    // selection becomes unknown.
    if (GetInputCount() < 3) {
      m_nIndex = kNoIndex;
    } else {
      m_nIndex = std::min(m_nIndex, GetInputCount() - 3);
    }
  }
}

void CInstNSelIn::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  // Saved before GetIndex overwrites it. Three cases follow: a trigger on the Index that leaves
  // the selection alone stops, one on a data input passes only if that input is selected, and a
  // changed Index goes on to relink and notify.
  const int before = m_nIndex;
  const int selected = GetIndex(id);  // read once: the Index answers alike for one id
  if (index == 0 && selected == before) return;
  if (index == selected + 1) Send(id);
  if (index != 0) return;

  CSynth* synth = GetSynth();
  CInstOutput* out = OutputAt(0);
  // Relinking is needed only for a stream that has had its offsets allocated, since the compiled
  // code contains the copy from the previously selected input. The audio lock covers L2R_ReLink
  // alone and is released before the repaint and the trigger.
  if (synth && out && m_bAllocated && !synth->m_bNoRecompile && IsStreamKindHere(m_nOutKind)) {
    out->L2R_OffsetChange(static_cast<int>(kn::Addr32(this)), 0);
    kn::AudioLock lock;
    out->L2R_ReLink(NewEventId(), 0);
  }
  RepaintWhenShown(this);
  // The new selection goes out under a fresh id, so a receiver that drops repeated ids, as the Int
  // sample and hold does, takes it as a new event.
  if (synth) Send(NewEventId());
}

void CInstNSelIn::R2L_Invalidate(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (CInstInput* in = InputOfIndex(GetIndex(id))) in->R2L_Invalidate(id, 0);
}

void CInstNSelIn::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (CInstInput* in = InputOfIndex(GetIndex(id))) in->R2L_InvalidateRegion(id, region, 0);
}

void CInstNSelIn::L2R_BusTriggerId(CString bus, int id, int k) {
  if (FromSelected(id, k)) OutputAt(0)->L2R_BusTriggerId(bus, id, 0);
}

void CInstNSelIn::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  OutputAt(0)->L2R_MouseEvent(id, msg, 0);
}

bool CInstNSelIn::L2R_MouseQuery(int query, int id, float x, float y, int k) {
  if (!FromSelected(id, k)) return false;
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, id);
  return OutputAt(0)->L2R_MouseQuery(query, id, x, y, 0);
}

void CInstNSelIn::L2R_VoiceNew(int id, int voiceId, int note, int velocity, int layer, CInst* source, int k) {
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  OutputAt(0)->L2R_VoiceNew(id, voiceId, note, velocity, layer, source, 0);
}

void CInstNSelIn::L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int layer, int k) {
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  OutputAt(0)->L2R_VoiceAttack(id, voiceId, note, velocity, layer, 0);
}

void CInstNSelIn::L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int layer, int k) {
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  OutputAt(0)->L2R_VoiceUpdate(id, voiceId, note, velocity, layer, 0);
}

void CInstNSelIn::L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int layer, int k) {
  if (!FromSelected(id, k)) return;
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  OutputAt(0)->L2R_VoiceRelease(id, voiceId, note, velocity, layer, 0);
}

void CInstNSelIn::L2R_ReLink(int id, int) {
  if (id == m_nRelinkPassId) return;
  m_nRelinkPassId = id;
  CInstOutput* out = OutputAt(0);
  out->L2R_OffsetChange(static_cast<int>(kn::Addr32(this)), 0);
  out->L2R_ReLink(id, 0);
}

bool CInstNSelIn::L2R_AmIRunning(int id, int) {
  // A second visit in one walk answers false, so a loop in the links ends and adds nothing to the
  // answer.
  if (id == m_nRunningPassId) return false;
  m_nRunningPassId = id;
  return OutputAt(0)->L2R_AmIRunning(id, 0);
}

void CInstNSelIn::R2L_BusGetNames(int id, CStringArray* names, int) {
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_BusGetNames(id, names, 0); });
}

void CInstNSelIn::R2L_BusSetInOutType(CString bus, int id, int kind, int) {
  if (CInstInput* in = Selected(id)) in->R2L_BusSetInOutType(bus, id, kind, 0);
}

void CInstNSelIn::R2L_GetCompileInsts(int id, CObArray* list, int) {
  // Both directions of this collection, and the bus form above, share m_nCollectPassId. Whichever
  // reaches the selector first covers its inputs and its output, and a walk returning from either
  // side stops here.
  if (!IsStreamKindHere(m_nOutKind) || id == m_nCollectPassId) return;
  m_nCollectPassId = id;
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_GetCompileInsts(id, list, 0); });
  OutputAt(0)->L2R_GetCompileInsts(id, list, 0);
}

void CInstNSelIn::L2R_GetCompileInsts(int id, CObArray* list, int) {
  if (!IsStreamKindHere(m_nOutKind) || id == m_nCollectPassId) return;
  m_nCollectPassId = id;
  OutputAt(0)->L2R_GetCompileInsts(id, list, 0);
  PassToDataInputs(true, [&](CInstInput* in) { in->R2L_GetCompileInsts(id, list, 0); });
}

void CInstNSelIn::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int) {
  // The stage indexes m_compilePassIds, so the range test must come before that access.
  if (!IsStreamKindHere(m_nOutKind) || stage < 0 || stage > 3 || buffer == nullptr || position == nullptr) {
    return;
  }
  // Each stage remembers its own id, because one id may come through for several stages and each
  // must emit once.
  if (id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  CInstInput* in = InputOfIndex(GetIndex(id));
  if (in == nullptr) return;
  // The input's code has to come first: it leaves the result at the input's offset, which the copy
  // emitted next reads.
  in->R2L_Compile(id, code, stage, buffer, position, 0);
  EmitCopy(buffer, position, in->R2L_GetOffset(0));
}

void CInstNSelIn::R2L_InitSound(int id, CPolySection* section, int) {
  if (!IsStreamKindHere(m_nOutKind) || section == nullptr || id == m_nInitPassId) return;
  m_nInitPassId = id;
  const int selected = GetIndex(id) + 1;
  // The selected input is initialised first, with the section's flag as the caller set it. On a
  // first pass the work ends there; on later passes the remaining inputs follow with the flag at
  // 0, and the caller's value is restored at the end.
  if (CInstInput* in = InputAt(selected)) in->R2L_InitSound(id, section, 0);
  if (section->m_bFirstPass) return;
  const int flag = section->m_nFlag;
  section->m_nFlag = 0;
  for (int i = 1; i < GetInputCount(); ++i) {
    if (i != selected) InputAt(i)->R2L_InitSound(id, section, 0);
  }
  section->m_nFlag = flag;
}

}  // namespace kn::data
