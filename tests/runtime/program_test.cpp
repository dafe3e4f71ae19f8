// The real program, run off-screen with the demo design appended: its panel
// area has the design's panel size and shows the panel, SIGTERM ends it
// cleanly, and it plays the demo's tone on the default sound output.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using kn::test::EnvironmentWith;
using kn::test::WaitForExit;

pid_t StartDemo(std::vector<std::string> env) { return kn::test::StartProgram(KN_DEMO_PROGRAM, std::move(env)); }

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

TEST(Program, DemoPlaysItsToneOnTheDefaultOutput) {
  // The default sound device writes what it plays to a WAV file.
  const std::string stem = (std::filesystem::temp_directory_path() / ("kn_demo_" + std::to_string(getpid()))).string();
  const kn::test::PlayedSound played = kn::test::PlayHalfASecond(KN_DEMO_PROGRAM, stem);
  ASSERT_TRUE(played.started);
  EXPECT_EQ(played.exitCode, 0);
  const std::vector<std::int16_t>& samples = played.samples;

  // Past the silence before the engine's first block and the filter's
  // settling: a steady tone of 441 Hz on both channels, a quarter of full
  // scale or a little less.
  const std::size_t first = kn::test::FirstSoundFrame(samples) + 2205;
  const std::size_t frames = 11025;  // a quarter of a second
  ASSERT_GT(samples.size(), 2 * (first + frames)) << "too little sound was played";
  const kn::test::Tone tone = kn::test::MeasureTone(samples, first, frames);
  EXPECT_TRUE(tone.sameOnBothChannels);
  RecordProperty("hz", std::to_string(tone.hz));
  RecordProperty("peak", tone.peak);
  EXPECT_NEAR(tone.hz, 441.0, 8.0);
  EXPECT_GT(tone.peak, 32767 / 8);
  EXPECT_LE(tone.peak, 32767 / 4 * 21 / 20);
}

}  // namespace
