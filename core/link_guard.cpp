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
#include "core/loop_report.h"
#include "core/synth.h"
#include "platform/cstring.h"
#include "platform/thread_sanitizer.h"

namespace kn {

namespace guard_detail {

constinit thread_local ThreadState t_state;

// Notes the cut (the rest of an event is dropped) and says where.
void Cut(LinkCutReason reason, GuardColumn column, const CInst* owner, const CString& where);

namespace {

// Numbers outside events over all threads; 0 is never handed out, so a
// connector's cleared count matches no event. A thread takes the numbers in
// blocks, so that an outside event costs no shared write: the numbers stay
// unique over all threads. The counter wraps after 2^32 numbers; a thread
// whose block the counter has left half a round behind takes a new one, so
// that no block is handed out again while a thread still draws from it.
// Thread rule: g_nextSerialBlock is shared (relaxed); the thread's next
// number and its block's end are its own (ThreadState).
constexpr std::uint32_t kSerialBlock = 1024;
constexpr std::uint32_t kSerialHalfRound = 1u << 31;
std::atomic<std::uint32_t> g_nextSerialBlock{0};

// Out of line, so that the common step of an outside event keeps no frame.
[[gnu::noinline, gnu::cold]] void TakeSerialBlock(ThreadState* s) {
  std::uint32_t start = g_nextSerialBlock.fetch_add(kSerialBlock, std::memory_order_relaxed);
  if (start == 0) start = g_nextSerialBlock.fetch_add(kSerialBlock, std::memory_order_relaxed);
  s->nextSerial = start;
  s->serialBlockEnd = start + kSerialBlock;
}

std::uint32_t NextSerial(ThreadState* s) {
  if (s->nextSerial == s->serialBlockEnd ||
      g_nextSerialBlock.load(std::memory_order_relaxed) - s->serialBlockEnd >= kSerialHalfRound) [[unlikely]] {
    TakeSerialBlock(s);
  }
  return s->nextSerial++;
}

[[gnu::noinline, gnu::cold]] std::uintptr_t ReadStackFloor() {
  pthread_attr_t attr;
  std::uintptr_t floor = 1;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && low != nullptr && size > 0) {
      const auto base = reinterpret_cast<std::uintptr_t>(low);
      floor = base + std::min(kLinkStackReserve, size / 2);
      if constexpr (kThreadSanitizerBuild) {
        if (size > kThreadCheckerStackSpan) floor = std::max(floor, base + size - kThreadCheckerStackSpan);
      }
    }
    pthread_attr_destroy(&attr);
  }
  return floor;
}

}  // namespace

ThreadState* BeginOutsideEvent(ThreadState* s, std::uintptr_t base) {
  if (s->stackFloor == 0) s->stackFloor = ReadStackFloor();
  s->eventBase = base;
  s->serialHigh = std::uint64_t{NextSerial(s)} << 32;
  s->crossingFloor = s->stackFloor;
  s->workLeft = kMaxLinkWork;
  s->bytes = 0;
  s->cut = LinkCutReason::kNone;
  ++s->eventStamp;
  return s;
}

void EndOutsideEvent() {
  ThreadState& s = t_state;
  s.eventBase = 0;
  s.crossingFloor = s.stackFloor;
}

namespace {

CString Why(LinkCutReason reason, GuardColumn column) {
  switch (reason) {
    case LinkCutReason::kLoop:
      return column == GuardColumn::kEvent
                 ? FormatString("a loop: it was entered again more often than the links' repeat guard lets a "
                                "ring come round (%d times a link)",
                                kLoopLapsPerLink)
                 : FormatString("a loop: a walk entered it again %d times before it had returned", kMaxWalkReentries);
    case LinkCutReason::kStack:
      return "the stack floor: the links open on the thread had nearly used up its stack";
    case LinkCutReason::kWork:
      return FormatString("a bound of work: one outside event took more than %lld steps", kMaxLinkWork);
    case LinkCutReason::kBytes:
      return FormatString("a bound of work: one outside event built more than %lld bytes", kMaxLinkBytes);
    case LinkCutReason::kComponent:
    case LinkCutReason::kNone:
      break;
  }
  return CString();
}

// A connector by its name, else by its number counted from 1.
CString ConnectorText(const char* side, const CString& name, int index) {
  if (!name.IsEmpty()) return FormatString("%s \"%s\"", side, name.GetString());
  return FormatString("%s %d", side, index + 1);
}

CSynth* SynthOf(const CInst* inst) { return inst ? const_cast<CInst*>(inst)->GetSynth() : nullptr; }

}  // namespace

void Cut(LinkCutReason reason, GuardColumn column, const CInst* owner, const CString& where) {
  ThreadState& s = t_state;
  if (column == GuardColumn::kEvent && s.eventBase != 0) {
    s.cut = reason;
    s.workLeft = kWorkOfACutEvent;
    s.crossingFloor = std::numeric_limits<std::uintptr_t>::max();
  }
  const CString what = column == GuardColumn::kEvent ? CString("An event") : CString("A walk");
  SayLinkCut(SynthOf(owner), FormatString("%s was cut at %s: %s. The rest of it was dropped and requests on its way "
                                          "were answered with nothing; the design keeps running.",
                                          what.GetString(), where.GetString(), Why(reason, column).GetString()));
}

bool EnterAgain(ConnectorEntries& entries, std::uint64_t was, int links, GuardColumn column, const CInstOutput* out,
                const CInstInput* in) {
  if (was & kCutMark) return false;
  const long long bound =
      column == GuardColumn::kEvent ? static_cast<long long>(kLoopLapsPerLink) * (links > 0 ? links : 1) + 1
                                    : kMaxWalkReentries;
  if (static_cast<long long>((was + 1) & kCountMask) <= bound) {
    entries.store(was + 1, std::memory_order_relaxed);
    return true;
  }
  entries.store(was | kCutMark, std::memory_order_relaxed);
  CutAtConnector(out, in, LinkCutReason::kLoop, column);
  return false;
}

void RefuseEventPass(const CInstOutput* out, const CInstInput* in) {
  if (t_state.cut != LinkCutReason::kNone) return;  // the rest of a cut event
  CutAtConnector(out, in, LinkCutReason::kWork, GuardColumn::kEvent);
}

void CutAtConnector(const CInstOutput* out, const CInstInput* in, LinkCutReason reason, GuardColumn column) {
  if (out != nullptr) {
    Cut(reason, column, out->m_pOwner,
        FormatString("%s of %s", ConnectorText("output", out->GetName(), out->m_outIndex).GetString(),
                     DescribeForMessage(out->m_pOwner).GetString()));
  } else if (in != nullptr) {
    Cut(reason, column, in->m_pOwner,
        FormatString("%s of %s", ConnectorText("input", in->GetName(), in->m_inIndex).GetString(),
                     DescribeForMessage(in->m_pOwner).GetString()));
  } else {
    Cut(reason, column, nullptr, "a connector");
  }
}

void CutAtStackFloor(const CLink* link, LinkWay way, GuardColumn column) {
  const ThreadState& s = t_state;
  if (s.eventBase != 0 && s.cut != LinkCutReason::kNone) return;  // the rest of a cut event
  const CInst* owner = nullptr;
  CString where = "a link";
  if (link != nullptr && way == LinkWay::kEvent && link->m_pEnd != nullptr) {
    owner = link->m_pEnd->m_pOwner;
    where = FormatString("the link into %s of %s",
                         ConnectorText("input", link->m_pEnd->GetName(), link->m_pEnd->m_inIndex).GetString(),
                         DescribeForMessage(owner).GetString());
  } else if (link != nullptr && link->m_pStart != nullptr) {
    owner = link->m_pStart->m_pOwner;
    where = FormatString("the link from %s of %s",
                         ConnectorText("output", link->m_pStart->GetName(), link->m_pStart->m_outIndex).GetString(),
                         DescribeForMessage(owner).GetString());
  }
  if (owner == nullptr && link != nullptr && link->m_pParent != nullptr) owner = link->m_pParent;
  Cut(LinkCutReason::kStack, column, owner, where);
}

}  // namespace guard_detail

using guard_detail::t_state;
using guard_detail::ThreadState;

namespace {

// The own events open on the thread, innermost first (OwnOutsideEvent).
// Thread rule: the thread's own.
constinit thread_local const OwnOutsideEvent* t_ownEvents = nullptr;

// A component's charge met a bound of work: the event is cut there.
bool CutForWork(LinkCutReason reason, const CInst* where, const char* what) {
  guard_detail::Cut(reason, GuardColumn::kEvent, where,
                    FormatString("%s of %s", what ? what : "the work", DescribeForMessage(where).GetString()));
  return false;
}

}  // namespace

OwnOutsideEvent::OwnOutsideEvent(const CInst* component) : m_component(component), m_outer(t_ownEvents) {
  for (const OwnOutsideEvent* e = m_outer; e != nullptr; e = e->m_outer) {
    if (e->m_component == component) return;  // reached through its own loop
  }
  ThreadState& s = t_state;
  m_fresh = true;
  m_workLeft = s.workLeft;
  m_bytes = s.bytes;
  if (s.cut == LinkCutReason::kNone) s.workLeft = kMaxLinkWork;  // a cut event stays cut
  s.bytes = 0;
  t_ownEvents = this;
}

OwnOutsideEvent::~OwnOutsideEvent() {
  if (!m_fresh) return;
  ThreadState& s = t_state;
  // A cut inside stays: the rest of the event is dropped.
  if (s.cut == LinkCutReason::kNone) s.workLeft = m_workLeft;
  s.bytes = m_bytes;
  t_ownEvents = m_outer;
}

bool ChargeLinkWork(long long units, const CInst* where, const char* what) {
  ThreadState& s = t_state;
  if (s.eventBase == 0) return true;
  if (s.cut != LinkCutReason::kNone) return false;
  s.workLeft -= std::max(units, 0LL);
  return s.workLeft >= 0 || CutForWork(LinkCutReason::kWork, where, what);
}

bool ChargeLinkBytes(long long bytes, const CInst* where, const char* what) {
  ThreadState& s = t_state;
  if (s.eventBase == 0) return true;
  if (s.cut != LinkCutReason::kNone) return false;
  s.bytes += std::max(bytes, 0LL);
  return s.bytes <= kMaxLinkBytes || CutForWork(LinkCutReason::kBytes, where, what);
}

void CutLinkPropagation() {
  ThreadState& s = t_state;
  if (s.eventBase == 0 || s.cut != LinkCutReason::kNone) return;
  s.cut = LinkCutReason::kComponent;
  s.workLeft = guard_detail::kWorkOfACutEvent;
  s.crossingFloor = std::numeric_limits<std::uintptr_t>::max();
}

bool LinkPropagationCut() {
  const ThreadState& s = t_state;
  return s.eventBase != 0 && s.cut != LinkCutReason::kNone;
}

bool LinkEventOpen() { return t_state.eventBase != 0; }

std::size_t LinkStackLeft() {
  ThreadState& s = t_state;
  if (s.stackFloor == 0) s.stackFloor = s.crossingFloor = guard_detail::ReadStackFloor();
  if (s.stackFloor <= 1) return std::numeric_limits<std::size_t>::max();
  const std::uintptr_t here = guard_detail::StackAddress();
  return here > s.stackFloor ? here - s.stackFloor : 0;
}

}  // namespace kn
