// CVSTPlugin and the host callback: which plug-in files may load, what a
// load tells the plug-in, how a load fails, what the host answers, and the
// unload.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/prims/host/vst_fixture.h"

namespace kn::test {
namespace {

// Records what a plug-in raises.
class OwnerProbe : public VstPluginOwner {
 public:
  void PluginUpdateDisplay() override { ++updates; }
  // The argument order is kept in the array, so a test can compare whole messages as {status,
  // channel, data1, data2}.
  void PluginMidiOut(int status, int channel, int data1, int data2) override {
    midi.push_back({status, channel, data1, data2});
  }
  int updates = 0;
  std::vector<std::array<int, 4>> midi;
};

CString Own(const char* name) { return CString(kOwnPluginFolder) + "/" + name; }

TEST(PluginFilePath, OnlyPlainNamesInsideTheFolder) {
  struct Case {
    const char* folder;
    // A CString rather than a plain pointer, so that a case can pass a length and carry a NUL
    // inside the name: the 7 characters of "a\0/b.so" would otherwise end after "a".
    CString name;
    // An empty path means the name or the folder was refused. Dots are refused only as the whole
    // name, so "a..so" passes while ".." does not.
    const char* path;
  };
  const Case cases[] = {
      {"/usr/lib/vst", "Kars-vst.so", "/usr/lib/vst/Kars-vst.so"},
      {"/usr/lib/vst/", "Kars-vst.so", "/usr/lib/vst/Kars-vst.so"},
      {"/", "a.so", "/a.so"},
      {"/usr/lib/vst", "ProM.vst/ProM.so", ""},
      {"/usr/lib/vst", "../vst/Kars-vst.so", ""},
      {"/usr/lib/vst", "..", ""},
      {"/usr/lib/vst", ".", ""},
      {"/usr/lib/vst", "a..so", "/usr/lib/vst/a..so"},
      {"/usr/lib/vst", CString("a\0/b.so", 7), ""},
      {"/usr/lib/vst", "C:\\VST\\Foo.dll", ""},
      {"/usr/lib/vst", "/usr/lib/vst/Kars-vst.so", ""},
      {"/usr/lib/vst", "", ""},
      {"", "Kars-vst.so", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PluginFilePath(c.folder, c.name), CString(c.path)) << c.folder << " " << c.name.GetString();
  }
}

TEST(VstPluginLoad, FailuresNameWhatIsWrongAndLeaveNothingLoaded) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kn_vst_plugin_test";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the text is on disk before any
  // load tries the file.
  std::ofstream(folder / "Broken.so") << "not a shared object";
  std::ofstream(folder / "Empty.so");
  struct Case {
    CString path;
    int result;
    // A part of the error text. The rest may vary, for instance with the path or the system's own
    // message.
    const char* says;
  };
  const Case cases[] = {
      {CString((folder / "Broken.so").string()), CVSTPlugin::kNoLibrary, "cannot be loaded as a shared library"},
      {CString((folder / "Empty.so").string()), CVSTPlugin::kNoLibrary, "cannot be loaded as a shared library"},
      {CString((folder / "Gone.so").string()), CVSTPlugin::kNoLibrary, "No such file"},
      {Own("KnNoEntry.so"), CVSTPlugin::kNoEntry, "not a VST 2 plugin"},
      // The library LSP's plug-ins share, beside them in their folder.
      {CString(kSystemPluginFolder) + "/lsp-plugins/lsp-plugins-vst2-1.2.5.so", CVSTPlugin::kNoEntry,
       "not a VST 2 plugin"},
      {Own("KnBadMagic.so"), CVSTPlugin::kNoEffect, "no VST 2 effect"},
  };
  for (const Case& c : cases) {
    CVSTPlugin plugin(nullptr, 44100.0, 4096);
    EXPECT_EQ(plugin.Load(c.path), c.result) << c.path.GetString();
    EXPECT_NE(plugin.m_sLoadError.Find(c.says), -1) << plugin.m_sLoadError.GetString();
    // These three must be reset in every case, also where the library itself opened and only its
    // entry point or its effect was missing.
    EXPECT_EQ(plugin.m_bLoaded, 0);
    EXPECT_EQ(plugin.m_hModule, nullptr);
    EXPECT_EQ(plugin.m_pEffect, nullptr);
  }
  std::filesystem::remove_all(folder);
}

TEST(VstPluginLoad, ChannelCountsBeyondWhatConnectorsHoldAreRefusedAndTheEffectClosed) {
  ProbeLibrary probe;
  struct Case {
    // Each count is tried just past the limit with the other one valid, so both need a check of
    // their own. In the last case the sum of 2 and INT_MAX would not even fit an int.
    int inputs, outputs;
    bool loads;
  };
  const Case cases[] = {
      {CVSTPlugin::kMaxChannels, CVSTPlugin::kMaxChannels, true}, {-5, 2, true},  // a negative count is none
      {CVSTPlugin::kMaxChannels + 1, 2, false}, {2, CVSTPlugin::kMaxChannels + 1, false},
      {1 << 20, 1 << 20, false}, {2, INT_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.inputs << " in, " << c.outputs << " out");
    // Set before Load, because the effect's channel counts are judged during the load.
    probe.Config().inputs = c.inputs;
    probe.Config().outputs = c.outputs;
    // The probe outlives the loop, and a plug-in that loaded adds its own close when it is
    // destroyed at the end of its round. Without the reset that close would count towards the next
    // case.
    probe.Log().closes = 0;
    CVSTPlugin plugin(nullptr, 44100.0, 4096);
    const int result = plugin.Load(Own("KnProbe.so"));
    if (c.loads) {
      EXPECT_EQ(result, CVSTPlugin::kLoaded);
      // -5 inputs become 0, while the valid counts come through unchanged.
      EXPECT_EQ(plugin.m_nNumInputs, std::max(c.inputs, 0));
      EXPECT_EQ(plugin.m_nNumOutputs, c.outputs);
      continue;
    }
    EXPECT_EQ(result, CVSTPlugin::kTooManyChannels);
    EXPECT_NE(plugin.m_sLoadError.Find(FormatString("%d audio inputs and %d audio outputs", c.inputs, c.outputs)), -1)
        << plugin.m_sLoadError.GetString();
    EXPECT_EQ(plugin.m_bLoaded, 0);
    EXPECT_EQ(plugin.m_pEffect, nullptr);
    EXPECT_EQ(plugin.m_hModule, nullptr);
    EXPECT_EQ(probe.Log().closes, 1);  // opened, so closed again
  }
}

TEST(VstPluginLoad, OpensTheEffectWithTheRateAndLargestBlockAndClosesIt) {
  ProbeLibrary probe;
  ASSERT_TRUE(probe.Loaded());
  probe.Config().synth = true;
  {
    CVSTPlugin plugin(nullptr, 48000.0, 4096);
    ASSERT_EQ(plugin.Load(Own("KnProbe.so")), CVSTPlugin::kLoaded);
    EXPECT_EQ(plugin.m_sEffectName, "Kn Probe");
    EXPECT_EQ(plugin.m_bIsSynth, 1);
    EXPECT_EQ(plugin.m_nNumInputs, 2);
    EXPECT_EQ(plugin.m_nNumOutputs, 2);
    // The effect carries a pointer to its CVSTPlugin, which lets a callback that is handed just
    // the effect find the object behind it.
    EXPECT_EQ(plugin.m_pEffect->user, &plugin);
    // The order matters: the effect is opened first, then told rate and block size before the
    // first effMainsChanged. The second block size is followed by another effMainsChanged, and the
    // name is asked last.
    EXPECT_EQ(probe.Log().opcodes, (std::vector<std::int32_t>{effOpen, effSetSampleRate, effSetBlockSize, effMainsChanged,
                                                              effSetBlockSize, effMainsChanged, effGetEffectName}));
    EXPECT_EQ(probe.Log().sampleRates, std::vector<float>{48000.0f});
    // One entry for each effSetBlockSize above: 11025 comes first, then the 4096 given to the
    // constructor, which is the size that stays in force.
    EXPECT_EQ(probe.Log().blockSizes, (std::vector<std::intptr_t>{11025, 4096}));
    EXPECT_TRUE(plugin.CanReceiveMidi());
    EXPECT_TRUE(plugin.CanSendMidi());
    // The plural form is a different string from the "sendVstMidiEvent" that hosts and plug-ins
    // agree on, so it must not match.
    EXPECT_FALSE(plugin.CanDo("sendVstMidiEvents"));
    // Drops the opcodes of the load, so that the check after the block sees just what the
    // destructor sends.
    probe.Log().opcodes.clear();
  }
  EXPECT_EQ(probe.Log().opcodes, (std::vector<std::int32_t>{effMainsChanged, effClose}));
}

TEST(VstHostCallback, AnswersAtOnceAndShowsNothing) {
  ProbeLibrary probe;
  // Declared before the plug-in and so destroyed after it; the owner pointer stays valid through
  // the unload.
  OwnerProbe owner;
  ScriptedMessageBoxes boxes;
  CVSTPlugin plugin(&owner, 96000.0, 4096);
  ASSERT_EQ(plugin.Load(Own("KnProbe.so")), CVSTPlugin::kLoaded);
  AEffect* e = plugin.m_pEffect;
  char text[256] = {};
  auto ask = [&](std::int32_t opcode, void* ptr = nullptr) { return VstHostCallback(e, opcode, 0, 0, ptr, 0.0f); };
  EXPECT_EQ(ask(audioMasterVersion), 7);
  EXPECT_EQ(ask(audioMasterCurrentId), 0x616F6678);
  EXPECT_EQ(ask(audioMasterAutomate), 0);
  EXPECT_EQ(ask(audioMasterTempoAt), 960000);
  EXPECT_EQ(ask(audioMasterGetParameterQuantization), 1001);
  EXPECT_EQ(ask(audioMasterNeedIdle), 1);
  EXPECT_EQ(ask(audioMasterGetSampleRate), 96000);
  EXPECT_EQ(ask(audioMasterGetBlockSize), 4096);
  EXPECT_EQ(ask(audioMasterWillReplaceOrAccumulate), 0);
  EXPECT_EQ(ask(audioMasterGetVendorVersion), 90);
  EXPECT_EQ(ask(audioMasterGetLanguage), kVstLangEnglish);
  EXPECT_EQ(ask(audioMasterGetVendorString, text), 0);
  EXPECT_STREQ(text, "Kestrion");
  char sendEvents[] = "sendVstEvents", sendMidi[] = "sendVstMidiEvent", oneShort[] = "sendVstEvent";
  EXPECT_EQ(ask(audioMasterCanDo, sendEvents), 1);
  EXPECT_EQ(ask(audioMasterCanDo, sendMidi), 1);
  // A known opcode with an unknown capability gives -1, whereas an unknown opcode, as 999 below,
  // gives 0.
  EXPECT_EQ(ask(audioMasterCanDo, oneShort), -1);
  EXPECT_EQ(ask(999), 0);
  // The transport is the plug-in's own record, not a copy.
  const auto* time = reinterpret_cast<const VstTimeInfo*>(ask(audioMasterGetTime));
  ASSERT_EQ(time, &plugin.m_timeInfo);
  EXPECT_EQ(time->sampleRate, 96000.0);
  EXPECT_EQ(time->tempo, 120.0);
  EXPECT_EQ(time->timeSigNumerator, 4);
  EXPECT_EQ(time->timeSigDenominator, 4);
  EXPECT_EQ(time->smpteFrameRate, 1);
  // What the plug-in raises reaches its owner: MIDI split into command and
  // channel, data bytes masked; other event kinds are passed over.
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = 24;
  // 0x93 splits into command 0x90 and channel 3. The data byte 0xBC loses its top bit and arrives
  // as 0x3C, while 90 is below 0x80 and stays as it is.
  note.midiData[0] = static_cast<char>(0x93);
  note.midiData[1] = static_cast<char>(0xBC);
  note.midiData[2] = 90;
  VstEvent other{};
  other.type = 6;
  VstEventsOf<2> block;
  block.numEvents = 2;
  block.events[0] = &other;
  // VstMidiEvent begins with the same type and size fields as VstEvent, so the receiver can read
  // the type first and cast back when it is kVstMidiType.
  block.events[1] = reinterpret_cast<VstEvent*>(&note);
  EXPECT_EQ(ask(audioMasterProcessEvents, block.Get()), 1);
  EXPECT_EQ(owner.midi, (std::vector<std::array<int, 4>>{{0x90, 3, 0x3C, 90}}));
  EXPECT_EQ(ask(audioMasterUpdateDisplay), 1);
  EXPECT_EQ(owner.updates, 1);
  EXPECT_TRUE(boxes.Asked().empty());
  // Without a plug-in behind the effect (before its entry returned).
  EXPECT_EQ(VstHostCallback(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 44100);
  EXPECT_EQ(VstHostCallback(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(VstHostCallback(nullptr, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f), 0);
}

TEST(VstPluginLoad, ARateChangeSuspendsTellsAndResumes) {
  ProbeLibrary probe;
  CVSTPlugin plugin(nullptr, 44100.0, 4096);
  ASSERT_EQ(plugin.Load(Own("KnProbe.so")), CVSTPlugin::kLoaded);
  // Leaves out the load's own opcodes, so the comparison below covers the rate change alone.
  probe.Log().opcodes.clear();
  plugin.SetSampleRate(48000.0);
  EXPECT_EQ(probe.Log().opcodes, (std::vector<std::int32_t>{effMainsChanged, effSetSampleRate, effMainsChanged}));
  // The last entry is taken because the log still holds the 44100 sent during the load.
  EXPECT_EQ(probe.Log().sampleRates.back(), 48000.0f);
  EXPECT_EQ(plugin.m_timeInfo.sampleRate, 48000.0);
}

}  // namespace
}  // namespace kn::test
