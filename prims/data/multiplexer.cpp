/*
 * Connects one data input to whichever output the index at input 0 picks. Value requests from the
 * right pass through DataFor, which yields the data input for the selected output and null for the
 * others, while draw, mouse, MIDI and voice events leave through SelectedOutput. Both read the
 * index through GetIndex, which clamps it and keeps it in m_nIndex. Link changes grow, trim and
 * retype the outputs around a spare that stays last. For stream kinds, R2L_AllocateOffsets has to
 * lay out the slots before R2L_Compile can copy the input's value into the selected one.
 */
#include "prims/data/multiplexer.h"

#include <algorithm>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/link_combine.h"
#include "core/poly_section.h"
#include "core/synth.h"
#include "core/walk_cut.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/file.h"
#include "platform/low_arena.h"
#include "modules/module_stream.h"
#include "prims/data/growing_connectors.h"

namespace kn::data {

// The pool holds pointers that this class owns, and a CObArray does not delete what its elements
// point to.
CInstMultiplexer::~CInstMultiplexer() { DeletePool<CInstOutput>(m_spareOutputs); }

CString CInstMultiplexer::GetHelpText() {
  return CString(
      "Connects the input to a selected output. To add another output, simply link to the bottom "
      "connector. You can add as many outputs as you like.");
}

// ---------------------------------------------------------------------------
// Index, outputs and kinds

int CInstMultiplexer::GetIndex(int id) {
  int v = InInt(0, id);
  // The last output is the spare, so the last one that can be chosen is count - 2. With 4 outputs
  // an index of 7 becomes 2.
  const int last = GetOutputCount() - 2;
  if (v >= last) v = last;
  // Has to follow the upper clamp: with the spare alone, last is -1 and v has just been set to it.
  if (v < 0) v = 0;
  // Value requests come through here too, so the symbol is repainted on a change and not on each
  // request.
  if (v != m_nIndex) {
    m_nIndex = v;
    RepaintWhenShown(this);
  }
  return v;
}

// Asking has a side effect: GetIndex reads the index input and updates m_nIndex even when k turns
// out not to be selected.
CInstInput* CInstMultiplexer::DataFor(int id, int k) {
  return kn::ConnIndex(k) == GetIndex(id) ? InputAt(1) : nullptr;
}

// Index 0 sits at 3 and index 126 at 255, the largest a byte holds. Without the min, index 127
// would give 257 and wrap round to 1, near the top of the symbol.
CInstOutput* CInstMultiplexer::MakeOutput(int index) {
  // Output offsets are one byte; outputs far down stay at the last row.
  return new CInstOutput(this, 6, static_cast<BYTE>(std::min(2 * index + 3, 255)));
}

bool CInstMultiplexer::UpdateOutputs(bool forced) {
  return GrowConnectors<CInstOutput>(m_outputs, m_spareOutputs, m_nKind, forced,
                                     [this](int index) { return MakeOutput(index); });
}

void CInstMultiplexer::TrimOutputs() { TrimConnectors<CInstOutput>(m_outputs, m_spareOutputs, 1); }

// The loop takes in the spare at the end as well, which is why InLinksChanged and LoadData set
// that one back to Template afterwards.
void CInstMultiplexer::ApplyKinds() {
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->SetType(m_nKind);
  if (CInstInput* in = InputAt(1)) in->SetType(m_nKind);
}

// Call it after TrimOutputs, since the count is 1 only once the unlinked outputs are gone. A link
// at the index input does not count: without data links the component forgets its kind and can
// take a new one.
void CInstMultiplexer::ResetWhenEmpty() {
  if (GetOutputCount() == 1 && !InLinked(1) && OutputAt(0)->GetLinkCount() == 0) {
    m_nKind = kKindTemplate;
    ApplyKinds();
  }
}

CInstOutput* CInstMultiplexer::GetOrAddOutput(int k) {
  // Output k must exist and must not be the spare, so k = 2 needs at least 4 outputs. The loop
  // gives up when UpdateOutputs reports no growth, or it would spin for ever at the connector
  // limit.
  while (k >= GetOutputCount() - 1) {
    if (!UpdateOutputs(true)) break;
  }
  return OutputAt(k);
}

void CInstMultiplexer::InLinksChanged(int k) {
  CInstInput* data = InputAt(1);
  const int d = data ? data->GetLinkedOutputType() : kKindNone;
  // Without an index link the old selection means nothing. DrawAt works it out again when it finds
  // kNoIndex.
  if (kn::ConnIndex(k) == 0 && !InLinked(0)) m_nIndex = kNoIndex;
  // The first real kind to arrive wins. Once m_nKind is no longer Template, a data link of another
  // kind does not change it here.
  if (m_nKind == kKindTemplate && d != kKindNone && d != kKindTemplate) {
    m_nKind = d;
    ApplyKinds();
  }
  UpdateOutputs(false);
  TrimOutputs();
  ResetWhenEmpty();
  // Comes last because ApplyKinds, called directly above or from ResetWhenEmpty, gives the spare
  // m_nKind too.
  OutputAt(GetOutputCount() - 1)->SetType(kKindTemplate);
}

void CInstMultiplexer::OutLinksChanged(int k) {
  UpdateOutputs(false);
  CInstOutput* out = OutputAt(k);
  // A missing output counts as Template, which leaves m_nKind as it is.
  const int d = out ? out->L2R_GetInOutType(NewEventId(), 0) : kKindTemplate;
  if (m_nKind == kKindTemplate && d != kKindNone && d != kKindTemplate) m_nKind = d;
  // Runs after the kind may have changed, because UpdateOutputs above grew the outputs with the
  // old one.
  ApplyKinds();
  TrimOutputs();
  ResetWhenEmpty();
}

void CInstMultiplexer::R2L_SetInOutType(int id, int kind, int) {
  // The kind is handed on through the data input under the same id, so a call that finds its way
  // back here ends instead of going round again.
  if (id == m_pLastEventId) return;
  m_pLastEventId = id;
  // Stops before the spare, which stays free to take any link.
  for (int i = 0; i < GetOutputCount() - 1; ++i) OutputAt(i)->SetType(kind);
  if (CInstInput* in = InputAt(1)) {
    in->SetType(kind);
    in->R2L_SetInOutType(id, kind, 0);
  }
  m_nKind = kind;
}

// ---------------------------------------------------------------------------
// Stored data and the symbol

void CInstMultiplexer::SaveData(CArchive& ar) {
  // The spare is left out of the count. With 4 outputs 3 is stored, and LoadData adds 3 to the
  // outputs already there, so a component that starts with one has 4 again.
  ar << static_cast<LONG>(GetOutputCount() - 1) << static_cast<LONG>(m_nKind);
}

void CInstMultiplexer::LoadData(CArchive& ar, short /*version*/) {
  LONG count = 0, kind = 0;
  ar >> count >> kind;
  // A link names an output by one byte: more outputs than that cannot be.
  if (count > kMaxConnectors - 1) {
    AbandonSchematicLoad(FormatString("CInstMultiplexer::LoadData> count=%d is more than the %d outputs a "
                                      "link can address; the design is damaged",
                                      static_cast<int>(count), kMaxConnectors - 1));
  }
  // A stored kind outside 0 to kKindLast falls back to Template, so that m_nKind stays within the
  // known kinds.
  m_nKind = kind >= 0 && kind <= kKindLast ? static_cast<int>(kind) : kKindTemplate;
  // A zero or negative count adds nothing.
  for (LONG i = 0; i < count; ++i) {
    CInstOutput* out = MakeOutput(GetOutputCount());
    out->SetType(m_nKind != kKindNone ? m_nKind : kKindTemplate);
    // The index is taken before Add, while the count still equals the position the new output is
    // about to get.
    SetConnectorIndex(out, GetOutputCount());
    m_outputs.Add(out);
  }
  ApplyKinds();
  OutputAt(GetOutputCount() - 1)->SetType(kKindTemplate);
}

// The data input's colour goes first, then that of the first output for which GlyphArgb succeeds.
// The constant is named again at the end so that the result does not depend on what failed calls
// left in colour.
DWORD CInstMultiplexer::GetLineColour() {
  DWORD colour = kSelectionLineColour;
  if (GlyphArgb(InputAt(1), &colour)) return colour;
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (GlyphArgb(OutputAt(i), &colour)) return colour;
  }
  return kSelectionLineColour;
}

void CInstMultiplexer::GetRect(int* x, int* y, int* w, int* h, float zoom) { SelectorRect(this, x, y, w, h, zoom); }

void CInstMultiplexer::DrawAt(Gdiplus::Graphics* g, float x, float y, float s) {
  if (g == nullptr || s == 0.0f) return;
  // The selected row below is computed from m_nIndex, so a forgotten selection has to be resolved
  // before drawing.
  if (m_nIndex == kNoIndex) GetIndex(NewEventId());
  // The row 2 * m_nIndex + 3 repeats the offset that MakeOutput gives: index 2 lies 7 units down.
  // Change the two together.
  DrawSelectorBody(g, this, x, y, s, 2 * GetOutputCount() + 3, y + 5.0f * s, (m_y + 2.0f * m_nIndex + 3.0f) * s,
                   GetLineColour());
}

void CInstMultiplexer::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  if (g == nullptr) return;
  DrawAt(g, m_x * zoom, m_y * zoom, zoom);
  DrawSelectorLabel(g, this, zoom);
}

// ---------------------------------------------------------------------------
// Triggers

void CInstMultiplexer::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  // Has to be read before GetIndex, which overwrites m_nIndex. Otherwise the comparison below
  // would always find the index unchanged.
  const int before = m_nIndex;
  const int v = GetIndex(id);
  // An index trigger that leaves the selection where it was is dropped. Triggers from the data
  // input go on regardless.
  if (index == 0 && v == before) return;
  // Leaves through the output just selected; the one selected before gets no trigger from here.
  Send(id, v);
  if (index != 0) return;
  CSynth* synth = GetSynth();
  // m_bAllocated is set once R2L_AllocateOffsets has laid out slots. Before that there is no
  // stream layout to renew.
  if (synth && m_bAllocated && !synth->m_bNoRecompile && IsRoutedStreamKind(m_nKind)) {
    // Goes over all outputs, since one loses the data when another gains it.
    for (int i = 0; i < GetOutputCount(); ++i) {
      CInstOutput* out = OutputAt(i);
      out->L2R_OffsetChange(static_cast<int>(kn::Addr32(this)), 0);
      // Held for one turn of the loop: it covers the relink but not the offset change before it,
      // and is released between outputs.
      kn::AudioLock lock;
      // A fresh id for each output matters where two outputs lead to the same component: one that
      // remembers its relink id, as L2R_ReLink does here, would ignore a second call with the same
      // id.
      out->L2R_ReLink(NewEventId(), 0);
    }
  }
  RepaintWhenShown(this);
}

// ---------------------------------------------------------------------------
// Requests at the selected output

#define KN_AT_SELECTED(RET, CALL)   \
  CInstInput* in = DataFor(id, k);  \
  return in ? in->CALL : kn::Neutral<RET>()

// KN_AT_SELECTED declares a local and returns, so it has to be the whole body of a method whose
// parameters are named id and k. With index 1 selected, a request at output 0 answers
// kn::Neutral<float>() and does not reach the data input.
float CInstMultiplexer::R2L_GetFloat(int id, int k) { KN_AT_SELECTED(float, R2L_GetFloat(id, 0)); }
int CInstMultiplexer::R2L_GetInt(int id, int k) { KN_AT_SELECTED(int, R2L_GetInt(id, 0)); }
bool CInstMultiplexer::R2L_GetBoolean(int id, int k) { KN_AT_SELECTED(bool, R2L_GetBoolean(id, 0)); }
CString CInstMultiplexer::R2L_GetString(int id, int k, CInstReference* ref) {
  KN_AT_SELECTED(CString, R2L_GetString(id, 0, ref));
}
CArea* CInstMultiplexer::R2L_GetArea(int id, int k) { KN_AT_SELECTED(CArea*, R2L_GetArea(id, 0)); }
DWORD* CInstMultiplexer::R2L_GetColor(int id, int k) { KN_AT_SELECTED(DWORD*, R2L_GetColor(id, 0)); }
Gdiplus::Pen* CInstMultiplexer::R2L_GetPen(int id, float zoom, int k) {
  KN_AT_SELECTED(Gdiplus::Pen*, R2L_GetPen(id, zoom, 0));
}
CFloatBuffer* CInstMultiplexer::R2L_GetPointArray(int id, int k) {
  KN_AT_SELECTED(CFloatBuffer*, R2L_GetPointArray(id, 0));
}
Gdiplus::Font* CInstMultiplexer::R2L_GetFont(int id, float zoom, int k) {
  KN_AT_SELECTED(Gdiplus::Font*, R2L_GetFont(id, zoom, 0));
}
CKNBitmap* CInstMultiplexer::R2L_GetKNBitmap(int id, int k) {
  KN_AT_SELECTED(CKNBitmap*, R2L_GetKNBitmap(id, 0));
}
Gdiplus::StringFormat* CInstMultiplexer::R2L_GetStringFormat(int id, int k) {
  KN_AT_SELECTED(Gdiplus::StringFormat*, R2L_GetStringFormat(id, 0));
}
CFloatBuffer* CInstMultiplexer::R2L_GetGraph(int id, int k) { KN_AT_SELECTED(CFloatBuffer*, R2L_GetGraph(id, 0)); }
kn::BitmapVector* CInstMultiplexer::R2L_GetBitmapArray(int id, int k) {
  KN_AT_SELECTED(kn::BitmapVector*, R2L_GetBitmapArray(id, 0));
}
Gdiplus::Bitmap* CInstMultiplexer::R2L_GetBitmap(int id, int k) {
  KN_AT_SELECTED(Gdiplus::Bitmap*, R2L_GetBitmap(id, 0));
}
kn::StringVector* CInstMultiplexer::R2L_GetStringArray(int id, int k) {
  KN_AT_SELECTED(kn::StringVector*, R2L_GetStringArray(id, 0));
}
kn::IntVector* CInstMultiplexer::R2L_GetIntArray(int id, int k) {
  KN_AT_SELECTED(kn::IntVector*, R2L_GetIntArray(id, 0));
}
CMemBuffer* CInstMultiplexer::R2L_GetMem(int id, int k) { KN_AT_SELECTED(CMemBuffer*, R2L_GetMem(id, 0)); }
kn::MemBufferVector* CInstMultiplexer::R2L_GetMemArray(int id, int k) {
  KN_AT_SELECTED(kn::MemBufferVector*, R2L_GetMemArray(id, 0));
}
kn::FloatVector* CInstMultiplexer::R2L_GetFloatArray(int id, int k) {
  KN_AT_SELECTED(kn::FloatVector*, R2L_GetFloatArray(id, 0));
}
float* CInstMultiplexer::R2L_GetColorMatrix(int id, int k) { KN_AT_SELECTED(float*, R2L_GetColorMatrix(id, 0)); }
// The view road's requests are noted once they are handed on (another
// output answers its default without asking).
CArea* CInstMultiplexer::R2L_GetViewArea(int id, int k) {
  CInstInput* in = DataFor(id, k);
  if (in == nullptr) return nullptr;
  KN_WALK_ONCE_SAID(kn::walks::kViewArea, nullptr, id);
  return in->R2L_GetViewArea(id, 0);
}
// When the answer is false because of the selection or a cut walk, x, y, w and h have not been
// written.
bool CInstMultiplexer::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) {
  CInstInput* in = DataFor(id, k);
  if (in == nullptr) return false;
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id);
  return in->R2L_GetWndArea(id, x, y, w, h, 0);
}
// The bus requests follow the same selection as the plain ones: the index picks an output with all
// its buses, and the bus name is passed on unchanged.
float CInstMultiplexer::R2L_BusGetFloat(CString bus, int id, int k) {
  KN_AT_SELECTED(float, R2L_BusGetFloat(bus, id, 0));
}
int CInstMultiplexer::R2L_BusGetInt(CString bus, int id, int k) { KN_AT_SELECTED(int, R2L_BusGetInt(bus, id, 0)); }
CString CInstMultiplexer::R2L_BusGetString(CString bus, int id, int k) {
  KN_AT_SELECTED(CString, R2L_BusGetString(bus, id, 0));
}
CArea* CInstMultiplexer::R2L_BusGetArea(CString bus, int id, int k) {
  KN_AT_SELECTED(CArea*, R2L_BusGetArea(bus, id, 0));
}
DWORD* CInstMultiplexer::R2L_BusGetColor(CString bus, int id, int k) {
  KN_AT_SELECTED(DWORD*, R2L_BusGetColor(bus, id, 0));
}
Gdiplus::Pen* CInstMultiplexer::R2L_BusGetPen(CString bus, int id, float zoom, int k) {
  KN_AT_SELECTED(Gdiplus::Pen*, R2L_BusGetPen(bus, id, zoom, 0));
}
kn::FloatVector* CInstMultiplexer::R2L_BusGetFloatArray(CString bus, int id, int k) {
  KN_AT_SELECTED(kn::FloatVector*, R2L_BusGetFloatArray(bus, id, 0));
}
kn::IntVector* CInstMultiplexer::R2L_BusGetIntArray(CString bus, int id, int k) {
  KN_AT_SELECTED(kn::IntVector*, R2L_BusGetIntArray(bus, id, 0));
}
kn::StringVector* CInstMultiplexer::R2L_BusGetStringArray(CString bus, int id, int k) {
  KN_AT_SELECTED(kn::StringVector*, R2L_BusGetStringArray(bus, id, 0));
}
float* CInstMultiplexer::R2L_BusGetColorMatrix(CString bus, int id, int k) {
  KN_AT_SELECTED(float*, R2L_BusGetColorMatrix(bus, id, 0));
}

#undef KN_AT_SELECTED

void CInstMultiplexer::R2L_BusSetInOutType(CString bus, int id, int kind, int k) {
  // m_nKind stays as it is, because the kind given here belongs to the named bus.
  if (CInstInput* in = DataFor(id, k)) in->R2L_BusSetInOutType(bus, id, kind, 0);
}

void CInstMultiplexer::R2L_SetCapture(int id, CLink* path, int k) {
  CInstInput* in = DataFor(id, k);
  if (in == nullptr) return;
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  in->R2L_SetCapture(id, path, 0);
}

void CInstMultiplexer::R2L_Invalidate(int id, int k) {
  CInstInput* in = DataFor(id, k);
  if (in == nullptr) return;
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  in->R2L_Invalidate(id, 0);
}

void CInstMultiplexer::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) {
  CInstInput* in = DataFor(id, k);
  if (in == nullptr) return;
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  in->R2L_InvalidateRegion(id, region, 0);
}

void CInstMultiplexer::R2L_PresetChange(float value, CInstPresetBase* preset, int k) {
  // The call brings no id, so a new one is made for reading the index.
  if (CInstInput* in = DataFor(NewEventId(), k)) in->R2L_PresetChange(value, preset, 0);
}

// ---------------------------------------------------------------------------
// Requests passed to the data input whichever output asks

void CInstMultiplexer::R2L_ReleaseCapture(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  // Not filtered by the selection: the index may have moved since R2L_SetCapture went through, and
  // a filter could then leave the capture held.
  if (CInstInput* in = InputAt(1)) in->R2L_ReleaseCapture(id, 0);
}

void CInstMultiplexer::R2L_BusGetNames(int id, CStringArray* names, int) {
  if (CInstInput* in = InputAt(1)) in->R2L_BusGetNames(id, names, 0);
}

void CInstMultiplexer::R2L_BusAllocateOffsets(CString bus, int id, int* offset, int) {
  // Buses get no slots of their own here. R2L_BusGetOffset answers the input's offset at any
  // output, so R2L_BusCompile has no copy to emit.
  if (CInstInput* in = InputAt(1)) in->R2L_BusAllocateOffsets(bus, id, offset, 0);
}

void CInstMultiplexer::R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                                      int* position, int) {
  if (CInstInput* in = InputAt(1)) in->R2L_BusCompile(bus, id, code, stage, buffer, position, 0);
}

int CInstMultiplexer::R2L_BusGetOffset(CString bus, int) {
  CInstInput* in = InputAt(1);
  return in ? in->R2L_BusGetOffset(bus, 0) : 0;
}

void CInstMultiplexer::R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int) {
  if (CInstInput* in = InputAt(1)) in->R2L_BusInitData(bus, id, process, voice, 0);
}

void CInstMultiplexer::R2L_BusInitSound(CString bus, int id, CPolySection* section, int) {
  if (CInstInput* in = InputAt(1)) in->R2L_BusInitSound(bus, id, section, 0);
}

// ---------------------------------------------------------------------------
// Events out of the selected output

void CInstMultiplexer::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                CInstReference* ref, const Gdiplus::RectF* clip) {
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  // The index is read again for each event, so the first draw after a change already goes to the
  // new output.
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_Draw(id, g, x, y, zoom, 0, ref, clip);
}

void CInstMultiplexer::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_MouseEvent(id, msg, 0);
}

bool CInstMultiplexer::L2R_MouseQuery(int query, int id, float x, float y, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, id);
  CInstOutput* out = SelectedOutput(id);
  // A missing output and a cut walk both answer false.
  return out && out->L2R_MouseQuery(query, id, x, y, 0);
}

void CInstMultiplexer::L2R_MidiEvent(int id, MidiMessage* msg, int) {
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_MidiEvent(id, msg, 0);
}

void CInstMultiplexer::L2R_GetGuiInsts(int id, CObArray* list, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPanelWalk, void(), id);
  // Lists only what hangs on the output selected now, so a list gathered earlier no longer fits
  // once the index moves.
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_GetGuiInsts(id, list, 0);
}

void CInstMultiplexer::L2R_GetWirelessOuts(int id, CObArray* list, int) {
  KN_WALK_ONCE_SAID(kn::walks::kWirelessWalk, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_GetWirelessOuts(id, list, 0);
}

void CInstMultiplexer::L2R_ViewAreaChanged(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kViewAreaChange, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_ViewAreaChanged(id, 0);
}

void CInstMultiplexer::L2R_BusTriggerId(CString bus, int id, int) {
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_BusTriggerId(bus, id, 0);
}

void CInstMultiplexer::L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  // Asks the selected output alone, while R2L_BusGetCompileInsts goes through all of them.
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_BusGetCompileInsts(bus, id, list, 0);
}

void CInstMultiplexer::L2R_VoiceNew(int id, int voiceId, int note, int velocity, int layer, CInst* source,
                                    int) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  // The output is chosen for each event and not for each voice: nothing here remembers which one a
  // voice started on.
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_VoiceNew(id, voiceId, note, velocity, layer, source, 0);
}

void CInstMultiplexer::L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int layer, int) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_VoiceAttack(id, voiceId, note, velocity, layer, 0);
}

void CInstMultiplexer::L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int layer, int) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_VoiceUpdate(id, voiceId, note, velocity, layer, 0);
}

void CInstMultiplexer::L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int layer, int) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_VoiceRelease(id, voiceId, note, velocity, layer, 0);
}

void CInstMultiplexer::L2R_ReLink(int id, int) {
  if (id == m_nRelinkPassId) return;
  // Stored before the call goes on, so that a relink coming back through a loop finds its own id
  // and stops.
  m_nRelinkPassId = id;
  if (CInstOutput* out = SelectedOutput(id)) out->L2R_ReLink(id, 0);
}

bool CInstMultiplexer::L2R_AmIRunning(int id, int) {
  // A repeated question answers false, so a loop cannot report itself as running.
  if (id == m_nRunningPassId) return false;
  m_nRunningPassId = id;
  // Asks the unselected outputs as well, and stops at the first that says yes.
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (OutputAt(i)->L2R_AmIRunning(id, 0)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Stream passes

void CInstMultiplexer::R2L_AllocateOffsets(int id, int* offset, int) {
  // Several outputs can ask in one pass. The first request lays out the slots for all; a second
  // would move them and use up more space.
  if (!IsRoutedStreamKind(m_nKind) || offset == nullptr || id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.clear();
  for (int i = 0; i < GetOutputCount(); ++i) {
    // One 16-byte slot, the width of an SSE register, for each output including the spare. With
    // *offset at 32 and 3 outputs the slots are 32, 48 and 64, and the data input goes on from 80.
    m_outOffsets.push_back(*offset);
    *offset += 16;
  }
  if (CInstInput* in = InputAt(1)) in->R2L_AllocateOffsets(id, offset, 0);
  m_bAllocated = 1;
}

int CInstMultiplexer::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // The slots date from the last allocation pass, so an output added since then has none yet and
  // answers 0.
  return index >= 0 && static_cast<std::size_t>(index) < m_outOffsets.size() ? m_outOffsets[index] : 0;
}

void CInstMultiplexer::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) {
  // The stage indexes the four entries of m_compilePassIds, so it has to lie in 0 to 3.
  if (!IsRoutedStreamKind(m_nKind) || stage < 0 || stage > 3 || buffer == nullptr || position == nullptr) {
    return;
  }
  const int index = kn::ConnIndex(k);
  // The selection is tested before the pass id is stored, so an unselected output that asks first
  // does not use up the pass. Each stage keeps its own id, because the same id may come with
  // several stages.
  if (index != GetIndex(id) || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  CInstInput* in = InputAt(1);
  if (in == nullptr) return;
  // The input's code has to be emitted before the copy, so that its value is ready when the load
  // below runs.
  in->R2L_Compile(id, code, stage, buffer, position, 0);
  // A slot that was never laid out is not written.
  if (index < 0 || static_cast<std::size_t>(index) >= m_outOffsets.size()) return;
  // Copies through a register: with the input at offset 80 and output 1 at 48, this loads from 80
  // and stores to 48.
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Load, in->R2L_GetOffset(0));
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Store, m_outOffsets[index]);
}

void CInstMultiplexer::R2L_InitSound(int id, CPolySection* section, int k) {
  CInstInput* in = InputAt(1);
  if (!IsRoutedStreamKind(m_nKind) || section == nullptr || in == nullptr) return;
  const bool selected = kn::ConnIndex(k) == GetIndex(id);
  // The first pass initialises the input for the selected output with the flag as it came. The
  // later pass does so for the others, with the flag set to 0.
  if (section->m_bFirstPass) {
    if (selected) in->R2L_InitSound(id, section, 0);
    return;
  }
  if (selected) return;
  const int flag = section->m_nFlag;
  section->m_nFlag = 0;
  in->R2L_InitSound(id, section, 0);
  // The section belongs to the caller, who goes on using it, so the flag is put back.
  section->m_nFlag = flag;
}

void CInstMultiplexer::R2L_InitData(int id, CSoundProcess* process, int voice, int) {
  if (!IsRoutedStreamKind(m_nKind)) return;
  // Called for its effect: it brings m_nIndex up to date even when the pass has been seen and the
  // method returns below.
  GetIndex(id);
  // The voice is part of the key, since one id may come with several voices. Just the latest pair
  // is remembered.
  if (id == m_nInitPassId && voice == m_nInitVoice) return;
  m_nInitPassId = id;
  m_nInitVoice = voice;
  if (CInstInput* in = InputAt(1)) in->R2L_InitData(id, process, voice, 0);
}

void CInstMultiplexer::R2L_GetCompileInsts(int id, CObArray* list, int) {
  if (!IsRoutedStreamKind(m_nKind) || id == m_nCollectPassId) return;
  // One id serves both directions of the collection. The walk leaves to the left and to the right,
  // and when a neighbour sends it back through either method it ends.
  m_nCollectPassId = id;
  if (CInstInput* in = InputAt(1)) in->R2L_GetCompileInsts(id, list, 0);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
}

void CInstMultiplexer::L2R_GetCompileInsts(int id, CObArray* list, int) {
  if (!IsRoutedStreamKind(m_nKind) || id == m_nCollectPassId) return;
  m_nCollectPassId = id;
  // Same walk as R2L_GetCompileInsts but with the outputs first, so the order in the list depends
  // on the side the request came from.
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
  if (CInstInput* in = InputAt(1)) in->R2L_GetCompileInsts(id, list, 0);
}

void CInstMultiplexer::R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  // Shares m_nCollectPassId with the plain collection, so a bus walk and a plain walk under one id
  // do not both run.
  if (id == m_nCollectPassId) return;
  m_nCollectPassId = id;
  if (CInstInput* in = InputAt(1)) in->R2L_BusGetCompileInsts(bus, id, list, 0);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_BusGetCompileInsts(bus, id, list, 0);
}

}  // namespace kn::data
