// The mipmap maker: level counts, the filter cascade, the band cleared by
// FFT (measured by DFT), and the copies' lifetime.
#include <cmath>
#include <numbers>

#include "stream/mipmaps.h"
#include "stream/wave_readers.h"
#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

class Mipmaps : public WaveFixture {
 protected:
  // A maker on `source` with its five parameters from value sources.
  CInstMemToMipmap* Maker(CMemBuffer* source, int size, float maxCutoff, float perOctave, int stack, bool temp) {
    auto* maker = MakeAs<CInstMemToMipmap>(448);
    m_pSource = MemSource(source);
    m_runner.Link(m_pSource, 0, maker, 0);
    const auto value = [&](int kind, int input) {
      kn::test::Values* v = ValueOf(kind);
      m_runner.Link(v, 0, maker, input);
      return v;
    };
    value(kKindInt, 1)->m_nValue = size;
    value(kKindFloat, 2)->m_fValue = maxCutoff;
    value(kKindFloat, 3)->m_fValue = perOctave;
    value(kKindInt, 4)->m_nValue = stack;
    value(kKindBoolean, 5)->m_bValue = temp;
    Trigger(maker, 1);
    return maker;
  }

  kn::test::Values* m_pSource = nullptr;
};

// Two sines: a low one (bin 8) and a high one (bin 700) of a 2048-sample wave.
std::vector<float> TwoSines(int size, int waves) {
  std::vector<float> v;
  for (int w = 0; w < waves; ++w) {
    for (int i = 0; i < size; ++i) {
      const double t = 2 * std::numbers::pi * i / size;
      v.push_back(static_cast<float>(0.5 * std::sin(8 * t) + 0.25 * std::sin(700 * t)));
    }
  }
  return v;
}

TEST_F(Mipmaps, LevelsPerOctave) {
  FloatBuffer source(TwoSines(2048, 2), 0);
  const struct {
    float perOctave;
    std::size_t entries;
  } cases[] = {{1, 20}, {2, 40}, {0, 0}, {-1, 0}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perOctave);
    auto* maker = Maker(source.get(), 2048, 20000, c.perOctave, 0, false);
    EXPECT_EQ(maker->m_mipmaps.size(), c.entries);
    EXPECT_EQ(maker->OutputAt(0)->R2L_GetMemArray(NewId(), 0) == nullptr, c.entries == 0);
  }
  auto* tooLong = Maker(source.get(), 44101, 20000, 1, 0, false);
  EXPECT_TRUE(tooLong->m_mipmaps.empty());
}

// stack 0 without the FFT gives copies; entries run level by level, waves
// in source order, all in one allocation.
TEST_F(Mipmaps, CopiesAndOrder) {
  FloatBuffer source(TwoSines(2048, 2), 0);
  auto* maker = Maker(source.get(), 2048, 100, 1, 0, false);
  ASSERT_EQ(maker->m_mipmaps.size(), 20u);
  for (std::size_t e = 0; e < 20; ++e) {
    const CMemBuffer* m = maker->m_mipmaps[e];
    EXPECT_EQ(m->m_pData, maker->m_pFloats + e * 2048 * 4);
    EXPECT_EQ(m->m_nSize, 2048 * 4);
    EXPECT_EQ(std::memcmp(m->m_pData, source.get()->m_pData + (e % 2) * 2048 * 4, 2048 * 4), 0) << e;
  }
}

// The filter cascade takes the high sine down level by level; more stacked
// filters take it down further (9 counts as 5).
TEST_F(Mipmaps, FilterLevelsByDft) {
  FloatBuffer source(TwoSines(2048, 1), 0);
  const auto level = [&](CInstMemToMipmap* maker, int l, double cycles) {
    const std::vector<float> wave = FloatsOf(maker->m_mipmaps[l]);
    return Amplitude(wave, 0, wave.size(), cycles / 2048.0);
  };
  // Cutoffs 20, 10, 5 and 2.5 kHz against a high sine near 15 kHz and a
  // low one near 170 Hz.
  auto* two = Maker(source.get(), 2048, 20000, 1, 2, false);
  double previous = 1.0;
  for (int l = 0; l < 4; ++l) {
    const double high = level(two, l, 700);
    EXPECT_LT(high, previous) << l;
    previous = high;
  }
  EXPECT_LT(level(two, 3, 700), 0.25 / 20);
  EXPECT_GT(level(two, 1, 8), 0.45);
  const double twoStacked = level(two, 2, 700);
  auto* nine = Maker(source.get(), 2048, 20000, 1, 9, false);
  auto* five = Maker(source.get(), 2048, 20000, 1, 5, false);
  EXPECT_LT(level(five, 2, 700), twoStacked);
  EXPECT_EQ(FloatsOf(nine->m_mipmaps[3]), FloatsOf(five->m_mipmaps[3]));
}

// With the FFT, level 0 of S = 2048 clears bins 513 to 1022: the high sine
// (bin 700) goes, the low one stays.
TEST_F(Mipmaps, FftBandByDft) {
  FloatBuffer source(TwoSines(2048, 1), 0);
  auto* maker = Maker(source.get(), 2048, 5000, 1, 0, true);
  const std::vector<float> wave = FloatsOf(maker->m_mipmaps[0]);
  EXPECT_NEAR(Amplitude(wave, 0, 2048, 8 / 2048.0), 0.5, 1e-5);
  EXPECT_LT(Amplitude(wave, 0, 2048, 700 / 2048.0), 1e-5);
}

// Destroying the source empties the array at once and releases readers of
// the copies, without a trigger.
TEST_F(Mipmaps, SourceGoneReleasesTheCopies) {
  FloatBuffer source(TwoSines(2048, 1), 0);
  auto* maker = Maker(source.get(), 2048, 5000, 1, 0, false);
  auto* reader = MakeAs<CInstPolyWaveReadMono>(349);
  Wire(MemSource(maker->m_mipmaps[2]), 0, reader, 0);
  Listener* sent = Listen(maker, 0);
  source.Destroy();
  m_pSource->m_pMem = nullptr;
  EXPECT_TRUE(maker->m_mipmaps.empty());
  EXPECT_EQ(maker->m_pFloats, nullptr);
  EXPECT_EQ(reader->m_pMem, nullptr);
  EXPECT_TRUE(sent->m_ids.empty());
  Trigger(maker, 1);  // no source: empty, and the output still sent
  EXPECT_EQ(sent->m_ids.size(), 1u);
}

}  // namespace
}  // namespace kn::test
