// The timer, time and flow types: every one is creatable through the
// factory with its catalogue connectors, and a module holding one of each
// (with stored state of its own) saves, loads and saves again to the same
// bytes, its state back. Damaged stored counts are refused.
#include <algorithm>
#include <cstring>
#include <functional>

#include "catalogue/component_factory.h"
#include "modules/module_io.h"
#include "modules/module_stream.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "prims/data/bool_select.h"
#include "prims/data/clock_time.h"
#include "prims/data/last_changed.h"
#include "prims/data/multiplexer.h"
#include "prims/data/sample_hold.h"
#include "prims/data/selector.h"
#include "prims/data/smooth_selector.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

// The order matters for the round trip: a 444 is made with the symbol of 137, so a search for 137
// finds two components, and the real 137 has to come first.
constexpr short kFlowTypes[] = {327, 460, 459, 181, 478, 328, 262, 261, 126, 284, 484, 137, 444, 149, 90,
                                100, 104, 129, 496, 497, 498, 93,  97,  125, 404, 450, 293, 101, 94,  259};

class FlowClasses : public DataFlowTest {};

TEST_F(FlowClasses, EveryTypeIsCreatableWithItsConnectorsAndName) {
  std::vector<short> listed;
  for (short type : kFlowTypes) {
    // 444 can be made but is not listed as creatable, so it is left out here and checked
    // separately below.
    if (type != 444) listed.push_back(type);
  }
  ExpectCreatable(listed);
  // The factory makes a 444 a Selector of type 137; 444 is not listed.
  EXPECT_NE(dynamic_cast<CInstNSelIn*>(Make(444)), nullptr);
  EXPECT_EQ(Make(444)->m_pSymbol->m_nType, 137);
  const std::vector<int> creatable = CreatableTypes();
  EXPECT_EQ(std::find(creatable.begin(), creatable.end(), 444), creatable.end());
}

TEST_F(FlowClasses, NamesHelpTextsAndTriggerOnConnect) {
  const struct {
    short type;
    const char* name;
    const char* helpStart;
    bool triggerOnConnect;
  } cases[] = {
      {327, "Timer", "General timer with a duration", false},
      {460, "Ticker 100", "Sends triggers 100 times per second.", false},
      {459, "Ticker 40", "Sends triggers 40 times per second.", false},
      {181, "Ticker 25", "Sends triggers 25 times per second.", false},
      {478, "Redraw Limiter", "Limits triggers to the same as the redraw rate.", false},
      {328, "Slide", "Slides from one float value to the another", true},
      {262, "Trigger Thread", "Creates a new thread", false},
      {261, "Sleep", "Sleeps for a specified time in ms", false},
      {126, "Sync", "", true},
      {284, "Clock Cycles", "Counts the number of clock cycles", true},
      {484, "Time", "Gets the current system time", true},
      {137, "Selector", "Selects the value at a particular input.", true},
      {444, "Selector", "Selects the value at a particular input.", true},
      {149, "Multiplexer", "Connects the input to a selected output.", true},
      {90, "Int Sample and Hold", "When a trigger is received", true},
      {498, "String Array Sample and Hold", "When a trigger is received", true},
      {404, "Colour Switch", "Outputs data from the input which most recently changed", true},
      {450, "Float Array Switch", "Outputs data from the input", true},
      {94, "String Select", "Selects data from one of the first two inputs", true},
      {259, "Trigger Switch", "Allows triggers to pass through only when the boolean input is True", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CInst* inst = Make(c.type);
    EXPECT_EQ(inst->GetName(), c.name);
    // The help text is cut to the length of helpStart, so a row needs just the opening words.
    EXPECT_EQ(inst->GetHelpText().Left(static_cast<int>(std::strlen(c.helpStart))), c.helpStart);
    // The answer is checked for connector 0 alone.
    EXPECT_EQ(inst->TriggerOnConnect(0), c.triggerOnConnect);
  }
}

// One component of every type in a module, each with stored state of its
// own where it has any; the selector and the multiplexer with three linked
// data connectors.
TEST_F(FlowClasses, ModuleRoundTripKeepsEveryStoredState) {
  CInstCustom* module = MakeModule();
  auto add = [&](short type) { return AddTo(module, type); };
  // CreateLink takes both components and then both connector numbers, another order than this
  // helper. Both ends are then told by hand that their links have changed, which the selector and
  // the multiplexer need in order to adapt their connectors.
  auto link = [&](CInst* from, int out, CInst* to, int in) {
    CLink* l = module->CreateLink(from, to, out, in);
    l->m_pStart->OnLinksChanged();
    l->m_pEnd->OnLinksChanged();
  };
  for (short type : kFlowTypes) add(type);
  // Returns the first child whose symbol has the given type number, or null. Children without a
  // symbol are skipped. The callers use the result unchecked, so they may ask just for types that
  // were added.
  auto child = [](CInstCustom* m, short type) {
    for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
      CInst* c = m->m_pContents->GetChild(i);
      if (c->m_pSymbol && c->m_pSymbol->m_nType == type) return c;
    }
    // The cast gives both return statements the same type, without which the return type of the
    // lambda cannot be deduced.
    return static_cast<CInst*>(nullptr);
  };
  auto* selector = static_cast<CInstNSelIn*>(child(module, 137));
  auto* multiplexer = static_cast<CInstMultiplexer*>(child(module, 149));
  // The selector's data inputs start at 1, while the multiplexer's outputs start at 0. Linking to
  // Float Add gives both of them the float kind that is checked after loading.
  for (int i = 0; i < 3; ++i) {
    link(add(59), 0, selector, i + 1);      // Float Add outputs
    link(multiplexer, i, add(59), 0);
  }
  auto* time = static_cast<CInstSystemTime*>(child(module, 484));
  // The third number is the day of the week, not the day of the month; it is read back as
  // dayOfWeek below.
  time->m_time = {2009, 7, 4, 23, 13, 45, 30, 512};
  // The values from here on are chosen to be told apart from a newly made component, so state that
  // was not stored or not read shows up. The floats are exact in binary and can be compared
  // without a tolerance.
  static_cast<CInstTSwitchInt*>(child(module, 90))->m_nValue = -77;
  static_cast<CInstTSwitchFloat*>(child(module, 100))->m_fValue = 2.5f;
  static_cast<CInstTSwitchString*>(child(module, 104))->m_sValue.Set("held");
  static_cast<CInstTSwitchFloatArray*>(child(module, 496))->m_aValues.Publish({1.5f, -2.0f});
  static_cast<CInstTSwitchIntArray*>(child(module, 497))->m_aValues.Publish({7, -8, 9});
  static_cast<CInstTSwitchStringArray*>(child(module, 498))->m_aValues.Publish({"a", "", "bc"});
  for (short type : {93, 97, 125, 404, 450}) static_cast<CInstLSwitchBase*>(child(module, type))->m_nCurrent = 1;
  for (short type : {293, 101, 94}) static_cast<CInstBSelBase*>(child(module, type))->m_bCondition = 1;

  std::vector<BYTE> saved, again;
  CInstCustom* loaded = SaveAndLoad(module, &saved);
  // The loaded module is saved once more. Equal bytes show that loading kept what was written, but
  // a field that was never written would go unnoticed, hence the separate checks that follow.
  SaveAndLoad(loaded, &again);
  EXPECT_EQ(again, saved);

  // Five inputs are input 0, the three linked data inputs and one free input at the end, which
  // keeps the template kind.
  EXPECT_EQ(child(loaded, 137)->GetInputCount(), 5);
  EXPECT_EQ(static_cast<CInstNSelIn*>(child(loaded, 137))->m_nOutKind, kKindFloat);
  EXPECT_EQ(child(loaded, 137)->InputAt(3)->GetType(), kKindFloat);
  EXPECT_EQ(child(loaded, 137)->InputAt(4)->GetType(), kKindTemplate);
  // Three linked outputs and one free template output; the multiplexer has no extra output in
  // front.
  EXPECT_EQ(child(loaded, 149)->GetOutputCount(), 4);
  EXPECT_EQ(child(loaded, 149)->OutputAt(2)->GetType(), kKindFloat);
  EXPECT_EQ(child(loaded, 149)->OutputAt(3)->GetType(), kKindTemplate);
  const auto& t = static_cast<CInstSystemTime*>(child(loaded, 484))->m_time;
  EXPECT_EQ(t.year, 2009);
  EXPECT_EQ(t.dayOfWeek, 4);
  EXPECT_EQ(t.millisecond, 512);
  EXPECT_EQ(static_cast<CInstTSwitchInt*>(child(loaded, 90))->m_nValue, -77);
  EXPECT_EQ(static_cast<CInstTSwitchFloat*>(child(loaded, 100))->m_fValue, 2.5f);
  EXPECT_EQ(static_cast<CInstTSwitchString*>(child(loaded, 104))->m_sValue.Get(), "held");
  EXPECT_EQ(static_cast<CInstTSwitchFloatArray*>(child(loaded, 496))->m_aValues.Snapshot(),
            (std::vector<float>{1.5f, -2.0f}));
  EXPECT_EQ(static_cast<CInstTSwitchIntArray*>(child(loaded, 497))->m_aValues.Snapshot(), (std::vector<int>{7, -8, 9}));
  EXPECT_EQ(static_cast<CInstTSwitchStringArray*>(child(loaded, 498))->m_aValues.Size(), 3u);
  for (short type : {93, 97, 125, 404, 450}) {
    EXPECT_EQ(static_cast<CInstLSwitchBase*>(child(loaded, type))->m_nCurrent, 1) << type;
  }
  for (short type : {293, 101, 94}) EXPECT_EQ(static_cast<CInstBSelBase*>(child(loaded, type))->m_bCondition, 1);
}

// Older files leave out what their version did not have yet.
TEST_F(FlowClasses, VersionGatesOfTheStoredData) {
  // The pairs of rows sit on either side of a version limit. Type 90 reads its 4 bytes at version
  // 40 and none at 39, and type 293 changes between 74 and 75. Type 404 reads its byte even at
  // version 1.
  const struct {
    short type;
    std::vector<BYTE> bytes;
    short version;
    size_t consumed;  // bytes read at that version
  } cases[] = {
      {90, {5, 0, 0, 0}, 40, 4},   {90, {5, 0, 0, 0}, 39, 0},
      {100, {0, 0, 0x80, 0x3F}, 39, 0},
      {104, {1, 'x'}, 40, 2},      {104, {1, 'x'}, 39, 0},
      {93, {1}, 40, 1},            {93, {1}, 39, 0},
      {450, {1}, 39, 0},           {404, {1}, 1, 1},
      {293, {1}, 75, 1},           {293, {1}, 74, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at version " << c.version);
    CInst* inst = Make(c.type);
    // CMemFile needs a buffer it may write to, and the table is const. The copy is declared before
    // the file and the archive, so it outlives both.
    std::vector<BYTE> bytes = c.bytes;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    inst->LoadData(ar, c.version);
    // The size less what is left is what LoadData read. Reading too much or too little would shift
    // all the data that follows in a real file.
    EXPECT_EQ(bytes.size() - ar.GetRemaining(), c.consumed);
  }
}

// Counts that the bytes cannot hold, or more connectors than a link can
// name, are a damaged record: the load stops with a message before anything
// is made. A negative count reads as none.
TEST_F(FlowClasses, DamagedCountsStopTheLoad) {
  // Takes the place of the message boxes for this test and records them, so the load does not wait
  // for an answer and the messages can be counted.
  kn::ScriptedMessageBoxes boxes;
  // The first four bytes are the count, lowest byte first: 0x00, 0x10 is 4,096 and 0x00, 0x01 is
  // 256.
  const struct {
    short type;
    std::vector<BYTE> bytes;
  } cases[] = {
      {137, {0x00, 0x10, 0x00, 0x00, 2, 0, 0, 0}},   // 4,096 data inputs
      {137, {0x00, 0x01, 0x00, 0x00, 2, 0, 0, 0}},   // 256 data inputs
      {149, {0x00, 0x01, 0x00, 0x00, 2, 0, 0, 0}},   // 256 outputs
      {496, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},   // 2^31-1 floats in 4 bytes
      {497, {0x03, 0x00, 0x00, 0x00, 1, 0, 0, 0}},   // 3 ints in 4 bytes
      {498, {0x02, 0x00, 0x00, 0x00, 0}},            // 2 strings in 1 byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CInst* inst = Make(c.type);
    // Noted before the load, to show that a refused record leaves the connectors as they were.
    const int inputs = inst->GetInputCount(), outputs = inst->GetOutputCount();
    EXPECT_THROW(Load(inst, c.bytes, CSynth::GetSchematicVersion()), CSchematicLoadException);
    EXPECT_EQ(inst->GetInputCount(), inputs);
    EXPECT_EQ(inst->GetOutputCount(), outputs);
  }
  // One message for each damaged record, none missing and none shown twice.
  EXPECT_EQ(boxes.Asked().size(), std::size(cases));

  CInst* negative = Make(137);
  // Four bytes of 0xFF are -1 as an int. Read as no data inputs, that leaves the two inputs a
  // selector has besides them.
  Load(negative, {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}, CSynth::GetSchematicVersion());
  EXPECT_EQ(negative->GetInputCount(), 2);
  auto* empty = Make<CInstTSwitchFloatArray>(496);
  // These bytes are -2, which has to give an empty array and not a huge unsigned size.
  Load(empty, {0xFE, 0xFF, 0xFF, 0xFF}, CSynth::GetSchematicVersion());
  EXPECT_EQ(empty->m_aValues.Size(), 0u);
  // The largest selector a link can address still loads.
  CInst* wide = Make(137);
  // 254 data inputs and the two others make 256, so the last index is 255, the highest that fits a
  // byte. One more would need index 256.
  Load(wide, {254, 0, 0, 0, 2, 0, 0, 0}, CSynth::GetSchematicVersion());
  EXPECT_EQ(wide->GetInputCount(), 256);
  EXPECT_EQ(wide->InputAt(255)->m_inIndex, 255);
}

}  // namespace
}  // namespace kn::test
