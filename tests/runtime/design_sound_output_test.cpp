// A design that brings its own "DS Out" (its first device chosen; the
// runtime then wires nothing of its own) opens its sound output once: the
// ports the real program shows the sound server as it starts are the ports
// it keeps, so a connection a user makes to them in a patchbay holds. On a
// JACK server of the test's own, whose only PortAudio output is "system".
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/self_extractor.h"
#include "devices/option_selector.h"
#include "program/design_parts.h"
#include "runtime/exe_doc.h"
#include "tests/devices/jack_server.h"
#include "tests/runtime/jack_port_watch.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace {

using namespace std::chrono_literals;

constexpr short kSaw = 27;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A saw into the design's own "DS Out", saved with its first device chosen.
std::vector<BYTE> WriteOwnOutputDesign() {
  return kn::test::WriteDesign({}, [](CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
    root.m_sLabel = "Own output";
    kn::DesignParts parts(synth, root, 200);
    CInst* saw = parts.Add(kSaw, 10, 2);
    auto* out = dynamic_cast<CInstOptionSelector*>(parts.Add(kn::kTypeDsOut, 30, 2));
    ASSERT_NE(out, nullptr);
    out->MarkSelected(0);
    parts.Link(saw, 0, out, 0);
    parts.Link(saw, 0, out, 1);
    header.panelWidth = 200;
    header.panelHeight = 100;
  });
}

class DesignSoundOutput : public kn::test::RuntimeProgramTest {};

TEST_F(DesignSoundOutput, TheDesignsOwnOutputOpensOnceWithTheSamePorts) {
  // Written before the server starts: nothing of this process meets it.
  std::vector<BYTE> bytes = WriteOwnOutputDesign();
  kn::test::TempFolder folder;
  const std::string program = folder / "own_output";
  CMemFile entry(bytes.data(), static_cast<UINT>(bytes.size()));
  CSelfExtractor extractor;
  ASSERT_TRUE(extractor.AddEntry(&entry, "design.kqe"));
  ASSERT_EQ(extractor.Create(KN_RUNTIME_PROGRAM, program.c_str()), 1002);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // No ALSA device: PortAudio's only output is the server's.
  const std::string config = folder / "no_card.conf";
  std::ofstream(config) << "pcm.!default { type hw card 99 }\n";

  kn::test::JackServer server;
  ASSERT_TRUE(server.Ready());
  kn::test::PortWatch watch;  // sees every port from the program's start on
  ASSERT_TRUE(watch.Ok());
  const std::string errors = folder / "stderr";
  const pid_t pid = kn::test::StartProgram(
      program,
      kn::test::EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "ALSA_CONFIG_PATH=" + config, "JACK_NO_START_SERVER=1",
                                 std::string("JACK_DEFAULT_SERVER=") + server.Name()}),
      errors);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(kn::test::WaitScaled(
      [&] { return ReadText(errors).find("Sound output: \"system\"\n") != std::string::npos; }, 20s))
      << ReadText(errors);
  ASSERT_TRUE(kn::test::WaitScaled([&] { return watch.PortOwners().size() == 1; }, 20s)) << ReadText(errors);
  const std::string client = *watch.PortOwners().begin();
  ASSERT_TRUE(watch.SettlesOn({client}));
  // The second opening came about a second after the first.
  std::this_thread::sleep_for(kn::test::ScaledLimit(2s));

  // Two ports came, and none went or came after them.
  const std::vector<std::string> events = watch.Events();
  EXPECT_EQ(events.size(), 2u);
  for (const std::string& event : events) EXPECT_EQ(event.rfind("+" + client + ":", 0), 0u) << event;
  kill(pid, SIGTERM);
  EXPECT_EQ(kn::test::WaitForExit(pid, std::chrono::duration_cast<std::chrono::seconds>(kn::test::ScaledLimit(10s))), 0)
      << ReadText(errors);
  watch.Close();
}

}  // namespace
