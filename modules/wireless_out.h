// Wireless outputs: the sending end of a wireless link. An output reaches
// every wireless input of the same connector kind and the same label below
// it in the module tree (its scope root is its module, or the module above
// that for a "Module Wireless Output"); the events that reach its input
// travel on to the output connector of every matched input.
#pragma once

#include <vector>

#include "core/engine_components.h"
#include "core/inst.h"
#include "platform/cstring.h"

class CInstWirelessIn;

// The events that a wireless output passes to every matched input, first to
// last: (RET, NAME, PARAMS, ARGS).
// clang-format off
#define KN_WIRELESS_SPREAD_EVENTS(X) \
  X(void, L2R_TriggerId, (int id, int k), (id, k)) \
  X(void, L2R_BusTriggerId, (CString bus, int id, int k), (bus, id, k)) \
  X(void, L2R_GetCompileInsts, (int id, CObArray* list, int k), (id, list, k)) \
  X(void, L2R_BusGetCompileInsts, (CString bus, int id, CObArray* list, int k), (bus, id, list, k)) \
  X(void, L2R_GetGuiInsts, (int id, CObArray* list, int k), (id, list, k)) \
  X(void, L2R_GetPresetInsts, (CObArray* list, int k), (list, k)) \
  X(void, L2R_Draw, (int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref, const Gdiplus::RectF* clip), (id, g, x, y, zoom, k, ref, clip)) \
  X(void, L2R_SetVstParameter, (int index, int extra, float value, int k), (index, extra, value, k)) \
  X(void, L2R_SetNProgs, (int count, int k), (count, k)) \
  X(void, L2R_SetCurrentProg, (int index, int k, bool force), (index, k, force)) \
  X(void, L2R_WritePresetText, (PresetTextWriter* writer, int k), (writer, k)) \
  X(void, L2R_SaveCurrentProg, (int k), (k)) \
  X(void, L2R_SetLock, (int lock, int k), (lock, k)) \
  X(void, L2R_ReLink, (int id, int k), (id, k)) \
  X(void, L2R_OffsetChange, (int id, int k), (id, k)) \
  X(void, L2R_BusReLink, (CString bus, int id, int k), (bus, id, k)) \
  X(void, L2R_ViewAreaChanged, (int id, int k), (id, k)) \
  X(void, L2R_RelinkInLinksChanged, (int id, int k), (id, k))

// The events that may arrive on another thread (MIDI input) while the user
// interface relinks: they walk a copy of the matched inputs taken under the
// audio lock.
#define KN_WIRELESS_LOCKED_EVENTS(X) \
  X(void, L2R_MidiEvent, (int id, MidiMessage* msg, int k), (id, msg, k)) \
  X(void, L2R_MidiAllNotesOff, (int id, int k), (id, k)) \
  X(void, L2R_VoiceNew, (int id, int voiceId, int note, int velocity, int layer, CInst* source, int k), (id, voiceId, note, velocity, layer, source, k)) \
  X(void, L2R_VoiceAttack, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k)) \
  X(void, L2R_VoiceUpdate, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k)) \
  X(void, L2R_VoiceRelease, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k))
// clang-format on

class CInstWirelessOut : public CInst, public kn::WirelessOutput {
 public:
  static constexpr short kType = 401;             // "Wireless Output"
  static constexpr short kModuleTransmitterType = 419;  // "Module Wireless Output"

  CInstWirelessOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstWirelessOut() override;

  // Matching: equal connector kinds (Template counts as a kind) and equal
  // labels, byte by byte.
  bool Matches(CInstWirelessIn* input) const;
  bool SameTransmitter(const CInstWirelessOut* other) const;
  bool MatchesKindAndName(int kind, const CString& name) const;
  int InKind() const;

  // The module whose tree this output serves; null without one.
  CInstCustom* ScopeRoot() const;
  bool IsModuleTransmitter() const;

  void UnlinkAll() override;
  void Relink() override;
  bool TryAdd(CInstWirelessIn* input);
  bool InsertAt(CInstWirelessIn* input, short position);
  // Removes the input from the matched list (the input keeps its own list).
  void Remove(CInstWirelessIn* input);
  void MoveItem(CInstWirelessIn* input, short position);
  bool IsFirstItem(const CInstWirelessIn* input) const;
  bool IsLastItem(const CInstWirelessIn* input) const;
  void CollectMatchedInputs(CObArray& list) const;
  void RenumberPositions();
  const std::vector<CInstWirelessIn*>& MatchedInputs() const { return m_matchedInputs; }

#define KN_WIRELESS_OUT_DECL(RET, NAME, PARAMS, ARGS) RET NAME PARAMS override;
  KN_WIRELESS_SPREAD_EVENTS(KN_WIRELESS_OUT_DECL)
  KN_WIRELESS_LOCKED_EVENTS(KN_WIRELESS_OUT_DECL)
#undef KN_WIRELESS_OUT_DECL
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  int L2R_GetMouseCursor(int id, int k, float x, float y) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  bool L2R_AmIRunning(int id, int k) override;
  void* L2R_GetRule(int id, int k) override;
  void L2R_SetAdderType(int, int, int, int) override {}
  void L2R_DataChange(int, int) override {}
  void L2R_GetWirelessOuts(int id, CObArray* list, int k) override;
  void ReInit() override;

  // Connector kind: an untyped (Template) input takes the kind of what is
  // linked to it; SetInType marks it typed.
  void InLinksChanged(int k) override;
  void SetInType(int k, int kind) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  bool IsInTemplate(int k) override;
  bool IsInStream(int k) override;
  bool IsInStreamBool(int k) override;
  void InitAfterLoad() override;
  CInst* Clone(CInstContainer* target) override;

  // The symbol with its waves on the right, green while linked.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void Deactivate() override;
  void Activate() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  CString GetName() override;
  CString GetHelpText() override;
  bool IsOutBoundary(int) override { return true; }
  bool IsWirelessOut() override { return true; }

  std::vector<CInstWirelessIn*> m_matchedInputs;  // not owned; delivery order
  int m_nLastPassId = -1;
  BYTE m_nTypeFlags = 0;

 private:
  // IsConcreteStream or IsConcreteStreamBool of the input connector.
  bool IsConcreteStreamEnd() const;
  // A copy of the matched inputs, taken under the audio lock.
  std::vector<CInstWirelessIn*> MatchedInputsNow() const;

  CSynth* m_pSynth;
};

namespace kn {
// Bits of the wireless type flags: typed; typed as Stream; typed as
// StreamBoolean.
constexpr BYTE kWirelessTyped = 1;
constexpr BYTE kWirelessStream = 2;
constexpr BYTE kWirelessStreamBool = 4;
// The stream predicates of a wireless end with these flags whose own
// connector has the kind.
bool IsGenericStream(BYTE flags, int kind);
bool IsGenericStreamBool(BYTE flags, int kind);
bool IsConcreteStream(BYTE flags, int kind);
bool IsConcreteStreamBool(BYTE flags, int kind);
// Either of the two: an end typed to a concrete poly or mono kind.
bool IsConcreteStreamEnd(BYTE flags, int kind);
// Whether a connector of the kind, typed by the flags, takes a poly or mono
// kind passed along a wireless link (a stream-boolean one for boolean).
bool TakesPassedStreamKind(BYTE flags, int kind);
bool TakesPassedStreamBoolKind(BYTE flags, int kind);
// The flags that setting a connector to the kind gives.
BYTE WirelessFlagsFor(int kind);
// The label a wireless component takes when its connector is linked to a
// properties-panel root ("Module Properties GUI", type 400).
constexpr short kPropertiesRootType = 400;
extern const char* const kPropertiesLabel;
// The waves drawn over a wireless component's symbol: an outer and an inner
// arc and a dot, placed in grid units from the component's top left corner.
struct WirelessWaves {
  float outerX;      // left of the outer arc's rectangle
  float innerX;      // left of the inner arc's rectangle
  float dotX;        // left of the dot's square
  float outerStart;  // start angles in degrees, clockwise from 3 o'clock
  float innerStart;
};
constexpr WirelessWaves kOutputWaves = {5.5f, 5.6f, 5.59f, 280.0f, 275.0f};  // facing right
constexpr WirelessWaves kInputWaves = {0.5f, 0.9f, 1.14f, 100.0f, 95.0f};    // facing left
constexpr DWORD kWirelessLinkedArgb = 0xFF96FF96;
constexpr DWORD kWirelessUnlinkedArgb = 0xFF8C8C8C;
// Draws the waves at pixel position (x, y) and zoom z.
void DrawWirelessWaves(Gdiplus::Graphics* g, float x, float y, float z, bool linked,
                       const WirelessWaves& waves);
// Registers the wireless output and input types with the factory.
void RegisterWirelessClasses();
// The type-flags byte as read from a stream of the version: before 60 any
// non-zero value means typed.
BYTE ReadWirelessTypeFlags(CArchive& ar, short version);
}  // namespace kn
