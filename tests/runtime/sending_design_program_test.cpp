// The program closes within a second while a Note Event's thread sends into
// its design: into a Wireless Out, into a module, into a panel display. A
// Timer sets the Note Event off every millisecond and a Midi Mono's count of
// held notes feeds its Send, so its thread sends without pause. Closed by
// its close box (the frame's close, in this process) and, as the real
// program, by SIGTERM and by Ctrl+C (SIGINT).
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

#include "app/self_extractor.h"
#include "platform/thread_sanitizer.h"
#include "program/design_parts.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace {

using namespace std::chrono_literals;

// Catalogue types of the designs.
constexpr short kModule = 1;
constexpr short kIntBox = 29;
constexpr short kSaw = 27;
constexpr short kModuleMidiIn = 73;
constexpr short kMonoOut = 76;
constexpr short kMidiMono = 239;
constexpr short kAfterLoad = 258;
constexpr short kNoteEvent = 263;
constexpr short kTimer = 327;
constexpr short kWirelessOut = 401;
constexpr short kWirelessIn = 402;

// A Note Event that sends without pause, its output linked to what `into`
// makes of it.
void SendingNoteEvent(kn::DesignParts& parts, CInst* (*into)(CSynth&, kn::DesignParts&, CInst*), CSynth& synth) {
  CInst* event = parts.Add(kNoteEvent, 30, 2);
  parts.Link(parts.Number(60), 0, event, 1);   // the note
  parts.Link(parts.Number(100), 0, event, 2);  // its velocity; no duration
  CInst* timer = parts.Add(kTimer, 20, 2);
  parts.Link(parts.Number(1), 0, timer, 0);
  parts.Link(parts.Add(kAfterLoad, 10, 2), 0, timer, 1);
  parts.Link(timer, 0, event, 4);
  CInst* mono = parts.Feed(kMidiMono, 40, 2, {event});
  parts.Link(mono, 1, event, 4);
  into(synth, parts, event);
}

CInst* IntoWirelessOut(CSynth&, kn::DesignParts& parts, CInst* event) {
  CInst* out = parts.Feed(kWirelessOut, 40, 12, {event});
  CInst* in = parts.Add(kWirelessIn, 50, 12);
  out->m_sLabel = in->m_sLabel = "notes";
  return parts.Feed(kMidiMono, 60, 12, {in});
}

CInst* IntoModule(CSynth& synth, kn::DesignParts& parts, CInst* event) {
  auto* module = dynamic_cast<CInstCustom*>(parts.Add(kModule, 40, 22));
  if (module == nullptr) return nullptr;
  kn::DesignParts inside(synth, *module, 100);
  inside.Feed(kMidiMono, 12, 2, {inside.Add(kModuleMidiIn, 2, 2)});
  module->RefreshPanelAndConnectors();
  parts.Link(event, 0, module, 0);
  return module;
}

// The count of held notes shown in an Int box, which repaints at each
// value: the Note Event's thread asks for the repaints.
CInst* IntoPanelDisplay(CSynth&, kn::DesignParts& parts, CInst* event) {
  CInst* mono = parts.Feed(kMidiMono, 40, 32, {event});
  CInst* box = parts.Add(kIntBox, 50, 32);
  parts.Link(mono, 1, box, 0);
  return box;
}

struct SendingDesign {
  const char* name;
  CInst* (*into)(CSynth&, kn::DesignParts&, CInst*);
};

void PrintTo(const SendingDesign& design, std::ostream* os) { *os << design.name; }

const SendingDesign kDesigns[] = {
    {"IntoAWirelessOut", &IntoWirelessOut},
    {"IntoAModule", &IntoModule},
    {"IntoAPanelDisplay", &IntoPanelDisplay},
};

std::vector<BYTE> Write(const SendingDesign& design) {
  return kn::test::WriteDesign({}, [&](CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
    root.m_sLabel = "Sending";
    kn::DesignParts parts(synth, root, 200);
    // A tone besides, so that the program says where it plays.
    parts.Feed(kMonoOut, 20, 40, {parts.Add(kSaw, 10, 40)});
    SendingNoteEvent(parts, design.into, synth);
    header.panelWidth = 200;
    header.panelHeight = 100;
  });
}

// A second, for the program as it is built beside the test; the thread
// checker's build runs the whole close several times slower.
constexpr std::chrono::milliseconds kProgramClose = KN_TSAN_BUILD ? 4s : 1s;

class SendingDesignProgram : public kn::test::RuntimeProgramTest,
                             public ::testing::WithParamInterface<SendingDesign> {};

// The close box, in this process: the frame's close destroys the document
// and its engine while the Note Event's thread sends.
TEST_P(SendingDesignProgram, CloseBoxEndsWithinASecond) {
  Open(Write(GetParam()));
  const auto playing = std::chrono::steady_clock::now() + 100ms;
  while (std::chrono::steady_clock::now() < playing) QCoreApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  m_app.m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(kProgramClose));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real program, ended by SIGTERM and by Ctrl+C once it plays.
TEST_P(SendingDesignProgram, SignalsEndTheProgramWithinASecond) {
  kn::test::TempFolder folder;
  std::vector<BYTE> bytes = Write(GetParam());
  const std::string program = folder / "sending";
  CMemFile entry(bytes.data(), static_cast<UINT>(bytes.size()));
  CSelfExtractor extractor;
  ASSERT_TRUE(extractor.AddEntry(&entry, "design.kqe"));
  ASSERT_EQ(extractor.Create(KN_RUNTIME_PROGRAM, program.c_str()), 1002);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    const std::string errors = folder / "stderr";
    const pid_t pid = kn::test::StartProgram(
        program, kn::test::EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "JACK_NO_START_SERVER=1"}), errors);
    ASSERT_GT(pid, 0);
    const bool playing =
        kn::test::WaitScaled([&] { return ReadText(errors).find("Sound output:") != std::string::npos; }, 20s);
    EXPECT_TRUE(playing) << ReadText(errors);
    if (playing) std::this_thread::sleep_for(200ms);  // the notes flow
    const auto start = std::chrono::steady_clock::now();
    kill(pid, signal);
    const int status = kn::test::WaitForExit(pid, std::chrono::duration_cast<std::chrono::seconds>(
                                                      kn::test::ScaledLimit(std::chrono::seconds(10))));
    EXPECT_EQ(status, 0) << ReadText(errors);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(kProgramClose)) << ReadText(errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SendingDesignProgram, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<SendingDesign>& info) { return info.param.name; });

}  // namespace
