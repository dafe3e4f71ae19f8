// The "VST plugin" component hosting real plug-ins in a design run by the
// offline runner: Debian's plug-ins load, report their channels, process
// and close; a synth plays a note sent through the MIDI queue; and the
// tests' probe plug-in shows what the host hands over and when.
#include <gtest/gtest.h>

#include <thread>

#include "tests/prims/host/vst_fixture.h"

namespace kn::test {
namespace {

// One row of what the test expects from an installed plug-in. The channel counts cover audio only;
// a MIDI connector comes on top of them and takes index 0 on its side.
struct SystemPlugin {
  const char* folder;
  const char* name;
  // Zero here also tells the test that the plug-in must stay silent, since no note is sent to it.
  int inputs;
  int outputs;
  bool midiIn;
  bool midiOut;
};

constexpr const char* kVst = kSystemPluginFolder;
constexpr const char* kLsp = kLspPluginFolder;
constexpr const char* kLxvst = kLxvstPluginFolder;
// ProM.so sits in a folder of its own below the system's one, so its row names that folder and the
// file name stays bare.
constexpr const char* kProM = "/usr/lib/vst/ProM.vst";

// DISTRHO's set (dpf-plugins-vst) and plug-ins of four other packages.
const SystemPlugin kSystemPlugins[] = {
    {kVst, "3BandEQ-vst.so", 2, 2, false, false},
    {kVst, "3BandSplitter-vst.so", 2, 6, false, false},
    {kVst, "AmplitudeImposer-vst.so", 4, 2, false, false},
    {kVst, "CycleShifter-vst.so", 1, 1, false, false},
    {kVst, "Kars-vst.so", 0, 1, true, false},
    {kVst, "MVerb-vst.so", 2, 2, false, false},
    {kVst, "MaBitcrush-vst.so", 1, 2, false, false},
    {kVst, "MaFreeverb-vst.so", 1, 1, false, false},
    {kVst, "MaGigaverb-vst.so", 2, 2, false, false},
    {kVst, "MaPitchshift-vst.so", 1, 2, false, false},
    {kVst, "Nekobi-vst.so", 0, 1, true, false},
    {kVst, "PingPongPan-vst.so", 2, 2, false, false},
    {kVst, "SoulForce-vst.so", 2, 2, false, false},
    {kVst, "glBars-vst.so", 1, 1, false, false},
    {kProM, "ProM.so", 2, 2, false, false},
    // amsynth
    {kVst, "amsynth_vst.so", 0, 2, true, false},
    // zynaddsubfx-vst
    {kVst, "ZynAddSubFX.so", 0, 2, true, false},
    {kVst, "ZynAlienWah.so", 2, 2, false, false},
    {kVst, "ZynChorus.so", 2, 2, false, false},
    {kVst, "ZynDistortion.so", 2, 2, false, false},
    {kVst, "ZynDynamicFilter.so", 2, 2, false, false},
    {kVst, "ZynEcho.so", 2, 2, false, false},
    {kVst, "ZynPhaser.so", 2, 2, false, false},
    {kVst, "ZynReverb.so", 2, 2, false, false},
    // dragonfly-reverb-vst
    {kLxvst, "DragonflyEarlyReflections-vst.so", 2, 2, false, false},
    {kLxvst, "DragonflyHallReverb-vst.so", 2, 2, false, false},
    {kLxvst, "DragonflyPlateReverb-vst.so", 2, 2, false, false},
    {kLxvst, "DragonflyRoomReverb-vst.so", 2, 2, false, false},
    // lsp-plugins-vst: effects, a sampler, and the most outputs of them all
    {kLsp, "para-equalizer-x16-stereo.so", 2, 2, false, false},
    {kLsp, "compressor-stereo.so", 2, 2, false, false},
    {kLsp, "sampler-stereo.so", 2, 2, true, true},
    {kLsp, "multisampler-x48-do.so", 2, 98, true, true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the row as raw bytes.
void PrintTo(const SystemPlugin& p, std::ostream* os) { *os << p.folder << "/" << p.name; }

// A test's name: the plug-in's file name, letters and digits only.
template <class Plugin>
std::string TestNameOf(const ::testing::TestParamInfo<Plugin>& info) {
  std::string name = info.param.name;
  // GoogleTest refuses punctuation such as '-' and '.' in a parameter's name, so "3BandEQ-vst.so"
  // becomes "3BandEQvstso". Names that differ only in punctuation would collide. The cast keeps a
  // negative char from reaching isalnum, where it is undefined.
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
}

class SystemPlugins : public VstFixture, public ::testing::WithParamInterface<SystemPlugin> {
 protected:
  SystemPlugins() : VstFixture(kSystemPluginFolder) {}
};

// Takes one plug-in through loading, connectors and eight blocks of sound; the fixture's teardown
// closes it.
TEST_P(SystemPlugins, LoadReportChannelsProcessAndClose) {
  const SystemPlugin& p = GetParam();
  // Must come before the load, which gets only a file name and looks for it in the folder set
  // here. The fixture's settings scope puts the old folder back.
  PluginSettingsScope::Use(p.folder);
  CInstVst2* vst = nullptr;
  {
    // The scope ends with the load, so what this thread allocates while processing is still
    // checked for leaks.
    ForeignPluginAllocations foreign;
    vst = LoadVst(p.name);
  }
  // LoadVst notes a failed load but returns the component all the same, so the test has to stop
  // here before it reads through a null plug-in.
  ASSERT_NE(vst->m_pPlugin, nullptr) << vst->m_sLoadError.GetString();
  EXPECT_EQ(vst->m_pPlugin->m_nNumInputs, p.inputs);
  EXPECT_EQ(vst->m_pPlugin->m_nNumOutputs, p.outputs);
  EXPECT_FALSE(vst->m_pPlugin->m_sEffectName.IsEmpty());
  EXPECT_EQ(vst->m_sPluginName, p.name);
  // Held as numbers because each serves twice: as the extra connector in the counts and as the
  // index of the first audio connector. The 48-voice sampler gives 2 + 1 = 3 inputs and 98 + 1 =
  // 99 outputs.
  const int midiIn = p.midiIn ? 1 : 0, midiOut = p.midiOut ? 1 : 0;
  ASSERT_EQ(vst->GetInputCount(), p.inputs + midiIn);
  ASSERT_EQ(vst->GetOutputCount(), p.outputs + midiOut);
  if (p.midiIn) {
    EXPECT_EQ(vst->InputAt(0)->GetType(), kKindMidi);
  }
  if (p.midiOut) {
    EXPECT_EQ(vst->OutputAt(0)->GetType(), kKindMidi);
  }
  for (int i = midiIn; i < vst->GetInputCount(); ++i) EXPECT_EQ(vst->InputAt(i)->GetType(), kKindMono);
  for (int j = midiOut; j < vst->GetOutputCount(); ++j) EXPECT_EQ(vst->OutputAt(j)->GetType(), kKindMono);

  // Sources and channels are linked before Compile, and only once the plug-in is loaded, because
  // its connectors exist only from then on.
  FeedInputs(vst);
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  // Eight blocks of 256 frames. An input reaches the plug-in one block late, so a single block
  // would show no answer to the sine.
  m_runner.Run(8 * 256, 256);
  // The position stands at 2048 only if the plug-in's clock moved on by 256 in all eight blocks.
  EXPECT_EQ(vst->m_pPlugin->m_timeInfo.samplePos, 8 * 256.0);
  float peak = 0.0f;
  // The fixture's runner has six channels by default, while the largest plug-in here has 98 audio
  // outputs; only the first six are looked at.
  for (int c = 0; c < std::min(p.outputs, 6); ++c) {
    for (float v : m_runner.Channel(c)) {
      // Checked sample by sample because Peak would hide a NaN: std::max keeps its first argument
      // when the comparison with NaN is false. An infinity would even pass as loud.
      ASSERT_TRUE(std::isfinite(v)) << c;
    }
    peak = std::max(peak, Peak(m_runner.Channel(c)));
  }
  // The effects answer the sine they are fed (and so do LSP's samplers,
  // which pass their inputs on); the synths wait for a note.
  if (p.inputs > 0) {
    // The sine has amplitude 0.5, so the limit is a fiftieth of it and leaves room for effects
    // that lower the level.
    EXPECT_GT(peak, 0.01f);
  } else {
    EXPECT_EQ(peak, 0.0f);
  }
  EXPECT_TRUE(m_boxes.Asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Debian, SystemPlugins, ::testing::ValuesIn(kSystemPlugins), TestNameOf<SystemPlugin>);

// A synth and an effect beyond DISTRHO's set, through a design's life: a
// note or the fed sine sounds, a parameter set through the plug-in reads
// back through the component, the design is saved, the component deleted
// (the plug-in unloaded) and the design loaded again: the plug-in loads,
// keeps the parameter (from the stored chunk) and sounds again.
struct PackagePlugin {
  const char* folder;
  const char* name;
  int inputs;
  int outputs;
  // A synth has one MIDI input ahead of its audio inputs and must be silent until it gets a note;
  // the others are fed the sine.
  bool synth;
  // A negative index skips setting and reading back.
  int parameter;  // set to 0.25
};

const PackagePlugin kPackagePlugins[] = {
    {kVst, "amsynth_vst.so", 0, 2, true, 14},  // master_vol
    {kVst, "ZynAddSubFX.so", 0, 2, true, -1},  // its parameters are slots for automation: none is stored
    {kLxvst, "DragonflyRoomReverb-vst.so", 2, 2, false, 0},  // Dry Level
    {kLsp, "compressor-stereo.so", 2, 2, false, 18},  // attack time
};

void PrintTo(const PackagePlugin& p, std::ostream* os) { *os << p.folder << "/" << p.name; }

class PackagePlugins : public VstFixture, public ::testing::WithParamInterface<PackagePlugin> {};

// Round 0 loads by file name, sets the parameter and saves; round 1 starts from the saved bytes
// alone and must pass the same checks.
TEST_P(PackagePlugins, SoundsKeepsAParameterAndLoadsAgainFromTheDesign) {
  const PackagePlugin& p = GetParam();
  PluginSettingsScope::Use(p.folder);
  // The only thing carried from one round to the next, so it lives outside the loop.
  std::vector<BYTE> saved;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "loaded" : "loaded again from the design");
    // amsynth's chunk, too, is made anew for every save and never freed.
    ForeignPluginAllocations foreign;
    // Declared after the leak scope and therefore destroyed before it: the plug-in is unloaded
    // while the leak checker still passes over this thread. A new runner for each round also gives
    // a new component, as one component takes one plug-in in its life.
    OfflineRunner runner(2);
    auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
    if (round == 0) {
      vst->LoadPlugin(p.name);
    } else {
      // No file name is passed: which plug-in to load has to come out of the stored data.
      LoadSavedData(vst, saved, CSynth::GetSchematicVersion());
    }
    ASSERT_NE(vst->m_pPlugin, nullptr) << vst->m_sLoadError.GetString();
    EXPECT_EQ(vst->m_bPluginMissing, 0);
    EXPECT_EQ(vst->m_pPlugin->m_nNumInputs, p.inputs);
    EXPECT_EQ(vst->m_pPlugin->m_nNumOutputs, p.outputs);
    EXPECT_EQ(vst->GetInputCount(), p.inputs + (p.synth ? 1 : 0));
    AEffect* effect = vst->m_pPlugin->m_pEffect;
    if (p.parameter >= 0) {
      // Set in round 0 only, and on the plug-in itself, past the component. In round 1 the value
      // can be 0.25 again only if it was saved and restored.
      if (round == 0) effect->setParameter(effect, p.parameter, 0.25f);
      const auto* info = static_cast<const VstParamInfo*>(vst->R2L_GetVstParamInfo(1, p.parameter, 0));
      ASSERT_NE(info, nullptr);
      // Anything from 0.245 to 0.255 passes, since a plug-in may convert the value to its own
      // units and back.
      EXPECT_NEAR(info->m_fValue, 0.25f, 0.005f);
      EXPECT_FALSE(info->m_sName.IsEmpty());
      // A placeholder name would pass the check for an empty one, so it is ruled out separately.
      EXPECT_NE(info->m_sName, "Out of range");
    }
    FeedInputsIn(runner, vst);
    LinkOutputsIn(runner, vst);
    ASSERT_TRUE(runner.Compile());
    if (p.synth) {
      // Four blocks without a note: sound here would make the later peak worthless as proof that
      // the note was played.
      runner.Run(1024, 256);
      EXPECT_EQ(std::max(Peak(runner.Channel(0)), Peak(runner.Channel(1))), 0.0f) << "sound before the note";
      MidiMessage on = Note(MidiMessage::kNoteOn, 1, 60, 100);
      vst->InputAt(0)->L2R_MidiEvent(1, &on, 0);
    }
    runner.Run(8192, 256);
    // Skips the 1024 frames a synth ran before its note. An effect is measured from the start.
    const std::size_t from = p.synth ? 1024 : 0;
    EXPECT_GT(std::max(Peak(runner.Channel(0), from), Peak(runner.Channel(1), from)), 0.01f);
    for (int c = 0; c < 2; ++c) {
      for (float v : runner.Channel(c)) ASSERT_TRUE(std::isfinite(v));
    }
    // Taken while the plug-in is still loaded; the runner and its component go at the end of this
    // round.
    if (round == 0) saved = SavedData(vst);
  }
  EXPECT_TRUE(m_boxes.Asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Debian, PackagePlugins, ::testing::ValuesIn(kPackagePlugins), TestNameOf<PackagePlugin>);

using Hosting = VstFixture;

// Follows one note from the queue into the plug-in: it waits there after sending and is gone once
// blocks have run.
TEST_F(Hosting, KarsPlaysANoteSentThroughTheQueue) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* kars = LoadVst("Kars-vst.so");
  LinkOutputs(kars);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(1024, 256);
  EXPECT_EQ(Peak(m_runner.Channel(0)), 0.0f);
  MidiMessage on = Note(MidiMessage::kNoteOn, 1, 60, 100);
  kars->InputAt(0)->L2R_MidiEvent(1, &on, 0);
  // Sending only queues the note. The plug-in gets it when the next block runs.
  EXPECT_EQ(kars->QueuedEvents(), 1);
  m_runner.Run(4096, 256);
  EXPECT_EQ(kars->QueuedEvents(), 0);
  EXPECT_GT(Peak(m_runner.Channel(0), 1024), 0.1f);
}

TEST_F(Hosting, ConnectorsFollowThePluginAndTheCodeMovesLaneZero) {
  ProbeLibrary probe;
  // Set before the load, because the host decides on the connectors then. Without a MIDI output
  // the audio outputs start at index 0.
  probe.Config().sendsMidi = false;
  CInstVst2* vst = LoadVst("KnProbe.so");
  ASSERT_EQ(vst->GetInputCount(), 3);
  EXPECT_EQ(vst->InputAt(0)->GetType(), kKindMidi);
  EXPECT_EQ(vst->InputAt(1)->GetType(), kKindMono);
  EXPECT_EQ(vst->InputAt(2)->GetType(), kKindMono);
  ASSERT_EQ(vst->GetOutputCount(), 2);
  EXPECT_EQ(vst->OutputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(vst->OutputAt(1)->GetType(), kKindMono);
  // Rows follow 3 + 2 * index: 7 for input 2, and 5 for output 1 below.
  EXPECT_EQ(vst->InputAt(2)->m_yOffset, 7);
  EXPECT_EQ(vst->OutputAt(1)->m_xOffset, 14);
  EXPECT_EQ(vst->OutputAt(1)->m_yOffset, 5);
  // -1 stands for no MIDI output.
  EXPECT_EQ(vst->m_nMidiOutIndex, -1);
  const std::string code = vst->m_sCode.GetString();
  // The code names connectors by index, so with MIDI at input 0 the audio inputs are in1 and in2,
  // while the outputs start at out0. The mask wraps the buffer position at 4096 frames, the
  // longest piece the plug-in is given.
  for (const char* line : {"fld in1[0];", "fld in2[0];", "fstp out0[0];", "fstp out1[0];", "and eax,4095;"}) {
    EXPECT_NE(code.find(line), std::string::npos) << line;
  }
  // Input 0 carries MIDI, so the stream code must not read it.
  EXPECT_EQ(code.find("in0"), std::string::npos);
  ASSERT_NE(vst->GetCode(), nullptr) << vst->GetCodeError().GetString();
}

TEST_F(Hosting, ASynthThatDoesNotAnswerReceiveStillGetsTheMidiInputAndAMidiOutputComesFirst) {
  ProbeLibrary probe;
  probe.Config().synth = true;
  // With no audio inputs and no claim to receive MIDI, being a synth is the only reason left for
  // the one input expected below.
  probe.Config().receivesMidi = false;
  probe.Config().inputs = 0;
  CInstVst2* vst = LoadVst("KnProbe.so");
  ASSERT_EQ(vst->GetInputCount(), 1);
  EXPECT_EQ(vst->InputAt(0)->GetType(), kKindMidi);
  ASSERT_EQ(vst->GetOutputCount(), 3);
  EXPECT_EQ(vst->OutputAt(0)->GetType(), kKindMidi);
  EXPECT_EQ(vst->m_nMidiOutIndex, 0);
  const std::string code = vst->m_sCode.GetString();
  // The MIDI output takes index 0 and moves the two audio outputs up by one, in the code as well.
  EXPECT_NE(code.find("fstp out1[0];"), std::string::npos);
  EXPECT_NE(code.find("fstp out2[0];"), std::string::npos);
}

TEST_F(Hosting, TheFirstBlockReadsSilentInputsAndTheOutputsNeverAccumulate) {
  // Runs both ways of processing. The one that does not replace adds to its buffers, so without
  // clearing them the three blocks would read 0.25, 0.5 and 0.75.
  for (bool replacing : {true, false}) {
    // Made anew for each pass, which resets the configuration and empties the log; otherwise the
    // second pass would find six block lengths instead of three.
    ProbeLibrary probe;
    probe.Config().replacing = replacing;
    OfflineRunner runner(2);
    auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
    ASSERT_TRUE(vst->LoadPlugin("KnProbe.so"));
    runner.LinkToChannel(vst, 1, 0);  // output 0 is the MIDI output
    runner.LinkToChannel(vst, 2, 1);
    ASSERT_TRUE(runner.Compile());
    runner.Run(3 * 64, 64);
    // Each block: the unlinked inputs (silent from the start) plus 0.25.
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(runner.Channel(c), std::vector<float>(3 * 64, 0.25f)) << "replacing " << replacing;
    }
    EXPECT_EQ(probe.Log().frames, (std::vector<int>{64, 64, 64}));
  }
}

TEST_F(Hosting, TheInputsOfOneBlockReachThePluginInTheNext) {
  // Each audio input in turn carries the sine: the plug-in's output of the
  // same channel follows it a block later, the other stays silent.
  for (int input : {1, 2}) {
    ProbeLibrary probe;
    // Without the offset the output is a plain copy of the input, and an unfed channel is exactly
    // zero instead of 0.25.
    probe.Config().offset = 0.0f;
    OfflineRunner runner(3);
    auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
    ASSERT_TRUE(vst->LoadPlugin("KnProbe.so"));
    auto* sine = runner.Add<SineSource>(runner.MakeSymbol({}, {kKindStream}));
    runner.Link(sine, 0, vst, input);
    // The sine is also recorded directly, as the reference for the delayed copy.
    runner.LinkToChannel(sine, 0, 0);
    runner.LinkToChannel(vst, 1, 1);  // output 0 is the MIDI output
    runner.LinkToChannel(vst, 2, 2);
    ASSERT_TRUE(runner.Compile());
    runner.Run(4 * 128, 128);
    const auto& in = runner.Channel(0);
    // Input 1 comes out on channel 1 and input 2 on channel 2, so the input number picks the
    // recording, and 3 - input picks the silent one.
    const auto& out = runner.Channel(input);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(out[i], 0.0f) << "input " << input << ", frame " << i;
    // Frame 128 of the output must equal frame 0 of the sine. Exact comparison works because the
    // samples are only copied.
    for (int i = 128; i < 4 * 128; ++i) EXPECT_EQ(out[i], in[i - 128]) << "input " << input << ", frame " << i;
    EXPECT_EQ(runner.Channel(3 - input), std::vector<float>(4 * 128, 0.0f)) << "input " << input;
  }
}

TEST_F(Hosting, ABlockLongerThanTheBuffersRunsInPieces) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(10000, 10000);
  // 10000 frames split into two full pieces of 4096 and the remaining 1808.
  EXPECT_EQ(probe.Log().frames, (std::vector<int>{4096, 4096, 1808}));
  // The constant value shows no gap or repeat in level at the seams, frames 4096 and 8192.
  EXPECT_EQ(m_runner.Channel(0), std::vector<float>(10000, 0.25f));
  // The plug-in never asks for more than it was told.
  EXPECT_EQ(probe.Log().hostBlockSize, 4096);
}

TEST_F(Hosting, ThePluginHearsTheEngineRateAndEveryChange) {
  ProbeLibrary probe;
  {
    // The rate is changed under the audio lock, before the plug-in exists, so the load itself has
    // to pass on 48000.
    AudioLock lock;
    m_runner.Synth().m_nSampleRate = 48000;
  }
  CInstVst2* vst = LoadVst("KnProbe.so");
  EXPECT_EQ(probe.Log().sampleRates, std::vector<float>{48000.0f});
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(64, 64);
  EXPECT_EQ(probe.Log().hostSampleRate, 48000);
  // Without a driver the engine goes back to 44,100 Hz.
  EXPECT_TRUE(m_runner.Synth().UpdateSampleRate(true));
  // One entry from the load and one from the change: the blocks run in between must not report the
  // rate again.
  EXPECT_EQ(probe.Log().sampleRates, (std::vector<float>{48000.0f, 44100.0f}));
  EXPECT_EQ(vst->m_pPlugin->m_timeInfo.sampleRate, 44100.0);
  m_runner.Run(64, 64);
  EXPECT_EQ(probe.Log().hostSampleRate, 44100);
}

TEST_F(Hosting, NotesReachThePluginOnTheirChannel) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  struct Case {
    // `sent` is the status byte the plug-in should see: the channel, counted from 1, goes into the
    // low four bits as channel - 1. 0x90 on channel 3 gives 0x92, and 0x80 on channel 16 gives
    // 0x8F.
    int status, channel, data1, data2, sent;
  };
  const Case cases[] = {
      {0x90, 1, 60, 100, 0x90}, {0x90, 3, 61, 90, 0x92}, {0x80, 16, 62, 0, 0x8F},
      {0xB0, 10, 7, 127, 0xB9}, {0xE0, 2, 0, 64, 0xE1}, {0x90, 0, 63, 1, 0x90},  // channel 0 taken as 1
      {0xF8, 5, 0, 0, 0xF8},                                                        // a system message has none
  };
  for (const Case& c : cases) {
    MidiMessage m = Note(c.status, c.channel, c.data1, c.data2);
    vst->L2R_MidiEvent(1, &m, 0);
  }
  MidiMessage sysEx(0, 1, 0, 0, reinterpret_cast<const BYTE*>("\xF0\x7E\xF7"), 3, -1);
  vst->L2R_MidiEvent(1, &sysEx, 0);  // not a short message: not queued
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(64, 64);
  std::vector<std::array<int, 4>> expected;
  // Built from the cases alone and compared as a whole, so a lost or reordered event, or the long
  // message getting in, fails the test.
  for (const Case& c : cases) expected.push_back({c.sent, c.data1, c.data2, 0});
  EXPECT_EQ(probe.Log().events, expected);
}

TEST_F(Hosting, TheQueueHoldsSixtyFourEventsABlock) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  // Each note carries its own number, so the log shows which event was dropped: the 65th, while
  // the first 64 keep their places.
  for (int i = 0; i < 65; ++i) {
    MidiMessage m = Note(0x90, 1, i, i + 1);
    vst->L2R_MidiEvent(1, &m, 0);
  }
  EXPECT_EQ(vst->QueuedEvents(), 64);
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(64, 64);
  ASSERT_EQ(probe.Log().events.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(probe.Log().events[i], (std::array<int, 4>{0x90, i, i + 1, 0}));
}

TEST_F(Hosting, NotesQueuedOnAnotherThreadArriveWhole) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int i = 0; i < 500; ++i) {
      const int note = i % 128;
      MidiMessage m = Note(0x90, 1 + i % 16, note, (note * 7) % 128);
      // The velocity follows from the note, 100 giving 700 % 128 = 60, so an event mixed from two
      // others would break the rule checked below.
      vst->L2R_MidiEvent(1, &m, 0);
    }
    done = true;
  });
  while (!done) m_runner.Run(64, 64);
  midi.join();
  // One more block after the join picks up what was queued after the loop's last one.
  m_runner.Run(64, 64);
  const auto& events = probe.Log().events;
  // The queue drops events when it is full, so all 500 need not arrive. The first 64 always fit,
  // even if no block ran while the thread was sending.
  EXPECT_GE(events.size(), 64u);
  for (const auto& e : events) {
    EXPECT_EQ(e[0] & 0xF0, 0x90);
    EXPECT_EQ(e[2], (e[1] * 7) % 128);
  }
  EXPECT_EQ(vst->QueuedEvents(), 0);
}

TEST_F(Hosting, OutsideTheInternalModeThePluginNeverRuns) {
  ProbeLibrary probe;
  // Replaces the value the fixture set, and has to be followed by LoadVstInternalMode to take
  // effect. The fixture restores both at the end.
  GetSettings()->m_nInternal = 0;
  LoadVstInternalMode();
  CInstVst2* vst = LoadVst("KnProbe.so");
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  // More than the queue holds: with no block taking events out, it must stop at 64 instead of
  // growing.
  for (int i = 0; i < 70; ++i) {
    MidiMessage m = Note(0x90, 1, 60, 1);
    vst->L2R_MidiEvent(1, &m, 0);
  }
  m_runner.Run(256, 64);
  // The probe would add 0.25 if it ran, so silence here and the empty frame log both show that it
  // did not.
  EXPECT_EQ(m_runner.Channel(0), std::vector<float>(256, 0.0f));
  EXPECT_TRUE(probe.Log().frames.empty());
  EXPECT_EQ(vst->QueuedEvents(), 64);
}

TEST_F(Hosting, WhatThePluginSendsWaitsForTheUserInterfaceThread) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  PluginEventSink* sink = AddSink();
  m_runner.Link(vst, 0, sink, 0);
  LinkOutputs(vst);
  ASSERT_TRUE(m_runner.Compile());
  // Can be set after the load, since the probe acts on it inside a block. On the way out the low
  // four bits turn back into a channel from 1: 0x93 becomes 0x90 on channel 4.
  probe.Config().send = {{0x93, 61, 90}, {0x80, 61, 0}};
  probe.Config().updates = 2;
  m_runner.Run(64, 64);
  // Raised inside the block: nothing has moved yet.
  EXPECT_TRUE(sink->Messages().empty());
  EXPECT_EQ(vst->m_nUpdateCount, 0);
  // Stands in for the user interface thread; only this call passes on the messages and counts the
  // updates.
  vst->DeliverPluginEvents();
  EXPECT_EQ(sink->Messages(), (std::vector<PluginEventSink::Message>{{0x90, 4, 61, 90}, {0x80, 1, 61, 0}}));
  EXPECT_EQ(vst->m_nUpdateCount, 2);
  EXPECT_EQ(vst->R2L_GetInt(0, 1), 2);
  EXPECT_EQ(sink->Triggers(0), 2);  // the update trigger leaves output 0
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Hosting, WalkingTheStreamSkipsTheMidiInputAndListsSourcesFirst) {
  ProbeLibrary probe;
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* kars = LoadVst("Kars-vst.so");
  CInstVst2* nekobi = LoadVst("Nekobi-vst.so");
  // The folder is switched back because the probe lives with the tests' own plug-ins.
  PluginSettingsScope::Use(kOwnPluginFolder);
  CInstVst2* vst = LoadVst("KnProbe.so");
  m_runner.Link(kars, 0, vst, 1);
  m_runner.Link(nekobi, 0, vst, 0);  // a link into the MIDI input is not followed
  CObArray list;
  vst->R2L_WalkStream(77, &list, 0);
  // A second walk with the same number must add nothing, so the list stays at two entries.
  vst->R2L_WalkStream(77, &list, 0);
  ASSERT_EQ(list.GetSize(), 2);
  // The source stands before the component it feeds; Nekobi is missing because it is linked only
  // to the MIDI input.
  EXPECT_EQ(list[0], kars);
  EXPECT_EQ(list[1], vst);
}

TEST_F(Hosting, APluginClaimingMoreChannelsThanConnectorsHoldIsRefusedAndTheMostThatFitPlay) {
  ProbeLibrary probe;
  // 1 << 20 is the 1048576 the error text must name; the 2 inputs are the probe's default.
  probe.Config().outputs = 1 << 20;
  CInstVst2* vst = AddVst();
  EXPECT_FALSE(vst->LoadPlugin("KnProbe.so"));
  EXPECT_NE(vst->m_sLoadError.Find("2 audio inputs and 1048576 audio outputs"), -1) << vst->m_sLoadError.GetString();
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  EXPECT_EQ(vst->GetInputCount() + vst->GetOutputCount(), 0);
  EXPECT_TRUE(vst->m_ppOutBuffers.empty());
  // The plug-in was opened to learn its channel counts, so a refusal has to close it again, once,
  // and leave no connectors or buffers behind.
  EXPECT_EQ(probe.Log().closes, 1);
  // The most that fit: beside the MIDI connectors, every connector has
  // its own row and index, and the stored counts hold them.
  probe.Config().inputs = probe.Config().outputs = CVSTPlugin::kMaxChannels;
  // The same component is used again: a refused load does not use up its one plug-in, and success
  // clears the error text.
  ASSERT_TRUE(vst->LoadPlugin("KnProbe.so")) << vst->m_sLoadError.GetString();
  EXPECT_TRUE(vst->m_sLoadError.IsEmpty());
  // The largest number of audio channels plus the one MIDI connector.
  ASSERT_EQ(vst->GetInputCount(), 127);
  ASSERT_EQ(vst->GetOutputCount(), 127);
  // 3 + 2 * 126 = 255, the greatest value a byte holds.
  EXPECT_EQ(vst->InputAt(126)->m_yOffset, 255);
  EXPECT_EQ(vst->OutputAt(126)->m_yOffset, 255);
  EXPECT_EQ(vst->InputAt(126)->m_inIndex, 126);
  EXPECT_EQ(vst->OutputAt(126)->m_outIndex, 126);
  const std::vector<BYTE> stored = SavedData(vst);
  ASSERT_GE(stored.size(), 2u);
  // The two connector counts are the last two bytes of the stored data.
  EXPECT_EQ(stored[stored.size() - 2], 127);
  EXPECT_EQ(stored[stored.size() - 1], 127);
  // Plays through the very last output, to show that the highest index works in the compiled code
  // too.
  m_runner.LinkToChannel(vst, 126, 0);
  ASSERT_TRUE(m_runner.Compile()) << vst->GetCodeError().GetString();
  m_runner.Run(64, 64);
  EXPECT_EQ(m_runner.Channel(0), std::vector<float>(64, 0.25f));
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Hosting, AnUnsafeNameLoadsNothingEvenWhenTheFileExists) {
  // From this folder "../Kars-vst.so" leads to a file that exists, so the refusal must come from
  // the name and not from a missing file.
  PluginSettingsScope::Use((CString(kSystemPluginFolder) + "/ProM.vst").GetString());
  CInstVst2* vst = AddVst();
  EXPECT_FALSE(vst->LoadPlugin("../Kars-vst.so"));
  EXPECT_FALSE(vst->LoadPlugin(CString(kSystemPluginFolder) + "/Kars-vst.so"));
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  EXPECT_EQ(vst->GetInputCount() + vst->GetOutputCount(), 0);
  // The refused names have not used up the component's one load.
  EXPECT_TRUE(vst->LoadPlugin("ProM.so"));
  // One plug-in in a component's life.
  EXPECT_FALSE(vst->LoadPlugin("ProM.so"));
}

TEST_F(Hosting, TheFactoryMakesAllFourVstTypes) {
  for (short type : {140, 141, 142, 143}) {
    CInst* made = m_runner.Root()->CreateInst(&m_runner.Synth(), m_runner.Root(), type, 0, 0);
    ASSERT_NE(made, nullptr) << type;
    // The component made here belongs to the caller, which has to delete it.
    delete made;
  }
}

}  // namespace
}  // namespace kn::test
