/*
 * Parses the text of a state machine and steps the machine on triggers. ParseStateMap builds a
 * separate ParsedMap, which ParseMap then swaps in under m_mutex. m_pCurrent points into a state
 * owned by m_states, so the two must be replaced under the same lock. Triggers go out after the
 * lock is released, because a receiver may ask for the outputs, whose getters take the same
 * non-recursive mutex.
 */
#include "prims/data/state_machine.h"

#include <algorithm>

#include "modules/inst_custom.h"
#include "prims/data/phrase_parse.h"

namespace kn::data {

namespace sc = boost::spirit::classic;

ParsedMap ParseStateMap(std::string_view text) {
  // Everything the parse builds is its own: parses of several machines, on
  // several threads, never meet.
  ParsedMap map;
  // Stays valid while the vector grows, since the states themselves sit behind unique_ptr.
  CSMachState* defining = nullptr;
  int number = 0;
  int input = 0;
  int target = 0;

  auto onState = [&](const char*, const char*) {
    map.states.push_back(std::make_unique<CSMachState>(number));
    defining = map.states.back().get();
  };
  auto onTransition = [&](const char*, const char*) {
    if (defining) defining->AddTransition(input, target);
  };
  // The action hangs on the whole sequence, so "s 5" without its semicolon creates no state.
  const sc::rule<sc::phrase_scanner_t> state =
      (sc::ch_p('s') >> sc::int_p[sc::assign_a(number)] >> ';')[onState];
  const sc::rule<sc::phrase_scanner_t> transition =
      (sc::int_p[sc::assign_a(input)] >> "->" >> sc::int_p[sc::assign_a(target)] >> ';')[onTransition];
  const sc::rule<sc::phrase_scanner_t> statements = *(state | transition);

  map.complete = ParsesWhole(text, statements);
  return map;
}

CInstStateMachine::CInstStateMachine(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y) {
  // Until a map is parsed, input 1 toggles between states 0 and 2.
  m_states.push_back(std::make_unique<CSMachState>(0));
  m_states.back()->AddTransition(1, 2);
  m_states.push_back(std::make_unique<CSMachState>(2));
  m_states.back()->AddTransition(1, 0);
  m_pCurrent = m_states.front().get();
}

void CInstStateMachine::ParseMap(const CString& text) {
  // Parsed before locking, so a long text doesn't hold up a thread that is stepping the machine.
  ParsedMap map = ParseStateMap(text.view());
  {
    std::lock_guard lock(m_mutex);
    m_bSyntaxOk = map.complete;
    m_states = std::move(map.states);
    // The move has destroyed the old states, so the pointer must be reset before the lock is
    // released.
    m_pCurrent = m_states.empty() ? nullptr : m_states.front().get();
  }
  Send(NewEventId(), 1);
}

void CInstStateMachine::SetCurrentStateLocked(int n) {
  // Searched from the back, so of several states with the same number the last one defined wins.
  for (auto it = m_states.rbegin(); it != m_states.rend(); ++it) {
    if ((*it)->m_nId == n) {
      m_pCurrent = it->get();
      return;
    }
  }
}

void CInstStateMachine::SetCurrentState(int n) {
  std::lock_guard lock(m_mutex);
  SetCurrentStateLocked(n);
}

void CInstStateMachine::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: {
      // Asked for before locking, because the request runs upstream code.
      const int value = InInt(0, id);
      {
        std::lock_guard lock(m_mutex);
        if (m_pCurrent == nullptr) return;
        const auto& ts = m_pCurrent->m_transitions;
        const auto t = std::find_if(ts.begin(), ts.end(), [&](const CSMachTransition& x) { return x.m_nInput == value; });
        if (t == ts.end()) return;
        // The output takes the target's number even if no state has it. With the map "s 0; 1->5;"
        // input 1 makes the output 5 while state 0 stays current.
        m_nState = t->m_nTarget;
        SetCurrentStateLocked(m_nState);
      }
      Send(id, 0);
      return;
    }
    case 1:
      ParseMap(InString(1, id));
      return;
    case 2: {
      {
        std::lock_guard lock(m_mutex);
        m_pCurrent = m_states.empty() ? nullptr : m_states.front().get();
        // With an empty map the output number keeps its value, yet the trigger below is still
        // sent.
        if (m_pCurrent) m_nState = m_pCurrent->m_nId;
      }
      Send(id, 0);
      return;
    }
    default:
      return;
  }
}

int CInstStateMachine::R2L_GetInt(int, int) {
  std::lock_guard lock(m_mutex);
  return m_nState;
}

bool CInstStateMachine::R2L_GetBoolean(int, int) {
  std::lock_guard lock(m_mutex);
  return m_bSyntaxOk;
}

int CInstStateMachine::CurrentStateId() const {
  std::lock_guard lock(m_mutex);
  // May differ from the output number, for instance after ParseMap, which leaves m_nState alone.
  return m_pCurrent ? m_pCurrent->m_nId : -1;
}

int CInstStateMachine::StateCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_states.size());
}

}  // namespace kn::data
