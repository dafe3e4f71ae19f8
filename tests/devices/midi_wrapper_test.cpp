// The midi wrapper and the device manager without a JACK server, and the
// receiver's filtering into the engine.
#include <gtest/gtest.h>

#include "devices/midi_devices.h"
#include "devices/midi_selectors.h"
#include "platform/midi/midi.h"
#include "tests/devices/jack_peer.h"
#include "tests/support/midi_probes.h"

namespace kn::test {
namespace {

// Exercises the MIDI layers from the outside in with no JACK server to answer: the wrapper's
// devices and message words, the device manager built on them, the selectors that offer devices to
// the user, and the receiver that turns incoming words into engine messages. The wrapper reports
// failure by throwing, the device manager by returning false or null. Selectors and the XMIDI In
// compete for one PC keyboard, whose holder is recorded in pointers on the shared m_synth.
// Incoming messages are observed at m_sink, so a source must be linked to it before anything is
// sent.
class NoServer : public MidiDesignFixture {
 protected:
  static void SetUpTestSuite() {
    MidiDesignFixture::SetUpTestSuite();
    UseJackServer(PrivateServerName("none"));
  }
};

TEST_F(NoServer, OpeningFailsWithTheWrappersErrorAndNothingOpens) {
  EXPECT_EQ(midi::GetNumInDevs(), 0u);
  EXPECT_EQ(midi::GetNumOutDevs(), 0u);
  EXPECT_THROW(midi::GetInDevCaps(0), midi::CMIDIInException);
  EXPECT_THROW(midi::GetOutDevCaps(0), midi::CMIDIOutException);
  struct Null : midi::CMIDIReceiver {
    void OnLongMessage(const BYTE*, DWORD, DWORD) override {}
    void OnShortMessage(DWORD, DWORD) override {}
  } null;
  midi::CMIDIInDevice in(null);
  EXPECT_THROW(in.Open(0), midi::CMIDIInException);
  // Neither device ever opened, so recording and sending must throw as well, not pass silently.
  EXPECT_THROW(in.StartRecording(), midi::CMIDIInException);
  midi::CMIDIOutDevice out;
  EXPECT_THROW(out.Open(0), midi::CMIDIOutException);
  EXPECT_THROW(out.SendMsg(midi::CShortMsg(0x90, 0, 60, 1)), midi::CMIDIOutException);
  EXPECT_FALSE(OpenMidiInDevice(m_synth.get(), 0));
  EXPECT_FALSE(OpenMidiOutDevice(m_synth.get(), 0));
  // Index 100 has no device behind it; the manager must refuse it in the same way as index 0.
  EXPECT_FALSE(OpenMidiInDevice(m_synth.get(), 100));
  EXPECT_EQ(MidiInDeviceAt(0), nullptr);
  EXPECT_FALSE(SendMidiOutShort(0, 0x90, 0, 60, 1));
  EXPECT_FALSE(SendMidiOutShort(100, 0x90, 0, 60, 1));
}

TEST_F(NoServer, SelectorsListOnlyWhatIsNotADevice) {
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  auto* out = static_cast<CInstXMidiOut*>(Add(330));
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  // The PC keyboard is an option of the input selector itself and takes index 0 when there are no
  // devices. The output selector has no such entry and falls back to its empty text.
  EXPECT_EQ(in->GetOptionCount(), 1);
  EXPECT_EQ(in->GetOptionName(0), CString("PC Keyboard"));
  EXPECT_EQ(out->GetOptionCount(), 0);
  EXPECT_EQ(out->GetEmptyText(), CString("<no devices>"));
  EXPECT_EQ(in->GetName(), CString("MIDI In"));
  EXPECT_EQ(out->GetName(), CString("MIDI Out"));
}

TEST_F(NoServer, PcKeyboardBelongsToOneSelector) {
  auto* first = static_cast<CInstXMidiIn*>(Add(144));
  auto* second = static_cast<CInstXMidiIn*>(Add(144));
  // The qualified name runs CInstOptionSelector's own ToggleOption, without virtual dispatch.
  first->CInstOptionSelector::ToggleOption(0);
  EXPECT_EQ(m_synth->m_pPcKeyboardSelector, first);
  // The keyboard is taken, so the toggle leaves the second selector unselected; it does not move
  // the keyboard over.
  second->CInstOptionSelector::ToggleOption(0);
  EXPECT_FALSE(second->IsSelected(0));
  first->CInstOptionSelector::ToggleOption(0);
  EXPECT_EQ(m_synth->m_pPcKeyboardSelector, nullptr);
  // An "XMIDI In" plays the PC keyboard: no selector may have it, and the
  // factory makes no second one.
  CInst* ext = Add(6);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(Add(6), nullptr);
  second->CInstOptionSelector::ToggleOption(0);
  EXPECT_FALSE(second->IsSelected(0));
  // Removing the XMIDI In clears m_pInstPcKeyboard, which is what lets the selector's next toggle
  // succeed.
  Remove(ext);
  EXPECT_EQ(m_synth->m_pInstPcKeyboard, nullptr);
  second->CInstOptionSelector::ToggleOption(0);
  EXPECT_TRUE(second->IsSelected(0));
  Remove(second);  // takes itself out of the engine
  EXPECT_EQ(m_synth->m_pPcKeyboardSelector, nullptr);
}

TEST_F(NoServer, DeactivationUnregistersAndActivationChoosesAgain) {
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  in->CInstOptionSelector::ToggleOption(0);
  in->CInstOptionSelector::ToggleOption(5);  // beyond the devices: selected, nothing opened
  in->Deactivate();
  EXPECT_EQ(m_synth->m_pPcKeyboardSelector, nullptr);
  // The selection outlives deactivation although the engine's pointer is cleared. Activate relies
  // on it to claim the keyboard again, and option 5 is kept too, hence the count of 2.
  EXPECT_TRUE(in->IsSelected(0));
  in->Activate();
  EXPECT_EQ(m_synth->m_pPcKeyboardSelector, in);
  EXPECT_EQ(in->CountSelected(), 2);
}

TEST_F(NoServer, XMidiInTakesAFreshIdForEveryKey) {
  auto* ext = static_cast<CInstMidiExtIn*>(Add(6));
  LinkToSink(ext);
  MidiMessage message = Make({0x90, 1, 60, 127, -1, {}});
  // Both sends carry the same id, 5, so differing ids at the sink must have been assigned on the
  // way.
  ext->SendMidiMessage(5, message);
  ext->SendMidiMessage(5, message);
  m_synth->OnKeyDown('Q', 1, 16);
  m_synth->OnKeyUp('Q', 1, 16);
  const auto arrivals = m_sink->Arrivals();
  // Two messages sent directly, one for the key going down and one for it coming up.
  ASSERT_EQ(arrivals.size(), 4u);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NE(arrivals[i].id, arrivals[i - 1].id);
}

TEST_F(NoServer, ReceiverPassesChannelMessagesOnly) {
  // The source stands in for the "MIDI In" of device 3.
  m_synth->m_midiInInsts[3] = m_source;
  ASSERT_NE(m_root->CreateLink(m_source, m_sink, 0, 0), nullptr);
  CKNMidiReceiver receiver;
  // m_nDevice is the index into m_midiInInsts, so it must match the slot filled above.
  receiver.m_nDevice = 3;
  // The status is the low byte, followed by the two data bytes: 0x643C90 is status 0x90, note 0x3C
  // = 60, velocity 0x64 = 100. The low nibble of the status becomes a channel counted from 1, so
  // 0xB5 arrives as 0xB0 on channel 6. The single-byte words 0xF8 and 0xFE must not reach the
  // sink.
  const DWORD words[] = {0x643C90, 0xF8, 0x7F01B5, 0xFE, 0x0040C3};
  for (DWORD w : words) receiver.OnShortMessage(w, 0);  // no engine yet: dropped
  EXPECT_TRUE(m_sink->Arrivals().empty());
  receiver.m_pSynth = m_synth.get();
  for (DWORD w : words) receiver.OnShortMessage(w, 0);
  const BYTE sysEx[] = {0xF0, 1, 2, 0xF7};
  receiver.OnLongMessage(sysEx, 4, 0);
  // A long message arrives with its number fields zero and its bytes whole, including the 0xF0 and
  // 0xF7 that frame it.
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 1, 60, 100, -1, {}},
                                                   {0xB0, 6, 1, 127, -1, {}},
                                                   {0xC0, 4, 64, 0, -1, {}},
                                                   {0, 0, 0, 0, -1, {0xF0, 1, 2, 0xF7}}}));
  // Empties the borrowed slot so that the engine does not go into teardown with m_source
  // registered as a MIDI In.
  m_synth->m_midiInInsts[3] = nullptr;
}

TEST(ShortMessage, BytesOnTheWireByStatus) {
  // The status decides how many data bytes follow: two for 0x90, one for 0xC3 and 0xD0, none for
  // 0xF8. A word whose low byte is no status (0x40) or starts a long message (0xF0) yields no
  // bytes at all.
  const struct {
    DWORD word;
    std::vector<BYTE> bytes;
  } cases[] = {
      {0x643C90, {0x90, 0x3C, 0x64}}, {0x0040C3, {0xC3, 0x40}}, {0x0011D0, {0xD0, 0x11}},
      {0x7F01E2, {0xE2, 0x01, 0x7F}}, {0xF8, {0xF8}},            {0x0005F3, {0xF3, 0x05}},
      {0x0301F2, {0xF2, 0x01, 0x03}}, {0x40, {}},                 {0xF0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(midi::CShortMsg(c.word).Bytes(), c.bytes) << std::hex << c.word;
  // Packing is the reverse: 0x90 | 0x02 in the low byte, 60 = 0x3C shifted by 8 and 100 = 0x64
  // shifted by 16.
  EXPECT_EQ(midi::CShortMsg(0x90, 0x02, 60, 100).GetMsg(), 0x643C92u);
}

}  // namespace
}  // namespace kn::test
