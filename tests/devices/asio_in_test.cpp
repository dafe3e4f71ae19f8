// "ASIO In": input channels passed through a section to "ASIO Out", the
// read position over blocks, the outputs that follow the driver's input
// channels, the shared driver choice and blocks beyond the smallest buffer.
#include <gtest/gtest.h>

#include <string>

#include "audio_design_fixture.h"
#include "devices/asio_in.h"
#include "devices/asio_out.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::test {
namespace {

class AsioInTest : public AudioDesignFixture {
 protected:
  // "ASIO In" outputs 0 and 1 linked to "ASIO Out" inputs 0 and 1 (in
  // crossed order when `crossed`), on driver 0.
  void Wire(bool crossed) {
    m_in = Add<CInstAsioIn>(158);
    m_out = Add<CInstAsioOut>(160);
    m_in->SelectOption(0, true);
    ASSERT_EQ(m_in->GetOutputCount(), 2);
    ASSERT_EQ(m_out->GetInputCount(), 2);
    Link(m_in, 0, m_out, crossed ? 1 : 0);
    Link(m_in, 1, m_out, crossed ? 0 : 1);
    m_synth->Recompile(true);
  }
  // Fills the driver's input buffers of one half with known samples.
  void FillInputs(int frames, int half, float base) {
    for (int c = 0; c < 2; ++c) {
      for (int f = 0; f < frames; ++f) SetSample(c, f, base + static_cast<float>(c * 10000 + f), half);
    }
  }
  CInstAsioIn* m_in = nullptr;
  CInstAsioOut* m_out = nullptr;
};

TEST_F(AsioInTest, InputsPassThroughUnchanged) {
  FakeDriverConfig config;
  config.preferred = 256;
  Install({config});
  Wire(true);
  for (int b = 0; b < 3; ++b) {
    const int half = b % 2;
    FillInputs(256, half, 1000.0f * b);
    Block(half);
    for (int f : {0, 1, 100, 255}) {
      EXPECT_EQ(Sample(2 + 1, f, half), Sample(0, f, half)) << b << " " << f;
      EXPECT_EQ(Sample(2 + 0, f, half), Sample(1, f, half)) << b << " " << f;
    }
    EXPECT_EQ(m_in->ReadPos(), 0);
    EXPECT_EQ(m_in->Frames(), 256);
  }
}

TEST_F(AsioInTest, BlocksBeyondTheSmallestBufferAreRead) {
  FakeDriverConfig config;
  config.minimum = 8192;
  config.maximum = 8192;
  config.preferred = 8192;
  Install({config});
  Wire(false);
  EXPECT_GE(m_in->BufferFrames(), 8192);
  FillInputs(8192, 0, 0.0f);
  Block(0);
  for (int f : {0, 4095, 4096, 8191}) EXPECT_EQ(Sample(2 + 1, f), Sample(1, f)) << f;
  EXPECT_EQ(m_in->ReadPos(), 0);
}

TEST_F(AsioInTest, DriverChoiceIsSharedBothWays) {
  Install({});
  auto* in = Add<CInstAsioIn>(158);
  auto* out = Add<CInstAsioOut>(160);
  in->SelectOption(1, true);
  EXPECT_EQ(out->CInstOptionSelector::GetSelected(), 1);
  out->SelectOption(0, true);
  EXPECT_EQ(in->CInstOptionSelector::GetSelected(), 0);
  EXPECT_EQ(m_set.creations, 2);
}

TEST_F(AsioInTest, StoredOutputsBeyondTheDriverStayWhileLinked) {
  Install({});
  auto* in = Add<CInstAsioIn>(158);
  {
    CMemFile file(64);
    CArchive ar(&file, CArchive::store);
    ar << 12.0f << 8.0f << LONG{-1} << LONG{4};
    ar.Close();
    std::vector<BYTE> bytes(file.Data(), file.Data() + file.GetLength());
    CMemFile src(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive load(&src, CArchive::load);
    in->LoadData(load, 13);
  }
  ASSERT_EQ(in->GetOutputCount(), 4);
  auto* out = Add<CInstAsioOut>(160);
  in->SelectOption(0, true);  // not yet linked: 2 and 3 are parked
  EXPECT_EQ(in->GetOutputCount(), 2);
  EXPECT_EQ(in->ParkedOutputs().size(), 2u);

  in->DeselectOption(0);
  EXPECT_FALSE(m_synth->HasAsioDevice());
  EXPECT_EQ(in->GetOutputCount(), 2);  // nothing rebuilds without a device
  in->ClearSelection();

  // Back to four outputs (a driver whose channels were lost keeps them).
  FakeDriverConfig four;
  four.inputs = 4;
  Install({four});
  in->SelectOption(0, true);
  ASSERT_EQ(in->GetOutputCount(), 4);
  Link(in, 3, out, 0);
  m_synth->StopAsio(false);  // the list changes only while no driver runs
  FakeDriverConfig two;
  Install({two});
  in->SelectOption(0, true);
  ASSERT_EQ(in->GetOutputCount(), 4);
  const std::vector<std::pair<int, std::string>> expected = {
      {kKindMono, "Fake In 0"}, {kKindMono, "Fake In 1"}, {kKindTemplate, "*not applicable"},
      {kKindTemplate, "*not applicable"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(in->OutputAt(i)->GetType(), expected[i].first) << i;
    EXPECT_EQ(std::string(in->OutputAt(i)->GetName().GetString()), expected[i].second) << i;
  }
  EXPECT_TRUE(in->ParkedOutputs().empty());
  // Every output reads a buffer of its own, also those beyond the driver.
  EXPECT_GE(in->BufferCount(), 4);
}

}  // namespace
}  // namespace kn::test
