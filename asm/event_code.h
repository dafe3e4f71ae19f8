// The event language's part of a code object: the handlers that the
// splitter records, the event variables that handlers assign, and the way
// out to the owner's outputs.
//
// Thread rule: handlers, the global and source texts and the last MIDI
// bytes are written by the splitter on the user-interface thread and read
// by handler runs, which all run one at a time under the grammar lock. The
// event variables are also read by value requests on any thread: their
// list is guarded by its own lock and each value is a single atomic float.
#pragma once

#include <atomic>

#include "platform/cstring.h"
#include "platform/types.h"

// One handler: the input it belongs to, the event kind ("trigger" or
// "midievent") and its statement text.
class CCodeEventHandler {
 public:
  CCodeEventHandler(const CString& input, const CString& event, const CString& code)
      : m_sInput(input), m_sEvent(event), m_sCode(code) {}
  virtual ~CCodeEventHandler() = default;

  // The listing header line, then the statement text.
  CString GetText() const;

  CString m_sInput;
  CString m_sEvent;
  CString m_sCode;
};

// A named value of the event language. Kind 0 is the only kind: a float.
class CEventVarBase {
 public:
  CEventVarBase() = default;
  CEventVarBase(const CEventVarBase&) = delete;
  CEventVarBase& operator=(const CEventVarBase&) = delete;

  void SetFloat(float value) {
    if (m_nKind == 0) m_value.store(value, std::memory_order_relaxed);
  }
  float GetFloat() const { return m_nKind == 0 ? m_value.load(std::memory_order_relaxed) : 0.0f; }

  int m_nKind = 0;
  CString m_sName;

 protected:
  std::atomic<float> m_value{0.0f};  // any thread
};

class CEventVarFloat : public CEventVarBase {
 public:
  CEventVarFloat(const CString& name, float value) {
    m_sName = name;
    m_value.store(value, std::memory_order_relaxed);
  }
};

// What a handler does outside its code object: the owner's outputs of a
// name send a trigger or a MIDI message. Implemented by the component that
// owns the code object; called on the thread that runs the handler.
class CCodeEventTarget {
 public:
  virtual void TriggerNamedOutputs(const CString& name) = 0;
  // A note message (status 144 or 128) on `channel` (1 to 16), data1 64,
  // data2 100.
  virtual void SendNamedMidi(const CString& name, int status, int channel) = 0;

 protected:
  ~CCodeEventTarget() = default;
};
