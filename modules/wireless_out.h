// Wireless outputs: the sending end of a wireless link. An output reaches
// every wireless input of the same connector kind and the same label below
// it in the module tree (its scope root is its module, or the module above
// that for a "Module Wireless Output"); the events that reach its input
// travel on to the output connector of every matched input.
#pragma once

#include <vector>

#include "core/engine_components.h"
#include "core/inst.h"
#include "modules/wireless_forwards.h"
#include "platform/cstring.h"

class CInstWirelessIn;


class CInstWirelessOut : public kn::WirelessOutForwards<CInstWirelessOut>, public kn::WirelessOutput {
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
  int MatchedInputCount() const override { return static_cast<int>(m_matchedInputs.size()); }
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

  // Where the events go (modules/wireless_forwards.h): output 0 of each
  // matched input; the same from a copy of the list taken under the audio
  // lock, for the events that may arrive on another thread (MIDI input)
  // while the user interface relinks.
  std::size_t MatchedCount() const { return m_matchedInputs.size(); }
  CInstOutput* MatchedOutputAt(std::size_t i) const;
  std::vector<CInstOutput*> MatchedOutputsNow() const;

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
