// The Multiplexer (149): the mirror of the selector. One data input and a
// growing list of outputs ending in a Template spare; the Int "Index" input
// chooses one output. Values asked at the selected output are the data
// input's, every other output answers the default of its kind; events from
// the data input leave through the selected output only; for stream kinds
// the data input's value is copied into the selected output's slot.
//
// The index is clamped into the outputs: an unlinked or negative Index (a
// NaN converts to 0) selects output 0, a too large one the last linked
// output; an output beyond the slots laid out answers offset 0 and compiles
// no copy.
//
// A walk of the view road or a voice event that comes back to the
// multiplexer before it has returned (the selected output linked back into
// the data input) ends there with the walk's neutral answer, said once
// (core/walk_cut.h).
//
// Fields: written and read on the thread that delivers the component's
// requests and events (the user-interface thread; the MIDI thread for MIDI
// and voice events), unguarded (event_rate.h). The stream passes run on the
// user-interface thread under the audio lock that the compile holds.
#pragma once

#include <vector>

#include "core/conn_kinds.h"
#include "prims/data/selector.h"

namespace kn::data {

class CInstMultiplexer final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  ~CInstMultiplexer() override;

  CString GetName() override { return CString("Multiplexer"); }
  CString GetHelpText() override;

  // The selected output for this id, clamped, stored, the symbol repainted
  // when it changed.
  int GetIndex(int id);
  // Grows the outputs (see growing_connectors.h); answers whether they grew.
  bool UpdateOutputs(bool forced);
  // Trims unlinked outputs from the bottom, keeping output 0.
  void TrimOutputs();
  // Every output and input 1 take m_nKind.
  void ApplyKinds();
  DWORD GetLineColour();

  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InLinksChanged(int k) override;
  void OutLinksChanged(int k) override;
  CInstOutput* GetOrAddOutput(int k) override;
  void L2R_TriggerId(int id, int k) override;

  // Value requests: input 1's answer at the selected output.
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CArea* R2L_GetArea(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  CFloatBuffer* R2L_GetPointArray(int id, int k) override;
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
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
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
  void R2L_BusSetInOutType(CString bus, int id, int kind, int k) override;
  // Passed to input 1 only when asked at the selected output.
  void R2L_SetCapture(int id, CLink* path, int k) override;
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  void R2L_PresetChange(float value, CInstPresetBase* preset, int k) override;
  // Passed to input 1 whichever output asks.
  void R2L_ReleaseCapture(int id, int k) override;
  void R2L_BusGetNames(int id, CStringArray* names, int k) override;
  void R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) override;
  void R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer, int* position,
                      int k) override;
  int R2L_BusGetOffset(CString bus, int k) override;
  void R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) override;
  void R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) override;
  // Events sent out of the selected output.
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref,
                const Gdiplus::RectF* clip) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  void L2R_GetGuiInsts(int id, CObArray* list, int k) override;
  void L2R_GetWirelessOuts(int id, CObArray* list, int k) override;
  void L2R_ViewAreaChanged(int id, int k) override;
  void L2R_BusTriggerId(CString bus, int id, int k) override;
  void L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;
  void L2R_VoiceNew(int id, int voiceId, int note, int velocity, int layer, CInst* source,
                    int k) override;
  void L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int layer, int k) override;
  void L2R_ReLink(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;
  // Stream passes (stream kinds only, except the offsets).
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  void R2L_GetCompileInsts(int id, CObArray* list, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;

  int m_nKind = kKindTemplate;
  int m_nAllocPassId = -1;
  int m_nInitPassId = -1;
  int m_nInitVoice = 0;
  int m_compilePassIds[4] = {-1, -1, -1, -1};
  int m_nCollectPassId = -1;
  int m_nIndex = kNoIndex;
  int m_nRelinkPassId = -1;
  std::vector<int> m_outOffsets;
  BYTE m_bAllocated = 0;
  int m_nRunningPassId = -1;
  CObArray m_spareOutputs;  // CInstOutput*, owned

 private:
  // Input 1 when output k is the selected one for this id, else null.
  CInstInput* DataFor(int id, int k);
  // The output selected for this id.
  CInstOutput* SelectedOutput(int id) { return OutputAt(GetIndex(id)); }
  CInstOutput* MakeOutput(int index);
  void ResetWhenEmpty();
};

}  // namespace kn::data
