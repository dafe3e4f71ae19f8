#include "core/link_guard.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/inst_container.h"
#include "core/link.h"
#include "core/link_guard_stamp.h"
#include "core/synth.h"
#include "platform/cstring.h"
#include "platform/msgbox.h"

namespace kn {
namespace {

// Thread rule: one per thread, touched by its own thread only.
struct GuardState {
  int depth = 0;
  // Sends (LinkSend) open on the thread.
  int sends = 0;
  long long work = 0;
  long long bytes = 0;
  // Counts the outside events begun and the events that crossed a link on
  // the thread (kn::LinkEventStamp).
  std::uint64_t eventStamp = 0;
  LinkCutReason cut = LinkCutReason::kNone;
  // Where the cut was, said when the outermost crossing closes.
  CSynth* synth = nullptr;
  CString message;
  // The lowest stack address a crossing may start above (the thread's
  // stack end plus the reserve); 0 while unknown.
  std::uintptr_t stackFloor = 0;
  bool stackRead = false;
};

thread_local GuardState t_guard;

// No crossing and no send open: the next one starts a new outside event.
bool Idle(const GuardState& s) { return s.depth == 0 && s.sends == 0; }

std::uintptr_t StackFloor(GuardState& s) {
  if (!s.stackRead) {
    s.stackRead = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* low = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attr, &low, &size) == 0 && low != nullptr && size > 0) {
        s.stackFloor = reinterpret_cast<std::uintptr_t>(low) + std::min(kLinkStackReserve, size / 2);
      }
      pthread_attr_destroy(&attr);
    }
  }
  return s.stackFloor;
}

// The real frame, also where a sanitizer keeps locals on a heap stack of
// its own.
std::uintptr_t Here() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

CString Describe(const CInst* inst) {
  if (inst == nullptr) return "a component";
  CInst* mutableInst = const_cast<CInst*>(inst);
  const CString type = mutableInst->GetName();
  CString text;
  if (!inst->m_sLabel.IsEmpty()) {
    text = FormatString("\"%s\" (%s)", inst->m_sLabel.GetString(), type.GetString());
  } else {
    text = FormatString("%s", type.IsEmpty() ? "a component" : type.GetString());
  }
  if (const CInstContainer* module = inst->m_pParent) {
    if (!module->m_sLabel.IsEmpty()) text += FormatString(" in module \"%s\"", module->m_sLabel.GetString());
  }
  return text;
}

CString Why(LinkCutReason reason) {
  switch (reason) {
    case LinkCutReason::kDepth:
      return FormatString("more than %d links were open at once", kMaxLinkDepth);
    case LinkCutReason::kStack:
      return "the thread's stack was nearly used up";
    case LinkCutReason::kWork:
      return FormatString("one outside event took more than %lld steps", kMaxLinkWork);
    case LinkCutReason::kBytes:
      return FormatString("one outside event built more than %lld bytes", kMaxLinkBytes);
    case LinkCutReason::kComponent:
    case LinkCutReason::kNone:
      break;
  }
  return CString();
}

void Say(GuardState& s) {
  CSynth* synth = s.synth;
  const CString message = s.message;
  s.synth = nullptr;
  s.message.Empty();
  // Once per design; without an engine, once per process.
  static std::atomic<bool> s_saidWithoutEngine{false};
  std::atomic<bool>& said = synth ? synth->m_bLinkCutSaid : s_saidWithoutEngine;
  if (said.exchange(true)) return;
  AfxMessageBox(message);
}

void Cut(GuardState& s, LinkCutReason reason, CSynth* synth, const CString& where) {
  s.cut = reason;
  s.synth = synth;
  s.message = FormatString(
      "A loop of links was cut at %s: %s. The rest of that event was dropped and requests on its way "
      "were answered with nothing; the design keeps running.",
      where.GetString(), Why(reason).GetString());
  // A cut outside every crossing and send has nothing to close: said now.
  if (s.depth == 0 && s.sends == 0) Say(s);
}

// A connector by its name, else by its number counted from 1.
CString ConnectorText(const char* side, const CString& name, int index) {
  if (!name.IsEmpty()) return FormatString("%s \"%s\"", side, name.GetString());
  return FormatString("%s %d", side, index + 1);
}

CString WhereOnLink(const CLink* link, LinkWay way) {
  if (way == LinkWay::kEvent) {
    const CInstInput* in = link->m_pEnd;
    if (in == nullptr) return "a link";
    return FormatString("%s of %s", ConnectorText("input", in->GetName(), in->m_inIndex).GetString(),
                        Describe(in->m_pOwner).GetString());
  }
  const CInstOutput* out = link->m_pStart;
  if (out == nullptr) return "a link";
  return FormatString("a request to %s of %s", ConnectorText("output", out->GetName(), out->m_outIndex).GetString(),
                      Describe(out->m_pOwner).GetString());
}

CSynth* SynthOf(const CInst* inst) { return inst ? const_cast<CInst*>(inst)->GetSynth() : nullptr; }

bool Charge(long long amount, long long& spent, long long bound, LinkCutReason reason, const CInst* where,
            const char* what) {
  GuardState& s = t_guard;
  if (Idle(s)) return true;
  if (s.cut != LinkCutReason::kNone) return false;
  spent += std::max(amount, 0LL);
  if (spent <= bound) return true;
  Cut(s, reason, SynthOf(where),
      FormatString("%s of %s", what ? what : "the work", Describe(where).GetString()));
  return false;
}

void StartAfresh(GuardState& s) {
  ++s.eventStamp;
  s.work = 0;
  s.bytes = 0;
  s.cut = LinkCutReason::kNone;
}

}  // namespace

LinkSend::LinkSend() {
  GuardState& s = t_guard;
  if (Idle(s)) StartAfresh(s);
  ++s.sends;
}

LinkSend::~LinkSend() {
  GuardState& s = t_guard;
  --s.sends;
  if (Idle(s) && s.cut != LinkCutReason::kNone && !s.message.IsEmpty()) Say(s);
}

LinkHop::LinkHop(const CLink* link, LinkWay way) {
  GuardState& s = t_guard;
  if (Idle(s)) StartAfresh(s);
  if (s.cut != LinkCutReason::kNone) return;
  LinkCutReason reason = LinkCutReason::kNone;
  const std::uintptr_t floor = StackFloor(s);
  if (s.depth >= kMaxLinkDepth) {
    reason = LinkCutReason::kDepth;
  } else if (floor != 0 && Here() < floor) {
    reason = LinkCutReason::kStack;
  } else if (++s.work > kMaxLinkWork) {
    reason = LinkCutReason::kWork;
  }
  if (reason != LinkCutReason::kNone) {
    CSynth* synth = link && link->m_pParent ? link->m_pParent->GetSynth() : nullptr;
    Cut(s, reason, synth, link ? WhereOnLink(link, way) : CString("a link"));
    return;
  }
  ++s.depth;
  if (way == LinkWay::kEvent) ++s.eventStamp;
  m_entered = true;
}

LinkHop::~LinkHop() {
  if (!m_entered) return;
  GuardState& s = t_guard;
  --s.depth;
  if (Idle(s) && s.cut != LinkCutReason::kNone && !s.message.IsEmpty()) Say(s);
}

bool ChargeLinkWork(long long units, const CInst* where, const char* what) {
  return Charge(units, t_guard.work, kMaxLinkWork, LinkCutReason::kWork, where, what);
}

bool ChargeLinkBytes(long long bytes, const CInst* where, const char* what) {
  return Charge(bytes, t_guard.bytes, kMaxLinkBytes, LinkCutReason::kBytes, where, what);
}

void CutLinkPropagation() {
  GuardState& s = t_guard;
  if (Idle(s) || s.cut != LinkCutReason::kNone) return;
  s.cut = LinkCutReason::kComponent;
  s.synth = nullptr;
  s.message.Empty();
}

bool LinkPropagationCut() {
  const GuardState& s = t_guard;
  return !Idle(s) && s.cut != LinkCutReason::kNone;
}

int LinkDepth() { return t_guard.depth; }

std::uint64_t LinkEventStamp() {
  const GuardState& s = t_guard;
  return Idle(s) ? 0 : s.eventStamp;
}

std::size_t LinkStackLeft() {
  const std::uintptr_t floor = StackFloor(t_guard);
  if (floor == 0) return std::numeric_limits<std::size_t>::max();
  const std::uintptr_t here = Here();
  return here > floor ? here - floor : 0;
}

}  // namespace kn
