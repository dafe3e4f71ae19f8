// The MIDI device lists and the selects by index, on a machine without MIDI
// devices (no JACK server answers the name the tests use).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/statics.h"
#include "devices/midi_device_tables.h"
#include "modules/module_stream.h"
#include "tests/support/midi_probes.h"

namespace kn::test {
namespace {

class DeviceListTest : public MidiDesignFixture {
 protected:
  static void SetUpTestSuite() {
    MidiDesignFixture::SetUpTestSuite();
    // The process id in the name keeps test processes that run side by side apart. The second
    // variable stops the JACK library from starting a server when it finds none.
    const std::string name = "kn-none-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
  }
  void SetUp() override {
    MidiDesignFixture::SetUp();
    // The device tables are shared by the whole process and keep their entries and marks, so each
    // test starts and ends with a reset.
    ResetMidiDeviceTables();
  }
  void TearDown() override {
    g_bExportedBuild = m_exported;
    g_bStandalone = m_standalone;
    g_nHostMode = 0;
    ResetMidiDeviceTables();
    MidiDesignFixture::TearDown();
  }
  void Mode(bool exported, bool standalone, WORD host) {
    g_bExportedBuild = exported;
    g_bStandalone = standalone;
    g_nHostMode = host;
  }
  static std::vector<std::string> Names(CInst* list) {
    std::vector<std::string> names;
    // The array is used without a null check, so this helper suits output 1 of the list
    // components; output 0 returns null for a string array.
    for (const CString& n : *list->R2L_GetStringArray(0, 1)) names.push_back(n.str());
    return names;
  }
  // These initialisers run when the fixture is built, before SetUp and before a test calls Mode,
  // so they hold the values that TearDown puts back.
  bool m_exported = g_bExportedBuild;
  bool m_standalone = g_bStandalone;
};

TEST_F(DeviceListTest, ExtraFirstEntriesByMode) {
  const struct {
    bool exported;
    bool standalone;
    WORD host;
    std::vector<std::string> in;
    std::vector<std::string> out;
  } cases[] = {
      {true, true, 0, {}, {}},
      {false, true, 0, {"PC Keyboard"}, {}},
      {true, false, 3, {"Tavrin Studio"}, {"Tavrin Studio"}},
  };
  for (const auto& c : cases) {
    // A filled table is not built again for a new component, so without this reset a case would
    // still see the entries of the case before it.
    ResetMidiDeviceTables();
    Mode(c.exported, c.standalone, c.host);
    CInst* in = Add(514);
    CInst* out = Add(515);
    EXPECT_EQ(in->R2L_GetInt(0, 0), static_cast<int>(c.in.size()));
    EXPECT_EQ(out->R2L_GetInt(0, 0), static_cast<int>(c.out.size()));
    EXPECT_EQ(Names(in), c.in);
    EXPECT_EQ(Names(out), c.out);
    // One number for each entry, and 1 throughout here; marking an entry as unavailable turns its
    // number into 0.
    EXPECT_EQ(*in->R2L_GetIntArray(0, 2), std::vector<int>(c.in.size(), 1));
    EXPECT_EQ(in->R2L_GetStringArray(0, 0), nullptr);
  }
}

TEST_F(DeviceListTest, TheTableIsFilledOnceAndAnnouncedAfterLoad) {
  Mode(false, true, 0);
  CInst* first = Add(514);
  MarkMidiInDeviceUnavailable(0);
  MarkMidiInDeviceUnavailable(1);  // outside the table: ignored
  // Created after entry 0 was marked. If a new component filled the table again, the mark would be
  // lost and the number would be 1.
  CInst* second = Add(514);
  EXPECT_EQ(*second->R2L_GetIntArray(0, 2), std::vector<int>{0});
  LinkToSink(first);
  first->InitAfterLoad();
  const auto arrivals = m_sink->Arrivals();
  ASSERT_EQ(arrivals.size(), 3u);
  // The first and the last of the three arrivals share one id, so the announcement goes out as a
  // single event.
  EXPECT_EQ(arrivals[0].id, arrivals[2].id);
}

TEST_F(DeviceListTest, SelectByIndexReportsEveryChange) {
  Mode(true, true, 0);
  CInst* select = Add(513);  // MIDI Out Select: input 1 device; outputs 0 current, 1 in use
  ASSERT_NE(select, nullptr);
  LinkToSink(select);
  FeedInt(select, 1, 1, 4);  // no such device: selected, opening nothing
  select->L2R_TriggerId(30, 1);
  EXPECT_EQ(select->R2L_GetInt(0, 0), 4);
  select->L2R_TriggerId(31, 1);  // the same index again: nothing at all
  // Changes the value in the linked source; the select reads it at the next trigger.
  m_source->m_ints[1] = -1;
  select->L2R_TriggerId(32, 1);
  EXPECT_EQ(select->R2L_GetInt(0, 0), -1);
  select->L2R_TriggerId(33, 0);  // MIDI input: no selection
  const auto arrivals = m_sink->Arrivals();
  // Four triggers give two arrivals, ids 30 and 32: 31 repeated the index and 33 came in on the
  // MIDI input.
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].input, 0);
  EXPECT_EQ(arrivals[0].id, 30);
  EXPECT_EQ(arrivals[1].id, 32);
  // Neither 4 nor -1 opened a device, so the in-use output stayed silent.
  EXPECT_EQ(m_sink->Triggers(1), 0);
}

TEST_F(DeviceListTest, AnIndexBeyondEveryDeviceTableLeavesTheSelectEmpty) {
  Mode(false, true, 0);  // MIDI In Select: option 0 is the PC keyboard
  for (int type : {512, 513}) {
    CInst* select = Add(type);
    // The two selects number their pins differently: type 512 has the device on input 0 and the
    // current index on output 1, type 513 on input 1 and output 0. In both, the in-use output
    // follows the current one.
    const int device = type == 512 ? 0 : 1, current = type == 512 ? 1 : 0;
    LinkToSink(select);
    FeedInt(select, device, 1, 0);
    int id = 50;
    // The second value is the largest int, where adding even 1 to the index would overflow.
    for (int index : {1000000, 2147483647}) {
      m_sink->Clear();
      m_source->m_ints[1] = index;
      select->L2R_TriggerId(++id, device);
      EXPECT_EQ(select->R2L_GetInt(0, current), -1) << type << " " << index;
      // Both outputs trigger for the second index too, although the current index is already -1 by
      // then. The sink is cleared before each trigger, so the count is 1 each time.
      EXPECT_EQ(m_sink->Triggers(current), 1) << type << " " << index;
      EXPECT_EQ(m_sink->Triggers(current + 1), 1) << type << " " << index;
    }
  }
}

TEST_F(DeviceListTest, ATakenPcKeyboardLeavesTheSelectEmpty) {
  Mode(false, true, 0);  // the editor: entry 0 of the input table is the PC keyboard
  // Must be created before the select is triggered, so that the keyboard is already taken when
  // entry 0 is asked for.
  ASSERT_NE(Add(6), nullptr);  // "XMIDI In" holds the PC keyboard
  CInst* select = Add(512);
  LinkToSink(select);
  FeedInt(select, 0, 1, 0);
  select->L2R_TriggerId(40, 0);
  // Index 0 lies inside the table, but its device is held elsewhere, so the select ends at -1, as
  // it does for an index beyond the table.
  EXPECT_EQ(select->R2L_GetInt(0, 1), -1);
  EXPECT_EQ(m_sink->Triggers(1), 1);
  EXPECT_EQ(m_sink->Triggers(2), 1);
}

}  // namespace
}  // namespace kn::test
