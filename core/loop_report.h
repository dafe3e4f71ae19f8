// How a design is told that one of its walks or events met itself.
//
// The link guard (core/link_guard.h) bounds events and requests; the walks of
// the other columns (drawing, the mouse, voices, presets, connector kinds,
// compile walks) end where they meet themselves, each with its operation's
// neutral answer. A component that queues work for later bounds its queue
// and drops what does not fit. Either way the design says so once, naming
// where.
#pragma once

class CInst;

namespace kn {

// A walk named by `walk` ("a draw", "a voice", ...) came back to `where`
// before it had returned and was ended there. Says so once per design (once
// per process for components outside an engine). Callable from any thread.
void ReportWalkCut(const CInst* where, const char* walk);

// `where` found its queue named by `queue` ("note queue", ...) full and
// dropped what did not fit. Shares ReportWalkCut's once-per-design flag and
// its way to the window. Callable from any thread, without locks held.
void ReportQueueFull(const CInst* where, const char* queue);

}  // namespace kn
