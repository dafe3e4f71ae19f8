// The last-changed switches: the output follows the input triggered last,
// a repeated id on the current input is dropped, the Int form's own id is
// dropped when it comes back, an input without a colour changes nothing.
#include "prims/data/last_changed.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

class LastChanged : public DataFlowTest {};

TEST_F(LastChanged, FloatFollowsTheInputTriggeredLast) {
  auto* sw = Make<CInstLSwitchFloat>(97);
  Probe* a = Source(kKindFloat);
  Probe* b = Source(kKindFloat);
  a->m_float = 5.0f;
  b->m_float = 3.0f;
  Link(a, 0, sw, 0);  // linking triggers: input 0 current, 5.0 taken
  Link(b, 0, sw, 1);  // input 1 current, 3.0 taken
  Probe* out = Listen(sw);
  EXPECT_EQ(AskFloat(sw), 3.0f);
  const int id = NewId();
  a->Fire(id);
  EXPECT_EQ(AskFloat(sw), 5.0f);
  b->m_float = 7.0f;
  EXPECT_EQ(AskFloat(sw), 5.0f) << "a change without a trigger is not seen";
  a->Fire(id);  // the same id again on the current input
  EXPECT_EQ(out->m_triggers, std::vector<int>{id});
  b->Fire(id);  // the same id on the other input passes
  EXPECT_EQ(out->m_triggers, (std::vector<int>{id, id}));
  EXPECT_EQ(sw->m_nCurrent, 1);
  EXPECT_EQ(AskFloat(sw), 7.0f);
}

TEST_F(LastChanged, AFreshSwitchTakesInputZeroAtTheFirstRequest) {
  auto* sw = Make<CInstLSwitchFloat>(97);
  sw->InputAt(0)->SetType(kKindFloat);
  Probe* a = Source(kKindFloat);
  a->m_float = 2.0f;
  m_root->CreateLink(a, sw, 0, 0);  // no trigger on linking
  EXPECT_EQ(AskFloat(sw), 2.0f);
  a->m_float = 4.0f;
  EXPECT_EQ(AskFloat(sw), 2.0f) << "kept";
}

TEST_F(LastChanged, IntSendsAnIdOfItsOwnAndDropsItWhenItComesBack) {
  auto* sw = Make<CInstLSwitchInt>(93);
  IntInto(sw, 0, 8);
  Probe* out = Listen(sw);
  out->m_triggers.clear();
  const int id = NewId();
  Trigger(sw, 1, id);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  const int sent = out->m_triggers[0];
  EXPECT_NE(sent, id);
  Trigger(sw, 0, sent);  // back through a loop
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_EQ(sw->m_nCurrent, 1);
}

TEST_F(LastChanged, AnInputWithoutAColourChangesNothing) {
  auto* sw = Make<CInstLSwitchColour>(404);
  Probe* out = Listen(sw);
  const DWORD before = sw->m_colour;
  Trigger(sw, 1);
  EXPECT_EQ(sw->m_nCurrent, 0);
  EXPECT_EQ(sw->m_colour, before);
  EXPECT_TRUE(out->m_triggers.empty());
  EXPECT_EQ(*sw->R2L_GetColor(NewId(), 0), 0xFF000000u);
}

TEST_F(LastChanged, StringAlwaysAnswersTheCurrentInputsPresentText) {
  auto* sw = Make<CInstLSwitchString>(125);
  StringInto(sw, 0, "a");
  Probe* b = StringInto(sw, 1, "b");
  EXPECT_EQ(AskString(sw), "b");
  b->m_string = "c";
  EXPECT_EQ(AskString(sw), "c");
}

TEST_F(LastChanged, AfterLoadingTheStoredInputIsReadAgain) {
  auto* sw = Make<CInstLSwitchGraph>(450);
  Load(sw, {1}, 40);
  EXPECT_EQ(sw->m_nCurrent, 1);
  auto* values = new kn::FloatVector{1.0f, 2.0f};
  Probe* b = Source(kKindFloatArray);
  b->m_pFloats = values;
  m_root->CreateLink(b, sw, 0, 1);
  sw->InitAfterLoad();
  EXPECT_EQ(sw->m_aValues.Snapshot(), *values);
  EXPECT_EQ(sw->m_nLastTriggerId, -1) << "the first request reads the input again";
  delete values;
  b->m_pFloats = nullptr;
  EXPECT_EQ(sw->R2L_GetFloatArray(NewId(), 0)->size(), 2u) << "an input without an array keeps the held one";
}

}  // namespace
}  // namespace kn::test
