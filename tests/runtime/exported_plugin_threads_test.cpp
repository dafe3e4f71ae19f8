// The exported plug-in driven from several threads of its host at once: a
// host of the test's own opens the real plug-in file, and its audio thread
// plays while a parameter thread, a program thread and a window thread
// (opening, playing and closing a second instance) call in; and the window
// thread closes an instance while the audio thread is inside a block.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/module_export.h"
#include "core/synth.h"
#include "devices/ds_out.h"
#include "modules/inst_custom.h"
#include "platform/vst2.h"
#include "prims/host/preset_manager.h"
#include "program/design_parts.h"
#include "tests/runtime/export_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/time_limits.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPrograms = 4;
constexpr int kBlock = 256;

// One effect of the host: the transport it answers, and what the host does
// when the effect asks for it (the audio thread, before the block takes the
// design lock).
struct Instance {
  AEffect* effect = nullptr;
  VstTimeInfo time{};
  std::function<void()> onTime;  // set before the audio thread starts
};

std::intptr_t HostCallback(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
  auto* instance = effect != nullptr ? static_cast<Instance*>(effect->user) : nullptr;
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetTime:
      if (instance == nullptr) return 0;
      if (instance->onTime) instance->onTime();
      return reinterpret_cast<std::intptr_t>(&instance->time);
    default: return 0;
  }
}

// The plug-in file mapped as a host maps it (and kept mapped), and its
// effects opened through its entry.
class TestHost {
 public:
  explicit TestHost(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) m_entry = reinterpret_cast<VstPluginEntryProc>(dlsym(library, "VSTPluginMain"));
  }
  bool Loaded() const { return m_entry != nullptr; }

  std::unique_ptr<Instance> Open() {
    auto instance = std::make_unique<Instance>();
    instance->effect = m_entry(HostCallback);
    if (instance->effect == nullptr) return nullptr;
    instance->effect->user = instance.get();
    instance->time.tempo = 120.0;
    instance->time.flags = kVstTempoValid | kVstTransportPlaying;
    Call(*instance, effOpen);
    Call(*instance, effSetSampleRate, 0, nullptr, 44100.0f);
    Call(*instance, effMainsChanged, 1);
    return instance;
  }
  static std::intptr_t Call(Instance& instance, std::int32_t opcode, std::intptr_t value = 0, void* ptr = nullptr,
                            float opt = 0.0f, std::int32_t index = 0) {
    return instance.effect->dispatcher(instance.effect, opcode, index, value, ptr, opt);
  }
  static void Close(Instance& instance) { Call(instance, effClose); }

 private:
  VstPluginEntryProc m_entry = nullptr;
};

void SendNote(Instance& instance, int status, int note, int velocity) {
  VstMidiEvent event = kn::test::NoteEvent(status, note, velocity, 0);
  VstEventsOf<1> events = kn::test::EventsOf(event);
  TestHost::Call(instance, effProcessEvents, 0, events.Get());
}

// A block of the effect's two outputs through processReplacing, as 16-bit
// stereo samples.
std::vector<std::int16_t> Play(Instance& instance, int frames) {
  std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
  float* outputs[2] = {left.data(), right.data()};
  instance.effect->processReplacing(instance.effect, nullptr, outputs, frames);
  std::vector<std::int16_t> samples;
  for (int f = 0; f < frames; ++f) {
    samples.push_back(CInstDirectSoundOut::ToSample16(left[static_cast<std::size_t>(f)]));
    samples.push_back(CInstDirectSoundOut::ToSample16(right[static_cast<std::size_t>(f)]));
  }
  return samples;
}

// The longest of the durations a thread measured (each thread its own).
struct Longest {
  Clock::duration value{};
  void Note(Clock::time_point start) { value = std::max(value, Clock::now() - start); }
};

// An instrument exported into a folder of the test's as "Synth.so": MIDI
// in, one saw voice a note, two mono outputs, and a Preset Manager of
// kPrograms programs with one automated parameter.
class ExportedPluginThreadsTest : public kn::test::ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    fs::create_symlink(KN_PLUGIN_TEMPLATE, m_install / "kestrion-vst.so");

    CInstCustom* synth = kn::test::AddSawInstrument(m_synth);
    kn::DesignParts parts(m_synth, *synth, 100);
    auto* manager = static_cast<CInstPresetManager*>(parts.Add(190, 2, 20));
    ASSERT_NE(manager, nullptr);
    manager->m_nPrograms = kPrograms;
    parts.Feed(189, 10, 20, {manager});
    kn::VstChoices choices;
    choices.name = "Synth";
    choices.vendor = "Maker";
    choices.id = "Th4d";
    choices.version = "1";
    choices.folder = m_out.path().c_str();
    choices.instrument = true;
    ASSERT_EQ(kn::RunVstExport(*synth, choices), kn::ExportResult::kWritten);
    m_host = std::make_unique<TestHost>(m_out / "Synth.so");
    ASSERT_TRUE(m_host->Loaded()) << dlerror();
  }

  CSynth m_synth;
  std::unique_ptr<TestHost> m_host;
};

// The audio thread plays one instance with notes while the parameter
// thread automates, the program thread changes and reads programs, and the
// window thread opens, plays and closes a second instance, round after
// round. Nothing crashes or races (the sanitizer and thread-checker
// builds), the program read back is one the host set, the instance plays on
// as before, and no block waits for more than the calls in hand.
TEST_F(ExportedPluginThreadsTest, HostThreadsCallInWhileTheAudioThreadPlaysAndASecondInstanceComesAndGoes) {
  std::unique_ptr<Instance> a = m_host->Open();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->effect->numPrograms, kPrograms);
  ASSERT_GE(a->effect->numParams, 1);

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, openings{0}, programChanges{0};
  Longest block, program, parameter, window;
  std::atomic<bool> badSample{false}, badProgram{false};
  std::thread audio([&] {
    for (int n = 0; !stop.load(); ++n) {
      if (n % 8 == 0) SendNote(*a, 0x90, 60 + n % 24, 100);
      if (n % 8 == 4) SendNote(*a, 0x80, 60 + (n - 4) % 24, 0);
      std::vector<float> left(kBlock), right(kBlock);
      float* outputs[2] = {left.data(), right.data()};
      const auto start = Clock::now();
      a->effect->processReplacing(a->effect, nullptr, outputs, kBlock);
      block.Note(start);
      for (float v : left) badSample = badSample.load() || !std::isfinite(v);
      blocks.fetch_add(1);
    }
  });
  std::thread parameters([&] {
    for (int n = 0; !stop.load(); ++n) {
      const auto start = Clock::now();
      a->effect->setParameter(a->effect, 0, static_cast<float>(n % 100) / 100.0f);
      parameter.Note(start);
      char text[kVstTextSize] = {};
      TestHost::Call(*a, effGetParamDisplay, 0, text);
      (void)a->effect->getParameter(a->effect, 0);
    }
  });
  std::thread programs([&] {
    for (int n = 0; !stop.load(); ++n) {
      const auto start = Clock::now();
      TestHost::Call(*a, effSetProgram, n % kPrograms);
      program.Note(start);
      const auto now = TestHost::Call(*a, effGetProgram);
      char name[kVstTextSize] = {};
      TestHost::Call(*a, effGetProgramName, 0, name);
      badProgram = badProgram.load() || now < 0 || now >= kPrograms;
      programChanges.fetch_add(1);
    }
  });
  std::thread windowThread([&] {
    while (!stop.load()) {
      const auto start = Clock::now();
      std::unique_ptr<Instance> b = m_host->Open();
      window.Note(start);
      if (b == nullptr) {
        badProgram = true;
        return;
      }
      SendNote(*b, 0x90, 76, 100);
      for (int n = 0; n < 4; ++n) Play(*b, kBlock);
      TestHost::Call(*b, effSetProgram, 1);
      const auto closing = Clock::now();
      TestHost::Close(*b);
      window.Note(closing);
      openings.fetch_add(1);
    }
  });
  const bool enough = kn::test::WaitScaled(
      [&] { return openings.load() >= 5 && programChanges.load() >= 50 && blocks.load() >= 200; }, 30s);
  stop = true;
  for (std::thread* t : {&audio, &parameters, &programs, &windowThread}) t->join();
  ASSERT_TRUE(enough) << openings.load() << " openings, " << programChanges.load() << " program changes, "
                      << blocks.load() << " blocks";
  EXPECT_FALSE(badSample.load());
  EXPECT_FALSE(badProgram.load());
  // The lock takes turns: a block waits for the call in hand and those
  // queued ahead of it, one a thread, never for a run of them.
  const auto bound = 2 * (program.value + parameter.value + window.value) + kn::test::ScaledLimit(100ms);
  EXPECT_LE(block.value, bound) << "the longest block took "
                                << std::chrono::duration_cast<std::chrono::milliseconds>(block.value).count()
                                << " ms";

  // Alone again, the instance plays a note it is sent as before.
  TestHost::Call(*a, effSetProgram, 0);
  EXPECT_EQ(TestHost::Call(*a, effGetProgram), 0);
  SendNote(*a, 0x90, 69, 100);
  std::vector<std::int16_t> played;
  for (int n = 0; n < 40; ++n) {
    const auto piece = Play(*a, kBlock);
    played.insert(played.end(), piece.begin(), piece.end());
  }
  const kn::test::Tone tone = kn::test::MeasureTone(played, kBlock, 39 * kBlock);
  EXPECT_NEAR(tone.hz, 440.0, 8.0);
  EXPECT_GT(tone.peak, 1000);
  TestHost::Close(*a);
}

// The window thread closes the instance while the audio thread is inside a
// block, before the block reaches the design (it asks the host for the
// time first): the close waits for the block, which plays out whole, and
// only then takes the instance away. For each processing form.
TEST_F(ExportedPluginThreadsTest, CloseWaitsForTheBlockInside) {
  for (bool doubles : {false, true}) {
    SCOPED_TRACE(doubles ? "processDoubleReplacing" : "processReplacing");
    std::unique_ptr<Instance> a = m_host->Open();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->effect->flags & effFlagsCanDoubleReplacing);
    SendNote(*a, 0x90, 69, 100);
    std::atomic<bool> inBlock{false}, closing{false};
    a->onTime = [&] {
      inBlock = true;
      while (!closing.load()) std::this_thread::yield();
      // The close is under way meanwhile.
      std::this_thread::sleep_for(kn::test::ScaledLimit(50ms));
    };
    std::vector<float> left(kBlock), right(kBlock);
    std::vector<double> leftD(kBlock), rightD(kBlock);
    std::thread audio([&] {
      if (doubles) {
        double* outputs[2] = {leftD.data(), rightD.data()};
        a->effect->processDoubleReplacing(a->effect, nullptr, outputs, kBlock);
      } else {
        float* outputs[2] = {left.data(), right.data()};
        a->effect->processReplacing(a->effect, nullptr, outputs, kBlock);
      }
    });
    ASSERT_TRUE(kn::test::WaitScaled([&] { return inBlock.load(); }, 10s));
    closing = true;
    TestHost::Close(*a);
    // When the close returns the block has played the note, from its first
    // frame.
    double peak = 0.0;
    for (int f = 0; f < kBlock; ++f) {
      peak = std::max(peak, std::fabs(doubles ? leftD[static_cast<std::size_t>(f)]
                                              : static_cast<double>(left[static_cast<std::size_t>(f)])));
    }
    EXPECT_GT(peak, 0.05) << "the close returned before the block inside had played";
    audio.join();
  }
}

}  // namespace
