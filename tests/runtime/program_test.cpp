// The real program, run off-screen with the demo design appended: its panel
// area has the design's panel size and shows the panel, SIGTERM ends it
// cleanly, it plays the demo's tone on the default sound output and says
// where it plays; it refuses a plain argument and a damaged design with a
// message, ends cleanly when closed while a message box is open, notes a
// missing sound card in one line, plays at once on a JACK server at 48 kHz,
// and survives the loss of its JACK server.
// A copy of the runtime with a skinned design appended shows its pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/self_extractor.h"
#include "devices/lost_output.h"
#include "program/demo_design.h"
#include "app/design_header.h"
#include "tests/devices/jack_server.h"
#include "tests/runtime/jack_port_watch.h"
#include "tests/runtime/jack_tone_capture.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/runtime/skinned_design.h"
#include "tests/runtime/x_display.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"
#include "runtime/desktop_access.h"

namespace {

// Polls the condition until it holds or the limit passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Waits at most the limit for the child; -1 when it did not end.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  int code = -1;
  const bool ended = WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      limit);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return code;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using kn::test::EnvironmentWith;

// A run of a program with the given arguments and environment, its
// standard error in a file of its own. SIGTERM is held back until the
// program's handler is in place.
class ProgramRun {
 public:
  ProgramRun(const std::string& program, std::vector<std::string> args, std::vector<std::string> env)
      : m_stderr(std::filesystem::temp_directory_path() /
                 ("kn_program_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++) + ".err")) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &held);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&m_pid, program.c_str(), &actions, &attr, argp.data(), envp.data()) != 0) m_pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramRun() {
    if (m_pid > 0 && !m_ended) WaitForExit(m_pid, std::chrono::milliseconds(0));
    std::filesystem::remove(m_stderr);
  }

  bool Started() const { return m_pid > 0; }
  std::string Stderr() const { return ReadFile(m_stderr); }
  bool StderrHas(const std::string& text) const { return Stderr().find(text) != std::string::npos; }
  // Waits until standard error holds the text; false at once when the
  // program ended without writing it.
  bool WaitForStderr(const std::string& text, std::chrono::seconds idle = std::chrono::seconds(60)) {
    return kn::test::WaitScaled([&] { return StderrHas(text) || Ended(); }, idle) && StderrHas(text);
  }
  void Terminate() const { kill(m_pid, SIGTERM); }
  void Signal(int signal) const { kill(m_pid, signal); }
  int Exit(std::chrono::milliseconds idle = std::chrono::seconds(60)) {
    m_ended = true;
    if (m_code) return *m_code;
    return WaitForExit(m_pid, kn::test::ScaledLimit(idle));
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  // Whether the program has ended (its exit code is kept for Exit).
  bool Ended() {
    int status = 0;
    if (!m_code && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return m_code.has_value();
  }

  std::filesystem::path m_stderr;
  pid_t m_pid = -1;
  bool m_ended = false;
  std::optional<int> m_code;
};

// A temporary file that goes with the test.
struct TempPath {
  explicit TempPath(const std::string& stem, const std::string& extension = "")
      : path(std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()) + extension)) {
    std::filesystem::remove(path);
  }
  ~TempPath() { std::filesystem::remove(path); }
  std::string str() const { return path.string(); }
  std::filesystem::path path;
};

// A sound configuration whose default output is on a card that no machine
// has: as on a machine without a sound card.
std::string WriteNoCardConfig(const TempPath& config) {
  std::ofstream(config.path) << "pcm.!default { type hw card 99 }\n";
  return "ALSA_CONFIG_PATH=" + config.str();
}

TEST(Program, DemoShowsItsPanelSaysWhereItPlaysAndEndsOnSigterm) {
  const TempPath grab("kn_grab", ".png");
  // As with no runtime folder in the environment: the program makes its own
  // (in the temporary folder), and the window layer has nothing to say.
  const kn::test::TempFolder temp;
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
                  EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "KN_WINDOW_GRAB=" + grab.str(), "XDG_RUNTIME_DIR",
                                   "TMPDIR=" + temp.path()}));
  ASSERT_TRUE(demo.Started());
  demo.Terminate();
  EXPECT_EQ(demo.Exit(), 0);
  // The test runs' sound configuration has one null output, "default".
  EXPECT_TRUE(demo.StderrHas("Sound output: \"default\"\n")) << demo.Stderr();
  EXPECT_FALSE(demo.StderrHas("XDG_RUNTIME_DIR")) << demo.Stderr();

  QImage image(QString::fromStdString(grab.str()));
  ASSERT_FALSE(image.isNull());
  // The demo's panel is 400 x 240; the frame adds its border allowance to the width.
  EXPECT_EQ(image.width(), 400 + 10);
  EXPECT_EQ(image.height(), 240);
  // The panel is drawn: the knob's face at its centre (12, 12) and the
  // button's light at (36, 12), grid units of 8 pixels.
  EXPECT_EQ(image.pixel(96, 96), 0xFF505860u);
  EXPECT_EQ(image.pixel(288, 96), 0xFF30E060u);
}

// A close asked for while the window's thread is kept busy by a load that
// never ends: the program still ends within a few seconds, with the status
// of a death by the signal and a line saying why; asked twice, at once.
TEST(Program, CloseEndsTheProgramWhileALoadKeepsTheWindowsThreadBusy) {
  struct Case {
    int signal;
    int requests;
    const char* said;
  };
  for (const Case& c : {Case{SIGTERM, 1, "is busy"}, Case{SIGINT, 1, "is busy"},
                        Case{SIGTERM, 2, "asked again to close"}}) {
    SCOPED_TRACE(std::to_string(c.signal) + " x" + std::to_string(c.requests));
    const kn::test::TempFolder temp;
    ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
                    EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "KN_TEST_STALL_LOAD=1", "TMPDIR=" + temp.path()}));
    ASSERT_TRUE(demo.Started());
    ASSERT_TRUE(demo.WaitForStderr("the load stalls")) << demo.Stderr();
    auto asked = std::chrono::steady_clock::now();
    for (int i = 0; i < c.requests; ++i) {
      // Apart, so that the second is not merged with a first still pending.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      asked = std::chrono::steady_clock::now();
      demo.Signal(c.signal);
    }
    // The busy thread has 3 s to take the request; the limit only catches a program that never ends.
    EXPECT_EQ(demo.Exit(std::chrono::seconds(15)), 128 + c.signal) << demo.Stderr();
    EXPECT_TRUE(demo.StderrHas(c.said)) << demo.Stderr();
    // The watchdog waits out the 3 s and no more (ending is quick in every
    // build); a second request ends the program at once.
    const auto took = std::chrono::steady_clock::now() - asked;
    if (c.requests == 1) {
      EXPECT_GE(took, std::chrono::milliseconds(2900));
      EXPECT_LT(took, kn::test::ScaledLimit(std::chrono::seconds(5)));
    } else {
      EXPECT_LT(took, kn::test::ScaledLimit(std::chrono::seconds(2)));
    }
  }
}

// 16-bit samples of the data chunk of a WAV file; its length field may still
// be zero while the writer is open, so the samples run to the file's end.
std::vector<std::int16_t> WavSamples(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  const std::size_t data = bytes.find("data");
  std::vector<std::int16_t> samples;
  if (data == std::string::npos) return samples;
  samples.resize((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

TEST(Program, DemoPlaysItsToneOnTheDefaultOutput) {
  // The default sound device writes what it plays to a WAV file.
  const TempPath wav("kn_demo", ".wav"), config("kn_demo", ".conf");
  std::ofstream(config.path) << "pcm.!default { type file slave.pcm { type null } file \"" << wav.str()
                             << "\" format \"wav\" }\n";
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
           EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "ALSA_CONFIG_PATH=" + config.str(), "JACK_NO_START_SERVER=1"}));
  ASSERT_TRUE(demo.Started());

  // Half a second of stereo 16-bit sound at 44,100 Hz.
  constexpr std::uintmax_t kWanted = 44 + 22050 * 4;
  WaitUntil(
      [&] {
        std::error_code error;
        return std::filesystem::file_size(wav.path, error) >= kWanted + 8192;
      },
      std::chrono::seconds(60));
  demo.Terminate();
  EXPECT_EQ(demo.Exit(), 0);
  const std::vector<std::int16_t> samples = WavSamples(wav.path);

  // Past the silence before the engine's first block and the filter's
  // settling: a steady sawtooth of 441 Hz on both channels, about a quarter
  // of full scale at its peaks (the filter's overshoot at the saw's edges on
  // a fifth of full scale).
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  first = (first / 2 + 2205) * 2;
  ASSERT_GT(samples.size(), first + 2 * 11025) << "too little sound was played";
  const std::size_t frames = 11025;  // a quarter of a second
  int crossings = 0, peak = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t left = samples[first + 2 * f], right = samples[first + 2 * f + 1];
    ASSERT_EQ(left, right) << f;
    peak = std::max(peak, std::abs(static_cast<int>(left)));
    if (f > 0 && samples[first + 2 * (f - 1)] < 0 && left >= 0) ++crossings;
  }
  RecordProperty("hz", std::to_string(crossings * 44100.0 / frames));
  RecordProperty("peak", peak);
  EXPECT_NEAR(crossings * 44100.0 / frames, 441.0, 8.0);
  EXPECT_GT(peak, 32767 / 5);
  EXPECT_LE(peak, 32767 / 3);
}

TEST(Program, DemoOnAnXDisplayEndsWithStatusZero) {
  // The sanitizer build's leak check at exit: the desktop's message bus
  // library, which the platform plug-in loads under X, keeps allocations of
  // its own; they do not fail the program.
  kn::test::XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  // As a user runs it: no platform chosen (the display answers), and
  // without the test runs' leak rules.
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
                  EnvironmentWith({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY=" + x.Display(), "LSAN_OPTIONS="}));
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(demo.WaitForStderr("Sound output:"))
      << demo.Stderr() << "X server running: " << x.Running() << ", answers: " << kn::XDisplayAnswers(x.Display()) << "\n" << x.Log();
  demo.Terminate();
  EXPECT_EQ(demo.Exit(), 0) << demo.Stderr();
  EXPECT_FALSE(demo.StderrHas("LeakSanitizer")) << demo.Stderr();
}

TEST(Program, WithoutADisplayItSaysWhatToDoInOneLineAndEndsWithStatusOne) {
  // No display set, and one that nobody serves.
  for (const std::string display : {"DISPLAY", "DISPLAY=:61000"}) {
    SCOPED_TRACE(display);
    ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
                    EnvironmentWith({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", display}));
    ASSERT_TRUE(demo.Started());
    EXPECT_EQ(demo.Exit(), 1);
    const std::vector<std::string> lines = Lines(demo.Stderr());
    ASSERT_EQ(lines.size(), 1u) << demo.Stderr();
    EXPECT_EQ(lines[0].rfind("kestrion-demo: no display to open a window on: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << lines[0];
  }
}

TEST(Program, PlainArgumentEndsWithAMessageAndStatusOne) {
  for (const std::string argument : {"x", "/tmp/kn-no-such-folder/design", "/tmp"}) {
    SCOPED_TRACE(argument);
    ProgramRun demo(KN_DEMO_PROGRAM, {argument}, EnvironmentWith({"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(demo.Started());
    EXPECT_EQ(demo.Exit(), 1);
    EXPECT_TRUE(demo.StderrHas("Cannot open \"" + argument + "\": this program plays only the design built into it."))
        << demo.Stderr();
  }
}

TEST(Program, WithoutASoundCardAlsaSaysSoInOneLineAndTheDesignRendersOffline) {
  const TempPath config("kn_no_card", ".conf");
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
           EnvironmentWith({"QT_QPA_PLATFORM=offscreen", WriteNoCardConfig(config), "JACK_NO_START_SERVER=1"}));
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(demo.WaitForStderr("Sound output:")) << demo.Stderr();
  demo.Terminate();
  EXPECT_EQ(demo.Exit(), 0);
  const std::vector<std::string> lines = Lines(demo.Stderr());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("no ALSA device: ", 0) == 0; }), 1)
      << demo.Stderr();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ALSA lib", 0) == 0; }), 0)
      << demo.Stderr();
  EXPECT_TRUE(demo.StderrHas("Sound output: none; the design renders to \"Offline (WAV file)\", which writes nothing\n"))
      << demo.Stderr();
}

// A copy of the runtime with a design appended.
class DesignProgram : public kn::test::RuntimeProgramTest {
 protected:
  void Append(const kn::test::DesignBuilder& build) {
    std::vector<BYTE> bytes = kn::test::WriteDesign({}, build);
    CMemFile entry(bytes.data(), static_cast<UINT>(bytes.size()));
    CSelfExtractor extractor;
    ASSERT_TRUE(extractor.AddEntry(&entry, "design.kqe"));
    ASSERT_EQ(extractor.Create(KN_RUNTIME_PROGRAM, m_program.str().c_str()), 1002);
    std::filesystem::permissions(m_program.path, std::filesystem::perms::owner_all);
  }

  const TempPath m_program{"kn_design_program"};
};

// The program's view, grabbed as it is asked to close, with a skinned
// design: the background picture and the knob's filmstrip frame, both from
// the design's bitmap block, at their pixels.
TEST_F(DesignProgram, SkinnedDesignShowsItsBackgroundAndTheKnobsFrame) {
  using namespace kn::test::skinned;
  Append(&BuildSkinnedDesign);
  const TempPath grab("kn_skinned_grab", ".png");
  ProgramRun program(m_program.str(), {}, EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "KN_WINDOW_GRAB=" + grab.str()}));
  ASSERT_TRUE(program.Started());
  // The close waits for the main loop, so the panel is up when it is grabbed.
  program.Terminate();
  EXPECT_EQ(program.Exit(), 0) << program.Stderr();
  EXPECT_FALSE(program.StderrHas("[message]")) << program.Stderr();

  const QImage image(QString::fromStdString(grab.str()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(8, 232), kLeft);
  EXPECT_EQ(image.pixel(392, 8), kRight);
  // Frame 5 (the stored knob value 5/7), with the background showing
  // through the frame's transparent corners.
  const int cx = kKnobX * kZoom + kSide / 2, cy = kKnobY * kZoom + kSide / 2;
  EXPECT_EQ(image.pixel(cx, cy), FrameColour(5));
  EXPECT_EQ(image.pixel(cx - kSide / 2 + 1, cy - kSide / 2 + 1), kRight);
  EXPECT_EQ(image.pixel(cx - kSide / 2 - 2, cy), kRight);
}

// A copy of the runtime with the demo design appended, its header changed
// by `damage`.
class DamagedDesign : public DesignProgram {
 protected:
  void Write(const std::function<void(kn::DesignHeader&)>& damage) {
    Append([&](CSynth& synth, CInstCustom& root, kn::DesignHeader& h) {
      kn::BuildDemoDesign(synth, root, h);
      damage(h);
    });
  }
};

constexpr const char* kDamaged = "[message] The design in this program is damaged and was not loaded.";

TEST_F(DamagedDesign, HeaderOutsideItsBoundsIsRefusedWithAMessage) {
  // The window keeps a panel size that fits (the demo's 400 x 240) and
  // takes the default 200 x 100 for one that does not.
  const struct {
    const char* what;
    std::function<void(kn::DesignHeader&)> damage;
    int width, height;
  } cases[] = {
      {"zoom not a number", [](kn::DesignHeader& h) { h.designZoom = std::numeric_limits<float>::quiet_NaN(); }, 400, 240},
      {"zoom infinite", [](kn::DesignHeader& h) { h.designZoom = std::numeric_limits<float>::infinity(); }, 400, 240},
      {"zoom 1e30", [](kn::DesignHeader& h) { h.designZoom = 1e30f; }, 400, 240},
      {"editor zoom not a number", [](kn::DesignHeader& h) { h.editorZoom = std::numeric_limits<float>::quiet_NaN(); }, 400, 240},
      {"panel 400 x 65,520", [](kn::DesignHeader& h) { h.panelHeight = 65520; }, 200, 100},
      {"panel 16,712,080 x 240", [](kn::DesignHeader& h) { h.panelWidth = 16712080; }, 200, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.damage);
    const TempPath grab("kn_damaged_grab", ".png");
    ProgramRun program(m_program.str(), {}, EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "KN_WINDOW_GRAB=" + grab.str()}));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForStderr(kDamaged)) << program.Stderr();
    program.Terminate();
    EXPECT_EQ(program.Exit(), 0) << program.Stderr();
    // The program runs on without a design.
    const QImage image(QString::fromStdString(grab.str()));
    EXPECT_EQ(image.width(), c.width + 10);
    EXPECT_EQ(image.height(), c.height);
  }
}

TEST_F(DamagedDesign, CloseWhileItsMessageBoxIsOpenEndsCleanly) {
  Write([](kn::DesignHeader& h) { h.designZoom = std::numeric_limits<float>::quiet_NaN(); });
  // A platform on which a box waits for its answer as on a desktop (the
  // minimal one draws nowhere); the box is up once its text is written.
  ProgramRun program(m_program.str(), {}, EnvironmentWith({"QT_QPA_PLATFORM=minimal"}));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForStderr(kDamaged)) << program.Stderr();
  program.Terminate();
  EXPECT_EQ(program.Exit(), 0) << program.Stderr();
}

TEST(Program, LosingTheJackServerIsReportedOnceAndTheProgramStillEnds) {
  kn::test::JackServer server;
  ASSERT_TRUE(server.Ready());
  // No ALSA device: PortAudio's only output is the server's ("system").
  const TempPath config("kn_lost_server", ".conf");
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
           EnvironmentWith({"QT_QPA_PLATFORM=offscreen", WriteNoCardConfig(config), "JACK_NO_START_SERVER=1",
                            std::string("JACK_DEFAULT_SERVER=") + std::getenv("JACK_DEFAULT_SERVER")}));
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(demo.WaitForStderr("Sound output: \"system\"\n")) << demo.Stderr();

  server.Stop();  // returns once the server has ended
  const auto gone = std::chrono::steady_clock::now();
  const std::string lost = kn::LostSoundOutputText("system").GetString();
  ASSERT_TRUE(demo.WaitForStderr(lost, std::chrono::seconds(30))) << demo.Stderr();
  // The user is told at once, on a loaded machine too: the program looks
  // four times a second, and nothing it does meanwhile waits on the server.
  const auto toldMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gone);
  RecordProperty("told_ms", static_cast<int>(toldMs.count()));
  EXPECT_LT(toldMs, std::chrono::seconds(2));
  // The close waits on no dead server: the program ends at once (well
  // within a second in a plain build; the limit leaves room for the
  // sanitizers).
  demo.Terminate();
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(demo.Exit(std::chrono::seconds(10)), 0) << demo.Stderr();
  RecordProperty("exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - asked)
                                                 .count()));
  // Said once.
  const std::string text = demo.Stderr();
  EXPECT_EQ(text.find(lost), text.rfind(lost)) << text;
}

TEST(Program, OnA48kHzServerTheDemoPlaysItsToneAtOnceWithNoMessageAndNoOtherClient) {
  constexpr int kRate = 48000;
  kn::test::JackServer server(kn::test::JackServerOptions{.rate = kRate});
  ASSERT_TRUE(server.Ready());
  kn::test::PortWatch watch;  // sees every port from the program's start on
  ASSERT_TRUE(watch.Ok());
  // No ALSA device: PortAudio's only output is the server's ("system").
  const TempPath config("kn_48k_server", ".conf");
  ProgramRun demo(KN_DEMO_PROGRAM, {"-nologo"},
           EnvironmentWith({"QT_QPA_PLATFORM=offscreen", WriteNoCardConfig(config), "JACK_NO_START_SERVER=1",
                            std::string("JACK_DEFAULT_SERVER=") + std::getenv("JACK_DEFAULT_SERVER")}));
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(demo.WaitForStderr("Sound output: \"system\"\n")) << demo.Stderr();
  ASSERT_TRUE(kn::test::WaitScaled([&] { return watch.PortOwners().size() == 1; }, std::chrono::seconds(20)));
  const std::string client = *watch.PortOwners().begin();
  ASSERT_TRUE(watch.SettlesOn({client}));
  // Only the client that plays came, and none went.
  for (const std::string& event : watch.Events()) EXPECT_EQ(event.rfind("+" + client + ":", 0), 0u) << event;

  // A third of a second of the tone after a tenth of settling.
  {
    kn::test::ToneCapture capture(kRate * 13 / 30);
    ASSERT_TRUE(capture.Listen(client));
    ASSERT_TRUE(kn::test::WaitScaled([&] { return capture.Full(); }, std::chrono::seconds(10)));
    const std::vector<float>& all = capture.Samples();
    const double hz = kn::test::ToneFrequency(std::vector<float>(all.begin() + kRate / 10, all.end()), kRate);
    RecordProperty("hz", std::to_string(hz));
    EXPECT_NEAR(hz, 441.0, 1.0);
  }
  demo.Terminate();
  EXPECT_EQ(demo.Exit(), 0) << demo.Stderr();
  EXPECT_FALSE(demo.StderrHas("[message]")) << demo.Stderr();
}

}  // namespace
