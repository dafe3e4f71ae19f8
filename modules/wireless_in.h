// Wireless inputs: the receiving end of a wireless link. Towards what its
// output feeds, the input behaves like an input connector whose links are
// its matched wireless outputs: each request is answered by asking input 0
// of the matched outputs, and several answers combine.
#pragma once

#include <memory>
#include <vector>

#include "core/bus.h"
#include "core/inst.h"
#include "modules/panel_root.h"
#include "platform/cstring.h"

class CInstWirelessOut;

// The requests answered by the first matched output alone:
// (RET, NAME, PARAMS, ARGS).
// clang-format off
#define KN_WIRELESS_FIRST_REQUESTS(X) \
  X(DWORD*, R2L_GetColor, (int id, int k), (id, k)) \
  X(CKNBitmap*, R2L_GetKNBitmap, (int id, int k), (id, k)) \
  X(Gdiplus::Pen*, R2L_GetPen, (int id, float zoom, int k), (id, zoom, k)) \
  X(CFloatBuffer*, R2L_GetGraph, (int id, int k), (id, k)) \
  X(CInstCustom*, R2L_GetInstCustom, (int id, int k), (id, k)) \
  X(CArea*, R2L_GetArea, (int id, int k), (id, k)) \
  X(Gdiplus::Font*, R2L_GetFont, (int id, float zoom, int k), (id, zoom, k)) \
  X(Gdiplus::Bitmap*, R2L_GetBitmap, (int id, int k), (id, k)) \
  X(kn::BitmapVector*, R2L_GetBitmapArray, (int id, int k), (id, k)) \
  X(kn::MemBufferVector*, R2L_GetMemArray, (int id, int k), (id, k)) \
  X(CMemBuffer*, R2L_GetMem, (int id, int k), (id, k)) \
  X(float*, R2L_GetColorMatrix, (int id, int k), (id, k)) \
  X(Gdiplus::StringFormat*, R2L_GetStringFormat, (int id, int k), (id, k)) \
  X(bool, R2L_GetVstCanDo, (int id, CString query, int k), (id, query, k)) \
  X(CArea*, R2L_BusGetArea, (CString bus, int id, int k), (bus, id, k)) \
  X(DWORD*, R2L_BusGetColor, (CString bus, int id, int k), (bus, id, k)) \
  X(CFloatBuffer*, R2L_BusGetGraph, (CString bus, int id, int k), (bus, id, k)) \
  X(Gdiplus::Pen*, R2L_BusGetPen, (CString bus, int id, float zoom, int k), (bus, id, zoom, k)) \
  X(float*, R2L_BusGetColorMatrix, (CString bus, int id, int k), (bus, id, k)) \
  X(void, R2L_BusGetNames, (int id, CStringArray* names, int k), (id, names, k)) \
  X(void, R2L_BusSetInOutType, (CString bus, int id, int kind, int k), (bus, id, kind, k)) \
  X(void, R2L_BusGetCompileInsts, (CString bus, int id, CObArray* list, int k), (bus, id, list, k)) \
  X(CArea*, R2L_GetViewArea, (int id, int k), (id, k))

// The requests passed to every matched output in order, with no result.
#define KN_WIRELESS_EVERY_REQUESTS(X) \
  X(void, R2L_SetCapture, (int id, CLink* path, int k), (id, path, k)) \
  X(void, R2L_ReleaseCapture, (int id, int k), (id, k)) \
  X(void, R2L_Invalidate, (int id, int k), (id, k)) \
  X(void, R2L_InvalidateRegion, (int id, Gdiplus::Region* region, int k), (id, region, k)) \
  X(void, R2L_PresetChange, (float value, CInstPresetBase* preset, int k), (value, preset, k))
// clang-format on

class CInstWirelessIn : public CInst {
 public:
  static constexpr short kType = 402;  // "Wireless Input"

  CInstWirelessIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstWirelessIn() override;

  bool AddOutput(CInstWirelessOut* output);
  void RemoveOutput(CInstWirelessOut* output);
  void ClearOutputs() { m_matchedOutputs.clear(); }
  bool MatchesKindAndName(int kind, const CString& name) const;
  int OutKind() const;
  const std::vector<CInstWirelessOut*>& MatchedOutputs() const { return m_matchedOutputs; }

#define KN_WIRELESS_IN_DECL(RET, NAME, PARAMS, ARGS) RET NAME PARAMS override;
  KN_WIRELESS_FIRST_REQUESTS(KN_WIRELESS_IN_DECL)
  KN_WIRELESS_EVERY_REQUESTS(KN_WIRELESS_IN_DECL)
#undef KN_WIRELESS_IN_DECL
  bool R2L_GetBoolean(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  float R2L_BusGetFloat(CString bus, int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  int R2L_BusGetInt(CString bus, int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString R2L_BusGetString(CString bus, int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  kn::FloatVector* R2L_BusGetFloatArray(CString bus, int id, int k) override;
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  kn::IntVector* R2L_BusGetIntArray(CString bus, int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  kn::StringVector* R2L_BusGetStringArray(CString bus, int id, int k) override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;

  // Stream passes: one output passes them on; two or more are summed into
  // the component's own 16-byte slot by SSE code written in stage 1.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  // Bus forms: one slot per channel name gathered from the outputs; each
  // channel compiled in a pass claims its own.
  void R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) override;
  int R2L_BusGetOffset(CString bus, int k) override;
  void R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) override;
  void R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) override;
  void R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer, int* position,
                      int k) override;
  void ReInit() override;

  // Connector kind, as for the output (modules/wireless_out.h).
  void OutLinksChanged(int k) override;
  void SetOutType(int k, int kind) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  bool IsOutTemplate(int k) override;
  bool IsOutStream(int k) override;
  bool IsOutStreamBool(int k) override;
  CInst* Clone(CInstContainer* target) override;

  // The symbol with its waves on the left, green while linked.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  // Whether the item is among the panel components that output 0 reaches
  // (reordering the items of a properties panel).
  bool HasLinkedItem(CInst* item);
  // Appends the area of each GUI object that output 0 reaches, in the order
  // they are reached (objects without an area are passed over).
  void GetLinkedItemAreas(std::vector<kn::PanelRect>& areas);
  // The smallest rectangle holding all those areas; all zero without one.
  kn::PanelRect GetLinkedItemsBounds();

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void Deactivate() override;
  void Activate() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  CString GetName() override { return "Wireless Input"; }
  CString GetHelpText() override;
  bool IsInBoundary(int) override { return true; }
  bool IsWirelessIn() override { return true; }

  // Result buffers of the array requests combined from two or more outputs.
  struct PassRecord {
    int allocPassId = -1;
    int initPassId = -1;  // shared by the sound and data initialisations
    int initVoice = 0;
    int ownOffset = 0;
    int compilePassIds[4] = {-1, -1, -1, -1};
    kn::FloatVector floats;
    kn::IntVector ints;
    kn::StringVector strings;
  };

  short m_nPosition = 0;
  std::vector<CInstWirelessOut*> m_matchedOutputs;  // not owned
  BYTE m_nTypeFlags = 0;

 private:
  // IsConcreteStream or IsConcreteStreamBool of the output connector.
  bool IsConcreteStreamEnd() const;
  // The first matched output's input passes the kind to what feeds it.
  void PassKindUpstream(int kind);
  // Sets the kind of output k and resolves a generic stream kind.
  void ApplyOutType(int k, int kind);
  void ResolveStreamAgain(CInstOutput* out);
  PassRecord& Pass();
  // Forgets the outputs that are no longer in the engine's registry.
  void DropOutputsGone();
  // Whether output 0's kind takes stream passes.
  bool TakesStreamPasses() const;
  // Asks input 0 of every matched output.
  template <typename F>
  void AskEvery(F f);
  // Combines the arrays answered by the outputs to Ask(input).
  template <typename Vec, typename Ask>
  Vec* CombineArrays(Vec PassRecord::*buffer, Ask ask);

  std::unique_ptr<PassRecord> m_pPassRecord;
  std::unique_ptr<CBusData> m_pBusRecord;
  int m_busCompilePassIds[4] = {-1, -1, -1, -1};
  bool m_bNoSlotReported = false;
};
