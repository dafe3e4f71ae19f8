// Fuzz target of the event language: the input is a component's text. It
// is split and its declarations read; every handler's body is a sequence of
// statements that runs (its sends go nowhere, a pause is dropped without a
// window layer); the declared names are unique identifiers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "asm/code.h"
#include "asm/event_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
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
  return 0;
}
