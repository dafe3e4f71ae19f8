// The bound on propagation along links: a loop is a connector entered again
// while it is still open, not a deep stack.
//
// An output's send over its links and an input's request combined over its
// links each open a kn::ConnectorPass for the length of the call (one
// without links opens none: nothing crosses). The pass
// counts, on the connector itself, how often the connector is open on the
// calling thread's stack at once. A chain of any length opens each
// connector once; a loop opens the same connector again on every lap.
// Operations of the EVENT column (core/inst_ops.h) may nest a connector as
// often as the links' repeat guard lets a same-id ring lap
// (kn::kLoopLapsPerLink times each link of the connector); the walks of the
// other columns, which their components end with pass marks after a lap or
// two, kn::kMaxWalkReentries times. Past that the connector is cut: the
// entry and every later one of the same connector until its outermost entry
// returns answer the operation's neutral value, and for an event the rest of
// the outside event is dropped.
//
// Beside the loop bound, an outside event of the EVENT column may spend
// kn::kMaxLinkWork sends and requests and kn::kMaxLinkBytes built bytes
// (components charge what they do for one arrival), and every link crossing
// of every column keeps kn::kLinkStackReserve of the thread's stack free,
// checked from the stack address.
//
// A cut is said once per design, on the window's thread
// (docs/decisions/link-guard.md).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CInst;
class CInstInput;
class CInstOutput;
class CLink;

namespace kn {

// A same-id ring passes each link the first arrival and the repeat guard's
// 1,101 repeats (CLink::kMaxRepeats + 1; link.cpp checks the two agree):
// an EVENT-column operation may open one connector this many times a link
// of it, plus one, before it counts as a loop.
inline constexpr int kLoopLapsPerLink = 1102;
// Times the walk of another column may open one connector at once.
inline constexpr int kMaxWalkReentries = 64;
// Sends and requests (connector passes) one outside event may make, and
// more for the components that do much for one arrival (ChargeLinkWork).
inline constexpr long long kMaxLinkWork = 1LL << 22;
// Bytes that components may build for one outside event (ChargeLinkBytes).
inline constexpr long long kMaxLinkBytes = 64LL << 20;
// Stack kept free below the deepest crossing: this much, or half the
// thread's stack when that is smaller.
inline constexpr std::size_t kLinkStackReserve = std::size_t{512} << 10;
// Under the thread checker, crossings stay within this much of the top of
// the thread's stack: the checker notes every function entry on a stack of
// its own, 65,536 entries a thread, and writes past its end when calls nest
// deeper. The link paths of that build take 40 to 100 bytes of stack a
// function entry, so this span keeps the entries to about 40,000.
inline constexpr std::size_t kThreadCheckerStackSpan = std::size_t{1536} << 10;

enum class LinkCutReason : unsigned char { kNone, kLoop, kStack, kWork, kBytes, kComponent };

// Which way a crossing goes: an event towards the link's end input, a
// request towards its start output.
enum class LinkWay : unsigned char { kEvent, kRequest };

// The operations a pass belongs to: the EVENT column, or a walk of another.
enum class GuardColumn : unsigned char { kEvent, kWalk };

// The entry count of a connector: the number of the outside event that
// opened it (high half), a cut mark (bit 31) and how often it is open
// (bits 0-30). Thread rule: read and written by any thread that sends
// through the connector, relaxed; the event number makes a count that two
// threads left behind stale at the next outside event.
using ConnectorEntries = std::atomic<std::uint64_t>;

namespace guard_detail {

// Thread rule: one per thread, touched by its own thread only. Constant
// initialised and trivially destructible, so reading it needs no
// initialisation check. It keeps the general model: the plug-in template,
// a shared object hosts open after start, carries these libraries, and a
// variable of the initial-exec model would ask the loader to place all of
// that object's thread data (some 9 KiB) in the static block, which it
// refuses.
struct ThreadState {
  // The stack address of the outside event's first pass, 0 between outside
  // events. Every pass of the event runs below it (its calls nest on the
  // same stack), so a pass above it begins the next outside event.
  std::uintptr_t eventBase = 0;
  // Passes of the EVENT column the outside event may still make: counted
  // down from kMaxLinkWork, and set far below 0 by a cut, so that one
  // decrement and one test also refuse every pass of the rest of a cut
  // event.
  long long workLeft = 0;
  LinkCutReason cut = LinkCutReason::kNone;
  // The outside event's number, unique over all threads, in the high half,
  // where a connector's entry count keeps it.
  std::uint64_t serialHigh = 0;
  long long bytes = 0;
  // Moves with every outside event and every event send (LinkEventStamp).
  std::uint64_t eventStamp = 0;
  // The lowest stack address a crossing may start above; 0 until read, 1
  // when the thread's stack is unknown.
  std::uintptr_t stackFloor = 0;
  // What a crossing compares the stack address with: the stack floor, or
  // above every address while the outside event is cut, so that one
  // compare also refuses every crossing of the rest of a cut event.
  std::uintptr_t crossingFloor = 0;
  // The next number of the thread's block of event numbers, and the block's
  // end (link_guard.cpp).
  std::uint32_t nextSerial = 0;
  std::uint32_t serialBlockEnd = 0;
};
extern constinit thread_local ThreadState t_state;

inline constexpr std::uint64_t kCountMask = 0x7FFFFFFFu;
inline constexpr std::uint64_t kCutMark = 0x80000000u;
// The work left of a cut event: far enough below 0 that the passes of the
// rest of the event cannot count it back up.
inline constexpr long long kWorkOfACutEvent = -(1LL << 62);

// The first pass of an outside event, at stack address `base`: a new
// number, fresh budgets, and the thread's stack floor read once. Answers s,
// so that the caller's pass goes on with the state in the register of the
// answer.
ThreadState* BeginOutsideEvent(ThreadState* s, std::uintptr_t base);
// The first pass of the outside event returns: the next pass begins another.
void EndOutsideEvent();
// An EVENT-column pass found no work left: the rest of a cut event, or the
// work bound met now (says so, once per design).
[[gnu::cold]] void RefuseEventPass(const CInstOutput* out, const CInstInput* in);
// A connector met a bound; says so (once per design).
[[gnu::cold]] void CutAtConnector(const CInstOutput* out, const CInstInput* in, LinkCutReason reason,
                                  GuardColumn column);
// An entry of a connector whose count belongs to the thread's outside event
// (the connector is open on the stack, or was cut): true, with the count
// raised, when the bound for its links still lets it in; else marks the
// connector cut, says so (once) and answers false.
[[gnu::cold]] bool EnterAgain(ConnectorEntries& entries, std::uint64_t was, int links, GuardColumn column,
                              const CInstOutput* out, const CInstInput* in);
// A crossing found the stack below the floor, or its event cut before; says
// so (the first) and answers nothing.
[[gnu::cold]] void CutAtStackFloor(const CLink* link, LinkWay way, GuardColumn column);

inline std::uintptr_t StackAddress() {
#if defined(__x86_64__)
  std::uintptr_t sp;
  asm volatile("mov %%rsp, %0" : "=r"(sp));
  return sp;
#else
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
}

}  // namespace guard_detail

// True when a crossing here would go below the stack floor of the thread,
// or the thread's outside event was cut: the crossing then goes to
// guard_detail::CutAtStackFloor and answers nothing.
inline bool BelowStackFloor() { return guard_detail::StackAddress() < guard_detail::t_state.crossingFloor; }

// An event send of an output with no links opens no pass (nothing crosses,
// so there is nothing to bound); the event stamp still moves as for every
// event send.
inline void EventSendWithoutLinks() { ++guard_detail::t_state.eventStamp; }

// One send or combined request of a connector, for the length of the call.
// False when the connector may not be entered (a loop, the work bound, or
// the outside event was cut before): the caller then answers its neutral
// value.
class ConnectorPass {
 public:
  [[gnu::always_inline]] ConnectorPass(ConnectorEntries& entries, int links, GuardColumn column, bool eventSend,
                                       const CInstOutput* out, const CInstInput* in)
      : m_column(column) {
    using namespace guard_detail;
    ThreadState* s = &t_state;
    const std::uintptr_t here = StackAddress();
    if (here > s->eventBase) [[unlikely]] {
      s = BeginOutsideEvent(s, here);
      m_outermost = true;
    }
    if (column == GuardColumn::kEvent) {
      if (--s->workLeft < 0) [[unlikely]] {
        RefuseEventPass(out, in);
        return;
      }
      if (eventSend) ++s->eventStamp;
    }
    // A count of another event (a chain, or the first entry of a loop) is
    // replaced by this event's first entry at once; an entry again within
    // this event (a loop or a cut connector) is counted out of line.
    const std::uint64_t was = entries.load(std::memory_order_relaxed);
    const std::uint64_t mine = s->serialHigh;
    if (((was ^ mine) >> 32) != 0) [[likely]] {
      entries.store(mine | 1, std::memory_order_relaxed);
    } else {
      if (!EnterAgain(entries, was, links, column, out, in)) return;
      m_was = was;
    }
    m_entries = &entries;
  }
  // The entry count goes back to the count of an outer entry of the same
  // outside event, or to none, keeping a cut mark that this event set
  // inside, so that the connector stays cut until its outermost entry
  // returns. A thread writes back only words of its own event: another
  // thread's entries in between may be lost, never handed to an event they
  // do not belong to, so a race can only delay a cut. An event of the EVENT
  // column that was cut is dropped whole (every later pass of it refuses),
  // so its passes put back the count alone.
  [[gnu::always_inline]] ~ConnectorPass() {
    using namespace guard_detail;
    if (m_entries != nullptr) {
      std::uint64_t back = m_was;
      if (m_column != GuardColumn::kEvent) {
        const std::uint64_t now = m_entries->load(std::memory_order_relaxed);
        if ((now & kCutMark) != 0 && ((now ^ t_state.serialHigh) >> 32) == 0) [[unlikely]] back |= kCutMark;
      }
      m_entries->store(back, std::memory_order_relaxed);
    }
    if (m_outermost) [[unlikely]] EndOutsideEvent();
  }
  ConnectorPass(const ConnectorPass&) = delete;
  ConnectorPass& operator=(const ConnectorPass&) = delete;

  explicit operator bool() const { return m_entries != nullptr; }

 private:
  ConnectorEntries* m_entries = nullptr;
  // A count of this outside event, else 0 (which matches no event).
  std::uint64_t m_was = 0;
  GuardColumn m_column;
  // The pass began the outside event, and ends it.
  bool m_outermost = false;
};

// A component whose own rules bound a burst of sends for one arrival (Int
// Loop's steps, a Wave Table's computation, a String box's text) runs each
// send of the burst inside one of these: the work and bytes it spends do not
// count against the event that started the burst. Inside an own event of the
// same component (the component reached through its own loop) it does
// nothing, so a loop through it still meets the bounds. A cut inside stays:
// the component ends its burst there (LinkPropagationCut). Thread rule: the
// scopes open on a thread are the thread's own.
class OwnOutsideEvent {
 public:
  explicit OwnOutsideEvent(const CInst* component);
  ~OwnOutsideEvent();
  OwnOutsideEvent(const OwnOutsideEvent&) = delete;
  OwnOutsideEvent& operator=(const OwnOutsideEvent&) = delete;

 private:
  const CInst* m_component = nullptr;
  const OwnOutsideEvent* m_outer = nullptr;
  long long m_workLeft = 0;
  long long m_bytes = 0;
  bool m_fresh = false;
};

// A component doing more than a send's worth of work for one arrival
// (what runs a handler, recomputes a table) charges it here. Outside every
// pass nothing is counted. False when the propagation is cut (by this
// charge or before): the component then does not do the work. `what` names
// the connector or the work, for the message.
bool ChargeLinkWork(long long units, const CInst* where, const char* what);
// The same for bytes that a component builds and that can grow from one
// arrival to the next (texts joined, arrays appended).
bool ChargeLinkBytes(long long bytes, const CInst* where, const char* what);

// A component's own bound stopped the event at it, and the component says
// so itself: the rest of the event is dropped as after any cut, without the
// guard's message. Nothing outside every pass.
void CutLinkPropagation();

// Whether the calling thread's current propagation has been cut.
bool LinkPropagationCut();
// Whether an outside event is open on the calling thread (a connector pass
// is open on its stack).
bool LinkEventOpen();
// Bytes of stack left above the calling thread's floor; 0 when past it,
// and a very large value when the thread's stack bounds are unknown.
std::size_t LinkStackLeft();

}  // namespace kn
