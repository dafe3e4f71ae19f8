/*
 * Most of these components store a text or number when a trigger arrives and then trigger an
 * output, so that a reader asking through R2L_GetString finds the new state. "Message Log" passes
 * the incoming event id on, while the others start new events with TriggerNew. "Debug" is also
 * registered with its engine for as long as it exists.
 */
#include "prims/host/diagnostic_components.h"

#include "core/synth.h"
#include "platform/msgbox.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

// --- Debug String --------------------------------------------------------------------------

void CInstDebugString::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1) return;
  CInstInput* in = InputAt(0);
  // The text is a snapshot taken at this trigger; with nothing at input 0 it becomes empty.
  m_sText = in != nullptr ? in->DumpMemFloats() : CString();
  TriggerNew(this, 0);
}

// --- Message Log ---------------------------------------------------------------------------

CString CInstMsgLog::R2L_GetString(int, int k, CInstReference*) {
  return kn::ConnIndex(k) == 1 ? m_sLog : CString();
}

void CInstMsgLog::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:
      // The line is added before the triggers go out, so a view that reads the log in response
      // already sees it. Id 57 logs "L2R_Trigger(57,0)".
      m_sLog.AppendFormat("L2R_Trigger(%d,%d)\r\n", id, 0);
      Trigger(this, 0, id);
      Trigger(this, 1, id);
      break;
    case 1:
      m_sLog.Empty();
      // Clearing refreshes the log's readers through output 1 but is not passed along output 0.
      Trigger(this, 1, id);
      break;
    default:
      break;
  }
}

void CInstMsgLog::R2L_Invalidate(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  m_sLog.AppendFormat("R2L_Invalidate(%d,%d)\r\n", id, 0);
  Trigger(this, 1, id);
}

// --- Debug ---------------------------------------------------------------------------------

CInstDebug::CInstDebug(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  // Paired with the removal in the destructor, so the engine is not left with a pointer to a
  // destroyed component.
  if (CSynth* s = GetSynth()) s->AddDebugInst(this);
}

CInstDebug::~CInstDebug() {
  if (CSynth* s = GetSynth()) s->RemoveDebugInst(this);
}

CString CInstDebug::R2L_GetString(int, int k, CInstReference*) {
  switch (kn::ConnIndex(k)) {
    case 0:
      return m_sText;
    case 1:
      return m_sTypeName;
    default:
      return CString();
  }
}

void CInstDebug::L2R_TriggerId(int, int k) {
  const int input = kn::ConnIndex(k);
  if (input == 1) {
    m_nType = InInt(this, 1, NewEventId());
    if (m_nType == 0) {
      m_sTypeName = "None";
    } else if (m_nType == 1) {
      m_sTypeName = "Compile";
    }
  } else if (input == 0) {
    m_sText.Empty();
    TriggerNew(this, 0);
  } else {
    return;
  }
  // Input 1 triggers this output alone; input 0 triggers output 0 first and then this one.
  TriggerNew(this, 1);
}

// --- Log Data ------------------------------------------------------------------------------

void CInstLog::L2R_TriggerId(int, int) { TriggerNew(this, 0); }

// --- Crash ---------------------------------------------------------------------------------

void CInstCrash::L2R_TriggerId(int, int k) {
  const int input = kn::ConnIndex(k);
  if (input == 0) {
    static const char* const kNames[] = {"Illegal Write", "Illegal Read", "Illegal read in C run time",
                                         "Illegal code read - jump to address zero", "Divide by zero"};
    m_nType = InInt(this, 0, NewEventId());
    // Types count from 1 and the array from 0: 1 picks "Illegal Write", 5 picks "Divide by zero".
    // The range test keeps the index inside the array.
    if (m_nType >= 1 && m_nType <= 5) m_sTypeName = kNames[m_nType - 1];
    TriggerNew(this, 0);
  } else if (input == 1) {
    // The fault is named, never caused.
    CString text;
    // Before any type has been chosen the text reads "type 0 (none)".
    text.Format("Crash: a fault of type %d (%s) was asked for; none is caused.", m_nType,
                m_sTypeName.IsEmpty() ? "none" : m_sTypeName.GetString());
    AfxMessageBox(text, MB_OK);
  }
}
