// "ASIO Out": the factory, rendering a section through a driver, the input
// connectors that follow the driver's channels (parked and restored with
// their links), the stored data and silence.
#include <gtest/gtest.h>

#include <string>

#include "audio_design_fixture.h"
#include "devices/asio_out.h"
#include "devices/asio_in.h"
#include "devices/ds_out.h"
#include "devices/offline_runner.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::test {
namespace {

// The stored form of a device selector: two floats, the chosen option (-1 for none) and the number
// of connectors. What SaveData writes is later compared with it byte for byte.
std::vector<BYTE> SelectorBytes(LONG selected, LONG count) {
  CMemFile file(64);
  CArchive ar(&file, CArchive::store);
  ar << 12.0f << 8.0f << selected << count;
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// The cast is there because CMemFile takes a mutable pointer; the archive on it is opened for
// loading.
void Load(CInst& inst, const std::vector<BYTE>& bytes) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  inst.LoadData(ar, 13);
}

// What a test compares of one input. The defaulted comparison lets whole lists be matched at once,
// and the stream operator makes a mismatch readable.
struct InputState {
  int kind;
  std::string name;
  int links;
  bool operator==(const InputState&) const = default;
};
std::ostream& operator<<(std::ostream& os, const InputState& s) {
  return os << "{" << s.kind << " \"" << s.name << "\" " << s.links << "}";
}

// Also checks on each call that the inputs are numbered without gaps and spaced two units apart,
// starting 3 below the top, so input 5 sits at 13.
std::vector<InputState> Inputs(CInst& inst) {
  std::vector<InputState> states;
  for (int i = 0; i < inst.GetInputCount(); ++i) {
    CInstInput* in = inst.InputAt(i);
    EXPECT_EQ(in->m_inIndex, i);
    EXPECT_EQ(in->GetY() - inst.m_y, 2 * i + 3);
    states.push_back({in->GetType(), in->GetName().GetString(), in->GetLinkCount()});
  }
  return states;
}

class AsioOutTest : public AudioDesignFixture {};

TEST_F(AsioOutTest, DeviceComponentsAreCreatableWithTheirNames) {
  Install({});
  const std::vector<std::pair<short, std::string>> types = {
      {158, "ASIO In"}, {160, "ASIO Out"}, {169, "Direct Sound Out"}};
  for (const auto& [type, name] : types) {
    CInst* inst = Add(type);
    ASSERT_NE(inst, nullptr) << type;
    EXPECT_EQ(std::string(inst->GetName().GetString()), name);
    auto* selector = dynamic_cast<CInstOptionSelector*>(inst);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(std::string(selector->GetEmptyText().GetString()), "<no devices>");
  }
  EXPECT_EQ(m_synth->m_pInstAsioIn, Add<CInstAsioIn>(158));
  // The options come from the driver list, which holds the names Fake and Other even though no
  // configuration was given.
  EXPECT_EQ(Add<CInstAsioOut>(160)->GetOptionCount(), 2);
}

TEST_F(AsioOutTest, SectionThroughTheDriverEqualsTheOfflineRunner) {
  FakeDriverConfig config;
  config.preferred = 128;
  Install({config});
  auto* out = Add<CInstAsioOut>(160);
  out->SelectOption(0, true);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  ASSERT_EQ(out->GetInputCount(), 2);
  ASSERT_NE(Link(Source(kRamp), 0, out, 1), nullptr);
  m_synth->Recompile(true);

  // Three blocks of 128 frames on alternating halves give 384 samples of output 1. Comparing them
  // exactly with an offline run of the same length shows that the ramp carries its state across
  // block borders.
  std::vector<float> played;
  for (int b = 0; b < 3; ++b) {
    Block(b % 2);
    for (int f = 0; f < 128; ++f) {
      played.push_back(Sample(2 + 1, f, b % 2));
      EXPECT_EQ(Sample(2 + 0, f, b % 2), 0.0f);  // channel 0 has no link
    }
  }

  kn::OfflineRunner runner(1);
  auto* ramp = runner.Add<TestSource>(runner.MakeSymbol({}, {kKindStream}));
  ramp->SetText(kRamp);
  runner.LinkToChannel(ramp, 0, 0);
  runner.Compile();
  runner.Run(3 * 128, 128);
  EXPECT_EQ(played, runner.Channel(0));
  EXPECT_FLOAT_EQ(played[9], 0.010f);
}

// Follows one set of inputs through a driver with too few channels and on to one with enough.
// Inputs beyond the driver stay up to the last linked one, marked as not applicable; the unlinked
// ones after it are parked and return when a driver has channels for them.
TEST_F(AsioOutTest, SpareInputsAreParkedAndRestoredWithTheirLinks) {
  FakeDriverConfig two, eight;
  two.outputs = 2;
  eight.outputs = 8;
  Install({two, eight});
  auto* out = Add<CInstAsioOut>(160);
  EXPECT_EQ(out->GetInputCount(), 0);  // no driver open
  // Stored data alone creates the eight inputs, with no option chosen and no driver open.
  Load(*out, SelectorBytes(-1, 8));
  ASSERT_EQ(out->GetInputCount(), 8);
  TestSource* source = Source(Constant(0.25f));
  Link(source, 0, out, 5);
  CLink* last = Link(source, 0, out, 7);

  out->SelectOption(0, true);
  const InputState na{kKindTemplate, "*not applicable", 0};
  const InputState naLinked{kKindTemplate, "*not applicable", 1};
  std::vector<InputState> expected = {{kKindMono, "Fake Out 0", 0}, {kKindMono, "Fake Out 1", 0}, na, na, na,
                                      naLinked, na, naLinked};
  EXPECT_EQ(Inputs(*out), expected);
  EXPECT_TRUE(out->ParkedInputs().empty());

  // The link on input 7 was holding the whole tail. Without it the last linked input is 5, so six
  // inputs remain and two are parked.
  last->Detach(true);  // inputs 6 and 7 go, 5 keeps its link
  delete last;
  expected.resize(6);
  EXPECT_EQ(Inputs(*out), expected);
  EXPECT_EQ(out->ParkedInputs().size(), 2u);

  out->SelectOption(1, true);  // eight channels: the parked inputs come back
  ASSERT_EQ(out->GetInputCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Inputs(*out)[i], (InputState{kKindMono, "Fake Out " + std::to_string(i), i == 5 ? 1 : 0})) << i;
  }
  EXPECT_TRUE(out->ParkedInputs().empty());

  m_synth->Recompile(true);
  Block();
  EXPECT_EQ(Sample(2 + 5, 17), 0.25f);  // two driver inputs, then output 5
  EXPECT_EQ(Sample(2 + 4, 17), 0.0f);

  CMemFile file(64);
  CArchive ar(&file, CArchive::store);
  out->SaveData(ar);
  ar.Close();
  EXPECT_EQ(std::vector<BYTE>(file.Data(), file.Data() + file.GetLength()), SelectorBytes(1, 8));
}

TEST_F(AsioOutTest, StoredDeviceBeyondTheDriversSelectsNothing) {
  Install({});
  auto* out = Add<CInstAsioOut>(160);
  // Index 5 has no driver in a list of two, so the choice becomes -1 and nothing opens. Index 1
  // exists, and loading it is enough to open its driver.
  Load(*out, SelectorBytes(5, 0));
  EXPECT_EQ(out->CInstOptionSelector::GetSelected(), -1);
  EXPECT_FALSE(m_synth->HasAsioDevice());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  Load(*out, SelectorBytes(1, 0));
  EXPECT_EQ(out->CInstOptionSelector::GetSelected(), 1);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
}

TEST_F(AsioOutTest, SuspendedEngineAndUncompiledSectionAreSilent) {
  Install({});
  auto* out = Add<CInstAsioOut>(160);
  // Filled with 1 so that silence has to be written: a call that skipped the buffers would leave
  // the ones standing.
  std::vector<float> a(64, 1.0f), b(64, 1.0f);
  float* outputs[2] = {a.data(), b.data()};
  out->ProcessBuffer(nullptr, outputs, 0, 2, 64, 0);  // never compiled
  EXPECT_EQ(a, std::vector<float>(64, 0.0f));

  out->SelectOption(0, true);
  Link(Source(Constant(0.5f)), 0, out, 0);
  m_synth->Recompile(true);
  out->ProcessBuffer(nullptr, outputs, 0, 2, 64, 0);
  EXPECT_EQ(a, std::vector<float>(64, 0.5f));
  m_synth->m_bSuspended = 1;
  out->ProcessBuffer(nullptr, outputs, 0, 2, 64, 0);
  EXPECT_EQ(a, std::vector<float>(64, 0.0f));
  m_synth->m_bSuspended = 0;
}

TEST_F(AsioOutTest, PanelButtonAnswersOnlyWithADeviceChosen) {
  Install({});
  auto* out = Add<CInstAsioOut>(160);
  // Aims at the button's centre: its square is 1.6 units wide and starts 2.1 from the right edge
  // and 2 above the list's bottom, and half of 1.6 is 0.8.
  const float bx = out->m_fWidth - 2.1f + 0.8f;
  const float by = static_cast<float>(out->GetListHeight()) - 2.0f + 0.8f;
  EXPECT_FALSE(out->HitTestBody(bx, by));
  out->SelectOption(0, true);
  const float by2 = static_cast<float>(out->GetListHeight()) - 2.0f + 0.8f;
  EXPECT_TRUE(out->HitTestBody(bx, by2));
  EXPECT_EQ(out->GetListHeight(), 2 * 2 + 3 + 2);  // two options: 7 + 2
}

TEST_F(AsioOutTest, PanelButtonIsDrawnGreyedWithoutADevice) {
  Install({});
  auto* out = Add<CInstAsioOut>(160);
  // Each probe draws into a new bitmap at 8 pixels a unit. The button's left edge at 9.9 then
  // falls at pixel 79.2 and its top at 56, so (85, 58) lies inside it and x 76 outside.
  auto fillAt = [&](int x, int y) {
    Gdiplus::Bitmap bitmap(120, 90, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bitmap);
    out->DrawAt(&g, 0, 0, 8);
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
  };
  // The button's square starts at (9.9, 7) grid units, 1.6 wide: a point
  // inside the circle away from the arcs and the line.
  EXPECT_EQ(fillAt(85, 58), 0xFF737373u);
  EXPECT_EQ(fillAt(76, 58), 0xFF606060u);  // the body left of the button
  out->SelectOption(0, true);
  EXPECT_EQ(fillAt(85, 58), 0xFF808080u);
}

}  // namespace
}  // namespace kn::test
