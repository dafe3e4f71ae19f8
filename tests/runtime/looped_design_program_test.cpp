// The real program with a looped design appended: whatever loop the
// design's wiring makes (event rings, components and modules fed by
// themselves, stream sections through themselves), the program starts,
// plays its design or refuses it with one message, and ends on SIGTERM
// within a few seconds with the status of a normal close.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/self_extractor.h"
#include "program/design_parts.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace {

// Catalogue types of the designs.
constexpr short kModule = 1;
constexpr short kPolyToMono = 8;
constexpr short kFloatBox = 11;
constexpr short kSaw = 27;
constexpr short kLog = 52;
constexpr short kSub = 63;
constexpr short kMonoIn = 75, kMonoOut = 76;
constexpr short kAfterLoad = 258;
constexpr short kClock = 284;
constexpr short kDownSample = 368;

// Every design plays a tone besides its loop, so that the program says
// where it plays once the design runs.
void Tone(kn::DesignParts& parts) { parts.Feed(kMonoOut, 20, 2, {parts.Add(kSaw, 10, 2)}); }

void AfterLoadIntoRingOf100FloatBoxes(CSynth&, kn::DesignParts& parts) {
  std::vector<CInst*> ring;
  for (int i = 0; i < 100; ++i) ring.push_back(parts.Add(kFloatBox, 2 + 14 * (i % 10), 10 + 4 * (i / 10)));
  for (int i = 0; i < 100; ++i) parts.Link(ring[i], 0, ring[(i + 1) % 100], 0);
  parts.Link(parts.Add(kAfterLoad, 2, 60), 0, ring[0], 0);
}

// Its "Clear" is triggered once the design is loaded: the Log sends on
// with a new id, into itself.
void LogFedByItself(CSynth&, kn::DesignParts& parts) {
  CInst* log = parts.Add(kLog, 2, 10);
  parts.Link(log, 0, log, 0);
  parts.Link(parts.Add(kAfterLoad, 2, 20), 0, log, 1);
}

// The box takes the Sub's value once the design is loaded (its float input
// triggered), as it shows it.
void FloatBoxShowingSubFedByItself(CSynth&, kn::DesignParts& parts) {
  CInst* sub = parts.Add(kSub, 2, 10);
  parts.Link(sub, 0, sub, 0);
  CInst* box = parts.Add(kFloatBox, 10, 10);
  parts.Link(sub, 0, box, 0);
  parts.Link(parts.Add(kAfterLoad, 2, 20), 0, box, 0);
}

// A module whose mono input is wired to its output; the output feeds the
// input and the design's output.
void MonoModuleFedBackToOutput(CSynth& synth, kn::DesignParts& parts) {
  auto* module = dynamic_cast<CInstCustom*>(parts.Add(kModule, 2, 10));
  if (module == nullptr) return;
  kn::DesignParts inside(synth, *module, 100);
  inside.Feed(kMonoOut, 12, 2, {inside.Add(kMonoIn, 2, 2)});
  parts.Link(module, 0, module, 0);
  parts.Feed(kMonoOut, 20, 10, {module});
}

void DownSampleFedByItself(CSynth&, kn::DesignParts& parts) {
  CInst* down = parts.Add(kDownSample, 2, 10);
  parts.Link(down, 0, down, 0);
  parts.Feed(kMonoOut, 12, 10, {down});
}

void ClockPolyFedByItself(CSynth&, kn::DesignParts& parts) {
  CInst* clock = parts.Add(kClock, 2, 10);
  parts.Link(clock, 0, clock, 0);
  parts.Feed(kMonoOut, 22, 10, {parts.Feed(kPolyToMono, 12, 10, {clock})});
}

struct LoopedDesign {
  const char* name;  // the test's name
  void (*build)(CSynth&, kn::DesignParts&);
};

// The name in test listings, in place of the bytes.
void PrintTo(const LoopedDesign& design, std::ostream* os) { *os << design.name; }

const LoopedDesign kDesigns[] = {
    {"AfterLoadIntoRingOf100FloatBoxes", &AfterLoadIntoRingOf100FloatBoxes},
    {"LogFedByItself", &LogFedByItself},
    {"FloatBoxShowingSubFedByItself", &FloatBoxShowingSubFedByItself},
    {"MonoModuleFedBackToOutput", &MonoModuleFedBackToOutput},
    {"DownSampleFedByItself", &DownSampleFedByItself},
    {"ClockPolyOutputIntoItsPolyInput", &ClockPolyFedByItself},
};

class LoopedDesignProgram : public kn::test::RuntimeProgramTest,
                            public ::testing::WithParamInterface<LoopedDesign> {
 protected:
  // A copy of the runtime with the design appended, in the test's folder.
  std::string Append(const LoopedDesign& design) {
    std::vector<BYTE> bytes =
        kn::test::WriteDesign({}, [&](CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
          root.m_sLabel = "Looped";
          kn::DesignParts parts(synth, root, 200);
          Tone(parts);
          design.build(synth, parts);
          header.panelWidth = 200;
          header.panelHeight = 100;
        });
    const std::string program = m_folder / "looped";
    std::filesystem::remove(program);
    CMemFile entry(bytes.data(), static_cast<UINT>(bytes.size()));
    CSelfExtractor extractor;
    EXPECT_TRUE(extractor.AddEntry(&entry, "design.kqe"));
    EXPECT_EQ(extractor.Create(KN_RUNTIME_PROGRAM, program.c_str()), 1002);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }

  kn::test::TempFolder m_folder;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_P(LoopedDesignProgram, StartsPlaysAndEndsOnSigterm) {
  const std::string program = Append(GetParam());
  const std::string errors = m_folder / "stderr";
  const pid_t pid = kn::test::StartProgram(
      program, kn::test::EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "JACK_NO_START_SERVER=1"}), errors);
  ASSERT_GT(pid, 0);
  // Running: it says where it plays (or why it refused the design) while
  // it goes on; a crash ends the wait at once.
  bool ended = false;
  int status = -1;
  const bool running = kn::test::WaitScaled(
      [&] {
        const std::string text = ReadText(errors);
        if (text.find("Sound output:") != std::string::npos || text.find("[message]") != std::string::npos) {
          return true;
        }
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
          ended = true;
          status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return ended;
      },
      std::chrono::seconds(20));
  // A second of play: the loop's first events have passed.
  if (running && !ended) std::this_thread::sleep_for(std::chrono::seconds(1));
  if (!ended) {
    kill(pid, SIGTERM);
    status = kn::test::WaitForExit(
        pid, std::chrono::duration_cast<std::chrono::seconds>(kn::test::ScaledLimit(std::chrono::seconds(10))));
  }
  const std::string text = ReadText(errors);
  EXPECT_FALSE(ended) << "ended before it was asked, status " << status << "\n" << text;
  EXPECT_TRUE(running) << "neither played nor refused the design\n" << text;
  EXPECT_EQ(status, 0) << "-1: SIGTERM did not end it\n" << text;
  EXPECT_LE(Count(text, "[message]"), 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LoopedDesignProgram, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<LoopedDesign>& info) { return info.param.name; });

}  // namespace
