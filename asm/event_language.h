// The event language: the statements that a code component in Events mode
// runs on the triggers and MIDI events at its inputs, the splitter that
// cuts its text into declarations and handlers, and the reader of the
// declarations. Nothing is compiled: each event parses its handler's text
// again and every statement takes effect when it is recognised.
//
// Statements, tried in this order at each position:
//   sleep();                          pauses the rest of the handler 1 s
//   name = real;                      sets the event variable `name`
//   identifier = expression;          accepted, no effect
//   name.trigger();                   triggers the outputs named `name`
//   name.midievent(noteon|noteoff);   when the last MIDI event was a note
//                                     on: a note on (off) out of `name`
// A name is zero or more letters and digits, an identifier a letter and
// then letters, digits and underscores; the skipper (white space and
// comments) runs before every token and between the characters of both, and
// the name's text keeps what it skipped. Expressions are only recognised.
// The run ends quietly at the first text that is no statement.
//
// The text of a component: declarations ("floatin", "polyin", "monoin",
// "floatout", "polyout", "monoout", a name, ";"), then handlers
// (name.trigger() { ... } or name.midievent(status,channel,data1,data2)
// { ... }). The splitter skips white space only, so a comment ends the
// split; a handler is recorded as soon as its statements are read, before
// its "}" is looked for.
//
// A pause never blocks the thread that delivers the event: the rest of the
// handler runs a second later from a timer on the user-interface thread
// (and not at all when the code object has gone by then).
//
// Threads: every entry point holds the grammar lock (asm/compilers.h) for
// its whole call, so handler runs from the user-interface and the MIDI-input
// threads take turns.
#pragma once

#include "platform/cstring.h"

class CCode;

// Runs a handler's text against the code object.
void RunEventCode(CString text, CCode* code);
// Rebuilds the code object's global text and handlers from its
// m_sEventSource.
void SplitEventCode(CCode* code);
// Empties the code object's declared inputs and outputs and fills them
// from the declarations in `text`.
void ParseEventGlobals(CString text, CCode* code);

namespace kn {
// The pause of the statement sleep(), in milliseconds.
constexpr unsigned kEventPauseMs = 1000;
}  // namespace kn
