// The one bound on event-rate propagation along links. Every event and
// every request of the EVENT column that crosses a link enters a LinkHop;
// each thread keeps the depth of the crossings open on its stack and the
// work done since the outside event (or request) that opened the first of
// them. Past a bound the propagation stops: the crossing and every later one
// of the same outside event are refused (a send goes no further, a request
// answers its neutral value), and once the outermost crossing closes the
// design says so, once per design. The next outside event starts afresh.
// The bounds and their reasons: docs/decisions/link-guard.md.
#pragma once

#include <cstddef>

class CInst;
class CLink;

namespace kn {

// Crossings open on one thread's stack at once.
inline constexpr int kMaxLinkDepth = 4096;
// Work units one outside event may spend: one a crossing, more for the
// components that do much for one arrival (ChargeLinkWork).
inline constexpr long long kMaxLinkWork = 1LL << 22;
// Bytes that components may build for one outside event (ChargeLinkBytes).
inline constexpr long long kMaxLinkBytes = 64LL << 20;
// Stack kept free below the deepest crossing: this much, or half the
// thread's stack when that is smaller.
inline constexpr std::size_t kLinkStackReserve = std::size_t{512} << 10;

enum class LinkCutReason { kNone, kDepth, kStack, kWork, kBytes, kComponent };

// Which way a crossing goes: an event towards the link's end input, a
// request towards its start output.
enum class LinkWay { kEvent, kRequest };

// One crossing of a link, for the length of the call it guards. False when
// the propagation stops here (or stopped before, in the same outside event).
class LinkHop {
 public:
  LinkHop(const CLink* link, LinkWay way);
  ~LinkHop();
  LinkHop(const LinkHop&) = delete;
  LinkHop& operator=(const LinkHop&) = delete;

  explicit operator bool() const { return m_entered; }

 private:
  bool m_entered = false;
};

// One outside event or request spread over the links of a connector (an
// output's send, an input's combined request): when no crossing is open on
// the thread, its links share one budget, and the design is told of a cut
// when the send ends.
class LinkSend {
 public:
  LinkSend();
  ~LinkSend();
  LinkSend(const LinkSend&) = delete;
  LinkSend& operator=(const LinkSend&) = delete;
};

// A component doing more than a crossing's worth of work for one arrival
// (what runs a handler, recomputes a table, or walks many links) charges it
// here. Outside any crossing nothing is counted. False when the propagation
// is cut (by this charge or before): the component then does not do the
// work. `what` names the connector or the work, for the message.
bool ChargeLinkWork(long long units, const CInst* where, const char* what);
// The same for bytes that a component builds and that can grow from one
// arrival to the next (texts joined, arrays appended).
bool ChargeLinkBytes(long long bytes, const CInst* where, const char* what);

// A component's own bound stopped the event at it, and the component says
// so itself: the rest of the event is dropped as after any cut, without the
// guard's message. Nothing outside every crossing and send.
void CutLinkPropagation();

// Whether the calling thread's current propagation has been cut.
bool LinkPropagationCut();
// Crossings open on the calling thread's stack.
int LinkDepth();
// Bytes of stack left above the calling thread's reserve; 0 when past it,
// and a very large value when the thread's stack bounds are unknown.
std::size_t LinkStackLeft();

}  // namespace kn
