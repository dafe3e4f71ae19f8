// The "Preset Manager": its answers, the trigger handling of its six
// inputs, the program change, the refresh and the numbering of the
// parameters it reaches.
#include "core/audio_lock.h"
#include "devices/asio_host.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

constexpr int kPresetOut = 0, kIndexOut = 1, kNameOut = 2, kListOut = 3, kBeforeOut = 4, kAfterOut = 5;

class PresetManagerTest : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    m_manager = Add<CInstPresetManager>(190);
    ASSERT_NE(m_manager, nullptr);
  }
  CString Out(int k) { return m_manager->R2L_GetString(m_manager->NewEventId(), k, nullptr); }
  // Every output watched; what the new links told the sink is forgotten.
  void WatchManager() {
    WatchAll(m_manager);
    m_sink->Clear();
  }
  // A parameter linked to the manager's Preset output, its value fed.
  CInstPreset* Parameter(const char* name, float value) {
    auto* p = Add<CInstPreset>(189);
    Feed(p, 2, CString(name));
    Give(p, 1, value);
    EXPECT_NE(Connect(m_manager, kPresetOut, p, 0), nullptr);
    return p;
  }

  CInstPresetManager* m_manager = nullptr;
};

TEST_F(PresetManagerTest, AFreshManagerHasOneProgram) {
  EXPECT_EQ(m_manager->R2L_GetInt(0, kIndexOut), 0);
  EXPECT_EQ(Out(kNameOut), "Program 1");
  EXPECT_EQ(Out(kListOut), "Program 1");
  EXPECT_EQ(Out(kPresetOut), "PRESET prog=0/0 total=1");
  EXPECT_EQ(m_root->m_pPresetManager, m_manager);
}

TEST_F(PresetManagerTest, RaisingTheCountNamesTheProgramsAndTellsTheParameters) {
  WatchManager();
  ValueSource* count = Give(m_manager, 0, 4);
  EXPECT_EQ(Out(kListOut), "Program 1\r\nProgram 2\r\nProgram 3\r\nProgram 4");
  EXPECT_EQ(m_sink->m_counts, std::vector<int>{4});
  EXPECT_EQ(m_manager->m_nCurrentProgram, 0);
  EXPECT_EQ(m_sink->Triggers(kBeforeOut), 0);  // no program change
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kIndexOut, kNameOut, kListOut}));

  // Out of range: nothing is stored or sent, the old count stays.
  for (int bad : {0, -3, 10000, 2000000000}) {
    m_sink->Clear();
    count->Send(bad);
    EXPECT_EQ(m_manager->m_nPrograms, 4) << bad;
    EXPECT_TRUE(m_sink->m_counts.empty()) << bad;
    EXPECT_EQ(Out(kPresetOut), "PRESET prog=0/3 total=4");
  }
}

TEST_F(PresetManagerTest, LoweringTheCountBelowTheCurrentProgramChangesProgram) {
  WatchManager();
  ValueSource* count = Give(m_manager, 0, 8);
  Give(m_manager, 1, 6);
  ASSERT_EQ(m_manager->m_nCurrentProgram, 6);
  m_sink->Clear();
  count->Send(3);
  EXPECT_EQ(m_manager->m_nCurrentProgram, 2);
  EXPECT_EQ(m_sink->Triggers(kBeforeOut), 1);
  EXPECT_EQ(m_sink->Triggers(kAfterOut), 1);
  EXPECT_EQ(m_sink->m_programs, (std::vector<std::pair<int, bool>>{{2, true}}));
  EXPECT_EQ(m_manager->m_programNames.GetSize(), 8);
  EXPECT_EQ(Out(kListOut), "Program 1\r\nProgram 2\r\nProgram 3");
}

TEST_F(PresetManagerTest, NamesAreCutAtTwentyFourUnlessSaved) {
  WatchManager();
  const CString thirty = "abcdefghijklmnopqrstuvwxyz0123";
  ValueSource* name = Give(m_manager, 2, thirty);
  EXPECT_EQ(m_manager->m_programNames[0], thirty.Left(24));
  m_sink->Clear();
  name->Send(thirty.Left(24));  // the same name again: no triggers
  EXPECT_TRUE(m_sink->m_triggers.empty());
  name->m_value = thirty;
  Give(m_manager, 4, 0);  // a link into Save triggers it
  EXPECT_EQ(m_manager->m_programNames[0], thirty);
  EXPECT_EQ(m_sink->m_saves, 1);
}

TEST_F(PresetManagerTest, LockStopsNameEditsAndUnlockingStoresTheCurrentValues) {
  WatchManager();
  ValueSource* lock = Give(m_manager, 3, true);
  EXPECT_EQ(m_sink->m_locks, std::vector<int>{1});
  ValueSource* name = Give(m_manager, 2, CString("Locked"));
  EXPECT_EQ(m_manager->m_programNames[0], "Program 1");
  m_sink->Clear();
  name->m_value = CString("Unlocked");
  lock->Send(false);
  EXPECT_EQ(m_sink->m_saves, 1);
  EXPECT_EQ(m_sink->m_locks, std::vector<int>{0});
  EXPECT_EQ(m_manager->m_programNames[0], "Unlocked");
}

TEST_F(PresetManagerTest, NamesInputSetsTheNamesInOrder) {
  Give(m_manager, 0, 4);
  Give(m_manager, 5, CString(" A, B\r\nC"));
  EXPECT_EQ(Out(kListOut), "A\r\nB\r\nC\r\nProgram 4");
}

TEST_F(PresetManagerTest, AProgramChangeToTheCurrentProgramDoesNothingButChangeProgramReloads) {
  Give(m_manager, 0, 3);
  WatchManager();
  Give(m_manager, 1, 0);
  EXPECT_EQ(m_sink->Triggers(kBeforeOut), 0);
  m_manager->ChangeProgram(-1);
  EXPECT_EQ(m_sink->m_programs, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kIndexOut, kNameOut, kAfterOut}));
}

TEST_F(PresetManagerTest, NameEditsAndCountChangesLeaveTheAudioRunning) {
  // Only a program change quiets the engine; a name edit must not drop out.
  bool suspendedDuringEdit = false;
  m_sink->m_onTrigger = [&](int) { suspendedDuringEdit |= m_synth->m_bSuspended.load() != 0; };
  WatchManager();
  Give(m_manager, 0, 4);
  Give(m_manager, 2, CString("Name"));
  Give(m_manager, 5, CString("A,B"));
  EXPECT_FALSE(suspendedDuringEdit);
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
}

TEST_F(PresetManagerTest, TheRefreshKeepsTheCurrentProgramInsideTheCount) {
  Give(m_manager, 0, 4);
  ValueSource* program = Give(m_manager, 1, 2);
  WatchManager();
  program->m_value = 57;  // an index beyond the programs, read by the refresh
  m_manager->UpdatePrograms(true);
  EXPECT_EQ(m_manager->m_nCurrentProgram, 3);
  EXPECT_EQ(m_sink->m_programs, (std::vector<std::pair<int, bool>>{{3, false}}));
  // A later name edit names the program that is current.
  Give(m_manager, 2, CString("Edge"));
  EXPECT_EQ(m_manager->m_programNames.GetSize(), 4);
  EXPECT_EQ(m_manager->m_programNames[3], "Edge");
  program->m_value = -5;
  m_manager->UpdatePrograms(true);
  EXPECT_EQ(m_manager->m_nCurrentProgram, 0);
}

TEST_F(PresetManagerTest, ANewLinkOnThePresetOutputLearnsCountAndLock) {
  Give(m_manager, 0, 5);
  Give(m_manager, 3, true);
  Connect(m_manager, kPresetOut, m_sink, 0);
  EXPECT_EQ(m_sink->m_counts, std::vector<int>{5});
  EXPECT_EQ(m_sink->m_locks, std::vector<int>{1});
}

TEST_F(PresetManagerTest, ParametersAreNumberedByOrderThenName) {
  CInstPreset* g = Parameter("Gain", 0.0f);
  CInstPreset* c = Parameter("Cutoff", 0.0f);
  CInstPreset* second = Parameter("Zed", 0.0f);
  CInstPreset* first = Parameter("Alpha", 0.0f);
  second->m_nOrder = 2;
  first->m_nOrder = 1;
  m_manager->BuildParameterList();
  EXPECT_EQ(c->m_nParamIndex, 0);
  EXPECT_EQ(g->m_nParamIndex, 1);
  EXPECT_EQ(first->m_nParamIndex, 2);
  EXPECT_EQ(second->m_nParamIndex, 3);
  EXPECT_EQ(m_manager->m_automationTable.size(), 4u);
}

TEST_F(PresetManagerTest, AnArrayTakesOneIndexPerElement) {
  auto* array = Add<CInstPresetArray>(409);
  Feed(array, 4, CString("Array"));
  Give(array, 1, 16);
  ASSERT_NE(m_root->CreateLink(m_manager, array, kPresetOut, 0), nullptr);
  CInstPreset* single = Parameter("Single", 0.0f);
  CInstPreset* presetOnly = Parameter("Preset only", 0.0f);
  Feed(presetOnly, 5, false);
  m_manager->BuildParameterList();
  EXPECT_EQ(array->m_nParamIndex, 0);
  EXPECT_EQ(single->m_nParamIndex, 16);
  EXPECT_EQ(presetOnly->m_nParamIndex, -1);
  EXPECT_EQ(presetOnly->m_nPresetIndex, 16);
  EXPECT_EQ(single->m_nPresetIndex, 17);
  EXPECT_EQ(m_manager->m_presetTable.size(), 18u);
  EXPECT_EQ(m_manager->CountAutomatedParameters(), 17);
}

TEST_F(PresetManagerTest, AProgramChangeLoadsEveryParametersValue) {
  Give(m_manager, 0, 2);
  auto* p = Add<CInstPreset>(189);
  ValueSource* value = Give(p, 1, 0.5f);  // program 0 holds 0.5
  ASSERT_NE(Connect(m_manager, kPresetOut, p, 0), nullptr);
  ValueSource* program = Give(m_manager, 1, 0);
  program->Send(1);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.0f);  // program 1 starts from the default
  value->Send(0.75f);
  program->Send(0);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.5f);
  program->Send(1);
  EXPECT_EQ(p->R2L_GetFloat(0, 0), 0.75f);
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
  EXPECT_EQ(m_synth->m_nBusy, 0);
  EXPECT_FALSE(AsioIsPaused());
}

// A design that throws from its "Before program change" reaction leaves the
// engine as it found it.
TEST_F(PresetManagerTest, AnExceptionDuringTheChangePutsTheEngineBack) {
  Give(m_manager, 0, 2);
  Watch(m_manager, kBeforeOut, 0);
  m_sink->m_onTrigger = [](int) { throw CArchiveException(CArchiveException::genericException); };
  EXPECT_THROW(m_manager->ChangeProgram(1), CArchiveException);
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
  EXPECT_EQ(m_synth->m_bNoRecompile, 0);
  EXPECT_EQ(m_synth->m_bNoUpdate, 0);
  EXPECT_EQ(m_synth->m_nBusy, 0);
  EXPECT_FALSE(AsioIsPaused());
}

// "To Child Presets" carries the manager's events into child modules'
// "To Parent Manager" components, and a value change finds its way back.
TEST_F(PresetManagerTest, ChildModulesAreReachedThroughToChildAndToParent) {
  CInst* children = Add(202);
  ASSERT_NE(m_root->CreateLink(m_manager, children, kPresetOut, 0), nullptr);
  auto* module = Add<CInstCustom>(1);
  CInst* toParent = Add(203, module);
  auto* p = Add<CInstPreset>(189, module);
  Feed(p, 2, CString("Inner"), module);
  ASSERT_NE(module->CreateLink(toParent, p, 0, 0), nullptr);
  EXPECT_EQ(m_root->m_pPresetChildren, children);
  EXPECT_EQ(m_manager->GetLinkedPresetChildren(), children);

  Give(m_manager, 0, 3);
  EXPECT_EQ(p->m_nPrograms, 3);
  m_manager->BuildParameterList();
  EXPECT_EQ(m_manager->m_automationTable, std::vector<CInstPresetBase*>{p});
  EXPECT_EQ(module->FindPresetChildrenInParents(), children);
}

// A module with a manager and its parameters, saved and loaded through the
// module stream: after loading, the manager's refresh keeps the stored
// current values, and the module's rebuild numbers the parameters.
TEST_F(PresetManagerTest, AModuleOfPresetsComesBackThroughTheModuleStream) {
  auto* module = Add<CInstCustom>(1);
  auto* manager = Add<CInstPresetManager>(190, module);
  auto* p = Add<CInstPreset>(189, module);
  ASSERT_NE(module->CreateLink(manager, p, kPresetOut, 0), nullptr);
  manager->m_nPrograms = 3;
  manager->m_nCurrentProgram = 0;
  p->m_values = {0.1f, 0.2f, 0.3f};
  p->m_nPrograms = p->m_nCapacity = 3;
  p->m_fValue = 0.7f;  // the current value, not yet stored into program 0
  CInstCustom* loaded = ModuleThroughStream(module, m_synth.get(), m_root.get());
  loaded->RebuildPresets();
  auto* managerBack = dynamic_cast<CInstPresetManager*>(loaded->m_pContents->GetChild(0));
  auto* back = dynamic_cast<CInstPreset*>(loaded->m_pContents->GetChild(1));
  ASSERT_NE(managerBack, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(loaded->m_pPresetManager, managerBack);
  EXPECT_EQ(managerBack->m_nPrograms, 3);
  EXPECT_EQ(back->m_nPrograms, 3);
  EXPECT_EQ(back->R2L_GetFloat(0, 0), 0.7f);
  EXPECT_EQ(back->m_nParamIndex, 0);
  EXPECT_EQ(managerBack->m_automationTable, std::vector<CInstPresetBase*>{back});
}

}  // namespace
}  // namespace kn::test
