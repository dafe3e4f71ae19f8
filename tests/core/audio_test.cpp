/*
 * Runs the engine's audio paths without hardware: starting and stopping drivers, rendering blocks,
 * following sample rates, metering load and splitting blocks for plug-ins. A start call reaches
 * ThreadDrivers, whose thread keeps calling the engine's block entry points; these call the fake
 * output components, which fill the buffer, count the block and run the voice-end check. Tests
 * that start a driver wait on those counters instead of sleeping. Others call the entry points
 * directly on the test thread. The audio state, its owner, the current ASIO output and the plug-in
 * mode are shared by the whole process, so a test that sets one by hand puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/audio_devices.h"
#include "core/audio_lock.h"
#include "core/inst.h"
#include "core/sound_process.h"
#include "core/statics.h"
#include "core/synth.h"
#include "platform/app_settings.h"
#include "tests/support/fake_audio_device.h"

namespace {

using kn::test::FakeDevice;

class FakeAsioIn : public FakeDevice<kn::AsioInComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ReadInputs(float**, float**, int, int, int, int) override {}
};

class FakeAsioOut : public FakeDevice<kn::AsioOutComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ProcessBuffer(float**, float** outputs, int, int outputCount, int frames, int) override {
    // The constant level makes the result readable from outside: a peak of 1 means the component
    // rendered, 0 that it saw the suspended flag.
    for (int c = 0; c < outputCount; ++c) std::fill_n(outputs[c], frames, m_synth->m_bSuspended ? 0.0f : 1.0f);
    // Counted before the voice-end check, so seeing block n proves only that the checks up to
    // block n - 1 have finished.
    ++m_blocks;
    m_synth->CheckVoiceEnds(frames);
  }
  void Compile() override {}
};

class FakeDsOut : public FakeDevice<kn::DirectSoundOutComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ProcessBuffer(int count, short* samples) override {
    {
      kn::AudioLock lock;  // the runner holds the lock around the compiled code
      std::fill_n(samples, count, short{1});
    }
    ++m_blocks;
    // The count covers both interleaved channels, so 128 shorts are 64 frames.
    m_synth->CheckVoiceEnds(count / 2);
  }
  void Compile() override {}
};

// Drivers whose stop waits for the callback thread to finish, as real ones do.
class ThreadDrivers : public kn::AudioDrivers {
 public:
  explicit ThreadDrivers(CSynth* synth) : m_synth(synth) {}
  // A std::thread destroyed while joinable terminates the program, so the thread is joined here
  // even if no stop was called.
  ~ThreadDrivers() override { Join(); }

  bool AsioStart(int device, int inputs, int outputs, int) override {
    // Refusing comes before anything is recorded or started, so a failed start leaves no thread
    // behind and m_device as it was.
    if (m_refuse) return false;
    m_device = device;
    m_asked = inputs + outputs;
    Run([this] {
      float left[64];
      float right[64];
      float* outs[2] = {left, right};
      CSynth::AsioBufferSwitch(nullptr, outs, 0, 2, 64, 0);
      m_lastPeak = *std::max_element(right, right + 64);
    });
    return true;
  }
  void AsioStop() override { Join(); }
  // The fraction is deliberate in effect: the engine is expected to report 48000, which shows
  // truncation, since rounding would give 48001.
  double AsioGetSampleRate() override { return 48000.7; }
  int AsioGetBufferSize() override { return 256; }
  int AsioGetMinBufferSize() override { return 64; }
  int AsioGetMaxBufferSize() override { return 2048; }
  int AsioGetBufferGranularity() override { return -1; }
  bool InitDirectSound(int device) override {
    if (m_refuse) return false;
    m_device = device;
    Run([this] {
      short samples[128];
      m_synth->ProcessDirectSoundBlock(128, samples);
    });
    return true;
  }
  void StopDirectSound() override { Join(); }
  int DirectSoundGetSampleRate() override { return m_directSoundRate; }

  int m_device = -1;
  bool m_refuse = false;  // every start fails, as with no device
  int m_directSoundRate = 44100;
  int m_asked = 0;
  // Counts blocks whose entry point has returned, unlike a component's m_blocks, which goes up in
  // the middle of a block.
  std::atomic<int> m_callbacks{0};
  // Written by the callback thread before it counts the block.
  std::atomic<float> m_lastPeak{-1.0f};

 private:
  template <class Fn>
  void Run(Fn block) {
    // Set before the thread exists; otherwise the loop could find it false and end without a
    // single block.
    m_run = true;
    // The block is captured by copy because Run returns while the thread still uses it. The
    // previous thread must have been joined by now, as assigning over a joinable std::thread
    // terminates the program.
    m_thread = std::thread([this, block] {
      while (m_run) {
        block();
        ++m_callbacks;
        std::this_thread::yield();
      }
    });
  }
  // Can be called repeatedly or with no thread started, which the fixture's unconditional stops
  // rely on. The caller must not hold the audio lock: a DirectSound block that needs it could then
  // never finish, and the join would wait forever.
  void Join() {
    m_run = false;
    if (m_thread.joinable()) m_thread.join();
  }

  CSynth* m_synth;
  std::atomic<bool> m_run{false};
  std::thread m_thread;
};

// Here n is an absolute count, so callers wanting k more blocks pass the current count plus k.
// There is no timeout: without a running callback thread this never returns.
void WaitForBlocks(const std::atomic<int>& counter, int n) {
  while (counter.load() < n) std::this_thread::yield();
}

}  // namespace

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { kn::SetAudioDrivers(&m_drivers); }
  // The callback thread has to end here, while the fake components still exist: members are
  // destroyed in reverse order, so the components go before m_drivers could join its thread.
  void TearDown() override {
    m_synth.StopAsio(false);
    m_synth.StopDirectSound(false);
    kn::SetAudioDrivers(nullptr);
  }

  CSynth m_synth;
  ThreadDrivers m_drivers{&m_synth};
  // The three components start with different devices (3, 5 and 1), so the number that reaches the
  // driver tells whose choice was used.
  FakeAsioIn m_asioIn{&m_synth, 3};
  FakeAsioOut m_asioOut{&m_synth, 5};
  FakeDsOut m_dsOut{&m_synth, 1};
};

TEST_F(AudioTest, AsioRunsAndStopsWhileBlocksHoldTheLock) {
  m_synth.m_pInstAsioIn = &m_asioIn;
  m_synth.m_pInstAsioOut = &m_asioOut;
  m_synth.StartAsio(false);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(m_drivers.m_device, 5);
  EXPECT_EQ(m_drivers.m_asked, 64);
  EXPECT_EQ(m_asioIn.m_selected, 5);  // the other component follows
  EXPECT_EQ(m_synth.GetAsioBufferSize(), 256);
  EXPECT_TRUE(m_synth.UpdateSampleRate(false));
  EXPECT_EQ(m_synth.m_nSampleRate, 48000);
  WaitForBlocks(m_asioOut.m_blocks, 20);

  // A voice block whose lanes end in the voice-end check after a block.
  auto* p = new CSoundProcess(&m_synth, 5000);
  {
    // Lanes are changed under the audio lock because the callback thread is rendering at the same
    // moment.
    kn::AudioLock lock;
    p->StartLane(0, true);
    p->VoiceRelease(0);
  }
  const int before = m_asioOut.m_blocks;
  // Block "before" may still be in its voice-end check when the count is read. Once before + 3 is
  // seen, the checks of before + 1 and before + 2 have run completely after the release.
  WaitForBlocks(m_asioOut.m_blocks, before + 3);
  {
    kn::AudioLock lock;
    EXPECT_TRUE(m_synth.m_activeProcesses.IsEmpty());
  }

  // Suspension: the component renders silence. A block that began before
  // the flag may still sound; the second block counted after it cannot.
  EXPECT_EQ(m_drivers.m_lastPeak.load(), 1.0f);
  m_synth.m_bSuspended = 1;
  WaitForBlocks(m_drivers.m_callbacks, m_drivers.m_callbacks + 2);
  EXPECT_EQ(m_drivers.m_lastPeak.load(), 0.0f);
  m_synth.m_bSuspended = 0;
  WaitForBlocks(m_drivers.m_callbacks, m_drivers.m_callbacks + 2);
  EXPECT_EQ(m_drivers.m_lastPeak.load(), 1.0f);

  // StartDirectSound while ASIO runs stops ASIO and clears its selections.
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  EXPECT_EQ(m_synth.StartDirectSound(), 1);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  EXPECT_EQ(m_asioOut.m_selected, -1);
  EXPECT_EQ(m_asioIn.m_selected, -1);
  EXPECT_EQ(m_synth.GetAsioBufferSize(), 0);
  EXPECT_EQ(m_synth.GetDirectSoundDevice(), 1);
  WaitForBlocks(m_dsOut.m_blocks, 20);

  m_synth.StopDirectSound(true);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(m_dsOut.m_selected, -1);
  EXPECT_EQ(kn::GetAudioOwner(), nullptr);
}

TEST_F(AudioTest, StartAsioPreferringInputUsesAsioOutWhenAlone) {
  m_synth.m_pInstAsioOut = &m_asioOut;
  // Input is preferred but no input component is set, so device 5 can only come from the output
  // component.
  m_synth.StartAsio(true);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(m_drivers.m_device, 5);
  m_synth.StopAsio(true);
  EXPECT_EQ(m_asioOut.m_selected, -1);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
}

TEST_F(AudioTest, AStartThatFailsLeavesNoChoiceAndTheNextChoiceStartsAgain) {
  m_synth.m_pInstAsioOut = &m_asioOut;
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  const struct {
    const char* name;
    bool asio;
  } cases[] = {{"ASIO", true}, {"DirectSound", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = [&] {
      if (c.asio) {
        m_synth.StartAsio(false);
      } else {
        m_synth.StartDirectSound();
      }
    };
    // A reference to the component's own field, so the test both makes the choice and sees the
    // engine reset it to -1.
    int& chosen = c.asio ? m_asioOut.m_selected : m_dsOut.m_selected;
    chosen = 2;
    m_drivers.m_refuse = true;
    start();
    EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(kn::GetAudioOwner(), nullptr);
    // The device is back: choosing it again plays.
    m_drivers.m_refuse = false;
    // Device 2 differs from the devices the components were built with (5 and 1), so finding it in
    // the driver shows that the choice is read at each start.
    chosen = 2;
    start();
    EXPECT_EQ(kn::GetAudioState(), c.asio ? kn::kAudioAsio : kn::kAudioDirectSound);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(m_drivers.m_device, 2);
    // Both stops run in either case, so one of them meets a driver kind that is not playing; the
    // next case then begins with nothing running.
    m_synth.StopAsio(false);
    m_synth.StopDirectSound(false);
  }
}

TEST_F(AudioTest, TheEngineRateFollowsTheDirectSoundStreamsRate) {
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  m_drivers.m_directSoundRate = 96000;
  ASSERT_EQ(m_synth.StartDirectSound(), 1);
  EXPECT_TRUE(m_synth.UpdateSampleRate(false));
  EXPECT_EQ(m_synth.m_nSampleRate, 96000);
  // The result tells whether the rate changed: 44100 to 96000 gave true, and asking again at 96000
  // gives false.
  EXPECT_FALSE(m_synth.UpdateSampleRate(false));
  // With nothing playing the engine's rate is the fixed one again.
  m_synth.StopDirectSound(false);
  EXPECT_TRUE(m_synth.UpdateSampleRate(false));
  EXPECT_EQ(m_synth.m_nSampleRate, 44100);
}

TEST_F(AudioTest, AsioBufferWithoutCurrentOutputIsSilentAndUnmetered) {
  float a[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float* outs[1] = {a};
  // No start has set a current output, so the engine itself must clear the buffer, and the block
  // stays out of the load count.
  CSynth::AsioBufferSwitch(nullptr, outs, 0, 1, 8, 0);
  EXPECT_EQ(a[7], 0.0f);
  EXPECT_EQ(m_synth.m_nCpuBlocks, 0);
}

TEST_F(AudioTest, SuspendedDirectSoundBlockIsSilentAndUnmetered) {
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  m_synth.m_bSuspended = 1;
  short samples[16];
  std::fill_n(samples, 16, short{9});
  m_synth.ProcessDirectSoundBlock(16, samples);
  EXPECT_EQ(samples[15], 0);
  EXPECT_EQ(m_dsOut.m_blocks, 0);
  EXPECT_EQ(m_synth.m_nCpuBlocks, 0);
  m_synth.m_bSuspended = 0;
  m_synth.ProcessDirectSoundBlock(16, samples);  // no driver runs: zeros
  EXPECT_EQ(samples[0], 0);
  // Unlike the suspended block, this one is metered although the component is not called;
  // FakeDsOut would have written 1.
  EXPECT_EQ(m_synth.m_nCpuBlocks, 1);
}

// A block of no frames neither counts nor resets the meter: only the
// explicit reset does.
TEST_F(AudioTest, ZeroLengthBlocksLeaveTheCpuMeterAlone) {
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  m_synth.m_pInstAsioOut = &m_asioOut;
  m_synth.UpdateCpuMeter(40.0f, 0.5f);  // publishes 40
  // Leaves a window open with one block and an average of 20. A zero-length block that was counted
  // would make it two blocks, and one that reset the meter would lose the published 40.
  m_synth.UpdateCpuMeter(20.0f, 0.1f);
  short samples[1] = {0};
  m_synth.ProcessDirectSoundBlock(0, samples);
  float* outs[1] = {nullptr};
  // Set by hand so that the call gets past the case of no current output and reaches the handling
  // of zero frames.
  g_pCurAsioOut = &m_asioOut;
  CSynth::AsioBufferSwitch(nullptr, outs, 0, 0, 0, 0);
  g_pCurAsioOut = nullptr;
  EXPECT_EQ(m_synth.m_fCpuLoad.load(), 40.0f);
  EXPECT_EQ(m_synth.m_nCpuBlocks, 1);
  EXPECT_EQ(m_synth.m_fCpuAverage, 20.0f);
}

TEST_F(AudioTest, DestroyingTheOwningEngineStopsItsDriver) {
  auto* synth = new CSynth;
  FakeAsioOut out(synth, 2);
  synth->m_pInstAsioOut = &out;
  synth->StartAsio(false);
  WaitForBlocks(out.m_blocks, 5);
  // The engine goes first, while the callback thread is still rendering into out; its destructor
  // must stop the driver before out leaves scope.
  delete synth;
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(kn::GetAudioOwner(), nullptr);
}

namespace {

// A component whose stream state follows the sample rate, and an ASIO
// output that reads that state in every block, as compiled code does.
class RateFollower : public CInst {
 public:
  explicit RateFollower(CSynth* synth) : CInst(nullptr, nullptr, nullptr, 0, 0), m_synth(synth) {}
  void SampleRateChanged() override {
    period = 1.0 / m_synth->m_nSampleRate;
    ++changes;
    // No audio block may start while the state changes.
    std::thread([this] {
      // Tried from a separate thread, as the audio callback would: the thread changing the rate
      // may own the mutex itself, and its own attempt would prove nothing. Joining at once makes
      // the flag readable without further locking.
      if (g_audioMutex.try_lock()) {
        audioRanDuringChange = true;
        g_audioMutex.unlock();
      }
    }).join();
  }
  CSynth* m_synth;
  double period = 0.0;
  int changes = 0;
  bool audioRanDuringChange = false;
};

class RateReadingAsioOut : public FakeAsioOut {
 public:
  RateReadingAsioOut(CSynth* synth, const RateFollower* follower) : FakeAsioOut(synth, 4), m_follower(follower) {}
  void ProcessBuffer(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                     int position) override {
    // Both follower fields are plain, unsynchronised values, so this read is free of a data race
    // only if rate changes and blocks exclude each other.
    m_seenPeriod = m_follower->period * m_follower->changes;
    FakeAsioOut::ProcessBuffer(inputs, outputs, inputCount, outputCount, frames, position);
  }
  const RateFollower* m_follower;
  double m_seenPeriod = 0.0;
};

}  // namespace

TEST_F(AudioTest, SampleRateChangesAreExcludedFromAudioBlocks) {
  RateFollower follower(&m_synth);
  RateReadingAsioOut out(&m_synth, &follower);
  m_synth.AddSampleRateInst(&follower);
  m_synth.m_pInstAsioOut = &out;
  m_synth.StartAsio(false);
  WaitForBlocks(out.m_blocks, 5);
  for (int i = 0; i < 20; ++i) {
    // The first pass needs no forcing, since 44100 becomes 48000. Later passes find the same rate,
    // and the true argument makes the engine notify its components anyway, giving 20 changes in
    // all.
    EXPECT_TRUE(m_synth.UpdateSampleRate(i > 0));
    WaitForBlocks(out.m_blocks, out.m_blocks + 1);
  }
  // Stopped before the locals go out of scope, because the callback thread uses both out and,
  // through it, follower.
  m_synth.StopAsio(true);
  EXPECT_EQ(m_synth.m_nSampleRate, 48000);
  EXPECT_EQ(follower.changes, 20);
  EXPECT_FALSE(follower.audioRanDuringChange);
  m_synth.RemoveSampleRateInst(&follower);
}

TEST(CpuMeterTest, WindowOfHalfASecond) {
  CSynth synth;
  const float seconds = 256.0f / 44100.0f;
  synth.UpdateCpuMeter(30.0f, seconds);  // the first block counts with its load
  // A block lasts about 5.805 ms, so 86 blocks make 0.4992 s, just short of the window, and the
  // load still reads -1. The 87th brings 0.5050 s and publishes 890 / 87, about 10.23.
  for (int i = 1; i < 86; ++i) synth.UpdateCpuMeter(10.0f, seconds);
  EXPECT_EQ(synth.m_fCpuLoad.load(), -1.0f);
  synth.UpdateCpuMeter(10.0f, seconds);  // the 87th block closes the window
  EXPECT_NEAR(synth.m_fCpuLoad.load(), (30.0f + 86 * 10.0f) / 87.0f, 1e-3f);
  EXPECT_EQ(synth.m_nCpuBlocks, 0);
  synth.UpdateCpuMeter(50.0f, 0.5f);
  EXPECT_EQ(synth.m_fCpuLoad.load(), 50.0f);
  // A call with zero duration is the explicit reset: the published load returns to -1.
  synth.UpdateCpuMeter(0.0f, 0.0f);
  EXPECT_EQ(synth.m_fCpuLoad.load(), -1.0f);
}

namespace {

class VstProbe : public CInst {
 public:
  VstProbe() : CInst(nullptr, nullptr, nullptr, 0, 0) {}
  void ProcessAudio(int frames) override { framesSeen.push_back(frames); }
  void IdleTick() override { ++ticks; }
  std::vector<int> framesSeen;
  int ticks = 0;
};

}  // namespace

TEST_F(AudioTest, PluginHooksRunOnlyInTheInternalMode) {
  VstProbe vst;
  m_synth.AddVst(&vst);
  // 10001 shorts are 5000 stereo frames and one odd sample. They start at 7, so any sample the
  // engine skips shows up in the count of zeros.
  std::vector<short> samples(2 * 5000 + 1, 7);
  m_synth.ProcessDirectSoundBlock(32, samples.data());
  EXPECT_TRUE(vst.framesSeen.empty());
  kn::SetVstInternalMode(true);
  m_synth.ProcessDirectSoundBlock(32, samples.data());
  // A block longer than a plug-in's buffers runs in pieces; every sample
  // of it is rendered (silence without an output), the odd one too.
  m_synth.ProcessDirectSoundBlock(static_cast<int>(samples.size()), samples.data());
  kn::SetVstInternalMode(false);
  // The 16 comes from the 32-short block. Expecting exactly two further pieces holds only while
  // kMaxPluginFrames is below 5000 and at least 2500.
  EXPECT_EQ(vst.framesSeen, (std::vector<int>{16, CSynth::kMaxPluginFrames, 5000 - CSynth::kMaxPluginFrames}));
  EXPECT_EQ(std::count(samples.begin(), samples.end(), short{0}), static_cast<long>(samples.size()));
  // The editors idle on the user-interface thread, not in the audio block.
  EXPECT_EQ(vst.ticks, 0);
  m_synth.RemoveVst(&vst);
}

TEST_F(AudioTest, AnAsioBlockLongerThanThePluginBuffersRunsInPieces) {
  VstProbe vst;
  m_synth.AddVst(&vst);
  m_synth.m_pInstAsioOut = &m_asioOut;
  // The current output and the audio state are set by hand, with no driver started, so both pieces
  // run on the test thread and the probe's vector needs no locking.
  g_pCurAsioOut = &m_asioOut;
  {
    kn::AudioLock lock;
    kn::SetAudioState(kn::kAudioAsio);
  }
  kn::SetVstInternalMode(true);
  std::vector<float> left(5000, 0.0f), right(5000, 0.0f);
  float* outs[2] = {left.data(), right.data()};
  CSynth::AsioBufferSwitch(nullptr, outs, 0, 2, 5000, 0);
  kn::SetVstInternalMode(false);
  {
    kn::AudioLock lock;
    kn::SetAudioState(kn::kAudioNone);
  }
  g_pCurAsioOut = nullptr;
  EXPECT_EQ(vst.framesSeen, (std::vector<int>{CSynth::kMaxPluginFrames, 5000 - CSynth::kMaxPluginFrames}));
  EXPECT_EQ(m_asioOut.m_blocks, 2);
  // The buffers began at zero, so 5000 ones per channel show that the second piece was written
  // after the first and not over it.
  EXPECT_EQ(std::count(left.begin(), left.end(), 1.0f), 5000);
  EXPECT_EQ(std::count(right.begin(), right.end(), 1.0f), 5000);
  m_synth.RemoveVst(&vst);
}

TEST_F(AudioTest, TheInternalModeComesFromTheSettings) {
  CAppSettings* settings = GetSettings();
  // The settings object is shared, so a full copy is kept and written back at the end.
  const CAppSettings saved = *settings;
  settings->m_nInternalKey = 1234;
  settings->m_nInternal = 1234;
  kn::LoadVstInternalMode();
  EXPECT_TRUE(kn::VstInternalMode());
  // Only this field changes while the key stays 1234, so the mode going off shows that the two are
  // considered together.
  settings->m_nInternal = 9647;
  kn::LoadVstInternalMode();
  EXPECT_FALSE(kn::VstInternalMode());
  *settings = saved;
  kn::SetVstInternalMode(false);
}
