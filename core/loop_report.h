// How a design is told that one of its events or walks met a bound.
//
// The link guard (core/link_guard.h) bounds events, requests and the walks
// of every column; components whose walks end at a mark of their own report
// here too, and so do components that queue work for later and drop what
// does not fit. Either way the design says so once, naming where, on the
// window's thread: the message is handed over to it from whichever thread
// met the bound, and shown once that thread is back in its loop (never
// inside a compile, a load step or with the audio lock held).
#pragma once

#include "platform/cstring.h"

class CInst;
class CSynth;

namespace kn {

// A walk named by `walk` ("a draw", "a voice", ...) came back to `where`
// before it had returned and was ended there. Says so once per design (once
// per process for components outside an engine). Callable from any thread.
void ReportWalkCut(const CInst* where, const char* walk);

// `where` found its queue named by `queue` ("note queue", ...) full and
// dropped what did not fit. Shares ReportWalkCut's once-per-design flag and
// its way to the window. Callable from any thread, without locks held.
void ReportQueueFull(const CInst* where, const char* queue);

// Says `text` once for the design of `synth` (once per process without
// one). Callable from any thread.
void SayLinkCut(CSynth* synth, const CString& text);

// A component as a message names it so that it can be found: its label and
// type, else its type, then its number in its module and the module's path
// of labels (a module without a label by its number in its own module). The
// type is the name the component's class gives, else its catalogue entry's
// name, else its type number.
CString DescribeForMessage(const CInst* inst);

}  // namespace kn
