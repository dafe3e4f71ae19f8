// The State Machine: map texts, transitions, Init, and that a parse hands
// its trigger out only after the new states are in place.
#include <string>
#include <thread>

#include "prims/data/state_machine.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::CInstStateMachine;
using data::ParseStateMap;

TEST(StateMapText, StatementsAndErrors) {
  // Parsing stops at the first bad statement and keeps what came before it. White space may stand
  // between tokens but not inside the arrow, and each statement needs its semicolon. A transition
  // ahead of any state is accepted and dropped, a number beyond the int range is an error, and a
  // repeated state number gives two separate states.
  const struct {
    const char* text;
    bool complete;
    std::vector<std::pair<int, int>> states;  // (number, transition count)
  } cases[] = {
      {"s 0; 1->2; s 2; 1->0;", true, {{0, 1}, {2, 1}}},
      {"\r\n s 5 ;\t5->5 ; \n", true, {{5, 1}}},
      {"", true, {}},
      {" \t\r\n", true, {}},
      {"s0;1->1;x", false, {{0, 1}}},
      {"1->2; s 0;", true, {{0, 0}}},
      {"s -3 ; -1 -> +4 ;", true, {{-3, 1}}},
      {"s 1; 2 - > 3;", false, {{1, 0}}},
      {"s 1", false, {}},
      {"S 1;", false, {}},
      {"s 2147483648;", false, {}},
      {"s 1; 5->3; // no comments", false, {{1, 1}}},
      {"s 1;s 1;", true, {{1, 0}, {1, 0}}},
  };
  for (const auto& c : cases) {
    const data::ParsedMap map = ParseStateMap(c.text);
    EXPECT_EQ(map.complete, c.complete) << c.text;
    std::vector<std::pair<int, int>> states;
    for (const auto& s : map.states) states.emplace_back(s->m_nId, static_cast<int>(s->m_transitions.size()));
    EXPECT_EQ(states, c.states) << c.text;
  }
}

class StateMachine : public DataFlowTest {
 protected:
  // Each call overwrites m_map, m_ctrl and m_out. They belong to the machine made last, so a test
  // with two machines must finish its Run on the first before it makes the second.
  CInstStateMachine* Machine(const char* map) {
    auto* m = Make<CInstStateMachine>(268);
    m_map = StringInto(m, 1, map);
    m_ctrl = IntInto(m, 0, 0);
    m_out = Listen(m, 0);
    return m;
  }
  // The outputs after each Ctrl value; -1 where nothing was sent.
  std::vector<int> Run(CInstStateMachine* m, std::initializer_list<int> values) {
    std::vector<int> outputs;
    for (int v : values) {
      // Clearing first lets each value be judged alone. Since -1 stands for silence, a map used
      // with Run should not have -1 as a target.
      m_out->m_triggers.clear();
      m_ctrl->m_int = v;
      Trigger(m, 0);
      outputs.push_back(m_out->m_triggers.empty() ? -1 : AskInt(m));
    }
    return outputs;
  }

  Probe* m_map = nullptr;
  Probe* m_ctrl = nullptr;
  Probe* m_out = nullptr;
};

TEST_F(StateMachine, StartsAsATwoStateToggle) {
  auto* m = Make<CInstStateMachine>(268);
  EXPECT_EQ(m->StateCount(), 2);
  EXPECT_EQ(m->CurrentStateId(), 0);
  // No map has been parsed yet, so the built-in toggle does not count as correct syntax.
  EXPECT_FALSE(AskBool(m, 1));
}

TEST_F(StateMachine, ToggleIgnoresUnknownValues) {
  CInstStateMachine* m = Machine("s 0; 1->2; s 2; 1->0;");
  EXPECT_TRUE(AskBool(m, 1));
  // From state 0 the first 1 leads to 2, and the second leads back to 0. The 5 matches no
  // transition and sends nothing, and the last 1 leads to 2 again.
  EXPECT_EQ(Run(m, {1, 1, 5, 1}), (std::vector<int>{2, 0, -1, 2}));
}

TEST_F(StateMachine, ATargetWithoutAStateSetsOnlyTheOutput) {
  CInstStateMachine* m = Machine("s 1; 5->3;");
  // No state 3 exists, so the machine sends 3 but stays in state 1, where the second 5 matches
  // again.
  EXPECT_EQ(Run(m, {5, 5}), (std::vector<int>{3, 3}));
  EXPECT_EQ(m->CurrentStateId(), 1);
}

TEST_F(StateMachine, ASyntaxErrorKeepsWhatCameBefore) {
  CInstStateMachine* m = Machine("s 0; 1->1; x");
  EXPECT_FALSE(AskBool(m, 1));
  EXPECT_EQ(Run(m, {1}), std::vector<int>{1});
}

TEST_F(StateMachine, SameNumberTwiceLandsOnTheLater) {
  CInstStateMachine* m = Machine("s 0; 1->5; s 5; 2->0; s 5; 3->0;");
  // The 1 lands on the second state 5, which knows only 3->0. That is why 2 is silent and 3 gives
  // 0; the first state 5 would have answered the 2.
  EXPECT_EQ(Run(m, {1, 2, 3}), (std::vector<int>{5, -1, 0}));
}

TEST_F(StateMachine, EmptyMapDoesNothingButInitStillSends) {
  CInstStateMachine* m = Machine("");
  EXPECT_TRUE(AskBool(m, 1));
  EXPECT_EQ(m->StateCount(), 0);
  EXPECT_EQ(Run(m, {1}), std::vector<int>{-1});
  m_out->m_triggers.clear();
  // Input 2 is Init. It passes its trigger even with no state to go to, and the output is then 0.
  Trigger(m, 2, 44);
  EXPECT_EQ(m_out->m_triggers, std::vector<int>{44});
  EXPECT_EQ(AskInt(m), 0);
}

TEST_F(StateMachine, AParseMovesToTheFirstStateButKeepsTheOutput) {
  CInstStateMachine* m = Machine("s 0; 1->2; s 2; 1->0;");
  // This puts the output at 2, a number the next map does not contain, so an output left over from
  // before the parse can be recognised.
  Run(m, {1});
  m_map->m_string = "s 7; 1->8; s 8;";
  Trigger(m, 1);
  EXPECT_EQ(AskInt(m), 2) << "the output stays until the next transition";
  EXPECT_EQ(m->CurrentStateId(), 7);
  Trigger(m, 2, 9);
  EXPECT_EQ(AskInt(m), 7);
}

TEST_F(StateMachine, TwoMachinesInitToTheirOwnMaps) {
  CInstStateMachine* a = Machine("s 3; 1->4; s 4;");
  Run(a, {1});
  EXPECT_EQ(AskInt(a), 4);
  CInstStateMachine* b = Machine("s 5; 1->6; s 6;");
  Run(b, {1});
  // Init on the first machine runs after the second has parsed its map, so any state shared
  // between the two would show up as a wrong number here.
  Trigger(a, 2);
  Trigger(b, 2);
  EXPECT_EQ(AskInt(a), 3);
  EXPECT_EQ(AskInt(b), 5);
}

// Reads the machine when output 1 ("Map syntax correct") fires.
class MapWatcher : public Probe {
 public:
  using Probe::Probe;
  // The counts are taken inside the trigger call itself; reading them after it returned would not
  // show the order of parse and trigger.
  void L2R_TriggerId(int, int) override {
    m_states = m_pMachine->StateCount();
    m_current = m_pMachine->CurrentStateId();
  }
  CInstStateMachine* m_pMachine = nullptr;
  // The starting values match neither expected result, so a trigger that does not arrive fails the
  // test.
  int m_states = -1;
  int m_current = -2;
};

TEST_F(StateMachine, TheMapTriggerSeesTheNewStates) {
  CInstStateMachine* m = Machine("");
  auto* watcher = MakeProbe<MapWatcher>();
  // The watcher dereferences this pointer when it is triggered, so it must be set before the map
  // trigger is sent.
  watcher->m_pMachine = m;
  watcher->InputAt(0)->SetType(kKindTrigger);
  Link(m, 1, watcher, 0);
  m_map->m_string = "s 4; s 6;";
  Trigger(m, 1);
  EXPECT_EQ(watcher->m_states, 2);
  EXPECT_EQ(watcher->m_current, 4);
}

TEST_F(StateMachine, AfterLoadParsesItsMap) {
  auto* m = Make<CInstStateMachine>(268);
  m->InitAfterLoad();
  // The unlinked input reads as empty text, which is a valid map, so the built-in toggle is
  // replaced by no states at all.
  EXPECT_EQ(m->StateCount(), 0) << "an unlinked map defines no state";
  EXPECT_TRUE(AskBool(m, 1));
}

// Maps parsed on two threads at once do not mix their states.
TEST_F(StateMachine, ParsesOnTwoThreadsStayApart) {
  auto* a = Make<CInstStateMachine>(268);
  auto* b = Make<CInstStateMachine>(268);
  std::thread other([&] {
    for (int i = 0; i < 200; ++i) a->ParseMap("s 1; 1->2; s 2; 2->1; s 3;");
  });
  // Each parse replaces the states of the one before, so 200 rounds still leave three states in
  // one machine and one in the other.
  for (int i = 0; i < 200; ++i) b->ParseMap("s 9; 9->9;");
  // The join comes before the counts are read, so the other thread has finished writing by then.
  other.join();
  EXPECT_EQ(a->StateCount(), 3);
  EXPECT_EQ(b->StateCount(), 1);
}

}  // namespace
}  // namespace kn::test
