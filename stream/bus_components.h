// "Bus Create" (CInstBusGroup, type 134) and "Bus Extract" (CInstBusEnd,
// type 200): many named channels over one Bus link. Both read their channel
// list from the comma-separated text on input 0 and rebuild their channel
// connectors in place: connectors are matched to names by position, unlinked
// surplus connectors go to a spare pool the component owns and come back
// before new ones are made, and linked surplus connectors stay as Template
// labelled "*not applicable".
//
// Between the two the bus travels by the bus forms of the requests and
// events, which carry the channel name; channels are matched by name,
// exactly (case-sensitive). A stream channel is copied at the extract once a
// sample frame into a 16-byte slot of its own.
//
// Every operation runs on the user-interface thread or inside a compile
// (under the audio lock); the generated copy code runs on the audio thread
// and touches only the data block.
#pragma once

#include <functional>
#include <vector>

#include "core/inst.h"

namespace kn::bus {

// At most this many channels: a link addresses connectors by one byte, and
// the stored connector count is one byte.
constexpr int kMaxChannels = 255;
constexpr float kMinWidth = 6.0f;
// Output connectors sit at x offset (int)width, one byte.
constexpr float kMaxWidth = 240.0f;
// The label of a connector beyond the channel list.
inline constexpr const char* kNotApplicable = "*not applicable";

// The channel list of a names text: split at commas (line breaks count as
// commas), leading white space of every name and trailing white space of the
// last one removed; at most kMaxChannels names.
void SplitChannelNames(const CString& text, CStringArray* names);

// The text of a channel tag: the name when it fits; else the longest
// "first r characters" + "..." that fits, less one more character (tries
// stop at the first candidate that does not fit; "..." when none does).
CString ShortenTagText(const CString& text, const std::function<bool(const CString&)>& fits);

}  // namespace kn::bus

class CInstBusGroup : public CInst {
 public:
  CInstBusGroup(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Deletes the spare inputs.
  ~CInstBusGroup() override;

  // Drawing: bus_drawing.cpp.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  CString GetName() override { return "Bus Create"; }
  CString GetHelpText() override;
  CInstInput* GetInput(int k) override;

  void R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) override;
  void R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer, int* position,
                      int k) override;
  void R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) override;
  void R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) override;
  int R2L_BusGetOffset(CString bus, int k) override;
  float R2L_BusGetFloat(CString bus, int id, int k) override;
  int R2L_BusGetInt(CString bus, int id, int k) override;
  CString R2L_BusGetString(CString bus, int id, int k) override;
  CArea* R2L_BusGetArea(CString bus, int id, int k) override;
  DWORD* R2L_BusGetColor(CString bus, int id, int k) override;
  CFloatBuffer* R2L_BusGetGraph(CString bus, int id, int k) override;
  Gdiplus::Pen* R2L_BusGetPen(CString bus, int id, float zoom, int k) override;
  kn::FloatVector* R2L_BusGetFloatArray(CString bus, int id, int k) override;
  kn::IntVector* R2L_BusGetIntArray(CString bus, int id, int k) override;
  kn::StringVector* R2L_BusGetStringArray(CString bus, int id, int k) override;
  float* R2L_BusGetColorMatrix(CString bus, int id, int k) override;
  void R2L_BusSetInOutType(CString bus, int id, int kind, int k) override;
  void R2L_BusGetNames(int id, CStringArray* names, int k) override;
  void R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;

  void L2R_TriggerId(int id, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void L2R_ReLink(int id, int k) override;
  void L2R_OffsetChange(int value, int k) override;

  int ChannelCount() const { return m_channelNames.GetSize(); }
  int SpareCount() const { return m_spareInputs.GetSize(); }

  // User-interface thread only (and compiles, which hold the audio lock).
  CStringArray m_channelNames;     // channel i belongs to input i + 1
  std::vector<bool> m_initBits;    // per input: named during the current reset pass
  float m_fWidth = kn::bus::kMinWidth;
  int m_nLastResetPass = -1;
  bool m_bNamesParsed = false;
  CObArray m_spareInputs;          // CInstInput*, owned, unlinked; first = lowest former index

 private:
  void ParseChannelNames();
  void EnsureNamesParsed();
  // The input of the first channel named bus, or null.
  CInstInput* FirstMatch(const CString& bus);
  template <class F>
  void ForEachMatch(const CString& bus, bool emptyMeansAll, F f);
  void EnsureChannelInputs();
  void TrimSpareInputs();
  void RelabelInputs();
  void Rebuild(bool trim);
};

class CInstBusEnd : public CInst {
 public:
  using CInst::CInst;
  // Deletes the spare outputs.
  ~CInstBusEnd() override;

  // Drawing: bus_drawing.cpp.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void InitAfterLoad() override;
  void OutLinksChanged(int k) override;
  CString GetName() override { return "Bus Extract"; }
  CString GetHelpText() override;

  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  int R2L_GetOffset(int k) override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CArea* R2L_GetArea(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  float* R2L_GetColorMatrix(int id, int k) override;
  void R2L_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;

  void L2R_TriggerId(int id, int k) override;
  void L2R_BusTriggerId(CString bus, int id, int k) override;
  void L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) override;
  void L2R_BusReLink(CString bus, int id, int k) override;
  void L2R_BusOffsetChange(int value, CString bus, int k) override;
  int L2R_BusGetInOutType(CString bus, int id, int k) override;

  int ChannelCount() const { return m_channelNames.GetSize(); }
  int SpareCount() const { return m_spareOutputs.GetSize(); }

  // User-interface thread only (and compiles, which hold the audio lock).
  CStringArray m_channelNames;  // channel k belongs to output k
  float m_fWidth = kn::bus::kMinWidth;
  int m_nLastOffsetPass = -1;
  int m_nLastInitSoundPass = -1;
  int m_nLastSetTypeId = -1;
  int m_nBaseOffset = 0;  // data-block offset of output 0's copy
  bool m_bNamesParsed = false;
  CObArray m_spareOutputs;  // CInstOutput*, owned, unlinked

 private:
  void ParseChannelNames();
  void EnsureNamesParsed();
  // The bus name of channel output k, or null beyond the channels.
  const CString* ChannelName(int k);
  CInstInput* BusInput() const { return InputAt(1); }
  void EnsureChannelOutputs();
  void TrimSpareOutputs();
  void RelabelOutputs();
  void Rebuild(bool trim);
  void RecompileUnderLock();
};

namespace kn {
// Registers "Bus Create" and "Bus Extract" with the factory.
void RegisterBusClasses();
}  // namespace kn
