// The Audio menu with a JACK server running (a private dummy server): its
// entries switch between the server's PortAudio output ("system"), the JACK
// driver and the offline driver. Each switch closes the old output before the
// new one plays, and the entry that already plays changes nothing; watched
// from the server's side by a client that records every port that comes and
// goes.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "platform/audio/jack_driver.h"
#include "platform/audio/offline_driver.h"
#include "program/demo_design.h"
#include "tests/devices/jack_server.h"
#include "tests/runtime/jack_port_watch.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/time_limits.h"

namespace {

class AudioMenuOnJack : public kn::test::RuntimeProgramTest {
 protected:
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    ASSERT_TRUE(m_server.Ready());
    // PortAudio looks for its devices again now that the server runs: an
    // earlier test of this process may have left it with the list it found
    // without one (no "system").
    ASSERT_TRUE(CDXLMain::RescanDevices());
    ASSERT_TRUE(kn::test::JackServer::BuildDriverListWithJack());
    kn::InstallDeviceDrivers();  // as the program starts
    Open(kn::test::WriteDesign({}, &kn::BuildDemoDesign));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_watch.Ok());
  }
  void TearDown() override {
    RuntimeProgramTest::TearDown();
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
    kn::asio::SetOfflineSettings(kn::asio::OfflineConfig());
  }

  // The command of the Audio menu's entry with the text.
  UINT EntryId(const char* text) {
    // The MIDI menus before it are gone when the design has no MIDI.
    CMenu* bar = m_app.m_pMainWnd->GetMenu();
    CMenu* audio = nullptr;
    for (int i = 0; bar != nullptr && i < bar->GetMenuItemCount(); ++i) {
      CString name;
      bar->GetMenuString(i, name, MF_BYPOSITION);
      if (name == "&Audio") audio = bar->GetSubMenu(i);
    }
    for (int i = 0; audio != nullptr && i < audio->GetMenuItemCount(); ++i) {
      CString entry;
      audio->GetMenuString(i, entry, MF_BYPOSITION);
      if (entry == text) return audio->GetMenuItemID(i);
    }
    std::string entries;
    for (int i = 0; audio != nullptr && i < audio->GetMenuItemCount(); ++i) {
      CString entry;
      audio->GetMenuString(i, entry, MF_BYPOSITION);
      entries += std::string(" \"") + entry.GetString() + "\"";
    }
    ADD_FAILURE() << "no Audio entry " << text << " among" << entries;
    return 0;
  }
  void Choose(const char* text) { m_app.m_pMainWnd->SendMessage(WM_COMMAND, EntryId(text)); }

  bool SettlesOn(const std::set<std::string>& owners) { return m_watch.SettlesOn(owners); }
  // Whether the Audio menu ticks the entry with the text.
  bool Ticked(const char* text) {
    CCmdUI ui;
    ui.m_nID = EntryId(text);
    m_doc->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_check == 1;
  }

  kn::test::JackServer m_server;
  kn::test::PortWatch m_watch;
};

// Every client that owned a port at some moment together with another
// client, from the recorded events.
std::vector<std::string> Overlaps(const std::vector<std::string>& events) {
  std::vector<std::string> overlaps;
  std::multiset<std::string> open;
  for (const std::string& e : events) {
    const std::string client = e.substr(1, e.find(':') - 1);
    if (e[0] == '+') {
      for (const std::string& other : open) {
        if (other != client) overlaps.push_back(other + " with " + client);
      }
      open.insert(client);
    } else if (open.count(client)) {
      open.erase(open.find(client));
    }
  }
  return overlaps;
}

TEST_F(AudioMenuOnJack, SwitchingClosesTheOldOutputFirstAndTheEntryThatPlaysChangesNothing) {
  // The server's output through PortAudio, whose client's name is its own.
  Choose("system");
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  ASSERT_TRUE(kn::test::WaitScaled([&] { return m_watch.PortOwners().size() == 1; }, std::chrono::seconds(20)));
  const std::string portAudio = *m_watch.PortOwners().begin();
  const std::string jack = "Kestrion";
  std::string before = "system";

  const struct {
    const char* entry;
    std::set<std::string> owners;
    kn::AudioState state;
  } steps[] = {
      {"system", {portAudio}, kn::kAudioDirectSound}, {"JACK", {jack}, kn::kAudioAsio},
      {"JACK", {jack}, kn::kAudioAsio},               {"system", {portAudio}, kn::kAudioDirectSound},
      {"system", {portAudio}, kn::kAudioDirectSound}, {"JACK", {jack}, kn::kAudioAsio},
      {"Offline (WAV file)", {}, kn::kAudioAsio},     {"Offline (WAV file)", {}, kn::kAudioAsio},
      {"JACK", {jack}, kn::kAudioAsio},               {"system", {portAudio}, kn::kAudioDirectSound},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("after ") + before + " chose " + step.entry);
    const size_t events = m_watch.Events().size();
    const bool again = before == step.entry;
    Choose(step.entry);
    EXPECT_EQ(kn::GetAudioState(), step.state);
    ASSERT_TRUE(SettlesOn(step.owners));
    if (again) {
      // The output that plays was left as it is: no port came or went.
      EXPECT_EQ(m_watch.Events().size(), events);
    }
    before = step.entry;
  }
  const std::vector<std::string> all = m_watch.Events();
  EXPECT_EQ(Overlaps(all), std::vector<std::string>{}) << ::testing::PrintToString(all);
}

TEST_F(AudioMenuOnJack, AFailedChoiceLeavesNoTickAndOneClickPlaysOnceTheServerIsBack) {
  Choose("JACK");
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  ASSERT_TRUE(Ticked("JACK"));
  const size_t boxes = m_boxes.Asked().size();
  m_watch.Close();
  m_server.Stop();
  // The loss is told once, and clears the tick.
  ASSERT_TRUE(kn::test::WaitScaled(
      [] {
        QCoreApplication::processEvents();
        return kn::GetAudioState() == kn::kAudioNone;
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(m_boxes.Asked().size(), boxes + 1);
  EXPECT_FALSE(Ticked("JACK"));

  // No server: the choice fails with its one message and leaves no tick,
  // each time it is made.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Choose("JACK");
    EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
    EXPECT_EQ(m_boxes.Asked().size(), boxes + 1 + attempt);
    EXPECT_FALSE(Ticked("JACK"));
  }

  // A server is back: one click plays, and the entry is ticked.
  kn::test::JackServer again;
  ASSERT_TRUE(again.Ready());
  Choose("JACK");
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_TRUE(Ticked("JACK"));
  EXPECT_EQ(m_boxes.Asked().size(), boxes + 3);
  // Stopped while the server still answers.
  m_doc->m_synth.StopAsio(true);
}

}  // namespace
