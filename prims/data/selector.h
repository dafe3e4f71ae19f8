// The Selector (137) and the part it shares with the Smooth Selector (444):
// an Int "Index" input, a growing list of data inputs ending in a Template
// spare, and one output that answers for the selected input. Both start as
// Template and take the kind of the first concrete connector linked to them.
//
// The selector routes one input to its output: value requests go to the
// selected input, events from the selected input leave through the output,
// events from the others are dropped; for stream kinds it compiles only the
// selected input and copies its 16-byte value into a slot of its own, and an
// index change recompiles the section (relink under the audio lock).
//
// The index is clamped into the data inputs: an unlinked or negative Index
// (a NaN converts to 0) selects the first data input, a too large one the
// last linked one, so a request never reads past the inputs.
//
// A walk of the view road or a voice event that comes back to the selector
// before it has returned (its output linked back into the selected input)
// ends there with the walk's neutral answer, said once (core/walk_cut.h).
//
// Fields: written and read on the thread that delivers the component's
// requests and events (the user-interface thread; the MIDI thread for MIDI
// and voice events, which read and may store m_nIndex), unguarded as the
// data-flow primitives are (event_rate.h). The stream passes run on the
// user-interface thread under the audio lock that the compile holds.
#pragma once

#include <functional>

#include "core/conn_kinds.h"
#include "platform/types.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// The index sentinel before any index has been computed.
inline constexpr int kNoIndex = -2;

// The stream kinds of the selector and the multiplexer: Poly, Mono,
// PolyBoolean, Mono4, MonoBoolean, Stream and StreamBoolean.
bool IsRoutedStreamKind(int kind);

// The selection line's colour when no connector glyph gives one.
inline constexpr DWORD kSelectionLineColour = 0xC8404040;

// The symbol of the selectors and the multiplexer: the shadowed body 6
// units wide and `bodyUnits` high at pixel (x, y), the selection line from
// fromY on the left edge to toY on the right edge, the connectors and the
// symbol's text; the label above the body; the rectangle, two units a
// connector row.
void DrawSelectorBody(Gdiplus::Graphics* g, CInst* inst, float x, float y, float s, int bodyUnits,
                      float fromY, float toY, DWORD lineColour);
void DrawSelectorLabel(Gdiplus::Graphics* g, CInst* inst, float zoom);
void SelectorRect(CInst* inst, int* x, int* y, int* w, int* h, float zoom);
// Asks the engine to repaint the component when the window shows its
// module (the routers' symbols show the selection).
void RepaintWhenShown(CInst* inst);

// The ARGB colour of a connector's glyph; false when it has none.
template <class Conn>
bool GlyphArgb(Conn* c, DWORD* argb) {
  int a = 0, r = 0, g = 0, b = 0;
  if (c == nullptr || !c->GetColour(&a, &r, &g, &b)) return false;
  *argb = static_cast<DWORD>((a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
  return true;
}

class CInstSelectBase : public CInstDataFlow {
 public:
  CInstSelectBase(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstSelectBase() override;

  CString GetName() override { return CString("Selector"); }
  CString GetHelpText() override;

  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void OutLinksChanged(int k) override;

  // Value requests: the same request on the selected input.
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CArea* R2L_GetArea(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  CFloatBuffer* R2L_GetPointArray(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  Gdiplus::Font* R2L_GetFont(int id, float zoom, int k) override;
  CKNBitmap* R2L_GetKNBitmap(int id, int k) override;
  Gdiplus::StringFormat* R2L_GetStringFormat(int id, int k) override;
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  kn::BitmapVector* R2L_GetBitmapArray(int id, int k) override;
  Gdiplus::Bitmap* R2L_GetBitmap(int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  CMemBuffer* R2L_GetMem(int id, int k) override;
  kn::MemBufferVector* R2L_GetMemArray(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  float* R2L_GetColorMatrix(int id, int k) override;
  CArea* R2L_GetViewArea(int id, int k) override;
  // Bus value requests: the same bus request on the selected input.
  float R2L_BusGetFloat(CString bus, int id, int k) override;
  int R2L_BusGetInt(CString bus, int id, int k) override;
  CString R2L_BusGetString(CString bus, int id, int k) override;
  CArea* R2L_BusGetArea(CString bus, int id, int k) override;
  DWORD* R2L_BusGetColor(CString bus, int id, int k) override;
  Gdiplus::Pen* R2L_BusGetPen(CString bus, int id, float zoom, int k) override;
  kn::FloatVector* R2L_BusGetFloatArray(CString bus, int id, int k) override;
  kn::IntVector* R2L_BusGetIntArray(CString bus, int id, int k) override;
  kn::StringVector* R2L_BusGetStringArray(CString bus, int id, int k) override;
  float* R2L_BusGetColorMatrix(CString bus, int id, int k) override;
  // Capture, window area and preset changes: the selected input.
  void R2L_SetCapture(int id, CLink* path, int k) override;
  void R2L_ReleaseCapture(int id, int k) override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
  void R2L_PresetChange(float value, CInstPresetBase* preset, int k) override;
  // Bus passes: compile and offset at the selected input, the others at
  // every data input (the spare included).
  void R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer, int* position,
                      int k) override;
  int R2L_BusGetOffset(CString bus, int k) override;
  void R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) override;
  void R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) override;
  void R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) override;
  void R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;
  void L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;
  // Events that leave only when they came from the selected input.
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref,
                const Gdiplus::RectF* clip) override;
  // Stream passes shared by both selectors (stream kinds only).
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int) override { return m_nDataOffset; }
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;

  // Every data input (1 .. N-1) and the output take the adopted kinds.
  void ApplyKinds();
  // The colour of the selection line on the symbol.
  DWORD GetLineColour();
  // Trims unlinked inputs from the bottom, keeping the Index input and one
  // data input; the last input becomes the Template spare.
  void TrimInputs();
  // The selected index for the request or event with this id.
  virtual int SelectIndex(int id) = 0;
  // Whether the kind takes part in the stream passes.
  virtual bool IsStreamKindHere(int kind) const { return IsRoutedStreamKind(kind); }

  BYTE m_bAllocated = 0;
  int m_nRelinkPassId = -1;
  int m_nOutKind = kKindTemplate;
  int m_nInKind = kKindTemplate;
  int m_nAllocPassId = -1;
  int m_nInitPassId = -1;
  int m_nInitVoice = 0;
  int m_compilePassIds[4] = {-1, -1, -1, -1};
  int m_nCollectPassId = -1;
  int m_nIndex = kNoIndex;
  int m_nDataOffset = 0;
  int m_nRunningPassId = -1;
  CObArray m_spareInputs;  // CInstInput*, owned; the front one sat lowest

 protected:
  // Index clamped into the data inputs: at most N-3, then at least 0.
  int ClampIndex(int v) const;
  // The input that index s designates (s + 1), or null outside 0 .. N-2.
  CInstInput* InputOfIndex(int s) const;
  CInstInput* Selected(int id) { return InputOfIndex(SelectIndex(id)); }
  // True when the event arrived on the selected input.
  bool FromSelected(int id, int k) { return kn::ConnIndex(k) == SelectIndex(id) + 1; }
  // A new data input at position `index`, of kind Template.
  CInstInput* MakeInput(int index);
  // Grows the inputs (GrowConnectors); answers whether they grew.
  bool UpdateInputs(bool forced);
  // The kind of the output that feeds input k's first link (0 when
  // unlinked, Template when there is no input k).
  int LinkedKindOf(int k);
  // A Template selector takes a concrete kind; answers whether it did.
  bool AdoptKind(int kind);
  // Back to Template when nothing is linked any more.
  void ResetWhenEmpty();
  // The 14 bytes that copy the selected source's four lanes into the slot.
  void EmitCopy(CString* buffer, int* position, int source) const;
  void PassToDataInputs(bool withSpare, const std::function<void(CInstInput*)>& fn);
};

// The Selector (137).
class CInstNSelIn final : public CInstSelectBase {
 public:
  using CInstSelectBase::CInstSelectBase;

  // The selected index for this id, clamped, stored, the symbol repainted
  // when it changed.
  int GetIndex(int id);
  int SelectIndex(int id) override { return GetIndex(id); }
  // Grows the inputs (see growing_connectors.h).
  bool Grow(bool forced) { return UpdateInputs(forced); }

  void InLinksChanged(int k) override;
  CInstInput* GetOrAddInput(int k) override;
  void L2R_TriggerId(int id, int k) override;

  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  void L2R_BusTriggerId(CString bus, int id, int k) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int layer, CInst* source,
                    int k) override;
  void L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_ReLink(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;
  void R2L_BusGetNames(int id, CStringArray* names, int k) override;
  void R2L_BusSetInOutType(CString bus, int id, int kind, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_GetCompileInsts(int id, CObArray* list, int k) override;

  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
};

}  // namespace kn::data
