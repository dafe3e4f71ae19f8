// Voice events in loops: a Layer, a Select and a Multiplexer fed by their
// own Voices output after a MIDI to Voices, directly, through a module (the
// component one or three modules deep) and through a wireless pair. Notes
// played into them (on this thread and on another one, as a MIDI input or a
// Note Event sends them) and the section rendered after them: each event
// reaches what lies below once, the voices sound, and the design says so
// once, naming where the loop was ended by its type.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/thread_sanitizer.h"
#include "platform/msgbox.h"
#include "prims/data/data_classes.h"
#include "stream/stream_classes.h"
#include "stream/voices_to_poly.h"
#include "tests/support/loop_shapes.h"

namespace {

constexpr short kPolyToMono = 8, kLayer = 488, kSelect = 137, kMultiplexer = 149;
constexpr short kMidiToVoices = 365, kVoicesToPoly = 366;
constexpr int kPitchOutput = 1;

// Where the loop is closed.
enum class Through { kLink, kModule, kThreeModules, kWireless };

struct Case {
  short type;
  int in;  // the Voices input the loop feeds
  Through through;
};

std::string Describe(const Case& c) {
  const char* how[] = {"link", "module", "three modules", "wireless"};
  return std::to_string(c.type) + " through a " + how[static_cast<int>(c.through)];
}

class VoiceLoops : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterStreamClasses();
    kn::RegisterDataFlowClasses();
    kn::RegisterModuleClasses();
  }

  // MIDI to Voices -> the component -> Voices to Poly -> Poly to Mono ->
  // channel 0, the component's Voices output fed back into its input as the
  // case says. Answers the allocator and the voice source.
  std::pair<CInst*, CInstVoicesToPoly*> Build(kn::OfflineRunner& runner, const Case& c) {
    CSynth* synth = &runner.Synth();
    CInstCustom* root = runner.Root();
    CInst* allocator = kn::test::MakeLabelled(synth, root, kMidiToVoices);
    auto* voices = static_cast<CInstVoicesToPoly*>(kn::test::MakeLabelled(synth, root, kVoicesToPoly));
    CInst* mono = kn::test::MakeLabelled(synth, root, kPolyToMono);
    CInst* last = nullptr;  // where the voice events leave the loop
    if (c.through == Through::kLink) {
      last = kn::test::MakeLabelled(synth, root, c.type, "looped");
      kn::test::ConnectAsEditor(root, allocator, 0, last, c.in);
      kn::test::ConnectAsEditor(root, last, 0, last, c.in);
    } else {
      const int levels = c.through == Through::kThreeModules ? 3 : 1;
      const kn::test::ModuleAround around =
          kn::test::MakeModuleAround(synth, root, kKindVoices, c.type, c.in, 0, "looped", levels);
      last = around.module;
      kn::test::ConnectAsEditor(root, allocator, 0, around.module, 0);
      if (c.through != Through::kWireless) {
        kn::test::ConnectAsEditor(root, around.module, 0, around.module, 0);
      } else {
        kn::test::CloseThroughWireless(synth, root, around, kKindVoices, c.in, "v");
      }
    }
    kn::test::ConnectAsEditor(root, last, 0, voices, 0);
    kn::test::ConnectAsEditor(root, voices, kPitchOutput, mono, 0);
    EXPECT_NE(runner.LinkToChannel(mono, 0, 0), nullptr);
    return {allocator, voices};
  }

  static void Note(CInst* allocator, short status, short note) {
    MidiMessage msg(status, 1, note, 100, nullptr, 0, MidiMessage::kEngineTag);
    allocator->L2R_MidiEvent(allocator->NewEventId(), &msg, 0);
  }
};

// The lanes of the voice source's blocks that play a voice.
int LanesInUse(const CInstVoicesToPoly* voices) {
  int used = 0;
  for (int b = 0; b < voices->BlockCount(); ++b) {
    const CSoundProcess* block = voices->Block(b);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) used += block->IsLaneFree(lane) ? 0 : 1;
  }
  return used;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Through through : {Through::kLink, Through::kModule, Through::kThreeModules, Through::kWireless}) {
    cases.push_back({kLayer, 0, through});
    // A Select and a Multiplexer send a trigger round their loop when it is
    // linked, which the links' repeat guard lets lap 1,102 times: through
    // three modules that nests deeper than the thread checker's stack span
    // lets a crossing go, so that build loops them through one module.
    if (kn::kThreadSanitizerBuild && through == Through::kThreeModules) continue;
    cases.push_back({kSelect, 1, through});
    cases.push_back({kMultiplexer, 1, through});
  }
  return cases;
}

TEST_F(VoiceLoops, AVoiceComponentFedByItselfPlaysEachNoteOnce) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(Describe(c));
    kn::ScriptedMessageBoxes boxes;
    {
      kn::OfflineRunner runner(1);
      const std::pair<CInst*, CInstVoicesToPoly*> built = Build(runner, c);
      CInst* allocator = built.first;
      CInstVoicesToPoly* voices = built.second;
      ASSERT_NE(allocator, nullptr);
      ASSERT_NE(voices, nullptr);
      ASSERT_TRUE(runner.Compile());

      Note(allocator, MidiMessage::kNoteOn, 60);
      // A second note from another thread, as a MIDI input or a Note Event
      // sends it.
      std::thread other([&] { Note(allocator, MidiMessage::kNoteOn, 64); });
      other.join();
      runner.Run(64, 16);
      EXPECT_EQ(LanesInUse(voices), 2) << "each note is one voice";
      EXPECT_NE(runner.Channel(0).back(), 0.0f) << "the voices sound";

      Note(allocator, MidiMessage::kNoteOff, 60);
      Note(allocator, MidiMessage::kNoteOff, 64);
      runner.Run(64, 16);
      ASSERT_TRUE(runner.Relink());
      runner.Run(16, 16);
    }
    std::string said;
    for (const kn::MessageBoxRequest& box : boxes.Asked()) said += std::string(box.text.GetString()) + "\n";
    EXPECT_EQ(boxes.Asked().size(), 1u) << said;
    EXPECT_NE(said.find("A voice event came back to "), std::string::npos) << said;
    EXPECT_EQ(said.find("a component"), std::string::npos) << said;
  }
}

}  // namespace
