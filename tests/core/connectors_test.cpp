// Connectors: the visiting rules of an output's events, the trigger fan-out,
// the combining table of an input, its stream passes and link order edits.
#include <gtest/gtest.h>

#include "core/link_combine.h"
#include "tests/core/links_fixture.h"

// Builds the two shapes these tests need: many sources into one input, and one output to many
// sinks. Link order matters in both, since it sets the order of combining and of visiting.
class ConnectorTest : public LinksFixture {
 protected:
  // n sources of the type linked, in order, into one sink of the type.
  std::vector<Probe*> Fan(int n, Probe* sink, short type = kType) {
    std::vector<Probe*> sources;
    for (int i = 0; i < n; ++i) {
      sources.push_back(Add(type));
      Link(sources.back(), sink);
    }
    return sources;
  }
  // One source linked, in order, to n sinks.
  std::vector<Probe*> FanOut(Probe* source, int n) {
    std::vector<Probe*> sinks;
    for (int i = 0; i < n; ++i) {
      sinks.push_back(Add());
      Link(source, sinks.back());
    }
    return sinks;
  }
};

TEST_F(ConnectorTest, FanOutCounterIsRaisedOnlyOverTwoOrMoreLinks) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* one = Add();
  Probe* lone = FanOut(one, 1)[0];
  one->OutputAt(0)->L2R_TriggerId(1, 0);
  // Each sink records the counter while its trigger runs, so this 0 shows that a single link never
  // raised it.
  EXPECT_EQ(lone->m_fanOutSeen, std::vector<int>{0});

  Probe* many = Add();
  std::vector<Probe*> sinks = FanOut(many, 3);
  many->OutputAt(0)->L2R_TriggerId(2, 0);
  for (Probe* sink : sinks) {
    // The counter goes up once for the whole fan-out, not once per link: each of the three sinks
    // sees 1.
    EXPECT_EQ(sink->m_fanOutSeen, std::vector<int>{1});
    EXPECT_EQ(sink->m_nLastK, 0);
  }
  EXPECT_EQ(m_synth.m_nFanOutCount.load(), 0);
}

TEST_F(ConnectorTest, WithoutAnEngineTheCounterIsLeftAlone) {
  Kinds({kKindFloat}, {kKindFloat});
  // Without an engine at the root there is no counter to raise, and the trigger must cope with the
  // null pointer.
  m_root->m_pSynth = nullptr;
  Probe* src = Add();
  FanOut(src, 2);
  src->OutputAt(0)->L2R_TriggerId(1, 0);
  EXPECT_EQ(m_synth.m_nFanOutCount.load(), 0);
}

TEST_F(ConnectorTest, MouseEventsGoLastToFirstAndStop) {
  Kinds({kKindMouse}, {kKindMouse});
  Probe* src = Add();
  std::vector<Probe*> sinks = FanOut(src, 3);
  // The middle sink stops the event. Visiting runs 2, 1, 0, so sinks 2 and 1 get it and sink 0
  // does not.
  sinks[1]->m_bStopMouse = true;
  CMouseMsg msg;
  msg.m_nKind = CMouseMsg::MouseOver;
  src->OutputAt(0)->L2R_MouseEvent(1, &msg, 0);
  EXPECT_EQ(sinks[2]->m_log.size(), 1u);
  EXPECT_EQ(sinks[1]->m_log.size(), 1u);
  EXPECT_TRUE(sinks[0]->m_log.empty());
}

TEST_F(ConnectorTest, EarlyStopsAndFirstLinkRules) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* src = Add();
  std::vector<Probe*> sinks = FanOut(src, 3);
  CInstOutput* out = src->OutputAt(0);

  // The rule comes from the first link alone; the other sinks are not asked.
  EXPECT_EQ(out->L2R_GetRule(1, 0), sinks[0]);
  EXPECT_EQ(sinks[1]->m_nAsked, 0);

  sinks[0]->m_bool = true;
  EXPECT_TRUE(out->L2R_AmIRunning(1, 0));
  // The first sink was asked twice, by L2R_GetRule and by L2R_AmIRunning, the others once. Its
  // true answer did not end the round, so a sink may rely on being asked.
  for (Probe* s : sinks) EXPECT_EQ(s->m_nAsked, s == sinks[0] ? 2 : 1);  // all asked

  // The input answers its own concrete kind, without asking its owner.
  EXPECT_EQ(out->L2R_GetInOutType(1, 0), kKindFloat);
  EXPECT_EQ(sinks[1]->m_nAsked, 1);
}

TEST_F(ConnectorTest, InOutTypeAsksOwnersOfTemplateInputsUntilOneIsConcrete) {
  Kinds({kKindTemplate}, {kKindTemplate});
  Probe* src = Add();
  std::vector<Probe*> sinks = FanOut(src, 3);
  // A template answer leaves the kind open, so the search moves on to the second sink; its int
  // ends the search before the third.
  sinks[0]->m_nKindAnswer = kKindTemplate;
  sinks[1]->m_nKindAnswer = kKindInt;
  EXPECT_EQ(src->OutputAt(0)->L2R_GetInOutType(1, 0), kKindInt);
  EXPECT_EQ(sinks[2]->m_nAsked, 0);
}

TEST_F(ConnectorTest, CombiningTable) {
  constexpr short kString = 602;
  Kinds({kKindFloat}, {kKindFloat});
  Kinds({kKindString}, {kKindString}, kString);
  Probe* sink = Add();

  std::vector<Probe*> floats = Fan(3, sink);
  floats[0]->m_float = 0.1f;
  floats[1]->m_float = 0.2f;
  floats[2]->m_float = 0.3f;
  // Float addition depends on order, so the expected value repeats the input's own steps: start at
  // 0.0f and add in link order.
  const float expected = ((0.0f + 0.1f) + 0.2f) + 0.3f;
  EXPECT_EQ(sink->InputAt(0)->R2L_GetFloat(1, 0), expected);

  floats[0]->m_float = 2e9f;
  floats[1]->m_float = 2e9f;
  floats[2]->m_float = 0.0f;
  // Each value becomes an int before the addition, which wraps at 32 bits: 4000000000 - 4294967296
  // = -294967296.
  EXPECT_EQ(sink->InputAt(0)->R2L_GetInt(2, 0), -294967296);

  // The first source gives 0 and counts as false, the second gives 1 and settles the answer.
  floats[1]->m_float = 1.0f;  // the first true; the third is not asked
  floats[0]->m_float = 0.0f;
  const int askedBefore = floats[2]->m_nAsked;
  EXPECT_TRUE(sink->InputAt(0)->R2L_GetBoolean(3, 0));
  EXPECT_EQ(floats[2]->m_nAsked, askedBefore);

  Probe* strings = Add(kString);
  std::vector<Probe*> texts = Fan(2, strings, kString);
  texts[0]->m_string = "a";
  texts[1]->m_string = "b";
  Probe* number = Add();
  number->m_float = 1.5f;
  // A float source may feed a string input; its value joins the others as text, in link order.
  Link(number, strings);
  EXPECT_EQ(strings->InputAt(0)->R2L_GetString(4, 0, nullptr), "ab1.5");

  EXPECT_EQ(Add()->InputAt(0)->R2L_GetFloat(5, 0), 0.0f);  // no links
}

TEST_F(ConnectorTest, OtherRequestsComeFromTheFirstLink) {
  Kinds({kKindArea}, {kKindArea});
  Probe* sink = Add();
  std::vector<Probe*> areas = Fan(2, sink);
  // The cast only yields a pointer that is not null; it is compared and must never be dereferenced
  // as an area.
  areas[1]->m_pArea = reinterpret_cast<CArea*>(areas[1]);
  EXPECT_EQ(sink->InputAt(0)->R2L_GetArea(1, 0), nullptr);  // the first's, whatever it is
}

TEST_F(ConnectorTest, ArraysCombineElementByElement) {
  Kinds({kKindFloatArray}, {kKindFloatArray});
  Probe* sink = Add();
  std::vector<Probe*> src = Fan(1, sink);
  kn::FloatVector a = {1, 2, 3}, b = {10};
  kn::IntVector ia = {2000000000, 1}, ib = {2000000000};
  kn::StringVector sa = {"a", "b"}, sb = {"c"};
  src[0]->m_pFloats = &a;
  src[0]->m_pInts = &ia;
  src[0]->m_pStrings = &sa;
  // With a single link no copy is made, so the caller holds the source's own vector and a change
  // to it would reach the source.
  EXPECT_EQ(sink->InputAt(0)->R2L_GetFloatArray(1, 0), &a);  // one link: the source's own

  src.push_back(Add());
  Link(src[1], sink);
  src[1]->m_pFloats = &b;
  src[1]->m_pInts = &ib;
  src[1]->m_pStrings = &sb;
  kn::FloatVector* sum = sink->InputAt(0)->R2L_GetFloatArray(2, 0);
  // The result is as long as the longest array: 1 + 10 = 11, while 2 and 3 have no partner and
  // stay as they are.
  EXPECT_EQ(*sum, (kn::FloatVector{11, 2, 3}));
  // Integers wrap element by element, as they do for single values; strings are joined in the same
  // way.
  EXPECT_EQ(*sink->InputAt(0)->R2L_GetIntArray(2, 0), (kn::IntVector{-294967296, 1}));
  EXPECT_EQ(*sink->InputAt(0)->R2L_GetStringArray(2, 0), (kn::StringVector{"ac", "b"}));

  src[0]->m_pFloats = nullptr;  // skipped
  // The combined vector belongs to the input and is reused by the next request. A caller that
  // needs the old values must copy them first.
  EXPECT_EQ(sink->InputAt(0)->R2L_GetFloatArray(3, 0), sum);  // the same vector, overwritten
  // The vector also shrinks, from three elements to one, so nothing of the earlier result is left
  // behind.
  EXPECT_EQ(*sum, (kn::FloatVector{10}));
}

TEST_F(ConnectorTest, WndAreaRestoresTheOutValuesBetweenTries) {
  Kinds({kKindView}, {kKindView});
  Probe* sink = Add();
  Fan(2, sink);
  float x = 1, y = 2, w = 3, h = 4;
  // Both sources answer false, so the four values must come back unchanged: 1 + 2 + 3 + 4 = 10.
  EXPECT_FALSE(sink->InputAt(0)->R2L_GetWndArea(1, &x, &y, &w, &h, 0));
  EXPECT_EQ(x + y + w + h, 10.0f);
}

TEST_F(ConnectorTest, StreamInputWithSeveralLinksWritesTheSumCode) {
  Kinds({kKindPoly}, {kKindPoly});
  Probe* sink = Add();
  std::vector<Probe*> src = Fan(3, sink);
  CInstInput* in = sink->InputAt(0);
  int running = 4176;
  // The sum slot comes first at 4176 and the sources follow at 4192, 4208 and 4224. Four slots of
  // 16 bytes move the running offset to 4240.
  in->R2L_AllocateOffsets(9, &running, 0);
  EXPECT_EQ(in->R2L_GetOffset(0), 4176);  // the sum slot before the sources'
  EXPECT_EQ(src[0]->m_nOffset, 4192);
  EXPECT_EQ(running, 4176 + 4 * 16);
  in->R2L_AllocateOffsets(9, &running, 0);  // same pass: nothing more
  EXPECT_EQ(running, 4176 + 4 * 16);

  CString code;
  int position = 0;
  // All four stages are passed on to the sources, but the sum code is written in only one of them;
  // otherwise position would be past 28.
  for (int stage = 0; stage < 4; ++stage) in->R2L_Compile(11, nullptr, stage, &code, &position, 0);
  ASSERT_EQ(position, 28);
  const BYTE expected[28] = {0x0F, 0x28, 0x85, 0x80, 0x10, 0, 0,  // movaps xmm0, [ebp+4224]
                             0x0F, 0x58, 0x85, 0x90, 0x10, 0, 0,  // addps  xmm0, [ebp+4240]
                             0x0F, 0x58, 0x85, 0xA0, 0x10, 0, 0,  // addps  xmm0, [ebp+4256]
                             0x0F, 0x29, 0x85, 0x50, 0x10, 0, 0};  // movaps [ebp+4176], xmm0
  // Fixed source offsets that match the expected bytes. The code and position are reset too, and
  // pass id 12 is needed because the input has already written its sum for pass 11.
  src[0]->m_nOffset = 4224;
  src[1]->m_nOffset = 4240;
  src[2]->m_nOffset = 4256;
  code = CString();
  position = 0;
  in->R2L_Compile(12, nullptr, 1, &code, &position, 0);
  in->R2L_Compile(12, nullptr, 1, &code, &position, 0);  // same pass: once
  ASSERT_EQ(code.GetLength(), 28);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(static_cast<BYTE>(code[i]), expected[i]) << i;
  EXPECT_EQ(src[0]->m_log.size(), 4u + 1u);  // every stage of pass 11, stage 1 of 12
}

TEST_F(ConnectorTest, StreamInputWithOneLinkIsTransparent) {
  Kinds({kKindMono}, {kKindMono});
  Probe* sink = Add();
  Probe* src = Fan(1, sink)[0];
  src->m_nOffset = 4400;
  CString code;
  int position = 0;
  // One link needs no sum: the call reaches the source but the input adds no code of its own, and
  // R2L_GetOffset hands back the source's slot.
  sink->InputAt(0)->R2L_Compile(1, nullptr, 1, &code, &position, 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(sink->InputAt(0)->R2L_GetOffset(0), 4400);
  EXPECT_EQ(src->m_log, std::vector<std::string>{"compile 1"});
}

TEST_F(ConnectorTest, InitPassesShareOnePassId) {
  Kinds({kKindStream}, {kKindStream});
  Probe* sink = Add();
  Probe* src = Fan(2, sink)[0];
  CInstInput* in = sink->InputAt(0);
  in->R2L_InitSound(4, nullptr, 0);
  in->R2L_InitData(4, nullptr, 0, 0);  // same id and voice 0 as stored: not passed
  // A different voice makes this a new request even under the same id; the line after it repeats
  // both and is dropped.
  in->R2L_InitData(4, nullptr, 2, 0);
  in->R2L_InitData(4, nullptr, 2, 0);
  in->R2L_InitSound(4, nullptr, 0);    // the id of the data pass: not passed
  // Sound and data passes share one stored id. A sound pass compares the id alone, so the voice 2
  // stored by the data pass does not let it through again.
  EXPECT_EQ(src->m_log, (std::vector<std::string>{"init sound 4", "init data 4 2"}));
}

TEST_F(ConnectorTest, RelinkGoesOutOnlyForFiveStreamKinds) {
  Kinds({kKindStream}, {kKindStream});
  Probe* src = Add();
  Probe* sink = FanOut(src, 1)[0];
  const struct {
    int kind;
    bool sent;
  } cases[] = {{kKindStream, true},        {kKindPoly, true},        {kKindMono, true},
               {kKindMono4, true},         {kKindPolyInt, true},     {kKindPolyBoolean, false},
               {kKindMonoBoolean, false},  {kKindStreamBoolean, false}, {kKindFloat, false}};
  for (const auto& c : cases) {
    // The log is emptied for each case, so its size shows whether this one event arrived.
    sink->m_log.clear();
    // Only the output's kind changes and the sink keeps its own, so it is the sending side that
    // decides. The calls repeat the same first argument, which does not hold the event back.
    src->OutputAt(0)->SetType(c.kind);
    src->OutputAt(0)->L2R_RelinkInLinksChanged(1, 0);
    EXPECT_EQ(sink->m_log.size(), c.sent ? 1u : 0u) << c.kind;
  }
}

TEST_F(ConnectorTest, MoveLinkChangesTheCombiningOrder) {
  Kinds({kKindString}, {kKindString});
  Probe* sink = Add();
  std::vector<Probe*> src = Fan(3, sink);
  src[0]->m_string = "A";
  src[1]->m_string = "B";
  src[2]->m_string = "C";
  CInstInput* in = sink->InputAt(0);
  // A source position of -1 stands for the last link: moving it to 0 turns ABC into CAB.
  EXPECT_TRUE(in->MoveLink(-1, 0));
  EXPECT_EQ(in->R2L_GetString(1, 0, nullptr), "CAB");
  // With three links, 3 is no valid link to move and 4 no valid place to move one to; both calls
  // must leave the order alone.
  EXPECT_FALSE(in->MoveLink(3, 0));
  EXPECT_FALSE(in->MoveLink(0, 4));
  // The target is a gap counted before the link is taken out, so 3 means behind the last one: C
  // goes from the front to the end.
  EXPECT_TRUE(in->MoveLink(0, 3));
  EXPECT_EQ(in->R2L_GetString(2, 0, nullptr), "ABC");
  // Every link stores its own position, so a move must renumber them all.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(in->GetLink(i)->m_nInPos, i);
}

TEST_F(ConnectorTest, ReinsertBeyondTheEndAppendsAndRenumbers) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* src = Add();
  FanOut(src, 2);
  CLink extra(m_root.get());
  // The wanted position 5 lies beyond the two existing links, so the link goes to the end and its
  // stored position is corrected to 2.
  extra.m_nOutPos = 5;
  src->OutputAt(0)->ReinsertLink(&extra);
  EXPECT_EQ(extra.m_nOutPos, 2);
  // The link lives on the stack, so the output must let go of it before the test returns.
  src->OutputAt(0)->RemoveLink(&extra);
}

TEST_F(ConnectorTest, ConnectingTriggersBeforeInLinksChanged) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* src = Add();
  Probe* sink = Add();
  sink->m_bTriggerOnConnect = true;
  CLink* link = Link(src, sink);
  sink->InputAt(0)->OnLinksChanged();
  EXPECT_EQ(sink->m_nTriggers, 1);
  // The log was still empty when the trigger ran, which proves the order of the two events.
  EXPECT_EQ(sink->m_nLogSizeAtTrigger, 0);  // before InLinksChanged
  EXPECT_EQ(sink->m_log, (std::vector<std::string>{"in links 0", "relink"}));
  link->Detach(true);  // the last link gone: no trigger
  EXPECT_EQ(sink->m_nTriggers, 1);
  // Detaching adds two more log entries to the two above, so the sink still hears of the change
  // even though it is not triggered.
  EXPECT_EQ(sink->m_log.size(), 4u);
  link->Reattach();
}
