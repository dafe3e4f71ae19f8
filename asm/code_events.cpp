// The code object's event-language operations: handlers, event variables
// and the sends to the owner's outputs.
#include <mutex>

#include "asm/code.h"
#include "asm/compilers.h"
#include "asm/event_language.h"

CString CCodeEventHandler::GetText() const {
  return FormatString("\r\n***** %s.%s *****\r\n", m_sInput.GetString(), m_sEvent.GetString()) + m_sCode;
}

// Duplicates are not checked: a second handler for the same input and event is kept and listed by
// GetHandlersText, but FindHandlerCode stops at the first.
void CCode::AddEventHandler(const CString& input, const CString& event, const CString& code) {
  m_handlers.push_back(std::make_unique<CCodeEventHandler>(input, event, code));
}

CString CCode::FindHandlerCode(const CString& input, const CString& event) const {
  for (const auto& handler : m_handlers) {
    if (handler->m_sInput == input && handler->m_sEvent == event) return handler->m_sCode;
  }
  return CString();
}

void CCode::OnTrigger(const CString& input) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  RunEventCode(FindHandlerCode(input, "trigger"), this);
}

void CCode::OnMidiEvent(const CString& input, BYTE status, BYTE channel, BYTE data1, BYTE data2) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  // Stored under the lock and before the run, so that a SendMidiOutput made by the handler answers
  // on this message's channel.
  m_midiBytes[0] = status;
  m_midiBytes[1] = channel;
  m_midiBytes[2] = data1;
  m_midiBytes[3] = data2;
  RunEventCode(FindHandlerCode(input, "midievent"), this);
}

CString CCode::GetHandlersText() const {
  CString text = m_sGlobals;
  for (const auto& handler : m_handlers) text += handler->GetText();
  return text;
}

void CCode::TriggerOutput(const CString& name) {
  if (m_pEventTarget) m_pEventTarget->TriggerNamedOutputs(name);
}

// Until a MIDI event has been stored the channel byte is 0, so the send uses channel 1; 16 is used
// as it is, 17 becomes 1.
void CCode::SendMidiOutput(const CString& name, int status) {
  if (m_pEventTarget == nullptr) return;
  // Messages carry channels 1 to 16: answer on the channel of the message
  // that came in.
  const int channel = m_midiBytes[1] >= 1 && m_midiBytes[1] <= 16 ? m_midiBytes[1] : 1;
  m_pEventTarget->SendNamedMidi(name, status, channel);
}

// The lock covers the search only. The returned pointer stays good when the list grows, because
// the vector holds pointers and the variables themselves do not move.
CEventVarBase* CCode::FindEventVar(const CString& name) const {
  std::lock_guard<std::mutex> lock(m_eventVarsLock);
  for (const auto& var : m_eventVars) {
    if (var->m_sName == name) return var.get();
  }
  return nullptr;
}

// Search and append share one lock, so two threads setting the same new name cannot both append
// it. Calling FindEventVar here would lock the same non-recursive mutex twice.
void CCode::SetEventVar(const CString& name, float value) {
  std::lock_guard<std::mutex> lock(m_eventVarsLock);
  for (const auto& var : m_eventVars) {
    if (var->m_sName == name) {
      var->SetFloat(value);
      return;
    }
  }
  m_eventVars.push_back(std::make_unique<CEventVarFloat>(name, value));
}

// A name that was never set reads as 0.
float CCode::GetEventVar(const CString& name) const {
  const CEventVarBase* var = FindEventVar(name);
  return var ? var->GetFloat() : 0.0f;
}
