// The real program, run off-screen with the demo design appended: its panel
// area has the design's panel size and shows the panel, SIGTERM ends it
// cleanly, and it plays the demo's tone on the default sound output.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Waits at most the limit for the child; -1 when it did not end.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// The environment of this process with the given variables replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& s : settings) {
      const std::string key = s.substr(0, s.find('=') + 1);
      if (entry.compare(0, key.size(), key) == 0) replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

// Starts the demo program with SIGTERM held back: it takes the signal once
// its handler is in place, and the close then waits for the main window.
pid_t StartDemo(std::vector<std::string> env) {
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = KN_DEMO_PROGRAM;
  std::string nologo = "-nologo";
  char* argv[] = {program.data(), nologo.data(), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &held);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int result = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, envp.data());
  posix_spawnattr_destroy(&attr);
  return result == 0 ? pid : -1;
}

TEST(Program, DemoShowsItsPanelAndEndsOnSigterm) {
  const std::filesystem::path grab =
      std::filesystem::temp_directory_path() / ("kn_grab_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(grab);
  const pid_t pid = StartDemo(EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "KN_WINDOW_GRAB=" + grab.string()}));
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(120)), 0);

  QImage image(QString::fromStdString(grab.string()));
  ASSERT_FALSE(image.isNull());
  // The demo's panel is 400 x 240; the frame adds its border allowance to the width.
  EXPECT_EQ(image.width(), 400 + 10);
  EXPECT_EQ(image.height(), 240);
  // The panel is drawn: the knob's face at its centre (12, 12) and the
  // button's light at (36, 12), grid units of 8 pixels.
  EXPECT_EQ(image.pixel(96, 96), 0xFF505860u);
  EXPECT_EQ(image.pixel(288, 96), 0xFF30E060u);
  std::filesystem::remove(grab);
}

// 16-bit samples of the data chunk of a WAV file; its length field may still
// be zero while the writer is open, so the samples run to the file's end.
std::vector<std::int16_t> WavSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t data = bytes.find("data");
  std::vector<std::int16_t> samples;
  if (data == std::string::npos) return samples;
  samples.resize((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

TEST(Program, DemoPlaysItsToneOnTheDefaultOutput) {
  // The default sound device writes what it plays to a WAV file.
  const std::string stem = (std::filesystem::temp_directory_path() / ("kn_demo_" + std::to_string(getpid()))).string();
  const std::filesystem::path wav = stem + ".wav", config = stem + ".conf";
  std::filesystem::remove(wav);
  std::ofstream(config) << "pcm.!default { type file slave.pcm { type null } file \"" << wav.string()
                        << "\" format \"wav\" }\n";
  const pid_t pid = StartDemo(EnvironmentWith(
      {"QT_QPA_PLATFORM=offscreen", "ALSA_CONFIG_PATH=" + config.string(), "JACK_NO_START_SERVER=1"}));
  ASSERT_GT(pid, 0);

  // Half a second of stereo 16-bit sound at 44,100 Hz.
  constexpr std::uintmax_t kWanted = 44 + 22050 * 4;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code error;
  while (std::chrono::steady_clock::now() < end && std::filesystem::file_size(wav, error) < kWanted + 8192) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(120)), 0);
  const std::vector<std::int16_t> samples = WavSamples(wav);
  std::filesystem::remove(wav);
  std::filesystem::remove(config);

  // Past the silence before the engine's first block and the filter's
  // settling: a steady tone of 441 Hz on both channels, a quarter of full
  // scale or a little less.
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
  EXPECT_GT(peak, 32767 / 8);
  EXPECT_LE(peak, 32767 / 4 * 21 / 20);
}

}  // namespace
