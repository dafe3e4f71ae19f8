// Fuzz target of the event language: the input is a component's text, up
// to 1 MiB (past the nesting limit of expressions; the keywords are in
// tests/fuzz/dicts/event_language.dict). It is split and its declarations
// read; every handler's body is a sequence of statements that runs (its
// sends go nowhere, a pause is dropped without a window layer); the
// declared names are unique identifiers. Then the text goes into an Events
// component whose output i + 1 is linked back to its input i, and every
// input gets a trigger and a note on: a handler that sends on such an
// output starts a handler of its own component, and the runs stop at the
// nesting limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "asm/code.h"
#include "asm/event_language.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "devices/offline_runner.h"
#include "lang/code_component.h"
#include "platform/msgbox.h"

namespace {

void RunInComponent(const CString& text) {
  // A fresh engine each time: components live in the low arena, which the
  // leak checker does not scan, so nothing may outlive the input.
  kn::ScriptedMessageBoxes boxes;
  kn::OfflineRunner runner(1);
  auto* code = runner.Add<CInstCodeEdit>(runner.MakeSymbol({}, {kKindString}));
  code->m_nMode = CInstCodeEdit::kModeEvents;
  code->SetText(text);
  for (int i = 0; i < code->GetInputCount() && i + 1 < code->GetOutputCount(); ++i) runner.Link(code, i + 1, code, i);
  for (int i = 0; i < code->GetInputCount(); ++i) {
    code->L2R_TriggerId(code->NewEventId(), i);
    MidiMessage note(MidiMessage::kNoteOn, 1, 60, 100, nullptr, 0, MidiMessage::kEngineTag);
    code->L2R_MidiEvent(code->NewEventId(), &note, i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  CCode code;
  code.m_sEventSource = CString(reinterpret_cast<const char*>(data), static_cast<int>(size));
  SplitEventCode(&code);
  ParseEventGlobals(code.m_sGlobals, &code);
  if (code.m_sGlobals.GetLength() > code.m_sEventSource.GetLength()) std::abort();
  for (int i = 0; i < code.m_inNames.GetSize(); ++i) {
    if (code.m_inNames[i].IsEmpty()) std::abort();
  }
  for (const auto& handler : code.m_handlers) {
    code.OnMidiEvent(handler->m_sInput, 144, 1, 60, 100);
    code.OnTrigger(handler->m_sInput);
  }
  RunEventCode(code.m_sEventSource, &code);
  // Only a text with handlers, inputs and outputs can start its own handlers.
  if (!code.m_handlers.empty() && code.m_inNames.GetSize() > 0 && code.m_outNames.GetSize() > 0) {
    RunInComponent(code.m_sEventSource);
  }
  return 0;
}
