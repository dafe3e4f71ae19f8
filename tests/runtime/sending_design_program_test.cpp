// The program closes within a second while a Note Event's thread sends into
// its design: into a Wireless Out, into a module, into a panel display. A
// Timer sets the Note Event off every millisecond and a Midi Mono's count of
// held notes feeds its Send, so its thread sends without pause. Closed by
// its close box (the frame's close, in this process) and, as the real
// program, by SIGTERM and by Ctrl+C (SIGINT).
//
// The same sender in a design of its own whose notes also play a voice
// section and drive its front panel (a Redraw, a Text showing the note, an
// Int box showing the held notes): the panel shows the latest value, and
// the real program, started off-screen and on a virtual display, plays for
// five seconds without a crash and ends on SIGTERM, Ctrl+C and its close box
// with status 0 within a second (the close box pressed on the virtual
// display as a window manager sends it, and in the program's own process).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/self_extractor.h"
#include "platform/thread_sanitizer.h"
#include "prims/host/note_event.h"
#include "prims/panel/colour_values.h"
#include "program/design_parts.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/runtime/x_display.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace {

using namespace std::chrono_literals;

// Catalogue types of the designs.
constexpr short kModule = 1;
constexpr short kPolyToMono = 8;
constexpr short kMidiToPoly = 13;
constexpr short kPanel = 16;
constexpr short kMult = 20;
constexpr short kIntBox = 29;
constexpr short kSaw = 27;
constexpr short kModuleMidiIn = 73;
constexpr short kMonoOut = 76;
constexpr short kText = 96;
constexpr short kRedraw = 132;
constexpr short kMidiMono = 239;
constexpr short kAfterLoad = 258;
constexpr short kNoteEvent = 263;
constexpr short kIntAdd = 292;
constexpr short kCounter = 326;
constexpr short kTimer = 327;
constexpr short kWirelessOut = 401;
constexpr short kWirelessIn = 402;
constexpr short kColour = 403;
constexpr short kIntAnd = 507;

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

// A second for the program as it is built for playing. The test runs the
// program built beside it: the address checker's build closes slower (its
// exit scans the whole heap), the thread checker's several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressCheckerBuild = true;
#else
constexpr bool kAddressCheckerBuild = false;
#endif
constexpr std::chrono::milliseconds kProgramClose = KN_TSAN_BUILD ? 4s : kAddressCheckerBuild ? 2s : 1s;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The runtime with the design appended, as the program `name` in the folder.
std::string WriteProgram(const kn::test::TempFolder& folder, const std::string& name, std::vector<BYTE> bytes) {
  const std::string program = folder / name;
  CMemFile entry(bytes.data(), static_cast<UINT>(bytes.size()));
  CSelfExtractor extractor;
  if (!extractor.AddEntry(&entry, "design.kqe") || extractor.Create(KN_RUNTIME_PROGRAM, program.c_str()) != 1002) {
    return "";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

// How a run of the real program is ended: a signal, or the main window's
// close box on the program's display.
enum class Closer { kSigterm, kCtrlC, kCloseBox };

const char* CloserName(Closer closer) {
  switch (closer) {
    case Closer::kSigterm: return "SIGTERM";
    case Closer::kCtrlC: return "CtrlC";
    case Closer::kCloseBox: return "CloseBox";
  }
  return "";
}

// One run of the real program: started, played until it plays and then
// for `play` more, and ended by the closer.
struct ProgramRunResult {
  bool playing = false;      // it said where it plays
  bool outlivedPlay = true;  // it had not ended by itself when asked to
  // The close box only: a message box of the program was open when the
  // main window's close box was pressed, the press left the program
  // running (the box blocks the main window), and the box's own close box
  // answered it.
  bool boxWasOpen = false;
  bool blockedByTheBox = true;
  bool boxAnswered = true;
  int status = -1;
  std::chrono::steady_clock::duration close{};
  std::string errors;
};

// Whether the child still runs; an ended child is left to be waited for.
bool Running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The program's shown message box, if one is open (a window that belongs
// to another), and its main window.
std::optional<kn::test::XWindow> ShownWindow(kn::test::XClient& x, pid_t pid, bool box) {
  for (const kn::test::XWindow& window : x.ShownWindows(pid))
    if (window.transient == box) return window;
  return std::nullopt;
}

// As a user at a desktop: a message box that is open blocks the main
// window, so its close box does nothing; the box is answered by its own
// close box (its one button), and then the main window's close box ends
// the program. A box may open just after a press (the note queue fills
// while the design plays): the user answers it and presses once more.
// Answers the moment of the last press.
std::chrono::steady_clock::time_point PressCloseBox(kn::test::XClient& x, pid_t pid, ProgramRunResult& run) {
  const std::optional<kn::test::XWindow> main = ShownWindow(x, pid, false);
  auto start = std::chrono::steady_clock::now();
  for (int press = 0; press < 3 && Running(pid); ++press) {
    if (const std::optional<kn::test::XWindow> box = ShownWindow(x, pid, true)) {
      run.boxWasOpen = true;
      if (main) x.PressCloseBox(main->id);
      std::this_thread::sleep_for(kn::test::ScaledLimit(500ms));
      run.blockedByTheBox = run.blockedByTheBox && Running(pid) && ShownWindow(x, pid, true).has_value();
      x.PressCloseBox(box->id);
      run.boxAnswered =
          run.boxAnswered && kn::test::WaitScaled([&] { return !ShownWindow(x, pid, true).has_value(); }, 5s);
    }
    start = std::chrono::steady_clock::now();
    if (main) x.PressCloseBox(main->id);
    // Still running with no box to answer: the wait for its end tells.
    if (!kn::test::WaitScaled([&] { return !Running(pid) || ShownWindow(x, pid, true).has_value(); },
                              kProgramClose)) {
      break;
    }
  }
  return start;
}

ProgramRunResult RunAndClose(const std::string& program, const std::vector<std::string>& env,
                             const std::string& errors, std::chrono::milliseconds play, Closer closer,
                             const std::string& display = "") {
  ProgramRunResult run;
  const pid_t pid = kn::test::StartProgram(program, env, errors);
  if (pid <= 0) return run;
  run.playing = kn::test::WaitScaled([&] { return ReadText(errors).find("Sound output:") != std::string::npos; }, 20s);
  if (run.playing) std::this_thread::sleep_for(play);
  run.outlivedPlay = Running(pid);
  auto start = std::chrono::steady_clock::now();
  if (closer == Closer::kCloseBox) {
    kn::test::XClient x(display);
    start = PressCloseBox(x, pid, run);
  } else {
    kill(pid, closer == Closer::kSigterm ? SIGTERM : SIGINT);
  }
  run.status = kn::test::WaitForExit(
      pid, std::chrono::duration_cast<std::chrono::seconds>(kn::test::ScaledLimit(std::chrono::seconds(10))));
  run.close = std::chrono::steady_clock::now() - start;
  run.errors = ReadText(errors);
  return run;
}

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

// The real program, ended by SIGTERM and by Ctrl+C once it plays.
TEST_P(SendingDesignProgram, SignalsEndTheProgramWithinASecond) {
  kn::test::TempFolder folder;
  const std::string program = WriteProgram(folder, "sending", Write(GetParam()));
  ASSERT_FALSE(program.empty());
  for (const Closer closer : {Closer::kSigterm, Closer::kCtrlC}) {
    SCOPED_TRACE(CloserName(closer));
    const ProgramRunResult run = RunAndClose(
        program, kn::test::EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "JACK_NO_START_SERVER=1"}),
        folder / "stderr", 200ms, closer);
    EXPECT_TRUE(run.playing) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_LT(run.close, kn::test::ScaledLimit(kProgramClose)) << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SendingDesignProgram, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<SendingDesign>& info) { return info.param.name; });

// --- A Note Event that sends without pause into its front panel -------------------

// What the panel design shows of the notes besides its Redraw.
struct PanelDesign {
  const char* name;
  bool text;    // a Text drawn on the panel, showing the note
  bool intBox;  // an Int box showing the count of held notes
};

void PrintTo(const PanelDesign& design, std::ostream* os) { *os << design.name; }

// After Load starts a Timer (every millisecond); the Timer sets the Note
// Event off and counts in a Counter, whose count picks the note (48 + the
// count's low five bits), velocity 100, duration 0. The notes go through a
// Wireless Out to a voice section (MIDI to Poly, Saw times the gate, Poly To
// Mono, two Mono outputs) and into a Midi Mono, whose count of held notes
// feeds the Note Event's Send (so its thread sends without pause) and the
// Int box, and whose note triggers the panel's Redraw and is the Text's.
void BuildNotesIntoThePanel(CSynth& synth, CInstCustom& root, kn::DesignHeader& header, const PanelDesign& design) {
  root.m_sLabel = "Notes";
  kn::DesignParts parts(synth, root, 200);
  CInst* timer = parts.Add(kTimer, 2, 2);
  parts.Link(parts.Number(1), 0, timer, 0);
  parts.Link(parts.Add(kAfterLoad, 2, 10), 0, timer, 1);
  CInst* counter = parts.Add(kCounter, 12, 10);
  parts.Link(timer, 0, counter, 0);
  CInst* low = parts.Feed(kIntAnd, 22, 10, {counter, parts.Number(31)});
  CInst* note = parts.Feed(kIntAdd, 32, 10, {low, parts.Number(48)});
  CInst* event = parts.Add(kNoteEvent, 42, 2);
  parts.Link(note, 0, event, 1);
  parts.Link(parts.Number(100), 0, event, 2);
  parts.Link(timer, 0, event, 4);

  CInst* out = parts.Feed(kWirelessOut, 52, 2, {event});
  CInst* in = parts.Add(kWirelessIn, 2, 20);
  out->m_sLabel = in->m_sLabel = "notes";
  CInst* voices = parts.Feed(kMidiToPoly, 12, 20, {in});
  CInst* gated = parts.Feed(kMult, 32, 20, {parts.Feed(kSaw, 22, 20, {voices})});
  parts.Link(voices, 3, gated, 1);
  CInst* mono = parts.Feed(kPolyToMono, 42, 20, {gated});
  parts.Feed(kMonoOut, 52, 20, {mono});
  parts.Feed(kMonoOut, 52, 24, {mono});

  CInst* held = parts.Feed(kMidiMono, 52, 10, {event});
  parts.Link(held, 1, event, 4);
  if (design.intBox) parts.Link(held, 1, parts.Add(kIntBox, 62, 10), 0);
  CInst* panel = parts.Add(kPanel, 2, 40);
  CInst* redraw = parts.Feed(kRedraw, 12, 40, {panel});
  parts.Link(held, 0, redraw, 1);
  if (design.text) {
    CInst* colour = parts.Add(kColour, 22, 50);
    if (auto* c = dynamic_cast<CInstColour*>(colour)) c->m_nColour = 0xFFE0E040;
    CInst* area = parts.Area(22, 30, parts.Number(4), parts.Number(4), parts.Number(40), parts.Number(8));
    CInst* text = parts.Feed(kText, 22, 40, {redraw, area, colour});
    parts.Link(held, 0, text, 3);
  }
  if (auto* front = dynamic_cast<kn::PanelRoot*>(panel)) {
    front->SetAreaWidth(50 + 4);
    front->SetAreaHeight(30 + 2);
  }
  root.SetPanelClientArea(1.0f, 1.0f, 50, 30);
  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
}

std::vector<BYTE> Write(const PanelDesign& design) {
  return kn::test::WriteDesign({}, [&](CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
    BuildNotesIntoThePanel(synth, root, header, design);
  });
}

const PanelDesign kPanelDesigns[] = {
    {"TextAndIntBox", true, true},
    {"Text", true, false},
    {"IntBox", false, true},
    {"RedrawOnly", false, false},
};

class NotesIntoThePanel : public kn::test::RuntimeProgramTest,
                          public ::testing::WithParamInterface<PanelDesign> {
 protected:
  QImage Shown() const { return m_view->m_wndSchematic.GetQWidget()->grab().toImage(); }
  void PlayFor(std::chrono::milliseconds play) {
    const auto end = std::chrono::steady_clock::now() + play;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // The design's Note Event.
  CInstNoteEvent* NoteEvent() {
    CInstContainer* top = m_doc->m_synth.m_pRootModule;
    std::vector<CInstContainer*> modules{top};
    while (!modules.empty()) {
      CInstContainer* m = modules.back();
      modules.pop_back();
      for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
        CInst* child = m->m_pContents->GetChild(i);
        if (auto* event = dynamic_cast<CInstNoteEvent*>(child)) return event;
        if (child != nullptr && child->IsModule()) modules.push_back(static_cast<CInstContainer*>(child));
      }
    }
    return nullptr;
  }
};

// While the notes come the window keeps up: once its Note Event stops, the
// panel on the screen is the one a fresh paint makes within a few frames.
TEST_P(NotesIntoThePanel, ThePanelShowsTheLatestValue) {
  Open(Write(GetParam()));
  PlayFor(1s);
  CInstNoteEvent* event = NoteEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_GT(event->Places().Peak(), 0) << "no note was sent";
  event->Deactivate();
  PlayFor(300ms);
  const QImage shown = Shown();
  m_view->m_wndSchematic.Refresh();
  EXPECT_EQ(shown, Shown());
}

// The close box, in this process, while the notes come.
TEST_P(NotesIntoThePanel, CloseBoxEndsWithinASecond) {
  Open(Write(GetParam()));
  PlayFor(1s);
  const auto start = std::chrono::steady_clock::now();
  m_app.m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(kProgramClose));
}

INSTANTIATE_TEST_SUITE_P(Shows, NotesIntoThePanel, ::testing::ValuesIn(kPanelDesigns),
                         [](const ::testing::TestParamInfo<PanelDesign>& info) { return info.param.name; });

// The real program with the whole design (Text and Int box): started off
// the screen and on a virtual display, 20 starts in all over the cases
// below, each playing for five seconds without a crash before it is ended.
struct ProgramStarts {
  const char* name;
  bool onDisplay;  // a virtual X display, else the off-screen platform
  Closer closer;
  int starts;
};

void PrintTo(const ProgramStarts& starts, std::ostream* os) { *os << starts.name; }

const ProgramStarts kProgramStarts[] = {
    {"OffScreenSigterm", false, Closer::kSigterm, 5},
    {"OffScreenCtrlC", false, Closer::kCtrlC, 5},
    {"OnADisplaySigterm", true, Closer::kSigterm, 5},
    {"OnADisplayCtrlC", true, Closer::kCtrlC, 5},
    // The design's message that its note queue was full opens as a real
    // box on a display: pressed while it is open, the close box waits for
    // its answer.
    {"OnADisplayCloseBox", true, Closer::kCloseBox, 5},
};

// The design is written by the program's own writers, which this fixture
// registers.
class NotesIntoThePanelProgram : public kn::test::RuntimeProgramTest,
                                 public ::testing::WithParamInterface<ProgramStarts> {};

TEST_P(NotesIntoThePanelProgram, PlaysFiveSecondsAndEndsWithStatusZeroWithinASecond) {
  const ProgramStarts& param = GetParam();
  kn::test::TempFolder folder;
  const std::string program = WriteProgram(folder, "notes", Write(kPanelDesigns[0]));
  ASSERT_FALSE(program.empty());
  std::optional<kn::test::XServer> x;
  std::vector<std::string> env;
  if (param.onDisplay) {
    x.emplace();
    ASSERT_FALSE(x->Display().empty()) << "Xvfb did not start";
    env = kn::test::EnvironmentWith(
        {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY=" + x->Display(), "JACK_NO_START_SERVER=1"});
  } else {
    env = kn::test::EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "JACK_NO_START_SERVER=1"});
  }
  for (int start = 0; start < param.starts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    const ProgramRunResult run =
        RunAndClose(program, env, folder / "stderr", 5s, param.closer, x ? x->Display() : "");
    ASSERT_TRUE(run.playing) << run.errors;
    EXPECT_TRUE(run.outlivedPlay) << "ended by itself: " << run.errors;
    EXPECT_TRUE(run.blockedByTheBox) << "the main window closed under its open box: " << run.errors;
    EXPECT_TRUE(run.boxAnswered) << "the box's close box did not answer it: " << run.errors;
    if (param.closer == Closer::kCloseBox) RecordProperty("box_open_" + std::to_string(start + 1), run.boxWasOpen);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_LT(run.close, kn::test::ScaledLimit(kProgramClose)) << run.errors;
    RecordProperty("close_ms_" + std::to_string(start + 1),
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(run.close).count()));
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, NotesIntoThePanelProgram, ::testing::ValuesIn(kProgramStarts),
                         [](const ::testing::TestParamInfo<ProgramStarts>& info) { return info.param.name; });

}  // namespace
