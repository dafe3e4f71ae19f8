// The Audio menu with a JACK server running (a private dummy server): its
// entries switch between the server's PortAudio output ("system"), the JACK
// driver and the offline driver. Each switch closes the old output before the
// new one plays, and the entry that already plays changes nothing; watched
// from the server's side by a client that records every port that comes and
// goes.
#include <gtest/gtest.h>
#include <jack/jack.h>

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
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/time_limits.h"

namespace {

// A client of the server that records, in order, each port registered
// ("+client:port") or unregistered ("-client:port") by another client.
class PortWatch {
 public:
  PortWatch() {
    m_client = jack_client_open("port watch", JackNoStartServer, nullptr);
    if (m_client == nullptr) return;
    jack_set_port_registration_callback(m_client, &PortWatch::OnPort, this);
    m_ok = jack_activate(m_client) == 0;
  }
  ~PortWatch() {
    if (m_client) jack_client_close(m_client);
  }
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;
  bool Ok() const { return m_ok; }

  std::vector<std::string> Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  // The clients that own ports now, other than the server's own.
  std::set<std::string> PortOwners() {
    std::set<std::string> owners;
    const char** ports = jack_get_ports(m_client, nullptr, nullptr, 0);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
      const std::string name = ports[i];
      const std::string owner = name.substr(0, name.find(':'));
      if (owner != "system") owners.insert(owner);
    }
    if (ports) jack_free(ports);
    return owners;
  }

 private:
  static void OnPort(jack_port_id_t id, int registered, void* arg) {
    auto* self = static_cast<PortWatch*>(arg);
    jack_port_t* port = jack_port_by_id(self->m_client, id);
    const std::string name = port != nullptr ? jack_port_name(port) : "?";
    if (name.rfind("system:", 0) == 0) return;
    std::lock_guard lock(self->m_mutex);
    self->m_events.push_back((registered ? "+" : "-") + name);
  }

  jack_client_t* m_client = nullptr;
  bool m_ok = false;
  // Written on the client's notification thread, read by the test.
  std::mutex m_mutex;
  std::vector<std::string> m_events;
};

class AudioMenuOnJack : public kn::test::RuntimeProgramTest {
 protected:
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    ASSERT_TRUE(m_server.Ready());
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

  // Waits until exactly the given clients own ports, with no event for a
  // moment after (a switch in progress would show one).
  bool SettlesOn(const std::set<std::string>& owners) {
    const auto end = std::chrono::steady_clock::now() + kn::test::ScaledLimit(std::chrono::seconds(20));
    while (std::chrono::steady_clock::now() < end) {
      const size_t seen = m_watch.Events().size();
      if (m_watch.PortOwners() == owners) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (m_watch.Events().size() == seen) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  kn::test::JackServer m_server;
  PortWatch m_watch;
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

}  // namespace
