/*
 * Drives the ASIO host with fake drivers. The fixture's tests install a driver list, open a driver
 * by index or numbered command, then look at what the host handed to the fake: buffer infos, block
 * length and callbacks. Blocks run when a test fires Switch on the fake, and a static callback
 * records what the engine would receive. The host's state outlives a test, so teardown stops the
 * driver before it removes the list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "devices/asio_host.h"
#include "engine_fixture.h"
#include "fake_asio_driver.h"

namespace {

using namespace kn::asio;
using kn::test::FakeDriverConfig;
using kn::test::FakeDriverSet;

// A present size survives when it lies in the range and a whole number of steps above the minimum,
// not above zero: 512 is 64 + 7 * 64, and 160 is 64 + 96 although 96 does not divide it. The other
// rows fall back to the preferred size, even when 256 lies outside 512..512.
TEST(AsioBufferSize, PresentSizeKeptOnlyOnTheDriversGrid) {
  const struct {
    long present, minimum, maximum, preferred, granularity, expected;
  } cases[] = {
      {512, 64, 2048, 256, 64, 512},   // on the grid
      {500, 64, 2048, 256, 64, 256},   // between grid points
      {64, 64, 2048, 256, 64, 64},     // the minimum
      {2048, 64, 2048, 256, 64, 2048}, // the maximum
      {4096, 64, 2048, 256, 64, 256},  // above the maximum
      {0, 64, 2048, 256, 64, 256},     // nothing yet
      {512, 64, 2048, 256, -1, 256},   // powers of two: the preferred size
      {512, 64, 2048, 256, 0, 256},    // one size only
      {512, 512, 512, 256, 64, 256},   // minimum equals maximum
      {160, 64, 2048, 256, 96, 160},   // 64 + 96
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kn::ChooseAsioBufferSize(c.present, c.minimum, c.maximum, c.preferred, c.granularity), c.expected)
        << c.present << " in " << c.minimum << ".." << c.maximum << " step " << c.granularity;
  }
}

// The host with a list of fake drivers and a block callback of the test's.
class AsioHostTest : public ::testing::Test {
 protected:
  void SetUp() override { kn::test::UiQueue::Get(); }
  void TearDown() override {
    AsioStop();
    AsioStopDriver();
    kn::AsioSetDriverList(nullptr);
  }
  // There may be fewer configurations than names: tests that pass an empty list still open driver
  // 0.
  void Install(std::vector<FakeDriverConfig> configs, std::vector<std::string> names = {"A", "B", "C"}) {
    m_set.configs = std::move(configs);
    kn::AsioSetDriverList(m_set.MakeList(names));
  }
  // Opens driver 0 and replaces the engine callback with the test's.
  void StartWithTestCallback() {
    ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
    AsioCommand(0, reinterpret_cast<std::intptr_t>(&TestCallback), nullptr);
  }

  // Static because the host takes a plain function pointer without a context, which is why the
  // record and the output value are static too. They keep their contents between tests, so a test
  // clears the record before it fires a block.
  static int TestCallback(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                          int samplePosition) {
    s_calls.push_back({inputCount > 0 ? inputs[0][0] : 0.0f, inputCount, outputCount, frames, samplePosition,
                       std::this_thread::get_id()});
    for (int c = 0; c < outputCount; ++c) std::fill_n(outputs[c], frames, s_outputValue);
    return 0;
  }
  struct Call {
    float firstInput;
    int inputs, outputs, frames, position;
    std::thread::id thread;
  };
  static inline std::vector<Call> s_calls;
  static inline float s_outputValue = 0.0f;

  FakeDriverSet m_set;
  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(AsioHostTest, ChannelCountsAndMasksChooseTheBuffers) {
  FakeDriverConfig small;
  small.inputs = 8;
  small.outputs = 2;
  FakeDriverConfig wide;
  wide.inputs = 0;
  wide.outputs = 40;
  Install({small, wide});

  ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
  auto& infos = m_set.made->m_infos;
  ASSERT_EQ(infos.size(), 10u);
  // Inputs come first and channel numbers restart with the outputs, so entry 8 is output 0.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(infos[i].isInput, i < 8);
    EXPECT_EQ(infos[i].channel, i < 8 ? i : i - 8);
  }
  int in = -1;
  int out = -1;
  EXPECT_EQ(AsioCommand(13, reinterpret_cast<std::intptr_t>(&in), &out), 0);
  EXPECT_EQ(in, 8);
  EXPECT_EQ(out, 2);
  AsioStop();

  ASSERT_TRUE(AsioStart(1, 32, 32, nullptr));
  EXPECT_EQ(AsioGetOutputChannels(), 32);
  ASSERT_EQ(m_set.made->m_infos.size(), 31u);  // bit 31 never counts
  EXPECT_EQ(m_set.made->m_infos.back().channel, 30);
  AsioStop();

  // Masks choose channels; opening by command keeps them.
  AsioCommand(15, 0b101, reinterpret_cast<void*>(std::uintptr_t{0x80000002}));
  // Bits 0 and 2 pick two inputs and bit 1 one output, while bit 31 is ignored, which leaves three
  // buffers.
  ASSERT_EQ(AsioCommand(1, 0, nullptr), kOk);
  ASSERT_EQ(m_set.made->m_infos.size(), 3u);
  EXPECT_EQ(m_set.made->m_infos[0].channel, 0);
  EXPECT_EQ(m_set.made->m_infos[1].channel, 2);
  EXPECT_EQ(m_set.made->m_infos[2].channel, 1);
  EXPECT_FALSE(m_set.made->m_infos[2].isInput);
  AsioCommand(2, 0, nullptr);
  EXPECT_EQ(AsioGetInputChannels(), 0);
  // With the driver closed the query fails with -1 but still writes both counts, so the earlier 8
  // and 2 become 0.
  EXPECT_EQ(AsioCommand(13, reinterpret_cast<std::intptr_t>(&in), &out), -1);
  EXPECT_EQ(in, 0);
  EXPECT_EQ(out, 0);
}

TEST_F(AsioHostTest, OpeningKeepsAPresentSizeOnTheGridElseThePreferredOne) {
  FakeDriverConfig grid;  // 64..2048 step 64, preferred 256
  FakeDriverConfig powers;
  powers.granularity = -1;
  Install({grid, powers});
  const struct {
    int driver;
    int present;
    int expected;
  } cases[] = {{0, 512, 512}, {0, 500, 256}, {1, 512, 256}};
  for (const auto& c : cases) {
    // The block length carries over from one opening to the next, so each case sets the length it
    // starts from.
    AsioCommand(9, c.present, nullptr);
    ASSERT_TRUE(AsioStart(c.driver, 32, 32, nullptr));
    EXPECT_EQ(AsioGetBufferSize(), c.expected);
    EXPECT_EQ(m_set.made->m_bufferSize, c.expected);
    // With a pointer value of 1 or 2, command 9 answers the driver's smallest or largest size;
    // with null, as above, it sets the length.
    EXPECT_EQ(AsioCommand(9, 0, reinterpret_cast<void*>(1)), 64);
    EXPECT_EQ(AsioCommand(9, 0, reinterpret_cast<void*>(2)), 2048);
    AsioStop();
  }
}

TEST_F(AsioHostTest, DriverNamesAndCommandsWithoutADriver) {
  const std::string longName(200, 'x');
  Install({}, {"First", "Second", longName});
  CStringArray names;
  names.Add("stale");
  AsioGetDriverNames(names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(std::string(names[0].GetString()), "First");
  // Names are cut to 127 characters, which with the terminator fill a 128-byte buffer like the one
  // below.
  EXPECT_EQ(std::string(names[2].GetString()), std::string(127, 'x'));

  char text[128] = "unchanged";
  EXPECT_EQ(AsioCommand(7, 0, nullptr), 3);
  EXPECT_EQ(AsioCommand(8, 5, text), -1);
  EXPECT_STREQ(text, "Out Of Range");
  EXPECT_EQ(AsioCommand(8, 1, text), 0);
  EXPECT_STREQ(text, "Second");
  EXPECT_EQ(AsioCommand(14, 0, text), 0);
  EXPECT_STREQ(text, "");
  for (int op : {11, 12, 17, -1}) EXPECT_EQ(AsioCommand(op, 1, nullptr), 0) << op;

  CString name = "x";
  AsioGetOutputChannelName(0, name);
  EXPECT_TRUE(name.IsEmpty());
  AsioControlPanel();
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(std::string(m_boxes.Asked()[0].text.GetString()), "No driver open");
  EXPECT_EQ(std::string(m_boxes.Asked()[0].caption.GetString()), "ASIO Panel");
}

TEST_F(AsioHostTest, ChannelNamesComeFromTheDriver) {
  Install({});
  ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
  CString name;
  AsioGetInputChannelName(1, name);
  EXPECT_EQ(std::string(name.GetString()), "Fake In 1");
  AsioGetOutputChannelName(9, name);  // refused
  EXPECT_TRUE(name.IsEmpty());
  // The function above empties its string for a refused channel, while command 14 leaves the
  // caller's buffer untouched.
  char text[32] = "kept";
  AsioCommand(14, 9, text);
  EXPECT_STREQ(text, "kept");
  AsioCommand(16, 0, text);
  EXPECT_STREQ(text, "Fake In 0");
}

TEST_F(AsioHostTest, MessageSelectorsAnswer) {
  Install({});
  ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
  // The host's message callback is called directly, as the driver received it. Reset and buffer
  // size requests are only asked about, not sent, and the engine version answers 2 although the
  // support query for it says 0.
  auto* message = m_set.made->m_callbacks.message;
  const struct {
    long selector, value, answer;
  } cases[] = {
      {kSelectorSupported, kResetRequest, 1},   {kSelectorSupported, kBufferSizeChange, 1},
      {kSelectorSupported, kResyncRequest, 1},  {kSelectorSupported, kLatenciesChanged, 1},
      {kSelectorSupported, kSupportsTimeInfo, 1}, {kSelectorSupported, kSupportsTimeCode, 0},
      {kSelectorSupported, kEngineVersion, 0},  {kEngineVersion, 0, 2},
      {kResyncRequest, 0, 1},                   {kLatenciesChanged, 0, 1},
      {kSupportsTimeInfo, 0, 1},                {kSupportsTimeCode, 0, 0},
      {42, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message(c.selector, c.value, nullptr, nullptr), c.answer) << c.selector << "/" << c.value;
  }
}

TEST_F(AsioHostTest, BufferSwitchConvertsInCallsTheEngineAndConvertsOut) {
  FakeDriverConfig config;
  config.sampleType = kInt16LSB;
  Install({config});
  AsioCommand(9, 64, nullptr);
  StartWithTestCallback();
  auto* d = m_set.made;
  const std::int16_t in = -32768;
  // Info 0 is the first input, and the second argument picks the half that Switch(1) processes.
  // Reading scales by 1/32768, so the callback sees exactly -1.
  std::memcpy(d->Buffer(0, 1), &in, 2);
  s_calls.clear();
  s_outputValue = 1.5f;
  d->Switch(1, true);
  d->Switch(0, true);
  ASSERT_EQ(s_calls.size(), 2u);
  EXPECT_EQ(s_calls[0].firstInput, -1.0f);
  EXPECT_EQ(s_calls[0].inputs, 2);
  EXPECT_EQ(s_calls[0].outputs, 2);
  EXPECT_EQ(s_calls[0].frames, 64);
  // The position follows the half and is no running count: with 64 frames half 1 gives -64, here
  // and again in the third call, and half 0 gives 0.
  EXPECT_EQ(s_calls[0].position, -64);
  EXPECT_EQ(s_calls[1].position, 0);
  EXPECT_EQ(d->m_outputReady.load(), 2 + 1);  // and the query when it opened
  std::int16_t out;
  // Infos 0 and 1 are inputs, so 3 is the second output, and sample 63 starts at byte 126. The
  // callback's 1.5 is clipped to 32767.
  std::memcpy(&out, d->Buffer(3, 1) + 2 * 63, 2);  // the second output's last sample
  EXPECT_EQ(out, 32767);

  // Processing off: the driver's buffers stay as they are.
  AsioCommand(4, 0, nullptr);
  // A zero output would overwrite the 32767 if the engine still ran, so the unchanged sample shows
  // that the block was skipped.
  s_outputValue = 0.0f;
  d->Switch(1, true);
  EXPECT_EQ(s_calls.size(), 2u);
  std::memcpy(&out, d->Buffer(3, 1), 2);
  EXPECT_EQ(out, 32767);
  AsioCommand(3, 0, nullptr);
  d->Switch(1, true);
  ASSERT_EQ(s_calls.size(), 3u);
  EXPECT_EQ(s_calls[2].position, -64);
}

TEST_F(AsioHostTest, WorkerThreadProcessesWhenTheDriverDoesNotProcessNow) {
  Install({});
  StartWithTestCallback();
  s_calls.clear();
  const int before = m_set.made->m_outputReady.load();
  m_set.made->Switch(0, false);
  // Waiting on the atomic ready count keeps this thread away from s_calls while the worker may
  // still be adding to it. Opening already raised the count, hence the comparison with its earlier
  // value.
  ASSERT_TRUE(kn::test::WaitFor([&] { return m_set.made->m_outputReady.load() > before; }, 5000));
  ASSERT_EQ(s_calls.size(), 1u);
  EXPECT_NE(s_calls[0].thread, std::this_thread::get_id());
  AsioStop();
  EXPECT_FALSE(AsioIsStarted());
}

TEST_F(AsioHostTest, FailedOpeningLeavesTheHostStoppedAndSaysSoOnce) {
  FakeDriverConfig refuses;
  refuses.initOk = false;
  FakeDriverConfig wontStart;
  wontStart.startResult = kHardwareMalfunction;
  FakeDriverConfig noChannels;
  noChannels.channelsResult = kHardwareMalfunction;
  Install({refuses, wontStart, noChannels});
  // The drivers fail at initialisation, at start and at the channel query, and index 7 lies beyond
  // the three names. A failed channel query has its own text, and the single box shows that the
  // general one does not follow.
  const struct {
    int driver;
    const char* text;
  } cases[] = {{0, "AsioStart> driver 0 could not be started"},
               {1, "AsioStart> driver 1 could not be started"},
               {2, "getChannels failed"},
               {7, "AsioStart> driver 7 could not be started"}};
  for (const auto& c : cases) {
    kn::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(AsioStart(c.driver, 32, 32, nullptr));
    EXPECT_FALSE(AsioIsStarted());
    EXPECT_EQ(AsioGetInputChannels(), 0);
    ASSERT_EQ(boxes.Asked().size(), 1u) << c.driver;
    EXPECT_EQ(std::string(boxes.Asked()[0].text.GetString()), c.text);
  }
}

}  // namespace
