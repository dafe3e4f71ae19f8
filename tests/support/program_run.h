// Running the real program from a test: start it with a chosen environment
// (SIGTERM held back until its handler is in place), wait for its end, and
// read the 16-bit samples of the WAV file its sound output wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace kn::test {

// Waits at most the limit for the child; -1 when it did not end.
inline int WaitForExit(pid_t pid, std::chrono::seconds limit) {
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

// The environment of this process with the given variables replaced
// ("NAME=value") or removed ("NAME").
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& s : settings) {
      const std::string key = s.substr(0, s.find('=')) + "=";
      if (entry.compare(0, key.size(), key) == 0) replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& s : settings) {
    if (s.find('=') != std::string::npos) env.push_back(s);
  }
  return env;
}

// Starts the program with "-nologo" and SIGTERM held back: it takes the
// signal once its handler is in place, and the close then waits for the
// main window. Its standard error goes to the file when one is named.
inline pid_t StartProgram(std::string program, std::vector<std::string> env, const std::string& stderrPath = {}) {
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderrPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return result == 0 ? pid : -1;
}

// 16-bit samples of the data chunk of a WAV file; its length field may still
// be zero while the writer is open, so the samples run to the file's end.
inline std::vector<std::int16_t> WavSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t data = bytes.find("data");
  std::vector<std::int16_t> samples;
  if (data == std::string::npos) return samples;
  samples.resize((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

// The first stereo frame with sound in it (the samples' frame count when
// there is none).
inline std::size_t FirstSoundFrame(const std::vector<std::int16_t>& samples) {
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  return first / 2;
}

// A steady tone in `frames` stereo frames from frame `from` at 44,100 Hz:
// its pitch by the left channel's upward zero crossings, its peak, and
// whether both channels carry the same samples.
struct Tone {
  double hz = 0.0;
  int peak = 0;
  bool sameOnBothChannels = true;
};
inline Tone MeasureTone(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t frames) {
  Tone tone;
  int crossings = 0;
  for (std::size_t f = from; f < from + frames && 2 * f + 1 < samples.size(); ++f) {
    const std::int16_t left = samples[2 * f], right = samples[2 * f + 1];
    if (left != right) tone.sameOnBothChannels = false;
    tone.peak = std::max(tone.peak, std::abs(static_cast<int>(left)));
    if (f > from && samples[2 * (f - 1)] < 0 && left >= 0) ++crossings;
  }
  tone.hz = crossings * 44100.0 / static_cast<double>(frames);
  return tone;
}

// An ALSA configuration whose default device writes what it plays to the
// WAV file, beside it; answers the configuration's path.
inline std::string WavSinkConfig(const std::string& stem, const std::filesystem::path& wav) {
  const std::string config = stem + ".conf";
  std::ofstream(config) << "pcm.!default { type file slave.pcm { type null } file \"" << wav.string()
                        << "\" format \"wav\" }\n";
  return config;
}

// Waits until the WAV file holds at least `bytes` or the limit passes.
inline void WaitForWavBytes(const std::filesystem::path& wav, std::uintmax_t bytes, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::error_code error;
  while (std::chrono::steady_clock::now() < end && std::filesystem::file_size(wav, error) < bytes) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A run of the program whose default sound device writes to a WAV file:
// started with the sound settings of the test build, stopped with SIGTERM
// once half a second of stereo 16-bit sound at 44,100 Hz was written.
struct PlayedSound {
  bool started = false;
  int exitCode = -1;
  std::vector<std::int16_t> samples;
};
inline PlayedSound PlayHalfASecond(const std::string& program, const std::string& stem) {
  const std::filesystem::path wav = stem + ".wav";
  std::filesystem::remove(wav);
  const std::string config = WavSinkConfig(stem, wav);
  PlayedSound played;
  const pid_t pid = StartProgram(
      program, EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "ALSA_CONFIG_PATH=" + config, "JACK_NO_START_SERVER=1"}));
  played.started = pid > 0;
  if (played.started) {
    constexpr std::uintmax_t kWanted = 44 + 22050 * 4;
    WaitForWavBytes(wav, kWanted + 8192, std::chrono::seconds(60));
    kill(pid, SIGTERM);
    played.exitCode = WaitForExit(pid, std::chrono::seconds(120));
    played.samples = WavSamples(wav);
  }
  std::filesystem::remove(wav);
  std::filesystem::remove(config);
  return played;
}

}  // namespace kn::test
