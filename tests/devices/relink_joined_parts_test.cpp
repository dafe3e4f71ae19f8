// Relinks after a part joined the section since its last full compile (a
// link made since, a selector switched to an input linked since, a bus
// channel filled since): the part holds no offsets in the block in use, so
// the relink compiles in full. Each section then plays what its parts
// compute, and its routines address only its own block. A relink that
// reaches only parts the compile placed still re-emits into the block in
// use.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "asm/data_operands.h"
#include "catalogue/catalogue_build.h"
#include "catalogue/component_factory.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "modules/inst_custom.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "tests/stream/lane_sources.h"
#include "tests/stream/stream_fixture.h"

namespace kn::test {
namespace {

constexpr short kModule = 1, kMonoOut = 76, kPolyDisplay = 21, kSine = 33, kBusCreate = 134, kBusExtract = 200,
                kSelector = 137;

// An Int output with a value the test sets (a selector's index).
class IndexSource : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int) override { return m_nValue; }
  float R2L_GetFloat(int, int) override { return static_cast<float>(m_nValue); }
  bool TriggerOnConnect(int) override { return false; }
  int m_nValue = 0;
};

// k is never written by the code.
constexpr const char* kOwn = "float k=1.0;\nmovaps xmm0,k;\nmovaps out0,xmm0;\n";

// A sine at a quarter of the sample rate plays 0, 1, 0, -1 from its start.
const std::vector<float> kQuarterSine = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f};

class RelinkJoinedParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }
  RelinkJoinedParts()
      : m_source(m_runner.MakeSymbol({}, {kKindStream})),
        m_names(m_runner.MakeSymbol({}, {kKindString})),
        m_int(m_runner.MakeSymbol({}, {kKindInt})) {}

  CInstCustom* Root() { return m_runner.Root(); }
  // A component of the type through the factory, in the module.
  CInst* Make(short type, CInstCustom* module = nullptr) {
    module = module ? module : Root();
    CInst* inst = module->CreateInst(&m_runner.Synth(), module, type, 0, 0);
    EXPECT_NE(inst, nullptr) << type;
    if (inst) module->m_pContents->AddChild(inst);
    return inst;
  }
  // A constant in all four lanes.
  TextPrim* Knob(float value, CInstCustom* module = nullptr) {
    module = module ? module : Root();
    auto* knob = new TextPrim(&m_runner.Synth(), module, m_source, 0, 0, ConstText(value).GetString());
    module->m_pContents->AddChild(knob);
    return knob;
  }
  // A sine at a quarter of the sample rate.
  CInst* QuarterSine(CInstCustom* module = nullptr) {
    CInst* sine = Make(kSine, module);
    Link(Knob(0.5f, module), 0, sine, 0);
    return sine;
  }
  // Links as the editor does, in the module that holds both ends: both ends
  // are told of the new link.
  static CLink* Link(CInst* from, int out, CInst* to, int in) {
    CInstCustom* module = kn::AsModule(from->m_pParent);
    CLink* link = module ? module->CreateLink(from, to, out, in) : nullptr;
    if (link) {
      link->m_pStart->OnLinksChanged();
      link->m_pEnd->OnLinksChanged();
    }
    return link;
  }
  CLink* ToChannel(CInst* from, int out, int channel) { return Link(from, out, m_runner.Output(), channel); }

  // The next `frames` samples of a channel.
  std::vector<float> Play(int channel, int frames) {
    const std::size_t before = m_runner.Channel(channel).size();
    m_runner.Run(frames, frames);
    const std::vector<float>& all = m_runner.Channel(channel);
    return std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // The samples, each within a rounding of the expected one (a sine's
  // zero crossings are not exactly 0).
  static void ExpectSamples(const std::vector<float>& played, const std::vector<float>& expected) {
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i], expected[i], 1e-6) << "sample " << i;
  }
  // The installed routines address only the block they run on.
  void ExpectInsideBlock() {
    const kn::SectionDriver& driver = m_runner.Driver();
    ASSERT_TRUE(driver.IsCompiled());
    const int size = driver.GetDataSize();
    for (const auto& [buffer, length] : {std::pair{&driver.MainBuffer(), driver.GetCodeLength()},
                                         std::pair{&driver.InitBuffer(), driver.GetInitCodeLength()}}) {
      const kn::DataReach reach = kn::CheckDataOperands(buffer->Data(), length, size);
      EXPECT_TRUE(reach.complete);
      EXPECT_EQ(reach.outside.at, -1) << "offset " << reach.outside.offset << " of a block of " << size;
    }
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{2};
  CSymbol* m_source;
  CSymbol* m_names;
  CSymbol* m_int;
};

// A Poly Display fed by a constant, a Sine, and a module holding both,
// each linked to the output after a compile of a section without it.
enum class Joined { PolyDisplay, Sine, ModuleOfBoth };

class RelinkAfterALinkToTheOutput : public RelinkJoinedParts, public ::testing::WithParamInterface<Joined> {};

TEST_P(RelinkAfterALinkToTheOutput, CompilesInFullAndPlaysThePart) {
  std::vector<std::pair<CInst*, int>> outputs;  // (component, output) for channels 0 and 1
  std::vector<std::vector<float>> expected;
  switch (GetParam()) {
    case Joined::PolyDisplay: {
      CInst* display = Make(kPolyDisplay);
      Link(Knob(0.25f), 0, display, 0);
      outputs = {{display, 0}};
      expected = {std::vector<float>(8, 0.25f)};
      break;
    }
    case Joined::Sine:
      outputs = {{QuarterSine(), 0}};
      expected = {kQuarterSine};
      break;
    case Joined::ModuleOfBoth: {
      auto* module = static_cast<CInstCustom*>(Make(kModule));
      CInst* display = Make(kPolyDisplay, module);
      Link(Knob(0.25f, module), 0, display, 0);
      CInst* first = Make(kMonoOut, module);
      CInst* second = Make(kMonoOut, module);
      Link(display, 0, first, 0);
      Link(QuarterSine(module), 0, second, 0);
      ASSERT_EQ(module->GetOutputCount(), 2);
      outputs = {{module, 0}, {module, 1}};
      expected = {std::vector<float>(8, 0.25f), kQuarterSine};
      break;
    }
  }
  // Compiled while nothing reaches the output: the part has no offsets.
  ASSERT_TRUE(m_runner.Compile());
  const int emptySize = m_runner.Driver().GetDataSize();
  for (std::size_t c = 0; c < outputs.size(); ++c) {
    ASSERT_NE(ToChannel(outputs[c].first, outputs[c].second, static_cast<int>(c)), nullptr);
  }

  ASSERT_TRUE(m_runner.Relink());
  EXPECT_GT(m_runner.Driver().GetDataSize(), emptySize) << "the relink laid the part out";
  ExpectInsideBlock();
  for (std::size_t c = 0; c < expected.size(); ++c) {
    SCOPED_TRACE(c);
    ExpectSamples(Play(static_cast<int>(c), 8), expected[c]);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, RelinkAfterALinkToTheOutput,
                         ::testing::Values(Joined::PolyDisplay, Joined::Sine, Joined::ModuleOfBoth));

// A second channel of a bus filled after the compile: the extract's slot
// was placed, the source feeding it was not.
TEST_F(RelinkJoinedParts, ABusChannelFilledAfterTheCompilePlaysAfterTheRelink) {
  auto named = [&](short type, const char* names) {
    auto* text = new NamesText(&m_runner.Synth(), Root(), m_names, 0, 0);
    text->m_sText = names;
    Root()->m_pContents->AddChild(text);
    CInst* bus = Make(type);
    Link(text, 0, bus, 0);
    bus->L2R_TriggerId(bus->NewEventId(), 0);
    return bus;
  };
  CInst* create = named(kBusCreate, "a,b");
  CInst* extract = named(kBusExtract, "a,b");
  Link(create, 0, extract, 1);
  Link(Knob(0.25f), 0, create, 1);
  ToChannel(extract, 0, 0);
  ToChannel(extract, 1, 1);
  create->InitAfterLoad();
  extract->InitAfterLoad();
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(1, 4), std::vector<float>(4, 0.0f)) << "channel b is empty";

  Link(QuarterSine(), 0, create, 2);
  ASSERT_TRUE(m_runner.Relink());
  ExpectInsideBlock();
  EXPECT_EQ(Play(0, 8), std::vector<float>(8, 0.25f));
  ExpectSamples(Play(1, 8), kQuarterSine);
}

// A selector switched to an input placed by the compile relinks into the
// block in use; switched to an input linked since, it compiles in full.
TEST_F(RelinkJoinedParts, ASelectorSwitchedToAnInputLinkedAfterTheCompilePlaysIt) {
  CInst* selector = Make(kSelector);
  // k is never written by its code: a relink in place keeps what the block
  // holds there.
  auto* own = new TextPrim(&m_runner.Synth(), Root(), m_source, 0, 0, kOwn);
  Root()->m_pContents->AddChild(own);
  Link(Knob(0.25f), 0, selector, 1);
  Link(own, 0, selector, 2);
  // The index last: the selector takes the kind of the first link.
  auto* index = new IndexSource(&m_runner.Synth(), Root(), m_int, 0, 0);
  Root()->m_pContents->AddChild(index);
  Link(index, 0, selector, 0);
  ToChannel(selector, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(0, 4), std::vector<float>(4, 0.25f));

  const int size = m_runner.Driver().GetDataSize();
  const int k = own->R2L_GetOffset(0) + 16;
  const float marker = 7.0f;
  std::memcpy(m_runner.Data() + k, &marker, sizeof marker);
  index->m_nValue = 1;
  selector->L2R_TriggerId(selector->NewEventId(), 0);
  EXPECT_EQ(m_runner.Driver().GetDataSize(), size);
  EXPECT_EQ(Play(0, 4), std::vector<float>(4, marker)) << "relinked into the block in use";

  Link(QuarterSine(), 0, selector, 3);
  index->m_nValue = 2;
  selector->L2R_TriggerId(selector->NewEventId(), 0);
  EXPECT_GT(m_runner.Driver().GetDataSize(), size);
  ExpectInsideBlock();
  ExpectSamples(Play(0, 8), kQuarterSine);
}

// Parts whose offsets are those of an earlier block: a Sine laid out by a
// compile, unlinked and compiled without, then linked again; and a second
// link into an input, whose sum has no cell in the block.
TEST_F(RelinkJoinedParts, PartsPlacedForAnotherBlockAreLaidOutAgain) {
  CInst* sine = QuarterSine();
  Link(Knob(0.25f), 0, m_runner.Output(), 0);
  CLink* link = ToChannel(sine, 0, 1);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Unlink(link);
  ASSERT_TRUE(m_runner.Compile());
  ToChannel(sine, 0, 1);
  ASSERT_TRUE(m_runner.Relink());
  ExpectInsideBlock();
  ExpectSamples(Play(1, 8), kQuarterSine);

  Link(Knob(0.5f), 0, m_runner.Output(), 0);
  ASSERT_TRUE(m_runner.Relink());
  ExpectInsideBlock();
  EXPECT_EQ(Play(0, 4), std::vector<float>(4, 0.75f));
  EXPECT_EQ(m_runner.Cell(0), 0.0f) << "the block's zero cell";
}

}  // namespace
}  // namespace kn::test
