// Ending a walk that came back to a component, and saying so.
//
// A component that hands a walk of the panel, voice or preset columns on
// (a draw down its View output, a voice event down its Voices output, a
// program change down its Preset output) notes the walk while it passes
// (KN_WALK_ONCE, core/walk_guard.h). When the same walk reaches it again
// before it has returned, its own output leads back to it: the walk ends
// there with the operation's neutral answer, and the design says once where
// (kn::ReportWalkCut, core/loop_report.h), naming the walk as below.
#pragma once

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

}  // namespace kn::walks

// KN_WALK_ONCE that also says once for the design that the walk named WALK
// was ended here. RESULT is the neutral answer (void() in a void body).
#define KN_WALK_ONCE_SAID(WALK, RESULT, ...) \
  KN_WALK_ONCE((kn::ReportWalkCut(this, WALK), RESULT), __VA_ARGS__)
