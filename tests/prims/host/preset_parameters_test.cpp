// "VST Parameter" and "VST Parameter Array": the manager's events, their
// own inputs, the host's automation and the bounds on counts and indexes.
#include "core/midi_message.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "tests/prims/host/preset_fixture.h"

namespace kn::test {
namespace {

// VST Parameter outputs and the array's.
constexpr int kValueOut = 0, kBeforeOut = 1, kAfterOut = 2;
constexpr int kArrayOut = 0, kElementOut = 1, kIndexOut = 2, kArrayBeforeOut = 3, kArrayAfterOut = 4;

// Sets up a manager with two programs, on program 0, and sources on its count and program inputs.
// The parameters under test are added by each test and joined to the manager with Connect, which
// tells both ends of the new link; that is how a parameter learns the program count.
class PresetParameterTest : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    m_manager = Add<CInstPresetManager>(190);
    m_count = Give(m_manager, 0, 2);
    // Feed links the source but announces nothing; the manager hears of an index when Program()
    // sends one.
    m_program = Feed(m_manager, 1, 0);
  }
  void Program(int index) { m_program->Send(index); }

  CInstPresetManager* m_manager = nullptr;
  ValueSource* m_count = nullptr;
  ValueSource* m_program = nullptr;
};

TEST_F(PresetParameterTest, AParameterNotStoredInPresetsKeepsItsValueThroughProgramChanges) {
  auto* p = Add<CInstPreset>(189);
  ValueSource* value = Give(p, 1, 0.5f);
  // Input 6 decides whether presets store the value. It is false before the manager is connected,
  // so the count of 2 sent over the new link is already ignored.
  Feed(p, 6, false);
  Connect(m_manager, 0, p, 0);
  EXPECT_EQ(p->m_nPrograms, 1);  // the count is ignored too
  Program(1);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.5f);
  value->Send(0.25f);
  Program(0);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.25f);
}

TEST_F(PresetParameterTest, ALockedValueIsNotStoredAndComesBackWithTheProgram) {
  auto* p = Add<CInstPreset>(189);
  ValueSource* value = Give(p, 1, 0.5f);
  Connect(m_manager, 0, p, 0);
  WatchAll(p);
  Give(m_manager, 3, true);
  // With the lock on, 0.9 becomes the current value but program 0 keeps 0.5. Leaving for program 1
  // and coming back then drops the 0.9.
  value->Send(0.9f);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.9f);
  EXPECT_EQ(p->ProgramValue(0), 0.5f);
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kValueOut, kAfterOut}));
  Program(1);
  Program(0);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.5f);
}

TEST_F(PresetParameterTest, ProgramCountsOutsideTheValidRangeAreIgnored) {
  auto* p = Add<CInstPreset>(189);
  auto* a = Add<CInstPresetArray>(409);
  Give(a, 1, 3);
  for (CInst* c : {static_cast<CInst*>(p), static_cast<CInst*>(a)}) {
    // 10000 is the first count refused at the top and 9999, tried below, the last accepted. A
    // refused count leaves both the program number and the capacity as they were.
    for (int count : {0, -1, 10000, 2000000000}) c->L2R_SetNProgs(count, 0);
  }
  EXPECT_EQ(p->m_nPrograms, 1);
  EXPECT_EQ(p->m_nCapacity, 1);
  EXPECT_EQ(a->GetProgramListCount(), 1);
  p->L2R_SetNProgs(9999, 0);
  EXPECT_EQ(p->m_nPrograms, 9999);
}

TEST_F(PresetParameterTest, HostAutomationSkipsAnEqualValueAndAnyValueWhileRecording) {
  auto* p = Add<CInstPreset>(189);
  Give(p, 1, 0.5f);
  WatchAll(p);
  p->SetParameter(0, 0.5f);
  EXPECT_TRUE(m_sink->m_triggers.empty());
  p->SetParameter(0, 0.75f);
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kValueOut, kAfterOut}));
  EXPECT_EQ(p->ProgramValue(0), 0.75f);
  // Input 8 marks recording. While it is true a host value is dropped, even one that differs, such
  // as 0.1 against the held 0.75.
  Give(p, 8, true);
  m_sink->Clear();
  p->SetParameter(0, 0.1f);
  EXPECT_TRUE(m_sink->m_triggers.empty());
  EXPECT_EQ(g_bMidiInActive.load(), 0);
}

// Adds an array of four entries, each 0.5, in both programs of the manager. The default on input 9
// is linked before the entry count is given, because new entries are filled with the default at
// the moment of the resize.
class PresetArrayTest : public PresetParameterTest {
 protected:
  void SetUp() override {
    PresetParameterTest::SetUp();
    m_array = Add<CInstPresetArray>(409);
    Feed(m_array, 9, 0.5f);
    Connect(m_manager, 0, m_array, 0);
    m_entries = Give(m_array, 1, 4);
  }
  // The list is returned as a copy. A negative program becomes a huge index through the cast, and
  // at() throws on it instead of reading outside the vector.
  std::vector<float> List(int program) const { return m_array->m_programs.at(static_cast<std::size_t>(program)); }

  CInstPresetArray* m_array = nullptr;
  ValueSource* m_entries = nullptr;
};

TEST_F(PresetArrayTest, TheEntryCountResizesEveryProgramWithTheDefault) {
  EXPECT_EQ(m_array->GetProgramListCount(), 2);
  for (int program = 0; program < 2; ++program) EXPECT_EQ(List(program), std::vector<float>(4, 0.5f));
  // Marks one entry of program 1, which is not current, to show that a resize reaches the other
  // programs too: growing keeps the 9 and appends defaults, shrinking cuts from the end.
  m_array->SetProgramValue(1, 0, 9.0f);
  m_entries->Send(6);
  EXPECT_EQ(List(1), (std::vector<float>{9.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
  m_entries->Send(2);
  EXPECT_EQ(List(1), (std::vector<float>{9.0f, 0.5f}));
  EXPECT_EQ(m_array->m_current.size(), 2u);
}

TEST_F(PresetArrayTest, EntryCountsAreBoundedAndAShrinkPullsTheIndexIn) {
  // 3 is the last index of four entries. With two entries the last is 1, and with none the index
  // rests at 0.
  Give(m_array, 2, 3);
  EXPECT_EQ(m_array->R2L_GetInt(0, kIndexOut), 3);
  m_entries->Send(2);
  EXPECT_EQ(m_array->R2L_GetInt(0, kIndexOut), 1);
  m_entries->Send(-7);
  EXPECT_EQ(m_array->GetEntryCount(), 0);
  EXPECT_EQ(m_array->R2L_GetInt(0, kIndexOut), 0);
  m_entries->Send(2000000000);
  EXPECT_EQ(m_array->GetEntryCount(), CInstPresetArray::kMaxEntries);
  // With many programs the bound is on all values together.
  m_count->Send(9999);
  // The product is formed in 64 bits, since 9999 programs times a large entry count could overflow
  // an int.
  EXPECT_LE(static_cast<long long>(m_array->GetProgramListCount()) * m_array->GetEntryCount(),
            CInstPresetArray::kMaxValues);
}

TEST_F(PresetArrayTest, TheIndexIsClampedIntoTheArray) {
  m_entries->Send(5);
  ValueSource* index = Give(m_array, 2, -3);
  EXPECT_EQ(m_array->m_nIndex, 0);
  index->Send(99);
  EXPECT_EQ(m_array->m_nIndex, 4);
}

TEST_F(PresetArrayTest, AnArrayInputIsFittedToTheEntryCount) {
  m_entries->Send(5);
  WatchAll(m_array);
  ValueSource* array = Give(m_array, 10, FloatVector{1, 2, 3});
  // Three values arrive for five entries, so the last two take the default 0.5; the eight sent
  // later are cut to the first five. The result also goes into the current program's list.
  EXPECT_EQ(m_array->m_current, (FloatVector{1, 2, 3, 0.5f, 0.5f}));
  EXPECT_EQ(List(0), m_array->m_current);
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kArrayBeforeOut, kArrayOut, kElementOut, kArrayAfterOut}));
  array->Send(FloatVector{8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(m_array->m_current, (FloatVector{8, 7, 6, 5, 4}));
  m_sink->Clear();
  array->Send(FloatVector{});
  EXPECT_EQ(m_sink->Order(), std::vector<int>{kArrayBeforeOut});  // nothing changes, no After Change
}

TEST_F(PresetArrayTest, ValueResetAndProgramChangesWorkOnTheCurrentProgram) {
  Give(m_array, 2, 1);
  Give(m_array, 3, 7.0f);
  EXPECT_EQ(List(0), (std::vector<float>{0.5f, 7.0f, 0.5f, 0.5f}));
  EXPECT_EQ(m_array->R2L_GetFloat(0, kElementOut), 7.0f);
  Program(1);
  EXPECT_EQ(m_array->R2L_GetFloat(0, kElementOut), 0.5f);
  Feed(m_array, 9, 0.25f);  // the default is now the sum of both links
  // The trigger on input 11 resets the current program, here 1, to 0.5 + 0.25 = 0.75. Program 0
  // keeps its 7, as the change back shows.
  Give(m_array, 11, 0);
  EXPECT_EQ(List(1), std::vector<float>(4, 0.75f));
  Program(0);
  EXPECT_EQ(m_array->m_current, (FloatVector{0.5f, 7.0f, 0.5f, 0.5f}));
}

TEST_F(PresetArrayTest, ElementNamesAndHostAutomation) {
  Give(m_array, 4, CString("Osc"));
  // The host's index minus this first index gives the element: 12 is element 2, named "Osc-3"
  // because names count from one. An index of -1 gives the bare name.
  m_array->m_nParamIndex = 10;
  EXPECT_EQ(m_array->GetParamName(-1), "Osc");
  EXPECT_EQ(m_array->GetParamName(12), "Osc-3");
  EXPECT_EQ(m_array->m_nIndex, 0);  // restored after the name was read
  WatchAll(m_array);
  m_array->SetParameter(12, 0.5f);  // the value it holds: still announced
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kArrayBeforeOut, kArrayOut, kElementOut, kArrayAfterOut}));
  m_array->SetParameter(99, 1.0f);  // outside the array: nothing is written
  EXPECT_EQ(List(0), std::vector<float>(4, 0.5f));
  Give(m_array, 12, true);
  m_sink->Clear();
  // Index 11 is element 1, which holds 0.5. The new value differs, so the silence comes from the
  // recording input 12.
  m_array->SetParameter(11, 2.0f);
  EXPECT_TRUE(m_sink->m_triggers.empty());
}

}  // namespace
}  // namespace kn::test
