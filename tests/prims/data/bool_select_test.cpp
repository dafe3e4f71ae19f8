// The boolean selects and the Trigger Switch: the chosen value, which
// triggers pass, the Int form's stored condition against the Float form's
// fresh one, and the caches emptied by a condition change.
#include "prims/data/bool_select.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

class BoolSelect : public DataFlowTest {};

TEST_F(BoolSelect, FloatWithAnUnlinkedConditionAnswersFalseAndDropsTrueTriggers) {
  auto* sel = Make<CInstBSelFloat>(101);
  Probe* no = FloatInto(sel, 0, 1.0f);
  Probe* yes = FloatInto(sel, 1, 2.0f);
  Probe* out = Listen(sel);
  out->m_triggers.clear();
  EXPECT_EQ(AskFloat(sel), 1.0f);
  yes->Fire(NewId());
  EXPECT_TRUE(out->m_triggers.empty());
  const int id = NewId();
  no->Fire(id);
  EXPECT_EQ(out->m_triggers, std::vector<int>{id});
}

TEST_F(BoolSelect, IntChoosesByTheStoredConditionFloatAsksAfresh) {
  auto* i = Make<CInstBSelInt>(293);
  auto* f = Make<CInstBSelFloat>(101);
  IntInto(i, 0, 10);
  IntInto(i, 1, 20);
  FloatInto(f, 0, 10.0f);
  FloatInto(f, 1, 20.0f);
  Probe* ci = Source(kKindBoolean);
  Probe* cf = Source(kKindBoolean);
  m_root->CreateLink(ci, i, 0, 2);  // no trigger: the stored condition stays false
  m_root->CreateLink(cf, f, 0, 2);
  ci->m_bool = cf->m_bool = true;
  EXPECT_EQ(AskInt(i), 10);
  EXPECT_EQ(AskFloat(f), 20.0f);

  Probe* out = Listen(i);
  const int id = NewId();
  EXPECT_EQ(i->OutputAt(0)->R2L_GetInt(id, 0), 10);  // cached for this id
  ci->Fire(id);  // the condition changes: passes, empties the cache of this id
  EXPECT_EQ(out->m_triggers, std::vector<int>{id});
  EXPECT_EQ(i->OutputAt(0)->R2L_GetInt(id, 0), 20);
  ci->Fire(NewId());  // unchanged: dropped
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_EQ(Saved(i), std::vector<BYTE>{1});
}

TEST_F(BoolSelect, StringAnswersTheChosenInputsTextAndColour) {
  auto* sel = Make<CInstBSelString>(94);
  StringInto(sel, 0, "off");
  StringInto(sel, 1, "on");
  Probe* c = BoolInto(sel, 2, false);
  EXPECT_EQ(AskString(sel), "off");
  c->m_bool = true;
  EXPECT_EQ(AskString(sel), "on");
  EXPECT_EQ(sel->R2L_GetColor(NewId(), 0), nullptr);
}

TEST_F(BoolSelect, TriggerSwitchPassesWhileTrueOncePerId) {
  CInst* sw = Make(259);
  Probe* in = Source(kKindTrigger);
  Link(in, 0, sw, 0);
  Probe* cond = BoolInto(sw, 1, false);
  Probe* out = Listen(sw);
  in->Fire(NewId());
  EXPECT_TRUE(out->m_triggers.empty());
  cond->m_bool = true;
  cond->Fire(NewId());
  EXPECT_TRUE(out->m_triggers.empty()) << "the condition's triggers pass nothing";
  const int id = NewId();
  in->Fire(id);
  in->Fire(id);
  EXPECT_EQ(out->m_triggers, std::vector<int>{id});
}

}  // namespace
}  // namespace kn::test
