// The connector-kind pass in loops: an Add linked into a component that
// asks what feeds it for a kind (the wave readers and writers, Delay, Mono
// to Float, the graphs, the host's Mono Out), then the Add linked into its own input, in either
// order, and the same through a module and through a wireless pair. Each
// link returns, the Add takes the kind asked for, and the loop compiles and
// plays (it reads the previous frame).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/synth.h"
#include "devices/audio_device_classes.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "stream/stream_classes.h"
#include "tests/support/loop_shapes.h"
#include "tests/support/time_limits.h"

namespace {

constexpr short kAdd = 15;

// A component whose kind pass asks input `in` for `kind` with an id of its
// own.
struct Asker {
  short type;
  int in;
  int kind;
};

const Asker kAskers[] = {
    {349, 1, kKindPoly},  // Wave Read (mono)
    {342, 1, kKindPoly},  // Wave Read (stereo)
    {345, 1, kKindMono},  // Wave Write (stereo)
    {355, 1, kKindMono},  // Wave Write (mono)
    {77, 0, kKindMono},   // Delay
    {227, 0, kKindMono},  // Mono To Float
    {233, 0, kKindMono},  // Graph
    {177, 0, kKindPoly},  // Poly To Graph
    {159, 0, kKindMono},  // Mono To Graph
    {332, 0, kKindMono},  // the host's Mono Out
};

class KindPassLoops : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterStreamClasses();
    kn::RegisterModuleClasses();
    kn::RegisterAudioDeviceClasses();
  }

  // A link made as the editor makes one, within a limit that only a pass
  // without end exceeds.
  static CLink* Connect(CInstCustom* module, CInst* from, int out, CInst* to, int in) {
    const auto start = std::chrono::steady_clock::now();
    CLink* link = kn::test::ConnectAsEditor(module, from, out, to, in);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(std::chrono::seconds(5)));
    return link;
  }
  static CInst* Make(kn::OfflineRunner& runner, short type) {
    return kn::test::MakeLabelled(&runner.Synth(), runner.Root(), type);
  }
  // Plays output `out` of `from` on channel 0 (through a Poly to Mono when
  // it is poly), compiles and runs a few blocks.
  static void Play(kn::OfflineRunner& runner, CInst* from, int out) {
    if (from->OutputAt(out)->GetType() == kKindPoly) {
      CInst* mono = Make(runner, 8);
      Connect(runner.Root(), from, out, mono, 0);
      from = mono;
      out = 0;
    }
    ASSERT_NE(runner.LinkToChannel(from, out, 0), nullptr);
    EXPECT_TRUE(runner.Compile());
    runner.Relink();
    runner.Run(32, 16);
  }
};

// The recipe: the Add into the asker first, then into itself; and the other
// way round.
TEST_F(KindPassLoops, AnAddFedByItselfAndFeedingAnAskerTakesTheKindAndPlays) {
  for (const Asker& a : kAskers) {
    for (bool selfFirst : {false, true}) {
      SCOPED_TRACE(std::to_string(a.type) + (selfFirst ? " self first" : " asker first"));
      kn::ScriptedMessageBoxes boxes;
      kn::OfflineRunner runner(1);
      CInstCustom* root = runner.Root();
      CInst* add = Make(runner, kAdd);
      CInst* asker = Make(runner, a.type);
      if (selfFirst) Connect(root, add, 0, add, 0);
      Connect(root, add, 0, asker, a.in);
      if (!selfFirst) Connect(root, add, 0, add, 0);
      EXPECT_EQ(add->OutputAt(0)->GetType(), a.kind);
      EXPECT_EQ(add->InputAt(0)->GetType(), a.kind);
      // Loading runs every component's own kind pass again.
      asker->InitAfterLoad();
      add->InitAfterLoad();
      Play(runner, add, 0);
      EXPECT_TRUE(boxes.Asked().empty()) << "a stream loop is a design, not a fault";
    }
  }
}

// Two Adds fed by one source, into two inputs of one writer: one kind pass
// from the source reaches both inputs, and each asks its own.
TEST_F(KindPassLoops, OnePassReachingTwoInputsOfAWriterAsksBoth) {
  kn::OfflineRunner runner(1);
  CInstCustom* root = runner.Root();
  CInst* source = Make(runner, kAdd);
  CInst* index = Make(runner, kAdd);
  CInst* value = Make(runner, kAdd);
  CInst* writer = Make(runner, 355);
  Connect(root, index, 0, writer, 1);
  Connect(root, value, 0, writer, 2);
  Connect(root, source, 0, index, 0);
  Connect(root, source, 0, value, 0);
  // A fresh pass from the source, as a new link on its output starts one.
  source->OutputAt(0)->L2R_ResolveStreamType(source->NewEventId(), 0);
  EXPECT_EQ(index->OutputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(value->OutputAt(0)->GetType(), kKindMono);
}

// The loop closed around a module holding the Add, by a link from the
// module's output to its input or through a wireless pair: the links and
// the loads return, and the section compiles and plays.
TEST_F(KindPassLoops, ALoopThroughAModuleOrAWirelessPairReturnsAndPlays) {
  for (bool wireless : {false, true}) {
    SCOPED_TRACE(wireless ? "wireless" : "module");
    kn::ScriptedMessageBoxes boxes;
    kn::OfflineRunner runner(1);
    CInstCustom* root = runner.Root();
    const kn::test::ModuleAround around =
        kn::test::MakeModuleAround(&runner.Synth(), root, kKindPoly, kAdd, 0, 0, "looped");
    ASSERT_NE(around.inner, nullptr);
    CInst* reader = Make(runner, 349);
    Connect(root, around.module, 0, reader, 1);
    if (wireless) {
      kn::test::CloseThroughWireless(&runner.Synth(), root, around, kKindPoly, 1, "s");
    } else {
      Connect(root, around.module, 0, around.module, 0);
    }
    // The kind passes return; the kinds inside stay as the module's own
    // passes leave them (they stop where they meet the module again).
    reader->InitAfterLoad();
    around.inner->InitAfterLoad();
    Play(runner, reader, 0);
    EXPECT_TRUE(boxes.Asked().empty());
  }
}

}  // namespace
