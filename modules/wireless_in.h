// Wireless inputs: the receiving end of a wireless link. Towards what its
// output feeds, the input behaves like an input connector whose links are
// its matched wireless outputs: each request is answered by asking input 0
// of the matched outputs, and several answers combine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bus.h"
#include "core/inst.h"
#include "modules/wireless_forwards.h"
#include "modules/panel_root.h"
#include "platform/cstring.h"

class CInstWirelessOut;


class CInstWirelessIn : public kn::WirelessInForwards<CInstWirelessIn> {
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

  // Where the requests are answered (modules/wireless_forwards.h): input 0
  // of the first matched output, of each matched output.
  CInstInput* FirstSource() const;
  std::size_t SourceCount() const { return m_matchedOutputs.size(); }
  CInstInput* SourceAt(std::size_t i) const;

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
    // The section layout that placed the sum's cell (core/section_layout.h).
    std::uint32_t ownLayout = 0;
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
