// The ADSR control: made by the factory, its three handles dragged in the
// schematic window with synthetic mouse messages, its picture painted
// off-screen and through the view road, stored and loaded, and its envelope
// played per voice through the offline runner, stage times measured against
// its settings.
#include "prims/panel/adsr_control.h"

#include <algorithm>
#include <cmath>

#include "core/inst_container.h"
#include "core/sound_process.h"
#include "modules/module_io.h"
#include "tests/prims/panel/body_control_fixture.h"
#include "tests/support/creatable_types.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

constexpr short kAdsr = 50;

struct Parts {
  float attackX, decayX, releaseX, releaseEndX, sustainY;
};

void ExpectParts(const CInstGuiADSR2* c, const Parts& p) {
  EXPECT_NEAR(c->m_fAttackX, p.attackX, 1e-6f);
  EXPECT_NEAR(c->m_fDecayX, p.decayX, 1e-6f);
  EXPECT_NEAR(c->m_fReleaseX, p.releaseX, 1e-6f);
  EXPECT_NEAR(c->m_fReleaseEndX, p.releaseEndX, 1e-6f);
  EXPECT_NEAR(c->m_fSustainY, p.sustainY, 1e-6f);
}

using AdsrControlTest = BodyControlTest;

TEST_F(AdsrControlTest, ANewControlHasItsHandlesInOrderAndItsOutputOnTheRightEdge) {
  auto* adsr = Control<CInstGuiADSR2>(kAdsr);
  ExpectMadeLikeItsEntry(kAdsr, adsr, CreatableTypes());
  EXPECT_EQ(adsr->GetName(), "ADSR Ctrl");
  ASSERT_NE(adsr->GetCode(), nullptr) << adsr->GetCodeError().GetString();
  ExpectParts(adsr, {0.125f, 0.25f, 0.5f, 0.625f, 0.5f});
  ASSERT_EQ(adsr->m_shapes.size(), 3u);
  EXPECT_EQ(adsr->m_shapes[0]->m_nId, 2);
  EXPECT_EQ(adsr->m_shapes[1]->m_nId, 1);
  EXPECT_EQ(adsr->m_shapes[2]->m_nId, 4);
  EXPECT_EQ(adsr->OutputAt(0)->m_xOffset, 14);
  adsr->Resize(20.0f, 12.0f);
  EXPECT_EQ(adsr->m_fWidth, 16.0f);
  EXPECT_EQ(adsr->m_fHeight, 10.0f);
  EXPECT_EQ(adsr->OutputAt(0)->m_xOffset, 18);
}

TEST_F(AdsrControlTest, StageLengthsGrowExponentiallyWithTheSetting) {
  struct Case {
    float p;
    int samples;
  };
  for (const Case& c : {Case{0.0f, 1}, Case{0.5f, 1261}, Case{1.0f, 400001}, Case{0.2f, 37}}) {
    EXPECT_EQ(CInstGuiADSR2::StageSamples(c.p), c.samples) << c.p;
  }
}

TEST_F(AdsrControlTest, HandlesDragWithinTheirQuartersAndTheLaterPartsFollow) {
  SchematicPanelWindow window(&m_synth);
  auto* adsr = Control<CInstGuiADSR2>(kAdsr);
  const float w = adsr->m_fWidth, h = adsr->m_fHeight;
  // Press at a handle's place, drag through the steps, release.
  struct Step {
    float gx, gy;
    Parts after;
  };
  auto drag = [&](float x, float y, std::initializer_list<Step> steps) {
    Send(window, WM_LBUTTONDOWN, AreaPixel(w * x, h * y), MK_LBUTTON);
    EXPECT_EQ(m_synth.m_pCaptureOwner, adsr);
    for (const Step& s : steps) {
      Send(window, WM_MOUSEMOVE, AreaPixel(s.gx, s.gy), MK_LBUTTON);
      ExpectParts(adsr, s.after);
    }
    Send(window, WM_LBUTTONUP, AreaPixel(0.0f, 0.0f));
    EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  };
  // The attack stops at a quarter of the width; the rest moves with it.
  drag(0.125f, 0.9f, {{11.0f, 6.0f, {0.25f, 0.375f, 0.625f, 0.75f, 0.5f}}});
  EXPECT_EQ(adsr->m_fAttack, 1.0f);
  // The decay end stays between the attack peak and a quarter past it; the
  // sustain level follows the height.
  drag(0.375f, 0.5f,
       {{0.0f, 1.4f, {0.25f, 0.25f, 0.5f, 0.625f, 0.2f}}, {12.0f, 8.0f, {0.25f, 0.5f, 0.75f, 0.875f, 1.0f}}});
  EXPECT_EQ(adsr->m_fDecay, 1.0f);
  EXPECT_EQ(adsr->m_fSustain, 0.0f);
  // The release end stays within a quarter after the release start.
  drag(0.875f, 0.5f,
       {{0.0f, 3.0f, {0.25f, 0.5f, 0.75f, 0.75f, 1.0f}}, {12.0f, 3.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}}});
  EXPECT_EQ(adsr->m_fRelease, 1.0f);

  // Presses are taken while the panel is being arranged, too.
  m_root->m_bEditPanel = 1;
  drag(0.25f, 0.5f, {{1.5f, 3.5f, {0.125f, 0.375f, 0.625f, 0.875f, 1.0f}}});
  EXPECT_EQ(adsr->m_fAttack, 0.5f);
}

TEST_F(AdsrControlTest, PaintsTheEnvelopeInItsBodyAndThroughTheViewRoad) {
  auto* adsr = Control<CInstGuiADSR2>(kAdsr);
  QImage image = Painted(adsr);
  // Body (20, 30) 140 x 90; control area (30, 40) 120 x 70.
  EXPECT_TRUE(Near(image.pixel(25, 115), qRgb(0, 0, 0)));
  EXPECT_TRUE(Near(image.pixel(75, 75), kLineOnBlack)) << "the sustain line";
  EXPECT_TRUE(Near(image.pixel(60, 81), qRgb(128, 128, 128))) << "the decay handle";
  EXPECT_TRUE(Near(image.pixel(42, 100), qRgb(128, 128, 128))) << "the attack handle";
  EXPECT_TRUE(Near(image.pixel(120, 100), qRgb(0, 0, 0)));

  // Through the view road: the picture at the surface's origin, nothing
  // filled, whatever the request's offsets.
  ViewProbe* view = Above(adsr);
  QImage road(150, 100, QImage::Format_ARGB32_Premultiplied);
  road.fill(Qt::black);
  {
    Gdiplus::Graphics g(&road);
    Draw(view, &g, kZoom, nullptr, 33.0f, 44.0f);
  }
  EXPECT_TRUE(Near(road.pixel(45, 35), kLineOnBlack));
  EXPECT_TRUE(Near(road.pixel(100, 60), qRgb(0, 0, 0)));
}

TEST_F(AdsrControlTest, StoredDataLoadSaveAndModuleRoundTrip) {
  auto* adsr = Control<CInstGuiADSR2>(kAdsr);
  auto floats = [](std::initializer_list<float> values) {
    std::vector<BYTE> bytes;
    for (float v : values) {
      const auto* b = reinterpret_cast<const BYTE*>(&v);
      bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
  };
  EXPECT_EQ(Saved(adsr), floats({12.0f, 7.0f, 0.5f, 0.5f, 0.5f, 0.5f}));
  Load(adsr, floats({12.0f, 7.0f, 0.2f, 0.4f, 0.8f, 0.6f}), 100);
  ExpectParts(adsr, {0.05f, 0.15f, 0.4f, 0.55f, 0.2f});
  EXPECT_EQ(adsr->OutputAt(0)->m_xOffset, 14);
  EXPECT_EQ(Saved(adsr), floats({12.0f, 7.0f, 0.2f, 0.4f, 0.8f, 0.6f}));

  // Settings that are not numbers or lie outside 0 … 1 never reach the
  // voices' rates.
  Load(adsr, floats({NAN, 0.0f, NAN, -3.0f, 7.0f, INFINITY}), 100);
  EXPECT_EQ(adsr->m_fWidth, 12.0f);
  EXPECT_EQ(adsr->m_fHeight, 1.0f);
  EXPECT_EQ(adsr->m_fAttack, 0.5f);
  EXPECT_EQ(adsr->m_fDecay, 0.0f);
  EXPECT_EQ(adsr->m_fSustain, 1.0f);
  EXPECT_EQ(adsr->m_fRelease, 0.5f);

  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  auto* stored = MakeIn<CInstGuiADSR2>(module, kAdsr);
  Load(stored, floats({16.0f, 9.0f, 0.1f, 0.2f, 0.3f, 0.4f}), 100);
  std::vector<BYTE> first, second;
  CInstCustom* loaded = ModuleThroughStream(module, &m_synth, m_root.get(), &first);
  auto* back = static_cast<CInstGuiADSR2*>(loaded->m_pContents->GetChild(0));
  EXPECT_EQ(Saved(back), floats({16.0f, 9.0f, 0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(back->OutputAt(0)->m_xOffset, 18);
  ModuleThroughStream(loaded, &m_synth, m_root.get(), &second);
  EXPECT_EQ(first, second);
}

class AdsrControlSection : public BodyControlSection {
 protected:
  float* Cell(CInstGuiADSR2* adsr, const char* name, int lane = 0) {
    return m_midi->BlockCount() ? adsr->LaneCell(m_midi->Block(0), name, lane) : nullptr;
  }
  // The first frame from `from` on whose sample passes the test.
  template <class Test>
  int FirstFrom(std::size_t from, Test test) const {
    for (std::size_t i = from; i < Samples().size(); ++i) {
      if (test(Samples()[i])) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(AdsrControlSection, EachVoiceTakesTheRatesOfItsSettings) {
  auto* adsr = Play<CInstGuiADSR2>(kAdsr);
  On(60, 127);
  ASSERT_NE(Cell(adsr, "attack"), nullptr);
  EXPECT_FLOAT_EQ(*Cell(adsr, "attack"), 4.0f / 1261.0f);
  EXPECT_FLOAT_EQ(*Cell(adsr, "decay"), -2.0f / 1261.0f);
  EXPECT_FLOAT_EQ(*Cell(adsr, "release"), -2.0f / 1261.0f);
  EXPECT_EQ(*Cell(adsr, "relSamples"), -315.0f);
  EXPECT_EQ(*Cell(adsr, "sustain"), 0.5f);
  EXPECT_EQ(*Cell(adsr, "stage"), 1.0f);
  // New settings reach the next voice only.
  adsr->SetSettings(0.0f, 0.5f, 0.5f, 0.5f);
  On(61, 127);
  EXPECT_EQ(*Cell(adsr, "attack", 1), 4.0f);
  EXPECT_FLOAT_EQ(*Cell(adsr, "attack", 0), 4.0f / 1261.0f);
  Run(4, 4);
  // The new voice reaches the peak at its first update and stops there; the
  // first voice has taken one attack step.
  EXPECT_FLOAT_EQ(Samples().back(), 1.0f + 4.0f / 1261.0f);
}

TEST_F(AdsrControlSection, StageTimesFollowTheSettings) {
  auto* adsr = Play<CInstGuiADSR2>(kAdsr);
  adsr->SetSettings(0.3f, 0.4f, 0.6f, 0.35f);
  const int na = CInstGuiADSR2::StageSamples(0.3f);
  const int nd = CInstGuiADSR2::StageSamples(0.4f);
  const int nr = CInstGuiADSR2::StageSamples(0.35f);
  On(60, 127);
  Run(na + nd + 200, 64);
  const int peak = FirstFrom(0, [](float v) { return v >= 1.0f; });
  EXPECT_NEAR(peak, na, 8);
  const int sustained = FirstFrom(static_cast<std::size_t>(peak), [](float v) { return v <= 0.6f; });
  EXPECT_EQ(*std::max_element(Samples().begin(), Samples().end()), 1.0f) << "the attack stops at the peak";
  EXPECT_NEAR(sustained - peak, nd, 16);
  EXPECT_FLOAT_EQ(Samples().back(), 0.6f);
  EXPECT_EQ(*Cell(adsr, "stage"), 3.0f);

  const std::size_t released = Samples().size();
  Off(60);
  EXPECT_EQ(*Cell(adsr, "stage"), 4.0f);
  Run(nr + 64, 64);
  EXPECT_NEAR(FirstFrom(released, [](float v) { return v <= 0.0f; }) - static_cast<int>(released), nr, 8);
  EXPECT_EQ(m_midi->BlockCount(), 0) << "the voice ends with its release";
}

TEST_F(AdsrControlSection, AReleaseDuringTheAttackFallsFromTheLevelReached) {
  auto* adsr = Play<CInstGuiADSR2>(kAdsr);
  adsr->SetSettings(0.5f, 0.5f, 0.5f, 0.35f);
  const int nr = CInstGuiADSR2::StageSamples(0.35f);
  On(60, 127);
  Run(400, 50);
  const float reached = Samples().back();
  EXPECT_NEAR(reached, 400.0f / 1261.0f, 0.01f);
  const std::size_t released = Samples().size();
  Off(60);
  Run(nr + 64, 64);
  EXPECT_NEAR(FirstFrom(released, [](float v) { return v <= 0.0f; }) - static_cast<int>(released), nr, 8);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(AdsrControlSection, EveryVoiceInALaneComputesItsOwnReleaseSlope) {
  // Sustain 0: the release rate itself is 0, only the slope computed at the
  // release ends the voice.
  auto* adsr = Play<CInstGuiADSR2>(kAdsr);
  adsr->SetSettings(0.5f, 0.5f, 0.0f, 0.1f);
  On(40, 127);  // lane 0 keeps the block alive
  for (int voice = 0; voice < 2; ++voice) {
    SCOPED_TRACE(voice);
    On(62, 127);
    CSoundProcess* block = m_midi->Block(0);
    ASSERT_EQ(block->m_note[1], 62);
    EXPECT_EQ(*Cell(adsr, "bcalculated", 1), 0.0f);
    Run(20, 10);
    Off(62);
    Run(64, 16);
    EXPECT_TRUE(block->IsLaneFree(1));
    EXPECT_EQ(*Cell(adsr, "stage", 1), 5.0f);
  }
}

}  // namespace
}  // namespace kn::test
