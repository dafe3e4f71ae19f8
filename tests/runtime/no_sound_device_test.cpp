// A machine with no JACK server and no sound output: the program's own
// drivers leave "ASIO Out" on the offline driver, which then plays the
// design at its real speed instead of rendering as fast as it can.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/audio_devices.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "devices/option_selector.h"
#include "modules/inst_custom.h"
#include "platform/audio/offline_driver.h"
#include "platform/msgbox.h"
#include "runtime/exe_doc.h"
#include "tests/support/alsa_config.h"

namespace {

constexpr short kMonoModuleInput = 75;
constexpr short kMonoModuleOutput = 76;

// Polls the condition until it holds or the limit passes.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class NoSoundDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  }
  void SetUp() override {
    ASSERT_TRUE(m_alsa.Rescanned());
    kn::InstallDeviceDrivers();  // as the program starts
  }
  void TearDown() override {
    m_doc.m_synth.StopAsio(false);
    AsioReleaseSynth(&m_doc.m_synth);
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
    kn::asio::SetOfflineSettings(kn::asio::OfflineConfig());
  }

  // A root with mono module inputs and outputs, wired as loading wires it.
  void WireRoot(int inputs, int outputs) {
    CInstCustom* top = kn::AsModule(m_doc.m_synth.m_pRootModule);
    auto* root = new CInstCustom(&m_doc.m_synth, top, nullptr, 10, 10);
    for (int i = 0; i < inputs + outputs; ++i) {
      CInst* connector =
          root->CreateInst(&m_doc.m_synth, root, i < inputs ? kMonoModuleInput : kMonoModuleOutput, 20, 2 + 10 * i);
      ASSERT_NE(connector, nullptr);
      root->m_pContents->AddChild(connector);
    }
    top->m_pContents->AddChild(root);
    m_doc.m_pModule = root;
    m_doc.AutoWireDevices();
  }

  // A sound configuration whose default device is on a card that is not
  // there, as on a machine without a sound card.
  kn::test::ScopedAlsaConfig m_alsa{"pcm.!default { type hw card 0 }\n"};
  kn::ScriptedMessageBoxes m_boxes;
  CEXEDoc m_doc;
};

TEST_F(NoSoundDevice, WiredOfflineDriverPlaysAtRealTimeSpeed) {
  const kn::DevicePresence presence = kn::QueryDevicePresence();
  ASSERT_TRUE(presence.asio);
  ASSERT_FALSE(presence.directSound);

  WireRoot(0, 2);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_NE(m_doc.m_pAsioOut, nullptr);
  EXPECT_EQ(m_doc.m_pDsOut, nullptr);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  ASSERT_EQ(m_doc.m_pAsioOut->m_nSelected, 0);
  EXPECT_STREQ(m_doc.m_pAsioOut->GetOptionName(0), kn::asio::kOfflineDriverName);
  EXPECT_TRUE(m_boxes.Asked().empty());

  // Blocks arrive...
  const double rate = AsioGetSampleRate();
  const int block = AsioGetBufferSize();
  ASSERT_GT(rate, 0.0);
  ASSERT_GT(block, 0);
  ASSERT_TRUE(WaitUntil([&] { return kn::asio::OfflineFramesRendered() >= 2 * block; }, std::chrono::seconds(20)));

  // ...at about the rate of the clock: far below ten times real time over a
  // quarter of a second (a driver running free renders hundreds of times
  // faster).
  const std::int64_t firstFrames = kn::asio::OfflineFramesRendered();
  const auto first = std::chrono::steady_clock::now();
  WaitUntil([&] { return std::chrono::steady_clock::now() - first >= std::chrono::milliseconds(250); },
            std::chrono::seconds(1));
  const std::int64_t frames = kn::asio::OfflineFramesRendered() - firstFrames;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
  RecordProperty("speed", std::to_string(frames / rate / seconds));
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 10.0 * rate * seconds + 2 * block);
}

TEST_F(NoSoundDevice, ADesignWithAudioInputsAndOutputsPlaysThroughBothAsioComponents) {
  // "ASIO In" starts the driver; "ASIO Out", made afterwards, follows it
  // and is left so (choosing it again would stop the driver).
  WireRoot(1, 2);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(m_doc.m_pAsioIn, nullptr);
  ASSERT_NE(m_doc.m_pAsioOut, nullptr);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(m_doc.m_pAsioIn->m_nSelected, 0);
  EXPECT_EQ(m_doc.m_pAsioOut->m_nSelected, 0);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

}  // namespace
