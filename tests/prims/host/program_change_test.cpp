// The program change with the audio running: a design built in an offline
// runner plays through the ASIO host and the offline driver while the
// "Preset Manager" changes program, from the user-interface thread and from
// a MIDI program change on the MIDI input thread. The rendered file shows
// the old program's value, then silence, then the new program's value.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/midi_message.h"
#include "core/statics.h"
#include "devices/runner_asio_out.h"
#include "platform/audio/offline_driver.h"
#include "platform/thread_role.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "tests/devices/engine_fixture.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

using namespace kn::asio;

constexpr float kOld = 0.25f, kNew = 0.75f;
constexpr int kBlock = 64;

// The float samples of a one-channel WAV file of the offline driver.
std::vector<float> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples;
  for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
    float v;
    std::memcpy(&v, bytes.data() + at, 4);
    samples.push_back(v);
  }
  return samples;
}

// What the engine and the drivers looked like at one moment of the change.
struct State {
  bool paused;
  bool suspended;
  bool noRecompile;
  bool noUpdate;
  int busy;
  int voiceResets;
  friend bool operator==(const State&, const State&) = default;
};

// A voice source that counts the engine's releases of all voices and notes
// the state at each.
class VoiceProbe : public CInst {
 public:
  using CInst::CInst;
  void ResetVoices() override {
    ++m_resets;
    if (m_onReset) m_onReset();
  }
  int m_resets = 0;
  std::function<void()> m_onReset;
};

class ProgramChangeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }

  void SetUp() override {
    UiQueue::Get();  // this thread is the user-interface thread
    SetAudioDrivers(&m_drivers);
    CInstCustom* root = m_runner.Root();
    m_manager = static_cast<CInstPresetManager*>(root->CreateInst(&Synth(), root, 190, 0, 0));
    m_runner.Adopt(m_manager);
    m_manager->m_nPrograms = 2;
    m_parameter = static_cast<CInstPreset*>(root->CreateInst(&Synth(), root, 189, 0, 0));
    m_runner.Adopt(m_parameter);
    m_parameter->m_values = {kOld, kNew};
    m_parameter->m_nPrograms = m_parameter->m_nCapacity = 2;
    m_parameter->m_fValue = kOld;
    ASSERT_NE(m_runner.Link(m_manager, 0, m_parameter, 0), nullptr);
    ASSERT_NE(m_runner.LinkToChannel(m_parameter, 0, 0), nullptr);
    CSymbol* sinkType = m_runner.MakeSymbol({kKindTemplate, kKindTemplate}, {});
    m_sink = m_runner.Add<EventSink>(sinkType);
    ASSERT_NE(m_runner.Link(m_manager, 4, m_sink, 0), nullptr);
    ASSERT_NE(m_runner.Link(m_manager, 5, m_sink, 1), nullptr);
    m_voices = m_runner.Add<VoiceProbe>(sinkType);
    Synth().AddVoiceSource(m_voices);
    ASSERT_TRUE(m_runner.Compile());
  }

  void TearDown() override {
    Synth().RemoveVoiceSource(m_voices);
    SetAudioDrivers(nullptr);
    AsioSetDriverList(nullptr);
  }

  CSynth& Synth() { return m_runner.Synth(); }

  State Now() {
    return {AsioIsPaused(), Synth().m_bSuspended.load() != 0, Synth().m_bNoRecompile != 0,
            Synth().m_bNoUpdate != 0, Synth().m_nBusy, m_voices->m_resets};
  }

  // Starts the offline driver on the runner's section, writing the file.
  void StartAudio() {
    OfflineConfig config;
    config.wavPath = m_folder / "out.wav";
    config.bufferSize = kBlock;
    config.inputs = 0;
    config.outputs = 1;
    SetOfflineSettings(config);
    AsioBuildDriverList();
    CStringArray names;
    AsioGetDriverNames(names);
    ASSERT_EQ(std::string(names[names.GetSize() - 1].GetString()), kOfflineDriverName);
    m_out = std::make_unique<RunnerAsioOut>(m_runner, names.GetSize() - 1);
    Synth().m_pInstAsioOut = m_out.get();
    Synth().StartAsio(false);
    ASSERT_EQ(GetAudioState(), kAudioAsio);
    ASSERT_TRUE(WaitFor([] { return OfflineFramesRendered() >= 20 * kBlock; }, 20000));
    m_voices->m_resets = 0;  // starting the driver released the voices
  }

  // Lets some blocks of the new program play, stops, and answers the file.
  std::vector<float> StopAudio() {
    const std::int64_t now = OfflineFramesRendered();
    EXPECT_TRUE(WaitFor([&] { return OfflineFramesRendered() >= now + 20 * kBlock; }, 20000));
    Synth().StopAsio(false);
    AsioReleaseSynth(&Synth());
    UiQueue::Get().RunUiTasks();
    Synth().m_pInstAsioOut = nullptr;
    return ReadSamples(m_folder / "out.wav");
  }

  // The file must hold the old value, a run of silence (at least `quiet`
  // samples), then only the new value, up to the silence of the driver's
  // stop; never a value that is not a number.
  static void ExpectOldSilenceNew(const std::vector<float>& samples, std::size_t quiet) {
    std::size_t i = 0;
    while (i < samples.size() && samples[i] == kOld) ++i;
    const std::size_t silenceStart = i;
    while (i < samples.size() && samples[i] == 0.0f) ++i;
    EXPECT_GT(silenceStart, 0u);
    EXPECT_GE(i - silenceStart, quiet);
    const std::size_t newStart = i;
    while (i < samples.size() && samples[i] == kNew) ++i;
    EXPECT_GE(i - newStart, 10u * kBlock);
    while (i < samples.size() && samples[i] == 0.0f) ++i;
    EXPECT_EQ(i, samples.size()) << "sample " << i << " is " << samples[i];
    for (float v : samples) ASSERT_FALSE(std::isnan(v));
  }

  TempFolder m_folder;
  DeviceDrivers m_drivers;
  ScriptedMessageBoxes m_boxes;
  OfflineRunner m_runner{1};
  std::unique_ptr<RunnerAsioOut> m_out;
  CInstPresetManager* m_manager = nullptr;
  CInstPreset* m_parameter = nullptr;
  EventSink* m_sink = nullptr;
  VoiceProbe* m_voices = nullptr;
};

TEST_F(ProgramChangeTest, PausesReleasesVoicesSendsTheValuesAndResumesInOrder) {
  StartAudio();
  std::vector<State> states;
  m_voices->m_onReset = [&] { states.push_back(Now()); };
  std::int64_t silentFrames = 0;
  bool afterUnderAudioLock = false;
  m_sink->m_onTrigger = [&](int input) {
    states.push_back(Now());
    if (input == 0) {
      // The drivers keep rendering (silence) while the design reacts: the
      // gate is free and the audio lock is not held.
      const std::int64_t from = OfflineFramesRendered();
      EXPECT_TRUE(WaitFor([&] { return OfflineFramesRendered() >= from + 4 * kBlock; }, 20000));
      silentFrames = OfflineFramesRendered() - from;
    } else {
      std::thread other([&] {
        afterUnderAudioLock = !g_audioMutex.Lock(0);
        if (!afterUnderAudioLock) g_audioMutex.Unlock();
      });
      other.join();
    }
  };
  m_manager->ChangeProgram(1);
  m_sink->m_onTrigger = nullptr;
  const State quiet{true, true, true, true, 1, 1};
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0], quiet);  // voices released with everything held off
  EXPECT_EQ(states[1], quiet);  // "Before program change"
  EXPECT_EQ(states[2], (State{true, true, false, true, 1, 1}));  // "After": recompiling allowed again
  EXPECT_TRUE(afterUnderAudioLock);
  // The flags come back, the audio is cleared and recompiled (releasing the
  // voices again) while the drivers are still paused, and last they resume.
  EXPECT_EQ(states[3], (State{true, false, false, false, 0, 2}));
  EXPECT_EQ(Now(), (State{false, false, false, false, 0, 2}));
  EXPECT_EQ(m_parameter->R2L_GetFloat(0, 0), kNew);
  ExpectOldSilenceNew(StopAudio(), static_cast<std::size_t>(silentFrames));
}

// A MIDI program change: "MIDI Splitter" hands the program number to the
// manager's "Prog" on the MIDI input thread; the last step, which
// recompiles, runs on the user-interface thread, and the audio stays silent
// until it has.
TEST_F(ProgramChangeTest, AMidiProgramChangeWhileRendering) {
  CInstCustom* root = m_runner.Root();
  CInst* splitter = root->CreateInst(&Synth(), root, 235, 0, 0);
  m_runner.Adopt(splitter);
  ASSERT_NE(m_runner.Link(splitter, 2, m_manager, 1), nullptr);
  StartAudio();
  std::thread midi([&] {
    ThreadRoleScope role(ThreadRole::kMidi);
    MidiMessage change(192, 1, 1, 0, nullptr, 0, MidiMessage::kEngineTag);
    splitter->L2R_MidiEvent(splitter->NewEventId(), &change, 0);
  });
  midi.join();
  EXPECT_EQ(m_manager->m_nCurrentProgram, 1);
  EXPECT_TRUE(AsioIsPaused());  // waiting for the user-interface thread
  const std::int64_t paused = OfflineFramesRendered();
  ASSERT_TRUE(WaitFor([&] { return OfflineFramesRendered() >= paused + 4 * kBlock; }, 20000));
  UiQueue::Get().RunUiTasks();
  EXPECT_EQ(Now(), (State{false, false, false, false, 0, 2}));
  ExpectOldSilenceNew(StopAudio(), 4 * kBlock);
}

}  // namespace
}  // namespace kn::test
