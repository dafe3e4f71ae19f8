// The export of a module: a standalone program written into a folder runs
// by itself and plays what the design plays; a plug-in written into a
// folder loads in the program's own plug-in host and plays what the design
// plays, and the notes it is sent; the overwrite question, the cancelled
// progress, a file in use, a missing template and a name that would leave
// the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "app/design_header.h"
#include "app/export_dialogs.h"
#include "app/module_export.h"
#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/synth.h"
#include "devices/ds_out.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "platform/registry_key.h"
#include "platform/ui/frame.h"
#include "prims/host/vst_plugin.h"
#include "program/demo_design.h"
#include "program/design_parts.h"
#include "tests/runtime/export_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A design in an engine of the test, an install folder whose standalone
// template is the real runtime program, an output folder, and the export
// settings a test starts from (put back afterwards).
class ExportTest : public kn::test::ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    m_root = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 10, 10);
    m_synth.m_pRootModule->m_pContents->AddChild(m_root);
    kn::DesignHeader header;
    kn::BuildDemoDesign(m_synth, *m_root, header);
  }

  // The runtime program as the install folder's standalone template.
  void InstallTemplate() { fs::create_symlink(KN_RUNTIME_PROGRAM, m_install / "kestrion"); }
  // The plug-in build of the runtime as its plug-in template.
  void InstallPluginTemplate() { fs::create_symlink(KN_PLUGIN_TEMPLATE, m_install / "kestrion-vst.so"); }
  kn::VstChoices PluginChoices(const char* name) const {
    kn::VstChoices choices;
    choices.name = name;
    choices.vendor = "Maker";
    choices.id = "Ab3d";
    choices.version = "3";
    choices.folder = m_out.path().c_str();
    return choices;
  }
  // The plug-in template installed, and the tempo and the playing state as
  // streams, each to a mono output, exported as "Transport.so".
  void ExportTransport() {
    InstallPluginTemplate();
    auto* design = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 40, 10);
    m_synth.m_pRootModule->m_pContents->AddChild(design);
    kn::DesignParts parts(m_synth, *design, 100);
    parts.Feed(76, 20, 2, {parts.Add(470, 2, 2)});
    parts.Feed(76, 20, 8, {parts.Add(471, 2, 8)});
    ASSERT_EQ(kn::RunVstExport(*design, PluginChoices("Transport")), kn::ExportResult::kWritten);
  }
  // Files of the output folder.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_out.path())) names.push_back(entry.path().filename().string());
    return names;
  }

  CSynth m_synth;
  CInstCustom* m_root = nullptr;
};

TEST_F(ExportTest, ExportedProgramPlaysWhatTheDesignPlaysSampleForSample) {
  InstallTemplate();
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    GetSettings()->m_bFileCompression = compressed;
    ASSERT_EQ(kn::RunExeExport(*m_root, "My Synth", "Made in a test"), kn::ExportResult::kWritten);
    EXPECT_TRUE(m_boxes.Asked().empty());
    const std::string program = m_out / "My Synth";
    ASSERT_TRUE(fs::exists(program));
    // Nothing else of the export's (the program may write its wavetables beside itself).
    for (const std::string& file : OutputFiles()) EXPECT_TRUE(file == "My Synth" || file.ends_with(".dat")) << file;

    // One design entry, in the form the settings asked for.
    CContainerReader reader;
    ASSERT_EQ(reader.ReadDirectory(program.c_str()), CONTAINER_SUCCESS);
    ASSERT_EQ(reader.GetCount(), 1);
    EXPECT_EQ(reader.GetEntry(0).m_sName, kn::kExeEntryName);

    // The exported program and the design as the design writer wrote it
    // (the demo program), each on the default output for half a second.
    const auto exported = kn::test::PlayHalfASecond(program, (m_out / "exported"));
    const auto original = kn::test::PlayHalfASecond(KN_DEMO_PROGRAM, (m_out / "original"));
    ASSERT_TRUE(exported.started);
    EXPECT_EQ(exported.exitCode, 0);
    const std::size_t a = kn::test::FirstSoundFrame(exported.samples);
    const std::size_t b = kn::test::FirstSoundFrame(original.samples);
    const std::size_t frames = 11025;
    ASSERT_GT(exported.samples.size(), 2 * (a + frames));
    ASSERT_GT(original.samples.size(), 2 * (b + frames));
    const std::vector<std::int16_t> left(exported.samples.begin() + 2 * a, exported.samples.begin() + 2 * (a + frames));
    const std::vector<std::int16_t> right(original.samples.begin() + 2 * b, original.samples.begin() + 2 * (b + frames));
    EXPECT_TRUE(left == right) << "the exported program plays other samples than the design";
    fs::remove(program);
  }
}

TEST_F(ExportTest, MissingTemplateIsReportedAndLeavesNothing) {
  EXPECT_EQ(kn::RunExeExport(*m_root, "My Synth", ""), kn::ExportResult::kFailed);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Kestrion can't overwrite the My Synth exe file because\nit is being used by another application.\n\n"
            "If you have the executable open then\nplease close the it and try again");
  EXPECT_TRUE(OutputFiles().empty());

  // The plug-in template is not there either.
  kn::VstChoices choices;
  choices.name = "My Plugin";
  choices.folder = m_out.path().c_str();
  EXPECT_EQ(kn::RunVstExport(*m_root, choices), kn::ExportResult::kFailed);
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ExportTest, NamesStayInsideTheChosenFolder) {
  InstallTemplate();
  const struct {
    const char* name;
    const char* file;  // null: refused
  } cases[] = {
      {"../escape", "escape"},
      {"a/b\\c", "abc"},
      {"..", nullptr},
      {"...", nullptr},
      {"/:*?\"<>|", nullptr},
      {"x..y", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = kn::RunExeExport(*m_root, c.name, "");
    if (c.file) {
      EXPECT_EQ(result, kn::ExportResult::kWritten);
      EXPECT_TRUE(fs::exists(m_out / c.file));
      fs::remove(m_out / c.file);
    } else {
      EXPECT_EQ(result, kn::ExportResult::kFailed);
    }
    EXPECT_TRUE(OutputFiles().empty());
  }
  EXPECT_FALSE(fs::exists(fs::path(m_out.path()).parent_path() / "escape"));
}

// Answers the next dialog whose window has the caption with the button
// (and ticks its check box first when asked).
class DialogAnswer {
 public:
  DialogAnswer(const QString& caption, const QString& button, bool tick) {
    QObject::connect(&m_timer, &QTimer::timeout, [=, this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle() != caption) continue;
        if (tick)
          for (auto* box : w->findChildren<QCheckBox*>()) box->setChecked(true);
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == button) {
            m_timer.stop();
            b->click();
            return;
          }
      }
    });
    m_timer.start(5);
  }

 private:
  QTimer m_timer;
};

TEST_F(ExportTest, OverwriteIsAskedAndCancelLeavesTheFile) {
  InstallTemplate();
  const std::string program = m_out / "Synth";
  std::ofstream(program) << "old";
  GetSettings()->m_bWarnOverwrites = true;
  {
    DialogAnswer answer("Overwrite File", "Cancel", false);
    EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kCancelled);
  }
  EXPECT_EQ(fs::file_size(program), 3u);
  EXPECT_TRUE(GetSettings()->m_bWarnOverwrites);
  {
    DialogAnswer answer("Overwrite File", "OK", true);
    EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kWritten);
  }
  EXPECT_GT(fs::file_size(program), 3u);
  // Not asked again for the rest of the run.
  EXPECT_FALSE(GetSettings()->m_bWarnOverwrites);
  EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kWritten);
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"Synth"});
}

TEST_F(ExportTest, RunningProgramIsNotOverwritten) {
  InstallTemplate();
  const std::string program = m_out / "Busy";
  fs::copy_file("/bin/sleep", program);
  std::string path = program, seconds = "30";
  char* argv[] = {path.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const auto size = fs::file_size(program);
  EXPECT_EQ(kn::RunExeExport(*m_root, "Busy", ""), kn::ExportResult::kFailed);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Kestrion can't overwrite the Busy exe file because\nit is currently running.\n\n"
            "Please close it and try exporting again");
  EXPECT_EQ(fs::file_size(program), size);
}

TEST_F(ExportTest, CancelledProgressWritesNothingAndLeavesNoCounter) {
  InstallTemplate();
  // Pressed while the first module is written (the module step pumps).
  bool pressed = false;
  kn::PostToUiLoop([&] {
    if (CProgressDlg* dlg = kn::ActiveExportProgress()) {
      dlg->OnCancel();
      pressed = true;
    }
  });
  EXPECT_EQ(kn::RunExeExport(*m_root, "Cancelled", ""), kn::ExportResult::kCancelled);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(OutputFiles().empty());
  EXPECT_EQ(m_synth.m_pProgress, nullptr);
  EXPECT_EQ(m_synth.m_bExporting, 0);
  // A later export is not stopped by the earlier cancel.
  EXPECT_EQ(kn::RunExeExport(*m_root, "Later", ""), kn::ExportResult::kWritten);
  EXPECT_TRUE(fs::exists(m_out / "Later"));
}

TEST_F(ExportTest, IconGoesIntoTheProgramAndADamagedOneIsRefused) {
  InstallTemplate();
  // One 1 x 1 image of 4 bytes behind the directory.
  std::string icon("\0\0\1\0\1\0" "\1\1\0\0\1\0\x20\0" "\4\0\0\0" "\x16\0\0\0" "abcd", 26);
  const std::string iconPath = m_install / "my.ico";
  std::ofstream(iconPath, std::ios::binary) << icon;
  GetSettings()->m_sIconPath = iconPath.c_str();
  ASSERT_EQ(kn::RunExeExport(*m_root, "With Icon", ""), kn::ExportResult::kWritten);
  CContainerReader reader;
  ASSERT_EQ(reader.ReadDirectory((m_out / "With Icon").c_str()), CONTAINER_SUCCESS);
  ASSERT_EQ(reader.GetCount(), 2);
  EXPECT_EQ(reader.GetEntry(1).m_sName, kn::kIconEntryName);
  EXPECT_EQ(reader.GetEntry(1).m_nSize, icon.size());
  fs::remove(m_out / "With Icon");

  // The image's size now runs past the end of the file.
  icon[14] = '\5';
  std::ofstream(iconPath, std::ios::binary | std::ios::trunc) << icon;
  EXPECT_EQ(kn::RunExeExport(*m_root, "With Icon", ""), kn::ExportResult::kFailed);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            CString("The icon file ") + iconPath.c_str() + " cannot be used: it cannot be read or is damaged.");
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ExportTest, PluginStreamStartsWithItsHeader) {
  GetSettings()->m_fDefaultZoom = 6.0f;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    ASSERT_TRUE(m_root->WriteVstStream(ar, "Plug", "Maker", "Ab3d", true, "7x", 0));
    ar.Close();
  }
  EXPECT_EQ(m_synth.m_pProgress, nullptr);
  EXPECT_EQ(m_synth.m_pExportInst, m_root);
  EXPECT_EQ(m_synth.m_sExportPath, "Plug");
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  short programs = -1, automated = -1, day = 0, month = 0, year = 0, version = 0;
  CString id, name, vendor;
  BYTE instrument = 0, reserved = 9;
  float designZoom = 0, editorZoom = 0;
  LONG number = 0;
  ar >> programs >> automated >> id >> instrument >> designZoom >> editorZoom >> name >> vendor >> number >>
      reserved >> day >> month >> year >> version;
  EXPECT_EQ(programs, 0);  // no preset manager
  EXPECT_EQ(automated, 0);
  EXPECT_EQ(id, "Ab3d");
  EXPECT_EQ(instrument, 1);
  EXPECT_EQ(designZoom, kn::AsModule(m_synth.m_pRootModule)->GetZoom());
  EXPECT_EQ(editorZoom, 6.0f);
  EXPECT_EQ(name, "Plug");
  EXPECT_EQ(vendor, "Maker");
  EXPECT_EQ(number, 7);  // the version text's leading digits
  EXPECT_EQ(reserved, 0);
  EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2024);
  EXPECT_EQ(version, 100);
  // Then the bitmap store and the module, as the module writes itself.
  m_synth.m_bitmapStore.Load(ar);
  WORD type = 0;
  ar >> type;
  EXPECT_EQ(type, 1);  // a module's type word
}

// --- Plug-ins ------------------------------------------------------------------------

// The plug-in host's owner: nothing of what a plug-in raises matters here.
class QuietOwner : public kn::VstPluginOwner {
 public:
  void PluginUpdateDisplay() override {}
  void PluginMidiOut(int, int, int, int) override {}
};

// A note for the next block, at frame `delta` of it.
void SendNote(CVSTPlugin& plugin, int status, int note, int velocity, int delta) {
  VstMidiEvent event = kn::test::NoteEvent(status, note, velocity, delta);
  VstEventsOf<1> events = kn::test::EventsOf(event);
  plugin.Dispatch(effProcessEvents, 0, 0, events.Get(), 0.0f);
}

// `frames` frames of the plug-in's two outputs through processReplacing in
// blocks of `block`, as interleaved 16-bit stereo samples the way the
// program's sound output makes them.
std::vector<std::int16_t> Render(CVSTPlugin& plugin, int frames, int block) {
  std::vector<float> left(static_cast<std::size_t>(block)), right(left.size());
  float* outputs[2] = {left.data(), right.data()};
  std::vector<std::int16_t> samples;
  for (int done = 0; done < frames; done += block) {
    const int n = std::min(block, frames - done);
    plugin.m_pEffect->processReplacing(plugin.m_pEffect, nullptr, outputs, n);
    for (int f = 0; f < n; ++f) {
      samples.push_back(CInstDirectSoundOut::ToSample16(left[f]));
      samples.push_back(CInstDirectSoundOut::ToSample16(right[f]));
    }
  }
  return samples;
}

std::string EffectText(CVSTPlugin& plugin, std::int32_t opcode) {
  char text[kVstTextSize] = {};
  plugin.Dispatch(opcode, 0, 0, text, 0.0f);
  return text;
}

TEST_F(ExportTest, ExportedPluginLoadsInTheHostAndPlaysWhatTheDesignPlays) {
  InstallPluginTemplate();
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    GetSettings()->m_bFileCompression = compressed;
    ASSERT_EQ(kn::RunVstExport(*m_root, PluginChoices("My Plug")), kn::ExportResult::kWritten);
    EXPECT_TRUE(m_boxes.Asked().empty());
    const std::string file = m_out / "My Plug.so";
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"My Plug.so"});
    CContainerReader reader;
    ASSERT_EQ(reader.ReadDirectory(file.c_str()), CONTAINER_SUCCESS);
    ASSERT_EQ(reader.GetCount(), 1);
    EXPECT_EQ(reader.GetEntry(0).m_sName, kn::kVstEntryName);

    QuietOwner owner;
    CVSTPlugin plugin(&owner, 44100.0, 4096);
    ASSERT_EQ(plugin.Load(file.c_str()), CVSTPlugin::kLoaded);
    // What the header and the module's connectors say: an effect with no
    // inputs and the design's two outputs, which hears no MIDI.
    EXPECT_EQ(plugin.m_pEffect->uniqueID, ('A' << 24) | ('b' << 16) | ('3' << 8) | 'd');
    EXPECT_EQ(plugin.m_pEffect->version, 3);
    EXPECT_EQ(plugin.m_nNumInputs, 0);
    EXPECT_EQ(plugin.m_nNumOutputs, 2);
    EXPECT_FALSE(plugin.m_bIsSynth);
    EXPECT_FALSE(plugin.CanReceiveMidi());
    EXPECT_EQ(EffectText(plugin, effGetEffectName), "My Plug");
    EXPECT_EQ(EffectText(plugin, effGetVendorString), "Maker");

    // Blocks of an odd length, against the design as the program plays it.
    const std::vector<std::int16_t> played = Render(plugin, 22050, 441);
    const auto original = kn::test::PlayHalfASecond(KN_DEMO_PROGRAM, (m_out / "original"));
    const std::size_t a = kn::test::FirstSoundFrame(played);
    const std::size_t b = kn::test::FirstSoundFrame(original.samples);
    const std::size_t frames = 11025;
    ASSERT_GT(played.size(), 2 * (a + frames));
    ASSERT_GT(original.samples.size(), 2 * (b + frames));
    const kn::test::Tone tone = kn::test::MeasureTone(played, a, frames);
    EXPECT_NEAR(tone.hz, 441.0, 8.0);
    EXPECT_TRUE(tone.sameOnBothChannels);
    const std::vector<std::int16_t> mine(played.begin() + 2 * a, played.begin() + 2 * (a + frames));
    const std::vector<std::int16_t> theirs(original.samples.begin() + 2 * b, original.samples.begin() + 2 * (b + frames));
    EXPECT_TRUE(mine == theirs) << "the plug-in plays other samples than the design";
    fs::remove(file);
    for (const char* f : {"original.wav", "original.conf"}) fs::remove(m_out / f);
  }
}

// Exports an instrument, MIDI in, one saw voice a note and two mono
// outputs, as the plug-in "Synth.so" of the output folder.
void ExportSawInstrument(CSynth& engine, kn::VstChoices choices) {
  CInstCustom* synth = kn::test::AddSawInstrument(engine);
  ASSERT_TRUE(synth->IsVstInstrumentLayout());
  choices.instrument = true;
  ASSERT_EQ(kn::RunVstExport(*synth, choices), kn::ExportResult::kWritten);
}

TEST_F(ExportTest, ExportedInstrumentPlaysTheNotesItIsSentFromTheirFrame) {
  InstallPluginTemplate();
  ExportSawInstrument(m_synth, PluginChoices("Synth"));
  QuietOwner owner;
  CVSTPlugin plugin(&owner, 44100.0, 4096);
  ASSERT_EQ(plugin.Load((m_out / "Synth.so").c_str()), CVSTPlugin::kLoaded);
  EXPECT_TRUE(plugin.m_bIsSynth);
  EXPECT_TRUE(plugin.CanReceiveMidi());
  EXPECT_EQ(plugin.m_nNumInputs, 0);
  EXPECT_EQ(plugin.m_nNumOutputs, 2);

  const auto silent = [](const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + from, s.begin() + to, [](std::int16_t v) { return v == 0; });
  };
  EXPECT_TRUE(silent(Render(plugin, 1024, 256), 0, 2048)) << "sound before any note";
  // A4 from frame 100 of the next block.
  SendNote(plugin, 0x90, 69, 100, 100);
  const std::vector<std::int16_t> note = Render(plugin, 22050, 256);
  EXPECT_TRUE(silent(note, 0, 2 * 100)) << "the note sounds before its frame";
  EXPECT_FALSE(silent(note, 2 * 100, 2 * 356)) << "the note does not sound from its frame";
  const kn::test::Tone tone = kn::test::MeasureTone(note, 256, 22050 - 256);
  EXPECT_NEAR(tone.hz, 440.0, 8.0);
  EXPECT_TRUE(tone.sameOnBothChannels);
  EXPECT_GT(tone.peak, 1000);
  // Released, the voice ends (it has no envelope).
  SendNote(plugin, 0x80, 69, 0, 0);
  Render(plugin, 1024, 256);
  EXPECT_TRUE(silent(Render(plugin, 1024, 256), 0, 2048)) << "the released note goes on";
}

TEST_F(ExportTest, TwoInstancesOfOneExportedPluginPlayApartInOneProcess) {
  InstallPluginTemplate();
  ExportSawInstrument(m_synth, PluginChoices("Synth"));
  const std::string file = m_out / "Synth.so";
  QuietOwner owner;
  auto a = std::make_unique<CVSTPlugin>(&owner, 44100.0, 4096);
  CVSTPlugin b(&owner, 44100.0, 4096);
  ASSERT_EQ(a->Load(file.c_str()), CVSTPlugin::kLoaded);
  ASSERT_EQ(b.Load(file.c_str()), CVSTPlugin::kLoaded);
  EXPECT_EQ(a->m_hModule, b.m_hModule);  // one shared object
  ASSERT_NE(a->m_pEffect, b.m_pEffect);  // two effects
  // A plays A4 from the first block, B plays E5 from block 20 on; their
  // blocks take turns, as a host runs its plug-ins.
  constexpr int kBlock = 256, kBlocks = 100, kLater = 20;
  SendNote(*a, 0x90, 69, 100, 0);
  std::vector<std::int16_t> playedA, playedB;
  for (int block = 0; block < kBlocks; ++block) {
    if (block == kLater) SendNote(b, 0x90, 76, 100, 0);
    const auto pieceA = Render(*a, kBlock, kBlock);
    const auto pieceB = Render(b, kBlock, kBlock);
    playedA.insert(playedA.end(), pieceA.begin(), pieceA.end());
    playedB.insert(playedB.end(), pieceB.begin(), pieceB.end());
  }
  const std::size_t later = kLater * kBlock;
  EXPECT_TRUE(std::all_of(playedB.begin(), playedB.begin() + 2 * later, [](std::int16_t v) { return v == 0; }))
      << "B sounds before its note";
  const kn::test::Tone toneA = kn::test::MeasureTone(playedA, kBlock, later - kBlock);
  const kn::test::Tone toneB = kn::test::MeasureTone(playedB, later + kBlock, kBlocks * kBlock - later - kBlock);
  EXPECT_NEAR(toneA.hz, 440.0, 8.0);
  EXPECT_NEAR(toneB.hz, 659.3, 8.0);
  EXPECT_GT(toneB.peak, 1000);
  // A played alone is the same, sample for sample: B took nothing from it.
  {
    CVSTPlugin alone(&owner, 44100.0, 4096);
    ASSERT_EQ(alone.Load(file.c_str()), CVSTPlugin::kLoaded);
    SendNote(alone, 0x90, 69, 100, 0);
    EXPECT_TRUE(Render(alone, kBlocks * kBlock, kBlock) == playedA) << "two instances play other samples than one";
  }
  // A closed, B plays on as it did.
  a.reset();
  const std::vector<std::int16_t> on = Render(b, 20 * kBlock, kBlock);
  EXPECT_NEAR(kn::test::MeasureTone(on, 0, 20 * kBlock).hz, 659.3, 12.0);
  EXPECT_GT(kn::test::MeasureTone(on, 0, 20 * kBlock).peak, 1000);
}

TEST_F(ExportTest, ExportedEffectProcessesTheHostsInput) {
  InstallPluginTemplate();
  // Mono in, doubled (x + x), mono out.
  auto* effect = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 40, 10);
  m_synth.m_pRootModule->m_pContents->AddChild(effect);
  kn::DesignParts parts(m_synth, *effect, 100);
  CInst* in = parts.Add(75, 2, 2);
  parts.Feed(76, 20, 2, {parts.Feed(15, 10, 2, {in, in})});
  ASSERT_EQ(kn::RunVstExport(*effect, PluginChoices("Doubler")), kn::ExportResult::kWritten);
  QuietOwner owner;
  CVSTPlugin plugin(&owner, 44100.0, 4096);
  ASSERT_EQ(plugin.Load((m_out / "Doubler.so").c_str()), CVSTPlugin::kLoaded);
  ASSERT_EQ(plugin.m_nNumInputs, 1);
  ASSERT_EQ(plugin.m_nNumOutputs, 1);
  EXPECT_FALSE(plugin.m_bIsSynth);
  // Blocks longer than a piece, and each sample at its own frame.
  std::vector<float> input(5000), output(5000, 7.0f);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 1000) / 1000.0f - 0.5f;
  for (int round = 0; round < 3; ++round) {
    float* inputs[1] = {input.data()};
    float* outputs[1] = {output.data()};
    plugin.m_pEffect->processReplacing(plugin.m_pEffect, inputs, outputs, static_cast<std::int32_t>(input.size()));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < input.size(); ++i) wrong += output[i] != 2.0f * input[i];
    EXPECT_EQ(wrong, 0u) << "round " << round;
  }
  // The accumulating form adds to what the buffer holds.
  std::vector<float> sum(64, 1.0f);
  float* inputs[1] = {input.data()};
  float* outputs[1] = {sum.data()};
  plugin.m_pEffect->process(plugin.m_pEffect, inputs, outputs, 64);
  EXPECT_EQ(sum[10], 1.0f + 2.0f * input[10]);
}

TEST_F(ExportTest, ExportedPluginFollowsTheHostsTransport) {
  ExportTransport();
  QuietOwner owner;
  CVSTPlugin plugin(&owner, 44100.0, 4096);
  ASSERT_EQ(plugin.Load((m_out / "Transport.so").c_str()), CVSTPlugin::kLoaded);
  ASSERT_EQ(plugin.m_nNumOutputs, 2);
  const auto play = [&plugin] {
    std::vector<float> tempo(64), playing(64);
    float* outputs[2] = {tempo.data(), playing.data()};
    plugin.m_pEffect->processReplacing(plugin.m_pEffect, nullptr, outputs, 64);
    return std::pair(tempo[63], playing[63]);
  };
  EXPECT_EQ(play(), std::pair(120.0f, 0.0f));
  plugin.m_timeInfo.tempo = 93.5;
  plugin.m_timeInfo.flags |= kVstTransportPlaying;
  EXPECT_EQ(play(), std::pair(93.5f, 1.0f));
  // A tempo the host does not mark valid is not taken.
  plugin.m_timeInfo.tempo = 60.0;
  plugin.m_timeInfo.flags &= ~(kVstTempoValid | kVstTransportPlaying);
  EXPECT_EQ(play(), std::pair(93.5f, 0.0f));
}

// Two instances, each with its host's transport: a field one host does not
// mark valid keeps the instance's own value, not the other's.
TEST_F(ExportTest, EachInstanceFollowsItsOwnHostsTransport) {
  ExportTransport();
  QuietOwner owner;
  CVSTPlugin a(&owner, 44100.0, 4096), b(&owner, 44100.0, 4096);
  ASSERT_EQ(a.Load((m_out / "Transport.so").c_str()), CVSTPlugin::kLoaded);
  ASSERT_EQ(b.Load((m_out / "Transport.so").c_str()), CVSTPlugin::kLoaded);
  const auto tempo = [](CVSTPlugin& plugin) {
    std::vector<float> tempo(64), playing(64);
    float* outputs[2] = {tempo.data(), playing.data()};
    plugin.m_pEffect->processReplacing(plugin.m_pEffect, nullptr, outputs, 64);
    return tempo[63];
  };
  a.m_timeInfo.tempo = 93.5;
  b.m_timeInfo.tempo = 140.0;
  EXPECT_EQ(tempo(a), 93.5f);
  EXPECT_EQ(tempo(b), 140.0f);
  a.m_timeInfo.flags &= ~kVstTempoValid;
  EXPECT_EQ(tempo(a), 93.5f);
  EXPECT_EQ(tempo(b), 140.0f);
  EXPECT_EQ(tempo(a), 93.5f) << "an instance shows another host's tempo";
}

TEST_F(ExportTest, PluginOverwriteIsAskedAndACancelledProgressWritesNothing) {
  InstallPluginTemplate();
  const std::string file = m_out / "My Plug.so";
  std::ofstream(file) << "old";
  GetSettings()->m_bWarnOverwrites = true;
  {
    DialogAnswer answer("Overwrite File", "Cancel", false);
    EXPECT_EQ(kn::RunVstExport(*m_root, PluginChoices("My Plug")), kn::ExportResult::kCancelled);
  }
  EXPECT_EQ(fs::file_size(file), 3u);
  GetSettings()->m_bWarnOverwrites = false;
  // Cancelled while the module is written: the old file stays as it was.
  bool pressed = false;
  kn::PostToUiLoop([&] {
    if (CProgressDlg* dlg = kn::ActiveExportProgress()) {
      dlg->OnCancel();
      pressed = true;
    }
  });
  EXPECT_EQ(kn::RunVstExport(*m_root, PluginChoices("My Plug")), kn::ExportResult::kCancelled);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(fs::file_size(file), 3u);
  EXPECT_EQ(m_synth.m_pProgress, nullptr);
  // Overwritten without a question now.
  EXPECT_EQ(kn::RunVstExport(*m_root, PluginChoices("My Plug")), kn::ExportResult::kWritten);
  EXPECT_GT(fs::file_size(file), 3u);
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"My Plug.so"});
}

}  // namespace
