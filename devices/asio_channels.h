// What "ASIO Out" and "ASIO In" share: one connector per channel of the
// open driver, with the spare connectors parked instead of destroyed, and
// the round panel button that opens the driver's control panel.
//
// Thread rule: connectors and the parked lists change on the user-interface
// thread only (construction, loading, device choice, link changes).
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"

class CInst;
class CSynth;
class CInstInput;
class CInstOutput;
class CInstOptionSelector;
class CMouseMsg;
namespace Gdiplus {
class Graphics;
}

namespace kn {

// The caption of a channel connector beyond the driver's channels.
inline constexpr const char* kNotApplicable = "*not applicable";

// Makes the channel connectors of `owner` fit `channels` channels:
// restores parked connectors (up to the last linked one, then as needed),
// adds new Mono connectors up to `channels`, parks unlinked connectors
// beyond it from the end until a linked one is met, gives kind Mono below
// `channels` and Template from there on, and names connector i below
// `channels` with name(i), the others "*not applicable". `outputs` selects
// the outputs (at x = outputX) rather than the inputs (at x = 0).
void RebuildChannelInputs(CInst* owner, std::vector<CInstInput*>& parked, int channels,
                          const std::function<CString(int)>& name);
void RebuildChannelOutputs(CInst* owner, std::vector<CInstOutput*>& parked, int channels, int outputX,
                           const std::function<CString(int)>& name);
// Adds Mono connectors until there are `count` (loading a stored count).
void AddMonoInputsUpTo(CInst* owner, int count);
void AddMonoOutputsUpTo(CInst* owner, int count, int outputX);

// The panel button of the ASIO components, in grid units from the
// component's position.
struct PanelButtonRect {
  float x, y, w, h;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
PanelButtonRect AsioPanelButtonRect(CInstOptionSelector& selector);
void DrawAsioPanelButton(Gdiplus::Graphics* g, CInstOptionSelector& selector, float px, float py, float zoom);
// A left press on the button while a device is chosen opens the driver's
// control panel (true); anything else is for the selector (false).
bool AsioPanelButtonMouse(CInstOptionSelector& selector, CMouseMsg* msg);

}  // namespace kn

namespace kn {

// The stream type resolution of the device outputs: once per event id,
// sends kind Mono back along the links of every input with a fresh id.
void ResolveInputsAsMono(CInst* owner, int& lastId, int id);
// The engine's way to drop a device component's choice: unmarks the
// selected option and has the component repainted.
void ClearDeviceSelection(CInstOptionSelector& selector);
// Empties the engine's CPU meter.
void ResetCpuMeter(CSynth* synth);

}  // namespace kn
