// Event-rate loops of real component types: self-loops, an output linked
// twice into an input, and rings of 2 up to 10,000 (the long ones across
// nested modules), pushed with a trigger and pulled with requests. Each
// ends well within the hang guard, says at most one thing, and leaves the
// design answering the next event.
#include <gtest/gtest.h>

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
#include "prims/panel/edit_string.h"
#include "tests/support/midi_probes.h"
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

class LinkLoops : public testing::TestWithParam<Case> {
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
};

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
  EXPECT_EQ(kn::LinkDepth(), 0);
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

}  // namespace
