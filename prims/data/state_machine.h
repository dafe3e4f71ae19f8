// The State Machine component: a finite state machine defined by the text
// on its Map input. An integer on Ctrl fires the first transition of the
// current state whose input value matches it; the machine moves to the
// transition's target, whose number is output 0.
//
// Map text: statements read at phrase level (white space before and
// between all tokens and at the end):
//   s N;      a new state numbered N, which the following transitions join
//   A->B;     a transition fired by A, leading to state B (ignored before
//             the first state)
// Numbers are signed 32-bit decimals. A text with an error keeps the
// statements before the error.
//
// Fields: the states, the current state and the output number are guarded
// by m_mutex, since Ctrl may arrive on a MIDI thread while the Map is
// parsed on the user-interface thread; the lock is never held while a
// trigger is sent.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "prims/data/event_rate.h"

namespace kn::data {

class CSMachTransition {
 public:
  CSMachTransition(int input, int target) : m_nInput(input), m_nTarget(target) {}
  virtual ~CSMachTransition() = default;

  int m_nInput;
  int m_nTarget;
};

class CSMachState {
 public:
  explicit CSMachState(int id) : m_nId(id) {}
  virtual ~CSMachState() = default;

  void AddTransition(int input, int target) { m_transitions.emplace_back(input, target); }

  int m_nId;
  std::vector<CSMachTransition> m_transitions;  // in definition order
};

// The states of a map text in definition order, and whether the whole text
// was read.
struct ParsedMap {
  std::vector<std::unique_ptr<CSMachState>> states;
  bool complete = false;
};
ParsedMap ParseStateMap(std::string_view text);

class CInstStateMachine final : public CInstDataFlow {
 public:
  CInstStateMachine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int, int) override;
  bool R2L_GetBoolean(int, int) override;
  void InitAfterLoad() override { ParseMap(InString(1, NewEventId())); }

  // Replaces the machine with the map's; the current state becomes the
  // map's first, the output number stays. Sends a new id out of output 1.
  void ParseMap(const CString& text);
  // Makes the last state numbered n the current one; none: no change.
  void SetCurrentState(int n);

  // The current state's number; -1 when there is none.
  int CurrentStateId() const;
  int StateCount() const;

  // Thread rule: guarded by m_mutex.
  std::vector<std::unique_ptr<CSMachState>> m_states;
  CSMachState* m_pCurrent = nullptr;
  int m_nState = 0;
  bool m_bSyntaxOk = false;
  mutable std::mutex m_mutex;

 private:
  void SetCurrentStateLocked(int n);
};

}  // namespace kn::data
