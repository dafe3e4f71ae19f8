/*
 * Exercises the engine object CSynth: its construction and destruction, the registries of
 * components it keeps, module sync ids, repaint requests and the triggers sent after a load.
 * Components and windows are replaced by small fakes that count or log the calls they get, so each
 * test compares a list or a number. Repaint requests take two paths: on the user-interface thread
 * they go straight to the window, while from other threads they wait until a task handed to that
 * thread is run, which the tests do by hand. Hooks and the task poster are shared beyond one
 * engine, so a test that installs them puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/tables.h"
#include "core/engine_components.h"
#include "core/module_view.h"
#include "core/repaint_merge.h"
#include "modules/inst_custom.h"
#include "modules/module_view_hooks.h"
#include "platform/draw/gdiplus.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "tests/core/core_fixture.h"
#include "tests/support/ui_task_queue.h"

namespace {

// A component that counts the engine's calls.
class CountingInst : public CInst {
 public:
  // Built without engine, container or symbol, so a test can register it with an engine by hand
  // and keep it as a plain local or member.
  CountingInst() : CInst(nullptr, nullptr, nullptr, 0, 0) {}
  void SampleRateChanged() override { ++rateChanges; }
  void ResetVoices() override { ++resets; }
  int rateChanges = 0;
  int resets = 0;
};

// Compares addresses only and reads nothing through the pointer, so it can also look for an engine
// that has been deleted.
int Count(const CObArray& a, const CObject* o) { return static_cast<int>(std::count(a.begin(), a.end(), o)); }

}  // namespace

TEST(SynthTest, ConstructionBuildsTheEngineAndDestructionLeavesTheList) {
  // Must come before the engine, whose constructor needs the class to make its top container.
  const kn::test::ModuleClassScope moduleClass;
  auto* synth = new CSynth;
  ASSERT_NE(synth->m_pRootModule, nullptr);
  EXPECT_EQ(synth->m_pCurrentModule, synth->m_pRootModule);
  EXPECT_EQ(synth->m_pRootModule->m_x, 10);
  EXPECT_EQ(synth->m_pRootModule->m_y, 10);
  EXPECT_EQ(synth->m_pRootModule->GetSynth(), synth);
  ASSERT_NE(synth->m_pSoundProcess, nullptr);
  // The top container's creation compiled the engine's own section, empty.
  EXPECT_EQ(synth->m_pSoundProcess->m_nDataSize, CSoundProcess::kFirstComponentData);
  EXPECT_GE(synth->m_pCodeBuffer->Size(), 100000u);
  EXPECT_GE(synth->m_pCodeBuffer2->Size(), 100000u);
  EXPECT_EQ(synth->m_nShownIndex, -1);
  EXPECT_EQ(synth->m_fCpuLoad.load(), -1.0f);
  EXPECT_EQ(synth->m_nSampleRate, 44100);
  EXPECT_EQ(synth->m_bBitmapsByStore, 1);
  EXPECT_EQ(g_bHasSSE2, 1);
  EXPECT_EQ(g_bTablesReady, 1);
  EXPECT_EQ(Count(g_synths, synth), 1);

  // A local declared outside the engine's lifetime: the engine's destructor calls ResetVoices on
  // it, so it has to be alive until the delete is done.
  CountingInst voices;
  synth->AddVoiceSource(&voices);
  delete synth;
  EXPECT_EQ(voices.resets, 1);  // the destructor ends every voice
  EXPECT_EQ(Count(g_synths, synth), 0);
}

// The engine makes its top container through the module class; with no class
// registered there is none, and the engine still compiles its own section.
TEST(SynthTest, WithoutTheModuleClassTheEngineHasNoTopContainer) {
  // A precondition rather than a result: with a module class still registered, the engine would
  // get a container and the checks below would mean nothing.
  ASSERT_EQ(kn::FindComponentClass(kn::kModuleClassType), nullptr);
  CSynth synth;
  EXPECT_EQ(synth.m_pRootModule, nullptr);
  EXPECT_EQ(synth.m_pCurrentModule, nullptr);
  ASSERT_NE(synth.m_pSoundProcess, nullptr);
  EXPECT_EQ(synth.m_pSoundProcess->m_nDataSize, CSoundProcess::kFirstComponentData);
}

// The module class is the first member, so it is registered before the engine is built and goes
// after it.
class SynthRegistryTest : public ::testing::Test {
 protected:
  kn::test::ModuleClassScope m_moduleClass;
  CSynth m_synth;
  CountingInst m_a;
  CountingInst m_b;
};

// Runs the same steps on each registry through member pointers, so another registry with these
// rules needs one more row.
TEST_F(SynthRegistryTest, AddOnceArrays) {
  struct Case {
    void (CSynth::*add)(CInst*);
    void (CSynth::*remove)(CInst*);
    CSynth::UiRegistry CSynth::*array;
  };
  const Case cases[] = {
      {&CSynth::AddPolyToMono, &CSynth::RemovePolyToMono, &CSynth::m_polyToMonos},
      {&CSynth::AddKeyDownInst, &CSynth::RemoveKeyDownInst, &CSynth::m_keyDownInsts},
      {&CSynth::AddKeyUpInst, &CSynth::RemoveKeyUpInst, &CSynth::m_keyUpInsts},
      {&CSynth::AddMonoToFloat, &CSynth::RemoveMonoToFloat, &CSynth::m_monoToFloats},
      {&CSynth::AddMonoToGraph, &CSynth::RemoveMonoToGraph, &CSynth::m_monoToGraphs},
      {&CSynth::AddDebugInst, &CSynth::RemoveDebugInst, &CSynth::m_debugInsts},
  };
  for (const Case& c : cases) {
    const CSynth::UiRegistry& array = m_synth.*c.array;
    (m_synth.*c.add)(&m_a);
    (m_synth.*c.add)(&m_a);
    (m_synth.*c.add)(&m_b);
    (m_synth.*c.add)(nullptr);
    // Four adds leave two entries: the second add of m_a and the null are dropped.
    EXPECT_EQ(array.GetSize(), 2);
    (m_synth.*c.remove)(&m_a);
    EXPECT_FALSE(array.Contains(&m_a));
    EXPECT_EQ(array.GetSize(), 1);
    (m_synth.*c.remove)(&m_b);
  }
  // The voice sources are read by the audio thread, under the audio lock.
  m_synth.AddVoiceSource(&m_a);
  m_synth.AddVoiceSource(&m_a);
  EXPECT_EQ(m_synth.m_voiceSources.GetSize(), 1);
  m_synth.RemoveVoiceSource(&m_a);
  EXPECT_TRUE(m_synth.m_voiceSources.IsEmpty());
}

// The flag stays set as long as one component is listed. A removal that simply cleared it would
// fail at the check after m_a goes.
TEST_F(SynthRegistryTest, DebugFlagFollowsTheArray) {
  m_synth.AddDebugInst(&m_a);
  m_synth.AddDebugInst(&m_b);
  EXPECT_EQ(m_synth.m_bDebug, 1);
  m_synth.RemoveDebugInst(&m_a);
  EXPECT_EQ(m_synth.m_bDebug, 1);
  m_synth.RemoveDebugInst(&m_b);
  EXPECT_EQ(m_synth.m_bDebug, 0);
}

// These registries keep duplicates, unlike the add-once ones, and differ in what a removal takes:
// the plug-in and process lists lose all entries for the object, the two vectors at the end lose
// one at a time.
TEST_F(SynthRegistryTest, AppendingRegistries) {
  m_synth.AddVst(&m_a);
  m_synth.AddVst(&m_a);
  EXPECT_EQ(m_synth.m_vstInsts.GetSize(), 2);
  m_synth.RemoveVst(&m_a);
  EXPECT_TRUE(m_synth.m_vstInsts.IsEmpty());
  // The engine's own section compiles without a driver: the plug-ins it
  // lists stay listed (none of them feeds a Mono Out here).
  m_synth.AddVst(&m_a);
  m_synth.Recompile(false);
  EXPECT_EQ(std::vector<CInst*>(m_synth.m_vstInsts.begin(), m_synth.m_vstInsts.end()), std::vector<CInst*>{&m_a});
  m_synth.RemoveVst(&m_a);

  auto* p = new CSoundProcess(&m_synth, 5000);
  m_synth.AddActiveProcess(p);
  m_synth.AddActiveProcess(p);
  EXPECT_EQ(m_synth.m_activeProcesses.GetSize(), 2);
  m_synth.RemoveActiveProcess(p);
  EXPECT_FALSE(m_synth.m_activeProcesses.Contains(p));
  // Deleted after it has been taken out, since the list holds plain pointers and would otherwise
  // keep one to a dead process.
  p->Delete(nullptr);

  for (auto [add, remove, vec] :
       {std::tuple{&CSynth::AddVstIn, &CSynth::RemoveVstIn, &CSynth::m_vstInInsts},
        std::tuple{&CSynth::AddMonoExtOut, &CSynth::RemoveMonoExtOut, &CSynth::m_monoExtOuts}}) {
    (m_synth.*add)(&m_a);
    (m_synth.*add)(&m_a);
    // Removing a component that was not added reports false and leaves both entries of m_a in
    // place.
    EXPECT_FALSE((m_synth.*remove)(&m_b));
    EXPECT_EQ((m_synth.*vec).size(), 2u);
    EXPECT_TRUE((m_synth.*remove)(&m_a));  // the first occurrence only
    EXPECT_EQ((m_synth.*vec).size(), 1u);
  }
}

// A third set of rules: null is refused with false on add and on remove, duplicates are accepted,
// and one removal takes all entries of the component.
TEST_F(SynthRegistryTest, ListsRefuseNull) {
  for (auto [add, remove, list] :
       {std::tuple{&CSynth::AddSamplePosInst, &CSynth::RemoveSamplePosInst, &CSynth::m_samplePosInsts},
        std::tuple{&CSynth::AddSampleRateInst, &CSynth::RemoveSampleRateInst, &CSynth::m_sampleRateInsts},
        std::tuple{&CSynth::AddPresetManager, &CSynth::RemovePresetManager, &CSynth::m_presetManagers}}) {
    EXPECT_FALSE((m_synth.*add)(nullptr));
    EXPECT_TRUE((m_synth.*add)(&m_a));
    EXPECT_TRUE((m_synth.*add)(&m_a));
    EXPECT_EQ((m_synth.*list).size(), 2u);
    EXPECT_FALSE((m_synth.*remove)(nullptr));
    EXPECT_TRUE((m_synth.*remove)(&m_a));
    EXPECT_TRUE((m_synth.*list).empty());
  }
}

TEST_F(SynthRegistryTest, SampleRateNotifiesOnlyOnChangeOrForce) {
  m_synth.AddSampleRateInst(&m_a);
  m_synth.AddSampleRateInst(&m_b);
  // The engine already stands at the rate the update finds, so without force nobody is told.
  EXPECT_FALSE(m_synth.UpdateSampleRate(false));
  EXPECT_EQ(m_a.rateChanges, 0);
  EXPECT_TRUE(m_synth.UpdateSampleRate(true));
  EXPECT_EQ(m_a.rateChanges, 1);
  EXPECT_EQ(m_b.rateChanges, 1);
  // Puts the stored rate out of step by hand. The update finds 44100 instead of 22050, stores it
  // and reports a change without being forced.
  m_synth.m_nSampleRate = 22050;
  EXPECT_TRUE(m_synth.UpdateSampleRate(false));
  EXPECT_EQ(m_synth.GetSampleRate(), 44100.0);
}

// --- Module sync ids -------------------------------------------------------------

class SyncIdTest : public ::testing::Test {
 protected:
  // Writes the id straight into the module, past NewModuleId, so a test can lay out any pattern of
  // used ids. The field is a short: ids above 32767 are stored as negative numbers, 65534 as -2.
  void AddModule(short syncId) {
    auto* m = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 0, 0);
    m->m_nSyncId = syncId;
    m_synth.m_pRootModule->m_pContents->AddChild(m);
  }
  kn::test::ModuleClassScope m_moduleClass;
  CSynth m_synth;
};

// NewModuleId does not reserve what it returns; after the wrap only ids carried by modules in the
// tree count as used. That is why 3 can be returned twice here, as no module ever takes it.
TEST_F(SyncIdTest, CountsUpThenSearchesFromTheCounterAfterTheWrap) {
  EXPECT_EQ(m_synth.NewModuleId(), 1);
  EXPECT_EQ(m_synth.NewModuleId(), 2);
  m_synth.m_nNextModuleId = 65534;
  // The highest id, which is also the last before the wrap. The cast undoes the sign the short
  // gives it.
  EXPECT_EQ(static_cast<WORD>(m_synth.NewModuleId()), 65534);
  // Wrapped: the smallest unused id from 1 on.
  AddModule(1);
  AddModule(2);
  AddModule(4);
  // With 1, 2 and 4 in use the search stops at 3 and the counter moves on to 4. The next call
  // starts there, finds 4 taken and returns 5.
  EXPECT_EQ(m_synth.NewModuleId(), 3);
  EXPECT_EQ(m_synth.m_bModuleIdsWrapped, 1);
  // From the counter upward first, then from 1.
  EXPECT_EQ(m_synth.NewModuleId(), 5);
  // The counter stands on the highest id, which the next line puts in use, so the search has
  // nothing left above it and starts again from 1.
  m_synth.m_nNextModuleId = 65534;
  AddModule(static_cast<short>(65534));
  EXPECT_EQ(m_synth.NewModuleId(), 3);
}

// Zero is the answer when no id is left, so it can never be the id of a module numbered this way.
// The loop counts in an int because a short cannot reach 65534.
TEST_F(SyncIdTest, EveryIdInUseGivesZero) {
  for (int id = 1; id <= 65534; ++id) AddModule(static_cast<short>(id));
  m_synth.m_nNextModuleId = 65535;
  EXPECT_EQ(m_synth.NewModuleId(), 0);
}

// --- Repaint requests --------------------------------------------------------------

namespace {

// Stands in for the schematic window and writes each call to a log in order. Of a rectangle only
// the right edge is logged, so tests give rectangles different right edges to tell them apart.
class FakeView : public kn::SchematicView {
 public:
  bool IsVisible() override { return visible; }
  void RedrawComponent(CInst* inst) override { log.push_back(inst ? "component" : "null"); }
  void RedrawComponentRect(CInst*, const CRect& r) override { log.push_back("rect " + std::to_string(r.right)); }
  void Refresh() override { log.push_back("refresh"); }
  int NavigatorMode() override { return navigatorMode; }
  void UpdateNavigator(bool full) override { log.push_back(full ? "nav full" : "nav"); }
  bool visible = true;
  int navigatorMode = 0;
  std::vector<std::string> log;
};

class FakeDialog : public kn::CustomDialogView {
 public:
  void InvalidateAll() override { ++count; }
  int count = 0;
};

}  // namespace

class RepaintTest : public ::testing::Test {
 protected:
  // Connects the fakes to the engine and adds one component at (1, 1) as child 0 of the top
  // container.
  void SetUp() override {
    m_synth.m_pSchematicWnd = &m_view;
    m_synth.m_pCustomDlg = &m_dialog;
    m_inst = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 1, 1);
    m_synth.m_pRootModule->m_pContents->AddChild(m_inst);
  }
  kn::test::ModuleClassScope m_moduleClass;
  CSynth m_synth;
  FakeView m_view;
  FakeDialog m_dialog;
  CInst* m_inst = nullptr;
};

// The navigator flag is acted on according to the window's mode: 0 gives a full update, 1 a
// partial one, 2 none. A null component means the whole window, or with a rectangle just that
// area. The dialog is invalidated by all six requests.
TEST_F(RepaintTest, RequestsReachTheWindowByShape) {
  m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, false);
  m_synth.InvalidateInst(m_inst, true, 0, 0, 5, 0, false);
  m_synth.InvalidateInst(nullptr, true, 0, 0, 6, 0, false);
  m_synth.InvalidateInst(nullptr, false, 0, 0, 0, 0, true);
  m_view.navigatorMode = 1;
  m_synth.InvalidateInst(nullptr, false, 0, 0, 0, 0, true);
  m_view.navigatorMode = 2;
  m_synth.InvalidateInst(nullptr, false, 0, 0, 0, 0, true);
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"component", "rect 5", "rect 6", "refresh", "nav full",
                                                  "refresh", "nav", "refresh"}));
  EXPECT_EQ(m_dialog.count, 6);
}

TEST_F(RepaintTest, DroppedWhileBusyHiddenOrWithoutWindow) {
  m_synth.m_nBusy = 1;
  m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, true);
  // Cleared again so that the hidden window alone accounts for the next request being dropped.
  m_synth.m_nBusy = 0;
  m_view.visible = false;
  m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, true);
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, true);
  EXPECT_TRUE(m_view.log.empty());
  EXPECT_EQ(m_dialog.count, 3);  // the dialog is invalidated all the same
}

TEST_F(RepaintTest, RegionIsRepaintedInThePixelsOfTheParentModule) {
  // The hooks are not part of the engine, so the previous ones are saved here and put back at the
  // end for the tests that follow.
  kn::ModuleViewHooks* saved = kn::GetModuleViewHooks();
  kn::InstallModuleViewHooks();
  CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
  top->m_fZoom = 2.0f;
  top->SetViewOffset(3.0f, 4.0f);
  // The component stands at (1, 1): left trunc((1 + 0.5) x 2 - 3) = 0,
  // right 0 + trunc(10 x 2 + 2) = 22; the navigator follows.
  Gdiplus::Region region(Gdiplus::RectF(0.5f, 0.5f, 10.0f, 4.0f));
  m_synth.InvalidateInstRegion(m_inst, &region);
  // Without a region or without a component nothing is painted: both log entries come from the
  // first request.
  m_synth.InvalidateInstRegion(m_inst, nullptr);
  m_synth.InvalidateInstRegion(nullptr, &region);
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"rect 22", "nav full"}));
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.InvalidateInstRegion(m_inst, &region);
  EXPECT_EQ(m_view.log.size(), 2u);
  kn::SetModuleViewHooks(saved);
}

namespace {

// A wireless output with a fixed number of matched inputs. The other two methods are empty because
// the statistics need just the count.
class MatchedWireless : public CInst, public kn::WirelessOutput {
 public:
  explicit MatchedWireless(int matched) : CInst(nullptr, nullptr, nullptr, 0, 0), matched(matched) {}
  void UnlinkAll() override {}
  void Relink() override {}
  int MatchedInputCount() const override { return matched; }
  int matched;
};

}  // namespace

TEST_F(RepaintTest, SchematicStatsCountTheTreeAndTheWirelessInputs) {
  kn::ModuleViewHooks* saved = kn::GetModuleViewHooks();
  kn::InstallModuleViewHooks();
  MatchedWireless a(2), b(3);
  m_synth.m_wirelessOuts.AddOnce(&a);
  m_synth.m_wirelessOuts.AddOnce(&b);
  kn::SchematicStats stats;
  stats.links = 99;  // zeroed first
  m_synth.GetSchematicStats(stats, true, true, true, true, false);
  EXPECT_EQ(stats.modules, 1);  // m_inst, below the top container
  EXPECT_EQ(stats.links, 0);
  EXPECT_EQ(stats.wireless, 5);
  // With all the switches off the counts are zero again, so results of the call before are not
  // carried over.
  m_synth.GetSchematicStats(stats, false, false, false, false, false);
  EXPECT_EQ(stats.modules + stats.wireless, 0);
  // The outputs are locals and the engine outlives them, so they must leave its list before the
  // test ends.
  m_synth.m_wirelessOuts.RemoveEvery(&a);
  m_synth.m_wirelessOuts.RemoveEvery(&b);
  kn::SetModuleViewHooks(saved);
}

TEST_F(RepaintTest, OtherThreadsGoThroughTheUserInterfaceThread) {
  // Makes the test's own thread the user-interface thread, so the std::thread below counts as
  // another one.
  kn::SetUiThread();
  std::mutex mutex;
  std::deque<kn::UiTask> queue;
  // Tasks are only collected, under a mutex because they are posted from the other thread, and run
  // when the test chooses.
  kn::SetUiPoster([&](kn::UiTask task) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(task));
  });
  CInst* doomed = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 2, 2);
  m_synth.m_pRootModule->m_pContents->AddChild(doomed);
  std::thread([&] {
    m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, false);
    m_synth.InvalidateInst(doomed, false, 0, 0, 0, 0, false);
    m_synth.m_nSampleRate = 1;
    m_synth.AllSampleRateChanged(48000.0);
  }).join();
  EXPECT_TRUE(m_view.log.empty());
  EXPECT_EQ(m_synth.m_nSampleRate, 1);

  // The second component goes away before the loop runs its request.
  m_synth.m_pRootModule->m_pContents->m_children.SetAt(1, nullptr);
  delete doomed;
  kn::ScriptedMessageBoxes boxes;
  for (auto& task : queue) task();
  // The poster refers to the local mutex and queue, so it must be removed before they go out of
  // scope.
  kn::SetUiPoster(nullptr);
  EXPECT_EQ(m_view.log, std::vector<std::string>{"component"});
  // The 48000 passed to the call appears in the message box text; the stored rate goes from 1 to
  // the 44100 the engine finds by itself.
  EXPECT_EQ(m_synth.m_nSampleRate, 44100);  // applied on the user-interface thread
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, CString("CSynth::AllSampleRateChanged> sampleRate=48000.000000"));
}

namespace {

// The requests one sending thread makes, in order, before the
// user-interface thread runs what it was handed.
struct Asked {
  // Selects the engine call to make: kIfShown goes through RepaintIfShown, the others through
  // InvalidateInst. right is used by kRect alone, and navigator is ignored by kIfShown.
  enum Kind { kComponent, kRect, kWindow, kIfShown } kind;
  int right = 0;  // of the rectangle (0, 0, right, 10)
  bool navigator = false;
};

// One row: the requests to send and the window log expected after the waiting task has run once.
struct MergeCase {
  const char* name;
  std::vector<Asked> asked;
  std::vector<std::string> painted;
};

}  // namespace

// However many requests another thread makes, each component (or the
// window) has one repaint waiting, and the loop is handed one task: what
// waits is joined (rectangles into their union, a whole repaint covers its
// areas, the navigator flag kept, a conditional request made unconditional
// by an unconditional one).
TEST_F(RepaintTest, RequestsOfOtherThreadsWaitMergedAsOneTask) {
  kn::test::UiTaskQueue queue;
  kn::RepaintMerge& merge = kn::OtherThreadRepaints();
  // Shown only while its parent module is the current one; the top
  // container is not made current here, so a conditional request alone
  // paints nothing.
  m_synth.m_pCurrentModule = nullptr;
  // The areas with right edges 5, 9 and 7 join into one that ends at 9. In the window case the
  // flag comes from the component request that the window repaint replaces, so "nav full" shows it
  // is not lost with it.
  const MergeCase cases[] = {
      {"OneComponent", {{Asked::kComponent}, {Asked::kComponent}}, {"component"}},
      {"AreasJoined", {{Asked::kRect, 5}, {Asked::kRect, 9}, {Asked::kRect, 7}}, {"rect 9"}},
      {"WholeComponentCoversItsAreas", {{Asked::kRect, 5}, {Asked::kComponent}, {Asked::kRect, 7}}, {"component"}},
      {"NavigatorKept", {{Asked::kComponent, 0, true}, {Asked::kComponent}}, {"component", "nav full"}},
      {"WindowCoversComponents", {{Asked::kComponent, 0, true}, {Asked::kWindow}, {Asked::kRect, 5}}, {"refresh", "nav full"}},
      {"ConditionalAloneNotShown", {{Asked::kIfShown}, {Asked::kIfShown}}, {}},
      {"ConditionalJoinedToPlain", {{Asked::kIfShown}, {Asked::kComponent}}, {"component"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_view.log.clear();
    // The counter is a running total, so each case compares it with its value at the start.
    const long long handed = merge.TasksHandedOver();
    std::thread([&] {
      for (int round = 0; round < 1000; ++round) {
        for (const Asked& a : c.asked) {
          switch (a.kind) {
            case Asked::kComponent: m_synth.InvalidateInst(m_inst, false, 0, 0, 0, 0, a.navigator); break;
            case Asked::kRect: m_synth.InvalidateInst(m_inst, true, 0, 0, a.right, 10, a.navigator); break;
            case Asked::kWindow: m_synth.InvalidateInst(nullptr, false, 0, 0, 0, 0, a.navigator); break;
            case Asked::kIfShown: m_synth.RepaintIfShown(m_inst); break;
          }
        }
      }
    }).join();
    EXPECT_TRUE(m_view.log.empty());
    // Up to 3000 requests give one task. That holds for the conditional case as well, which hands
    // over a task that then paints nothing.
    EXPECT_EQ(merge.TasksHandedOver(), handed + 1);
    queue.Run();
    EXPECT_EQ(m_view.log, c.painted);
    // Nothing may stay behind, or it would be merged into the next case.
    EXPECT_EQ(merge.Waiting(), 0u);
  }
  // The engine's requests go with it: a task already handed over paints
  // nothing of an engine closed meanwhile.
  {
    auto closing = std::make_unique<CSynth>();
    closing->m_pSchematicWnd = &m_view;
    m_view.log.clear();
    std::thread([&] { closing->InvalidateInst(nullptr, false, 0, 0, 0, 0, false); }).join();
    // The request is still waiting when its engine is destroyed; running the queue afterwards must
    // not touch that engine.
    closing.reset();
    queue.Run();
    EXPECT_TRUE(m_view.log.empty());
  }
}

// --- After Load ----------------------------------------------------------------------

namespace {

// Records the id of each trigger that reaches it and does not pass the trigger on.
class TriggerSink : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override { ids.push_back(id); }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new TriggerSink(s, p, sym, x, y);
  }
  std::vector<int> ids;
};

}  // namespace

class AfterLoadTest : public CoreFixture {};

TEST_F(AfterLoadTest, EveryAfterLoadComponentTriggersItsFirstOutputWithANewId) {
  CSynth synth;
  CInstCustom* root = kn::AsModule(synth.m_pRootModule);
  MakeTestType(91, {}, {kKindFloat});
  MakeSymbol(92, {kKindFloat}, {});
  RegisterClass(92, &TriggerSink::Create);
  CInst* a = root->CreateInst(&synth, root, 91, 0, 0);
  CInst* b = root->CreateInst(&synth, root, 91, 0, 4);
  auto* sink = static_cast<TriggerSink*>(root->CreateInst(&synth, root, 92, 8, 0));
  // The cast gives the list a single element type, which the loop over a braced list needs.
  for (CInst* i : {a, b, static_cast<CInst*>(sink)}) root->m_pContents->AddChild(i);
  ASSERT_NE(root->CreateLink(a, sink, 0, 0), nullptr);
  ASSERT_NE(root->CreateLink(b, sink, 0, 0), nullptr);
  synth.m_afterLoadInsts.Append(a);
  synth.m_afterLoadInsts.Append(b);
  // Sets the id counter to a known value so the ids can be compared exactly. Each component in the
  // list takes one new id in turn: a sends 500 and b sends 501, both into the sink's single input.
  synth.m_nNextId = 500;
  synth.TriggerAfterLoad();
  EXPECT_EQ(sink->ids, (std::vector<int>{500, 501}));
}
