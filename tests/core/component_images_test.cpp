// Kept pictures of component bodies: a body blitted from its picture looks
// as the body drawn directly, one picture serves every component of a type
// at one zoom, turned graphics and oversized drawings are drawn directly,
// and a symbol that goes takes the pictures with it.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "core/component_images.h"
#include "core/symb_element.h"
#include "platform/draw/gdiplus.h"
#include "tests/core/core_fixture.h"
#include "tests/support/image_difference.h"

namespace {

// An anti-aliased ellipse off the pixel grid with a translucent shadow.
class BlobElement : public CSymbElement {
 public:
  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override {
    Gdiplus::SolidBrush fill{Gdiplus::Color(0xFF3060C0)};
    g->FillEllipse(&fill, zoom * (gx - 0.7f), zoom * (gy + 0.3f), zoom * 3.3f, zoom * 2.6f);
  }
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override {
    Gdiplus::SolidBrush shade{Gdiplus::Color(0x60000000)};
    g->FillEllipse(&shade, zoom * (gx - 0.5f), zoom * (gy + 0.6f), zoom * 3.3f, zoom * 2.6f);
  }
};

class ComponentImages : public CoreFixture {
 protected:
  void SetUp() override {
    kn::ClearComponentImages();
    m_symbol = MakeTestType(kType, {kKindFloat}, {kKindFloat});
    m_symbol->m_elements.Add(new BlobElement);
  }

  CInst* Make(int x, int y) {
    m_insts.push_back(std::make_unique<TestInst>(&m_synth, nullptr, m_symbol, x, y));
    return m_insts.back().get();
  }

  enum class Way { Store, Direct };
  // The picture of the components on a grey ground, drawn through the store
  // or directly, after the transform step.
  QImage Paint(const std::vector<CInst*>& insts, Way way,
               void (*transform)(Gdiplus::Graphics*) = nullptr) {
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF808080);
    Gdiplus::Graphics g(&image);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (transform) transform(&g);
    for (CInst* inst : insts) {
      if (way == Way::Store) {
        inst->Draw(&g, 8.0f, 0, 0);
      } else {
        inst->DrawBody(&g, 8.0f);
      }
    }
    return image;
  }

  static int MaxDifference(const QImage& a, const QImage& b) {
    return kn::test::MaxChannelDifference(a, b);
  }

  static constexpr short kType = 640;
  CSynth m_synth;
  CSymbol* m_symbol = nullptr;
  std::vector<std::unique_ptr<TestInst>> m_insts;
};

TEST_F(ComponentImages, BlittedBodiesMatchDirectDrawingWithOnePicturePerType) {
  const std::vector<CInst*> insts{Make(2, 2), Make(9, 7), Make(14, 3)};
  auto shift = [](Gdiplus::Graphics* g) { g->TranslateTransform(-5.0f, 7.0f); };
  const QImage stored = Paint(insts, Way::Store, shift);
  EXPECT_EQ(kn::ComponentImageCount(), 1);
  const QImage direct = Paint(insts, Way::Direct, shift);
  EXPECT_LE(MaxDifference(stored, direct), 1);
  // Something was drawn: the body's centre is the fill colour.
  EXPECT_EQ(stored.pixel(2 * 8 + 7 - 5, 2 * 8 + 13 + 7), 0xFF3060C0u);
  // A caption of its own makes a picture of its own.
  insts[1]->m_sLabel = "Osc";
  Paint(insts, Way::Store, shift);
  EXPECT_EQ(kn::ComponentImageCount(), 2);
}

TEST_F(ComponentImages, TurnedOrSubPixelGraphicsDrawDirectly) {
  const std::vector<CInst*> insts{Make(3, 3)};
  const struct {
    const char* name;
    void (*transform)(Gdiplus::Graphics*);
  } cases[] = {
      {"rotated", [](Gdiplus::Graphics* g) { g->RotateTransform(10.0f); }},
      {"scaled", [](Gdiplus::Graphics* g) { g->ScaleTransform(1.5f, 1.5f); }},
      {"half pixel", [](Gdiplus::Graphics* g) { g->TranslateTransform(0.5f, 0.0f); }},
  };
  for (const auto& c : cases) {
    const QImage stored = Paint(insts, Way::Store, c.transform);
    EXPECT_EQ(MaxDifference(stored, Paint(insts, Way::Direct, c.transform)), 0) << c.name;
    EXPECT_EQ(kn::ComponentImageCount(), 0) << c.name;
  }
}

TEST_F(ComponentImages, DrawingBeyondTheExtentIsNotKept) {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  Gdiplus::Graphics g(&image);
  int draws = 0;
  auto wide = [&draws](Gdiplus::Graphics* ig) {
    ++draws;
    Gdiplus::SolidBrush fill{Gdiplus::Color(0xFFFF0000)};
    ig->FillRectangle(&fill, -20.0f, 0.0f, 30.0f, 4.0f);  // past the left edge
  };
  const kn::ImageExtent extent{4, 4, 10, 10};
  EXPECT_FALSE(kn::DrawThroughImageStore(&g, "wide", 10, 10, extent, wide));
  EXPECT_FALSE(kn::DrawThroughImageStore(&g, "wide", 10, 10, extent, wide));
  EXPECT_EQ(draws, 1) << "the key is remembered as drawn directly";
  EXPECT_EQ(image.pixel(20, 20), 0u) << "nothing blitted";
}

TEST_F(ComponentImages, SymbolThatGoesTakesThePictures) {
  Paint({Make(2, 2)}, Way::Store);
  ASSERT_EQ(kn::ComponentImageCount(), 1);
  delete new CSymbol(&g_catalogue);
  EXPECT_EQ(kn::ComponentImageCount(), 0);
}

}  // namespace
