// Event-rate loops of real component types: self-loops, an output linked
// twice into an input, and rings of 2 up to 10,000 (the long ones across
// nested modules), pushed with a trigger and pulled with requests. Each
// ends well within the hang guard, says at most one thing, and leaves the
// design answering the next event. And what is not a loop runs in full:
// long chains pushed and pulled, and the bursts that components bound
// themselves.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link_guard.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "lang/code_component.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "prims/data/counters.h"
#include "prims/panel/edit_string.h"
#include "prims/panel/edit_value_boxes.h"
#include "stream/custom_wavetables.h"
#include "tests/support/midi_probes.h"
#include "tests/support/big_stack.h"
#include "tests/support/time_limits.h"

namespace {

// A component type and the output and input that close its loop.
struct Kind {
  const char* name;
  short type;
  int out;
  int in;
  int inKind;                 // what the pulling request asks for
  const char* code = nullptr;  // the text of a code component
};

// The module input and output types that carry a kind across a boundary.
struct Boundary {
  short in;
  short out;
};

Boundary BoundaryOf(int kind) {
  switch (kind) {
    case kKindInt: return {91, 92};
    case kKindString: return {2, 4};
    default: return {3, 5};
  }
}

struct Case {
  Kind kind;
  int ring;        // components in the ring
  int links;       // links from each component to the next
  int perModule;   // components in each nested module; 0: all in one module
};

std::string Describe(const Case& c) {
  std::string name = std::string(c.kind.name) + "_ring" + std::to_string(c.ring);
  if (c.links > 1) name += "_x" + std::to_string(c.links);
  if (c.perModule > 0) name += "_in_modules";
  return name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return Describe(info.param); }

void PrintTo(const Case& c, std::ostream* os) { *os << Describe(c); }

const Kind kFloat{"Float", 11, 0, 0, kKindFloat};
const Kind kInt{"Int", 29, 0, 0, kKindInt};
const Kind kString{"String", 88, 0, 0, kKindString};
const Kind kLSwitch{"LSwitch", 93, 0, 0, kKindInt};
const Kind kSub{"Sub", 63, 0, 0, kKindFloat};
const Kind kLog{"Log", 52, 0, 0, kKindString};
const Kind kClock{"Clock", 284, 2, 1, kKindFloat};
const Kind kStoreBitmap{"StoreBitmap", 281, 1, 1, kKindFloat};
const Kind kTable{"Table", 621, 1, 1, kKindFloat};
const Kind kEvents{"Events", 155, 1, 0, kKindFloat, "floatin a; floatout o;\na.trigger() { o = 1; o.trigger(); }\n"};
const Kind kEventsFan{"EventsFan4", 155, 1, 0, kKindFloat,
                      "floatin a; floatout o;\na.trigger() { o = 1; o.trigger(); o.trigger(); o.trigger(); o.trigger(); }\n"};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Kind& k : {kFloat, kInt, kString, kLSwitch, kSub, kLog, kClock, kStoreBitmap, kTable, kEvents, kEventsFan}) {
    cases.push_back({k, 1, 1, 0});
    cases.push_back({k, 1, 2, 0});
    cases.push_back({k, 2, 1, 0});
    cases.push_back({k, 100, 1, 0});
  }
  for (const Kind& k : {kFloat, kInt, kString, kLSwitch, kSub}) cases.push_back({k, 1000, 1, 250});
  for (const Kind& k : {kFloat, kString}) cases.push_back({k, 10000, 1, 250});
  return cases;
}

class LoopFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  }

  CInst* AddTo(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_runner.Synth(), module, type, 4, 4);
    EXPECT_NE(inst, nullptr) << type;
    if (inst) module->m_pContents->AddChild(inst);
    return inst;
  }

  CInst* AddKind(CInstCustom* module, const Kind& kind) {
    CInst* inst = AddTo(module, kind.type);
    // A String box fed twice by its own output doubles its text on each
    // pass: it starts with some.
    if (auto* box = dynamic_cast<CInstEditString*>(inst)) box->SetValue("text");
    if (kind.code) {
      auto* code = dynamic_cast<CInstCodeEdit*>(inst);
      EXPECT_NE(code, nullptr);
      if (code) code->SetText(kind.code);
    }
    return inst;
  }

  // The ring: in one module, or as a ring of nested modules each holding a
  // chain between a module input and a module output. Answers the first
  // component (or module) and the output and input that close the ring.
  struct Ends {
    CInst* first;
    int out;
    int in;
  };
  Ends BuildRing(const Case& c) {
    CInstCustom* root = m_runner.Root();
    std::vector<CInst*> ring;
    int out = c.kind.out;
    int in = c.kind.in;
    if (c.perModule == 0) {
      for (int i = 0; i < c.ring; ++i) ring.push_back(AddKind(root, c.kind));
    } else {
      const Boundary edge = BoundaryOf(c.kind.inKind);
      for (int m = 0; m < c.ring / c.perModule; ++m) {
        auto* module = static_cast<CInstCustom*>(AddTo(root, 1));
        CInst* previous = AddTo(module, edge.in);
        int previousOut = 0;
        for (int i = 0; i < c.perModule; ++i) {
          CInst* inst = AddKind(module, c.kind);
          module->CreateLink(previous, inst, previousOut, c.kind.in);
          previous = inst;
          previousOut = c.kind.out;
        }
        module->CreateLink(previous, AddTo(module, edge.out), previousOut, 0);
        ring.push_back(module);
      }
      out = 0;
      in = 0;
    }
    const int n = static_cast<int>(ring.size());
    for (int link = 0; link < c.links; ++link) {
      for (int i = 0; i < n; ++i) EXPECT_NE(root->CreateLink(ring[i], ring[(i + 1) % n], out, in), nullptr);
    }
    return {ring[0], out, in};
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{1};
  float m_pulled = 0.0f;
};

class LinkLoops : public LoopFixture, public testing::WithParamInterface<Case> {};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST_P(LinkLoops, PushedAndPulledEachEndsWithAtMostOneMessage) {
  const Case& c = GetParam();
  const Ends ends = BuildRing(c);
  ASSERT_NE(ends.first, nullptr);
  CInst* first = ends.first;

  const auto t0 = Clock::now();
  first->OutputAt(ends.out)->L2R_TriggerId(first->NewEventId(), 0);
  const auto t1 = Clock::now();
  CInstInput* in = first->InputAt(ends.in);
  in->R2L_GetFloat(first->NewEventId(), 0);
  if (c.kind.inKind == kKindInt) in->R2L_GetInt(first->NewEventId(), 0);
  if (c.kind.inKind == kKindString) in->R2L_GetString(first->NewEventId(), 0, nullptr);
  const auto t2 = Clock::now();
  RecordProperty("push_ms", std::to_string(Ms(t1 - t0)));
  RecordProperty("pull_ms", std::to_string(Ms(t2 - t1)));
  // Hang guards, generous for sanitizer builds on a loaded machine.
  EXPECT_LT(t1 - t0, kn::test::ScaledLimit(std::chrono::seconds(60)));
  EXPECT_LT(t2 - t1, kn::test::ScaledLimit(std::chrono::seconds(60)));
  EXPECT_FALSE(kn::LinkEventOpen());
  std::string said;
  for (const kn::MessageBoxRequest& box : m_boxes.Asked()) said += std::string(box.text.GetString()) + "\n";
  EXPECT_LE(m_boxes.Asked().size(), 1u) << said;
  RecordProperty("said", said);

  // The design still answers: a Float box passes a trigger to a sink.
  auto* sink = m_runner.Add<kn::test::SinkProbe>(m_runner.MakeSymbol({kKindFloat}, {}));
  CInst* box = AddTo(m_runner.Root(), 11);
  m_runner.Link(box, 0, sink, 0);
  box->OutputAt(0)->L2R_TriggerId(box->NewEventId(), 0);
  EXPECT_EQ(sink->Triggers(0), 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LinkLoops, testing::ValuesIn(Cases()), CaseName);

using kn::test::OnBigStack;

// Answers fixed values on every output.
class ValueSource : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return m_float; }
  int R2L_GetInt(int, int k) override { return kn::ConnIndex(k) == 0 ? m_int : m_int2; }
  bool R2L_GetBoolean(int, int) override { return m_bool; }
  CString R2L_GetString(int, int, CInstReference*) override { return m_string; }
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return &m_floats; }
  float m_float = 0.0f;
  int m_int = 0;
  int m_int2 = 0;
  bool m_bool = false;
  CString m_string;
  kn::FloatVector m_floats;
};

// Counts the triggers at its inputs and reads the float at input 0 on each.
class Counter : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override {
    ++m_nTriggers;
    m_fRead = InputAt(0)->R2L_GetFloat(id, 0);
  }
  int m_nTriggers = 0;
  float m_fRead = 0.0f;
};

class LinkChains : public LoopFixture {
 protected:
  // n components of the kind in a chain, flat or in nested modules of
  // perModule each, fed by a float source and feeding a counter.
  void BuildChain(const Kind& kind, int n, int perModule) {
    m_source = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindFloat}));
    m_sink = m_runner.Add<Counter>(m_runner.MakeSymbol({kKindFloat}, {}));
    CInstCustom* root = m_runner.Root();
    CInst* previous = m_source;
    if (perModule == 0) {
      for (int i = 0; i < n; ++i) {
        CInst* inst = AddKind(root, kind);
        ASSERT_NE(root->CreateLink(previous, inst, 0, kind.in), nullptr);
        previous = inst;
        if (i == n - 1) m_last = inst;
      }
    } else {
      const Boundary edge = BoundaryOf(kind.inKind);
      for (int m = 0; m < n / perModule; ++m) {
        auto* module = static_cast<CInstCustom*>(AddTo(root, 1));
        CInst* inner = AddTo(module, edge.in);
        int innerOut = 0;
        for (int i = 0; i < perModule; ++i) {
          CInst* inst = AddKind(module, kind);
          ASSERT_NE(module->CreateLink(inner, inst, innerOut, kind.in), nullptr);
          inner = inst;
          innerOut = kind.out;
          if (m == n / perModule - 1 && i == perModule - 1) m_last = inst;
        }
        ASSERT_NE(module->CreateLink(inner, AddTo(module, edge.out), innerOut, 0), nullptr);
        ASSERT_NE(root->CreateLink(previous, module, 0, 0), nullptr);
        previous = module;
      }
    }
    ASSERT_NE(root->CreateLink(previous, m_sink, 0, 0), nullptr);
  }

  ValueSource* m_source = nullptr;
  Counter* m_sink = nullptr;
  CInst* m_last = nullptr;
};

struct ChainShape {
  const Kind* kind;
  int perModule;  // 0: flat
};

class LongChains : public LinkChains, public testing::WithParamInterface<ChainShape> {};

TEST_P(LongChains, Of20000DeliverTheirValuePushedAndPulled) {
  const ChainShape shape = GetParam();
  BuildChain(*shape.kind, 20000, shape.perModule);
  ASSERT_NE(m_last, nullptr);
  OnBigStack([&] {
    // Pushed: the source's trigger reaches the counter after the chain.
    m_source->m_float = 5.0f;
    m_source->OutputAt(0)->L2R_TriggerId(m_source->NewEventId(), 0);
    // Pulled: a request during a fan-out reads every component again.
    m_source->m_float = 7.0f;
    ++m_runner.Synth().m_nFanOutCount;
    m_pulled = m_sink->InputAt(0)->R2L_GetFloat(m_source->NewEventId(), 0);
    --m_runner.Synth().m_nFanOutCount;
  });
  EXPECT_EQ(m_sink->m_nTriggers, 1);
  EXPECT_EQ(m_sink->m_fRead, 5.0f);
  EXPECT_EQ(m_pulled, 7.0f);
  EXPECT_TRUE(m_boxes.Asked().empty()) << m_boxes.Asked()[0].text.GetString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LongChains,
                         testing::Values(ChainShape{&kFloat, 0}, ChainShape{&kSub, 0}, ChainShape{&kFloat, 250},
                                         ChainShape{&kSub, 250}),
                         [](const testing::TestParamInfo<ChainShape>& info) {
                           return std::string(info.param.kind->name) + (info.param.perModule ? "_in_modules" : "");
                         });

// Int Loop's largest burst, its value and step shown in Int boxes: every
// step runs, then Finished.
TEST_F(LinkChains, IntLoopsLargestBurstWithDisplaysFinishes) {
  auto* source = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt, kKindInt, kKindBoolean}));
  source->m_int = kn::data::CInstIntLoop::kNoLimitSteps;
  source->m_int2 = 3;
  source->m_bool = true;
  auto* loop = static_cast<kn::data::CInstIntLoop*>(AddTo(m_runner.Root(), 272));
  m_runner.Link(source, 0, loop, 0);
  m_runner.Link(source, 1, loop, 1);
  m_runner.Link(source, 2, loop, 3);
  auto* value = static_cast<CInstEditInt*>(AddTo(m_runner.Root(), 29));
  m_runner.Link(loop, 0, value, 0);
  auto* steps = m_runner.Add<Counter>(m_runner.MakeSymbol({kKindFloat}, {}));
  m_runner.Link(loop, 1, steps, 0);
  auto* finished = m_runner.Add<Counter>(m_runner.MakeSymbol({kKindFloat}, {}));
  m_runner.Link(loop, 2, finished, 0);
  auto* start = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindFloat}));
  m_runner.Link(start, 0, loop, 2);
  start->OutputAt(0)->L2R_TriggerId(start->NewEventId(), 0);
  EXPECT_EQ(steps->m_nTriggers, kn::data::CInstIntLoop::kNoLimitSteps);
  EXPECT_EQ(value->m_nValue, 3 + kn::data::CInstIntLoop::kNoLimitSteps - 1);
  EXPECT_EQ(finished->m_nTriggers, 1);
  EXPECT_TRUE(m_boxes.Asked().empty()) << m_boxes.Asked()[0].text.GetString();
}

// One trigger into 100 Wave Tables computes all of them, and into 100
// String boxes each joining 1 MiB fills all of them.
TEST_F(LinkChains, BanksOfBoundedComponentsFromOneTriggerRunInFull) {
  // Linked while the points are silent (linking may compute a table); then
  // one trigger with new points computes every table again.
  auto* points = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindFloatArray}));
  points->m_floats.assign(256, 0.0f);
  auto* button = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindFloat}));
  std::vector<CInstTableCustom256*> tables;
  for (int i = 0; i < 100; ++i) {
    tables.push_back(static_cast<CInstTableCustom256*>(AddTo(m_runner.Root(), 621)));
    m_runner.Link(points, 0, tables.back(), 0);
    m_runner.Link(button, 0, tables.back(), 1);
  }
  // A square wave: every odd harmonic.
  for (int i = 0; i < 256; ++i) points->m_floats[static_cast<std::size_t>(i)] = i < 128 ? 1.0f : -1.0f;
  button->OutputAt(0)->L2R_TriggerId(button->NewEventId(), 0);
  int computed = 0;
  constexpr int kLast = (CInstTableCustom256::kTables - 1) * CInstTableCustom256::kTableLength;
  for (CInstTableCustom256* t : tables) computed += t->m_tables[kLast + 64] != 0.0f;
  EXPECT_EQ(computed, 100);

  // Linked while the text is empty; then one trigger joins 1 MiB in each.
  auto* text = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindString}));
  std::vector<CInstEditString*> boxes;
  for (int i = 0; i < 100; ++i) {
    boxes.push_back(static_cast<CInstEditString*>(AddTo(m_runner.Root(), 88)));
    m_runner.Link(text, 0, boxes.back(), 0);
    m_runner.Link(text, 0, boxes.back(), 0);
  }
  text->m_string = CString(std::string(std::size_t{1} << 19, 'x').c_str());
  text->OutputAt(0)->L2R_TriggerId(text->NewEventId(), 0);
  int filled = 0;
  for (CInstEditString* box : boxes) filled += box->m_sValue.GetLength() == (1 << 20);
  EXPECT_EQ(filled, 100);
  EXPECT_TRUE(m_boxes.Asked().empty()) << m_boxes.Asked()[0].text.GetString();
}

}  // namespace
