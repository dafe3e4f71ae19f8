// Which operations of the component interface (core/inst_ops.h) travel over
// a wireless link, and the forwards generated from the operation table for
// them: a wireless input answers requests from its matched outputs, a
// wireless output spreads events to its matched inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/inst_ops.h"
#include "core/link.h"
#include "core/walk_cut.h"
#include "core/walk_guard.h"

namespace kn::wireless {

// The requests a wireless input answers from the first matched output alone.
constexpr std::string_view kFirstAnswers[] = {
    "R2L_GetColor",       "R2L_GetKNBitmap",      "R2L_GetPen",          "R2L_GetGraph",
    "R2L_GetInstCustom",  "R2L_GetArea",          "R2L_GetFont",         "R2L_GetBitmap",
    "R2L_GetBitmapArray", "R2L_GetMemArray",      "R2L_GetMem",          "R2L_GetColorMatrix",
    "R2L_GetStringFormat", "R2L_GetVstCanDo",     "R2L_BusGetArea",      "R2L_BusGetColor",
    "R2L_BusGetGraph",    "R2L_BusGetPen",        "R2L_BusGetColorMatrix", "R2L_BusGetNames",
    "R2L_BusSetInOutType", "R2L_BusGetCompileInsts", "R2L_GetViewArea",
};

// The requests a wireless input passes to every matched output in order;
// they have no result.
constexpr std::string_view kEveryAnswers[] = {
    "R2L_SetCapture", "R2L_ReleaseCapture", "R2L_Invalidate", "R2L_InvalidateRegion",
    "R2L_PresetChange",
};

// The events a wireless output passes to every matched input, first to last.
constexpr std::string_view kSpreadEvents[] = {
    "L2R_TriggerId",        "L2R_BusTriggerId",     "L2R_GetCompileInsts", "L2R_BusGetCompileInsts",
    "L2R_GetGuiInsts",      "L2R_GetPresetInsts",   "L2R_Draw",            "L2R_SetVstParameter",
    "L2R_SetNProgs",        "L2R_SetCurrentProg",   "L2R_WritePresetText", "L2R_SaveCurrentProg",
    "L2R_SetLock",          "L2R_ReLink",           "L2R_OffsetChange",    "L2R_BusReLink",
    "L2R_ViewAreaChanged",  "L2R_RelinkInLinksChanged", "L2R_MidiEvent",   "L2R_MidiAllNotesOff",
    "L2R_VoiceNew",         "L2R_VoiceAttack",      "L2R_VoiceUpdate",     "L2R_VoiceRelease",
};

template <std::size_t N>
constexpr bool Contains(const std::string_view (&list)[N], std::string_view name) {
  for (std::string_view s : list) {
    if (s == name) return true;
  }
  return false;
}

constexpr bool AnswersFirst(std::string_view name) { return Contains(kFirstAnswers, name); }
constexpr bool AnswersEvery(std::string_view name) { return Contains(kEveryAnswers, name); }
constexpr bool Spreads(std::string_view name) { return Contains(kSpreadEvents, name); }

// An event that may arrive on another thread than the user interface's (its
// thread column) walks a copy of the matched inputs taken under the audio
// lock, so a relink on the user-interface thread cannot change the list
// under it; the user interface's own events walk the list itself, indexing
// it afresh at each step, so that an event that relinks on the way cannot
// leave a dangling iterator.
constexpr bool WalksLockedCopy(OpThread thread) { return thread != OpThread::kUi; }

// Hands a walk on through `pass`, marked at the wireless end `at` so that a
// walk coming back to it ends there (core/walk_guard.h), and says so once
// for the design when the message names the walk (`walk`, from
// kn::walks::OfOperation, core/walk_cut.h; null for a walk not said); events
// and requests of the EVENT column pass on unmarked: every loop they make
// crosses a link, whose repeat count and propagation guard bound it
// (core/link_guard.h); so do the walks that a link lets pass once per id
// (`OncePerId`), which end at the first link they cross again.
template <typename R, OpThread Thread, bool OncePerId = false, typename Pass, typename... Args>
[[gnu::always_inline]] inline R PassOnce(CInst* at, const char* walk, Pass&& pass, const Args&... args) {
  if constexpr (Thread == OpThread::kEvent || OncePerId) {
    return pass();
  } else {
    static const char op = 0;  // one per operation: each has its own Pass
    const WalkGuard guard(at->m_walkMarks, &op, args...);
    if (guard.Repeated()) [[unlikely]] {
      if (walk != nullptr) ReportWalkCut(at, walk);
      return Neutral<R>();
    }
    return pass();
  }
}

// Every name above is an operation of the table, of the right direction.
struct OpName {
  std::string_view dir;
  std::string_view name;
};
#define KN_WIRELESS_OP_NAME(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) OpName{#DIR, #NAME},
constexpr OpName kOpNames[] = {KN_INST_OPS(KN_WIRELESS_OP_NAME)};
#undef KN_WIRELESS_OP_NAME
template <std::size_t N>
constexpr bool AllOf(const std::string_view (&list)[N], std::string_view dir) {
  for (std::string_view name : list) {
    bool found = false;
    for (const OpName& op : kOpNames) found = found || (op.name == name && op.dir == dir);
    if (!found) return false;
  }
  return true;
}
static_assert(AllOf(kFirstAnswers, "R2L") && AllOf(kEveryAnswers, "R2L"));
static_assert(AllOf(kSpreadEvents, "L2R"));

}  // namespace kn::wireless

namespace kn {

// The requests of a wireless input, generated from the operation table.
// Input provides FirstSource() (input 0 of the first matched output, or
// null) and SourceCount()/SourceAt(i) (input 0 of each matched output, null
// for one without); the operations with rules of the input's own are
// declared by Input. A request that comes back to the input it is passing,
// with the same arguments, ends there with the default (core/walk_guard.h).
template <typename Input>
class WirelessInForwards : public CInst {
 public:
  using CInst::CInst;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KN_WIRELESS_IN_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_WIRELESS_IN_FWD_##DIR(KN_OP_THREAD_##THREAD, RET, NAME, PARAMS, ARGS)
#define KN_WIRELESS_IN_FWD_LOCAL(...)
#define KN_WIRELESS_IN_FWD_L2R(...)
#define KN_WIRELESS_IN_FWD_R2L(THREAD, RET, NAME, PARAMS, ARGS)                  \
  RET NAME PARAMS override {                                                     \
    auto* self = static_cast<Input*>(this);                                      \
    [[maybe_unused]] constexpr bool kOncePerId = kn::LinksPassOncePerId(#NAME);  \
    [[maybe_unused]] constexpr auto kWalk = kn::walks::OfOperation(#NAME);       \
    if constexpr (kn::wireless::AnswersFirst(#NAME)) {                           \
      CInstInput* in = self->FirstSource();                                      \
      if (in == nullptr) return kn::Neutral<RET>();                              \
      return kn::wireless::PassOnce<RET, THREAD, kOncePerId>(                    \
          this, kWalk, [&] { return in->NAME ARGS; }, KN_WALK_ARGS ARGS);        \
    } else if constexpr (kn::wireless::AnswersEvery(#NAME)) {                    \
      return kn::wireless::PassOnce<RET, THREAD, kOncePerId>(this, kWalk, [&] {  \
        for (std::size_t i = 0; i < self->SourceCount(); ++i) {                  \
          if (CInstInput* in = self->SourceAt(i)) in->NAME ARGS;                 \
        }                                                                        \
      }, KN_WALK_ARGS ARGS);                                                     \
    } else {                                                                     \
      return CInst::NAME ARGS;                                                   \
    }                                                                            \
  }
  KN_INST_OPS(KN_WIRELESS_IN_FWD)
#undef KN_WIRELESS_IN_FWD
#undef KN_WIRELESS_IN_FWD_LOCAL
#undef KN_WIRELESS_IN_FWD_L2R
#undef KN_WIRELESS_IN_FWD_R2L
#pragma GCC diagnostic pop
};

// The events of a wireless output, generated from the operation table.
// Output provides MatchedCount()/MatchedOutputAt(i) (output 0 of each
// matched input, null for one without) and MatchedOutputsNow() (the same
// outputs from a copy of the list taken under the audio lock); the
// operations with rules of the output's own are declared by Output. An event
// that comes back to the output it is passing ends there.
template <typename Output>
class WirelessOutForwards : public CInst {
 public:
  using CInst::CInst;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KN_WIRELESS_OUT_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_WIRELESS_OUT_FWD_##DIR(THREAD, RET, NAME, PARAMS, ARGS)
#define KN_WIRELESS_OUT_FWD_LOCAL(...)
#define KN_WIRELESS_OUT_FWD_R2L(...)
#define KN_WIRELESS_OUT_FWD_L2R(THREAD, RET, NAME, PARAMS, ARGS)                 \
  RET NAME PARAMS override {                                                     \
    auto* self = static_cast<Output*>(this);                                     \
    [[maybe_unused]] constexpr bool kOncePerId = kn::LinksPassOncePerId(#NAME);  \
    [[maybe_unused]] constexpr auto kWalk = kn::walks::OfOperation(#NAME);       \
    if constexpr (!kn::wireless::Spreads(#NAME)) {                               \
      return CInst::NAME ARGS;                                                   \
    } else if constexpr (kn::wireless::WalksLockedCopy(KN_OP_THREAD_##THREAD)) { \
      return kn::wireless::PassOnce<RET, KN_OP_THREAD_##THREAD, kOncePerId>(     \
          this, kWalk, [&] {                                                     \
            for (CInstOutput* out : self->MatchedOutputsNow()) {                 \
              if (out) out->NAME ARGS;                                           \
            }                                                                    \
          }, KN_WALK_ARGS ARGS);                                                 \
    } else {                                                                     \
      return kn::wireless::PassOnce<RET, KN_OP_THREAD_##THREAD, kOncePerId>(     \
          this, kWalk, [&] {                                                     \
            for (std::size_t i = 0; i < self->MatchedCount(); ++i) {             \
              if (CInstOutput* out = self->MatchedOutputAt(i)) out->NAME ARGS;   \
            }                                                                    \
          }, KN_WALK_ARGS ARGS);                                                 \
    }                                                                            \
  }
  KN_INST_OPS(KN_WIRELESS_OUT_FWD)
#undef KN_WIRELESS_OUT_FWD
#undef KN_WIRELESS_OUT_FWD_LOCAL
#undef KN_WIRELESS_OUT_FWD_R2L
#undef KN_WIRELESS_OUT_FWD_L2R
#pragma GCC diagnostic pop
};

}  // namespace kn
