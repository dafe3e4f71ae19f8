// Ending a walk that came back to a component, and saying so.
//
// A component that hands a walk of the panel, voice or preset columns on
// (a draw down its View output, a voice event down its Voices output, a
// program change down its Preset output) notes the walk while it passes
// (KN_WALK_ONCE, core/walk_guard.h). When the same walk reaches it again
// before it has returned, its own output leads back to it: the walk ends
// there with the operation's neutral answer, and the design says once where
// (kn::ReportWalkCut, core/loop_report.h), naming the walk as below. A
// forwarder that ends one of these walks (a module whose output leads back
// to its input, a wireless end) says it the same way.
#pragma once

#include <string_view>

#include "core/loop_report.h"
#include "core/walk_guard.h"

namespace kn::walks {

// What the message calls each walk.
inline constexpr char kDraw[] = "a draw";
inline constexpr char kMouse[] = "a mouse message";
inline constexpr char kMouseQuery[] = "a mouse query";
inline constexpr char kCursor[] = "a cursor query";
inline constexpr char kCapture[] = "a mouse capture";
inline constexpr char kRepaint[] = "a repaint";
inline constexpr char kWindowArea[] = "a window-area request";
inline constexpr char kViewArea[] = "a view-area request";
inline constexpr char kViewAreaChange[] = "a view-area change";
inline constexpr char kPanelWalk[] = "a panel walk";
inline constexpr char kWirelessWalk[] = "a walk for wireless outputs";
inline constexpr char kVoice[] = "a voice event";
inline constexpr char kPreset[] = "a preset walk";

// The walk each operation of the table is, as above, for the forwarders that
// hand every operation on (a module's boundary, wireless ends): a loop that
// they end is said as the components above say it. The other walks
// (offsets, the compile, stream and kind passes, initialisation, relinks)
// end there without a word, as they do at a component's pass mark.
struct OperationWalk {
  std::string_view op;
  const char* walk;
};
inline constexpr OperationWalk kOperationWalks[] = {
    {"L2R_Draw", kDraw},
    {"L2R_MouseEvent", kMouse},
    {"L2R_MouseQuery", kMouseQuery},
    {"L2R_GetMouseCursor", kCursor},
    {"R2L_SetCapture", kCapture},
    {"R2L_ReleaseCapture", kCapture},
    {"R2L_Invalidate", kRepaint},
    {"R2L_InvalidateRegion", kRepaint},
    {"R2L_GetWndArea", kWindowArea},
    {"R2L_GetViewArea", kViewArea},
    {"L2R_ViewAreaChanged", kViewAreaChange},
    {"L2R_GetGuiInsts", kPanelWalk},
    {"L2R_GetWirelessOuts", kWirelessWalk},
    {"L2R_VoiceNew", kVoice},
    {"L2R_VoiceAttack", kVoice},
    {"L2R_VoiceUpdate", kVoice},
    {"L2R_VoiceRelease", kVoice},
    {"L2R_GetPresetInsts", kPreset},
    {"L2R_SetNProgs", kPreset},
    {"L2R_SetCurrentProg", kPreset},
    {"L2R_WritePresetText", kPreset},
    {"L2R_SaveCurrentProg", kPreset},
    {"L2R_SetLock", kPreset},
};

// Whether a forwarder says that it ended the walk of operation `op` (a
// test on the table, as a walk's name may not be compared with null in a
// constant expression), and what the message calls that walk (null for one
// not said).
consteval bool Said(std::string_view op) {
  for (const OperationWalk& w : kOperationWalks) {
    if (w.op == op) return true;
  }
  return false;
}
consteval const char* OfOperation(std::string_view op) {
  for (const OperationWalk& w : kOperationWalks) {
    if (w.op == op) return w.walk;
  }
  return nullptr;
}

}  // namespace kn::walks

// KN_WALK_ONCE that also says once for the design that the walk named WALK
// was ended here. RESULT is the neutral answer (void() in a void body).
#define KN_WALK_ONCE_SAID(WALK, RESULT, ...) \
  KN_WALK_ONCE((kn::ReportWalkCut(this, WALK), RESULT), __VA_ARGS__)
