// The double-precision components drawn in a schematic: double glyphs on
// their double sides only, by the connector's current kind, and the label
// tag at the usual place.
#include <memory>

#include "core/schematic_services.h"
#include "core/symbol.h"
#include "platform/draw/gdiplus.h"
#include "stream/dyn_base2_double.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

// One symbol unit is 20 pixels, so the 400-pixel bitmap spans 20 units each way, and a component
// at (3, 4) has its corner at pixel (60, 80).
constexpr float kZoom = 20.0f;
constexpr int kSize = 400;

class CaptionPainter : public SchematicPainter {
 public:
  void DrawCompBody(Gdiplus::Graphics*, DWORD, const CString& text, float x, float y, float size,
                    int width) override {
    // %g drops trailing zeros, so 60.0f is recorded as 60; the caption expected by the first test
    // depends on that form.
    m_captions.push_back(FormatString("%s %g %g %g %d", text.GetString(), x, y, size, width));
  }
  void DrawOutlineRect(CDC*, const CRect&, COLORREF, int) override {}
  std::vector<CString> m_captions;
};

class DoubleDrawingTest : public AudioFixture {
 protected:
  // The body runs after m_painter is constructed, so the pointer handed over already refers to a
  // complete object.
  DoubleDrawingTest() { SetSchematicPainter(&m_painter); }
  // This body runs before m_painter is destroyed, so the registered pointer is withdrawn while it
  // is still valid.
  ~DoubleDrawingTest() override { SetSchematicPainter(nullptr); }

  static std::unique_ptr<Gdiplus::Bitmap> Blank() { return std::make_unique<Gdiplus::Bitmap>(kSize, kSize); }

  // Whether the disc around the pixel centre (cx, cy) shows exactly what
  // the glyph draws there on its own (the discs are opaque).
  static bool Shows(Gdiplus::Bitmap& drawn, int glyph, float cx, float cy) {
    auto alone = Blank();
    {
      // The inner block destroys the Graphics before any pixel is read back from the bitmap.
      Gdiplus::Graphics g(alone.get());
      // The glyph is placed by whole unit: a centre at pixel 70 gives 70 / 20 = 3.5, cut to 3.
      g_connGlyphs[glyph]->Draw(&g, kZoom, static_cast<int>(cx / kZoom), static_cast<int>(cy / kZoom));
    }
    // The radius is 0.6 * 20 = 12 pixels, so the disc is a little wider than one unit.
    const int r = static_cast<int>(0.6f * kZoom);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        // Corners of the square lie outside the disc: (12, 12) gives 288 > 144 and is skipped,
        // while (12, 0) gives 144 and is compared.
        if (dx * dx + dy * dy > r * r) continue;
        Gdiplus::Color a, b;
        drawn.GetPixel(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, &a);
        alone->GetPixel(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, &b);
        // Colours must match exactly, alpha included; a single differing pixel settles the answer.
        if (a.GetValue() != b.GetValue()) return false;
      }
    }
    return true;
  }

  CaptionPainter m_painter;
};

TEST_F(DoubleDrawingTest, DoubleGlyphsOnlyOnTheDoubleSides) {
  constexpr int kStream = 40, kDoubleStream = 46;
  const struct {
    short type;
    int input, output;  // the glyph each side shows
  } cases[] = {
      {520, kStream, kDoubleStream},        // outputs double
      {521, kDoubleStream, kStream},        // inputs double
      {522, kDoubleStream, kDoubleStream},  // both
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The cast is unchecked, so each type number listed above must create a CInstDynBase2Double.
    auto* inst = static_cast<CInstDynBase2Double*>(Make(c.type));
    inst->m_x = 3;
    inst->m_y = 4;
    inst->m_sLabel = "label";
    auto bitmap = Blank();
    {
      Gdiplus::Graphics g(bitmap.get());
      inst->Draw(&g, kZoom, 0, 0);
    }
    for (int k = 0; k < inst->GetInputCount(); ++k) {
      const CInstInput* in = inst->InputAt(k);
      const float cx = kZoom * (3 + in->m_xOffset), cy = kZoom * (4 + in->m_yOffset);
      EXPECT_TRUE(Shows(*bitmap, c.input, cx, cy)) << "input " << k;
      // The other glyph must fail too; otherwise two glyphs that look alike would let a wrong
      // choice pass.
      EXPECT_FALSE(Shows(*bitmap, c.input == kStream ? kDoubleStream : kStream, cx, cy)) << "input " << k;
    }
    const CInstOutput* out = inst->OutputAt(0);
    const float cx = kZoom * (3 + out->m_xOffset), cy = kZoom * (4 + out->m_yOffset);
    EXPECT_TRUE(Shows(*bitmap, c.output, cx, cy));
    EXPECT_FALSE(Shows(*bitmap, c.output == kStream ? kDoubleStream : kStream, cx, cy));
    ASSERT_FALSE(m_painter.m_captions.empty());
    // Captions pile up over the cases, so the last one belongs to this component. Its x is 20 * 3
    // = 60, and its y of 50 is 30 pixels above the corner at 20 * 4 = 80.
    EXPECT_EQ(m_painter.m_captions.back(),
              FormatString("label 60 50 22 %d", static_cast<int>(kZoom * inst->m_pSymbol->m_width)));
  }
}

TEST_F(DoubleDrawingTest, TheGlyphFollowsTheConnectorsCurrentKind) {
  auto* inst = static_cast<CInstDynBase2Double*>(Make(522));
  const struct {
    int kind, glyph;
  } kinds[] = {{kKindPoly, 47}, {kKindMono, 48}, {kKindMono4, 49}};
  for (const auto& c : kinds) {
    SCOPED_TRACE(c.kind);
    // The same component changes kind on each pass, so a glyph chosen once and remembered would
    // fail on the second pass.
    inst->OutputAt(0)->SetType(c.kind);
    inst->InputAt(1)->SetType(kKindFloat);  // no double glyph: drawn as usual
    auto bitmap = Blank();
    {
      Gdiplus::Graphics g(bitmap.get());
      // The origin is given in pixels here. Both 100 and 60 are multiples of kZoom, so the
      // whole-unit placement in Shows still lines up with it.
      inst->DrawAt(&g, 100.0f, 60.0f, kZoom);
    }
    const CInstOutput* out = inst->OutputAt(0);
    EXPECT_TRUE(Shows(*bitmap, c.glyph, 100.0f + kZoom * out->m_xOffset, 60.0f + kZoom * out->m_yOffset));
    const CInstInput* in = inst->InputAt(1);
    EXPECT_TRUE(Shows(*bitmap, 2, 100.0f + kZoom * in->m_xOffset, 60.0f + kZoom * in->m_yOffset));
  }
}

}  // namespace
}  // namespace kn::test
