// The host information primitives in the standalone program: the stream
// forms render the transport's initial values, the event forms answer
// them, "Sample Position" follows the running sound process, and the
// sample-rate components announce the engine's rate.
#include <cstring>

#include "core/audio_lock.h"
#include "core/sound_process.h"
#include "devices/offline_runner.h"
#include "devices/runner_asio_out.h"
#include "modules/module_stream.h"
#include "platform/msgbox.h"
#include "prims/host/host_info.h"
#include "tests/prims/host/preset_fixture.h"

namespace kn::test {
namespace {

class HostInfoTest : public PresetDesign {
 protected:
  // The rate is stored before the components are told, so that one reading m_nSampleRate inside
  // SampleRateChanged finds the new value.
  void SetRate(int rate) {
    m_synth->m_nSampleRate = rate;
    for (CInst* inst : m_synth->m_sampleRateInsts) inst->SampleRateChanged();
  }
};

TEST_F(HostInfoTest, TheEventFormsAnswerTheStandaloneTransport) {
  EXPECT_EQ(Add(474)->R2L_GetFloat(0, 0), 120.0f);
  CInst* signature = Add(495);
  EXPECT_EQ(signature->R2L_GetFloat(0, 0), 4.0f);
  EXPECT_EQ(signature->R2L_GetFloat(0, 1), 4.0f);
  EXPECT_FALSE(Add(475)->R2L_GetBoolean(0, 0));
  EXPECT_FALSE(Add(473)->R2L_GetBoolean(0, 0));
  EXPECT_TRUE(Add(476)->R2L_GetBoolean(0, 0));
  // The same type built with neither engine nor parent module answers false, where the one in the
  // design answers true; the null pointers must not be followed.
  CInstVSTEditorOpen outside(nullptr, nullptr, GetSymbolByType(476), 0, 0);
  EXPECT_FALSE(outside.R2L_GetBoolean(0, 0));
}

TEST_F(HostInfoTest, HostModeChangesTheTextsOnly) {
  CInst* editor = Add(476);
  // Taken while the host mode is still 0 and compared at the end, since the same component type
  // gives another text once the mode is 1.
  const CString help = Add(470)->GetHelpText();
  g_nHostMode = 1;
  EXPECT_EQ(editor->GetName(), "Editor Open");
  EXPECT_EQ(Add(470)->GetHelpText(), "Outputs the tempo used by Tavrin Studio");
  // The mode is a global that outlives this test, so it is put back here. The checks before it are
  // EXPECTs, which let the test run on to this line even when they fail.
  g_nHostMode = 0;
  EXPECT_EQ(editor->GetName(), "VST Editor Open");
  EXPECT_EQ(help, "Outputs the current song's tempo when your VST is used within a host");
}

TEST_F(HostInfoTest, SampleRateAnnouncesEveryChangeAndIsSharedByAll) {
  auto* first = Add(472);
  Watch(first, 0, 0);
  auto* second = Add(472);
  EXPECT_EQ(second->R2L_GetFloat(0, 0), 44100.0f);
  SetRate(48000);
  // One change of rate gives one trigger. The second component is not watched, so it adds nothing
  // to the count.
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_EQ(first->R2L_GetFloat(0, 0), 48000.0f);
  EXPECT_EQ(second->R2L_GetFloat(0, 0), 48000.0f);
  m_root->m_pContents->RemoveChild(first);
  delete first;
  // SetRate calls each component in this list, so an entry left behind by the delete would be
  // called through a dangling pointer.
  EXPECT_FALSE(m_synth->m_sampleRateInsts.Contains(first));
}

TEST_F(HostInfoTest, TimingInfoKeepsItsOwnTempoAndAnnouncesTheRate) {
  auto* timing = Add<CInstTimeInfo>(179);
  WatchAll(timing);
  EXPECT_EQ(timing->R2L_GetFloat(0, 1), 120.0f);
  Give(timing, 0, 90.0f);
  EXPECT_EQ(timing->R2L_GetFloat(0, 1), 90.0f);
  // A new tempo is taken over silently: output 1 already answers 90, but no trigger has been sent.
  EXPECT_TRUE(m_sink->m_triggers.empty());
  SetRate(48000);
  EXPECT_EQ(m_sink->Order(), std::vector<int>{0});
  EXPECT_EQ(timing->R2L_GetFloat(0, 0), 48000.0f);
  timing->UpdateTiming(-1.0f, -1.0f, 1);
  EXPECT_TRUE(timing->R2L_GetBoolean(0, 2));
  // The order grows from {0} to {0, 2}: this call announces output 2 alone.
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 2}));
  CInstTimeInfo outside(nullptr, nullptr, GetSymbolByType(179), 0, 0);
  // Without an engine the rate is 44100, although the engine of this design was set to 48000
  // above.
  EXPECT_EQ(outside.R2L_GetFloat(0, 0), 44100.0f);
}

TEST_F(HostInfoTest, DelayCompensationKeepsTheLatency) {
  auto* delay = Add<CInstVSTDelayCompensation>(453);
  Give(delay, 0, 512);
  EXPECT_EQ(delay->m_nDelay, 512);
  EXPECT_TRUE(delay->m_bDelayChanged);
}

// The stream forms, rendered by a runner.
class HostStreamTest : public ::testing::Test {
 protected:
  // Add makes components from type numbers, which needs the catalogue and the registered classes,
  // so both are set up before the first test.
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }
  CInst* Add(short type) {
    CInstCustom* root = m_runner.Root();
    CInst* inst = root->CreateInst(&m_runner.Synth(), root, type, 0, 0);
    m_runner.Adopt(inst);
    return inst;
  }
  static void SetWord(CSoundProcess* process, float value) {
    // Copied as four bytes because the block is raw memory: memcpy asks for no alignment and
    // breaks no aliasing rule.
    std::memcpy(process->m_pData + CSoundProcess::kSamplePosition, &value, 4);
  }

  // Declared before the runner, so it is built first and destroyed last: the boxes stay scripted
  // for the runner's whole life.
  ScriptedMessageBoxes m_boxes;
  OfflineRunner m_runner{2};
};

TEST_F(HostStreamTest, EveryLaneOfTheStreamFormsHoldsTheTransport) {
  const struct {
    short type;
    int output;
    float value;
  } cases[] = {{470, 0, 120.0f}, {469, 0, 4.0f}, {469, 1, 4.0f}, {471, 0, 0.0f}, {467, 0, 0.0f}, {468, 0, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CInst* inst = Add(c.type);
    ASSERT_NE(static_cast<CInstDynBase2*>(inst)->GetCode(), nullptr);
    m_runner.LinkToChannel(inst, c.output, 0);
    ASSERT_TRUE(m_runner.Compile());
    m_runner.Run(4, 4);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.OutputValue(inst, c.output, lane), c.value);
    EXPECT_EQ(m_runner.Channel(0).back(), c.value);
    // One runner serves all the cases, so the recordings and the component go before the next one
    // is linked to the same channel.
    m_runner.ClearRecordings();
    m_runner.Root()->m_pContents->RemoveChild(inst);
    delete inst;
  }
}

// "Sample Position" reads the position word of the block that runs, and is
// pointed anew whenever that block changes: a compile of the running
// output, a driver that stops, an output that goes.
TEST_F(HostStreamTest, SamplePositionFollowsTheRunningBlock) {
  auto* position = static_cast<CInstSamplePos*>(Add(180));
  m_runner.LinkToChannel(position, 0, 0);
  CSynth& synth = m_runner.Synth();
  RunnerAsioOut out(m_runner);
  // The engine holds a plain pointer to this local object, which dies before the runner in the
  // fixture does; the pointer is therefore cleared further down.
  synth.m_pInstAsioOut = &out;
  {
    // The braces end the lock right after the state change, so it is not held during the compiles
    // below.
    AudioLock lock;
    SetAudioState(kAudioAsio);
  }
  // The second round compiles while the output is already running. A position still pointing into
  // the earlier block would fail the pointer check.
  for (int compile = 0; compile < 2; ++compile) {
    ASSERT_TRUE(m_runner.Compile());
    CSoundProcess* running = synth.GetActiveSoundProcess();
    ASSERT_EQ(running, m_runner.Driver().GetSoundProcess());
    EXPECT_EQ(position->Position(),
              reinterpret_cast<const float*>(running->m_pData + CSoundProcess::kSamplePosition));
    SetWord(running, 1000.0f + compile);
    position->m_fStart = 10.0f;
    m_runner.Run(1, 1);
    // The stream gives the position word less m_fStart: 1000 - 10 = 990 in the first round and
    // 1001 - 10 = 991 in the second. The differing values show that the word of the current round
    // was read.
    EXPECT_EQ(m_runner.Channel(0).back(), 990.0f + compile);
  }
  // With the driver stopped, the position must move from the driver's block to the engine's own
  // m_pSoundProcess.
  synth.StopAsio(false);
  EXPECT_EQ(position->Position(),
            reinterpret_cast<const float*>(synth.m_pSoundProcess->m_pData + CSoundProcess::kSamplePosition));
  synth.m_pInstAsioOut = nullptr;
  position->Deactivate();
  EXPECT_FALSE(synth.m_samplePosInsts.Contains(position));
  // Out of the engine's list, the component still returns a pointer that can be read, and it reads
  // 0.
  EXPECT_EQ(*position->Position(), 0.0f);
  position->Activate();
  EXPECT_TRUE(synth.m_samplePosInsts.Contains(position));
}

}  // namespace
}  // namespace kn::test
