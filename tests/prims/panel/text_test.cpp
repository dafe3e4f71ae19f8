// The Text primitive: the text lies in the layout rectangle that the
// drawing layer measures for the area, font and format; defaults, skips and
// the request passed on. The faces compared are pinned by the dependency
// script and checked with fc-match once.
#include "prims/panel/text.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "prims/panel/colour_values.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kText = 96, kFont = 215, kStringFormat = 216;
constexpr QRgb kWhite = 0xFFFFFFFF;

std::string FcMatch(const char* family) {
  std::string cmd = std::string("fc-match -f '%{family[0]}' '") + family + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[128];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The bounding box of the painted pixels; empty when nothing is painted.
QRect PaintedBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixel(x, y) != kWhite) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class TextTest : public ValueTest {
 protected:
  void SetUp() override {
    ValueTest::SetUp();
    m_text = Make(kText);
    m_top = Above(m_text);
    m_below = Below(m_text);
    m_below->m_paint = Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f);
  }
  QImage Render(float zoom) {
    Surface s;
    Draw(m_top, s.g.get(), zoom, nullptr);
    s.g.reset();
    return s.image;
  }
  // Where the drawing layer lays the text out for the font and format.
  Gdiplus::RectF Measured(const char* text, const Gdiplus::Font* font, const Gdiplus::RectF& layout,
                          const Gdiplus::StringFormat* format) {
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics g(&scratch);
    const std::u16string wide = kn::Cp1252ToUtf16(text);
    Gdiplus::RectF bounds;
    g.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), font, layout, format, &bounds);
    return bounds;
  }
  static bool Inside(const QRect& painted, const Gdiplus::RectF& r) {
    return painted.left() >= r.X - 1 && painted.right() <= r.X + r.Width + 1 &&
           painted.top() >= r.Y - 1 && painted.bottom() <= r.Y + r.Height + 1;
  }

  CInst* m_text = nullptr;
  ViewProbe* m_top = nullptr;
  ViewProbe* m_below = nullptr;
};

TEST_F(TextTest, FacesArePinnedToTheInstalledMetricCompatibleOnes) {
  EXPECT_EQ(FcMatch("Liberation Sans"), "Liberation Sans");
  EXPECT_EQ(FcMatch("Liberation Serif"), "Liberation Serif");
}

TEST_F(TextTest, DefaultsCentreArialBlackOneUnitHigh) {
  AreaInto(m_text, 1, CAreaValue(1.0f, 2.0f, 8.0f, 6.0f));  // (10, 20) 80 x 60
  ColourInto(m_text, 2, 0xFF000000);
  TextInto(m_text, 3, "Hi");
  const QImage img = Render(10.0f);
  const QRect painted = PaintedBox(img);
  ASSERT_FALSE(painted.isEmpty());

  Gdiplus::FontFamily family(u"Arial Black");
  ASSERT_TRUE(family.IsAvailable());
  Gdiplus::Font font(&family, 10.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  const Gdiplus::RectF box = Measured("Hi", &font, Gdiplus::RectF(10, 20, 80, 60), &format);
  // The measured box is centred in the area, and the text lies in it.
  EXPECT_NEAR(box.X + box.Width / 2, 50.0f, 0.6f);
  EXPECT_NEAR(box.Y + box.Height / 2, 50.0f, 0.6f);
  EXPECT_LT(box.Height, 20.0f);
  EXPECT_TRUE(Inside(painted, box)) << painted.left() << "," << painted.top() << " "
                                    << painted.right() << "," << painted.bottom();
  EXPECT_EQ(m_below->m_draws.size(), 1u);
}

TEST_F(TextTest, FontAndFormatComponentsPlaceTheText) {
  AreaInto(m_text, 1, CAreaValue(1.0f, 1.0f, 8.0f, 8.0f));  // (10, 10) 80 x 80
  ColourInto(m_text, 2, 0xFF0000FF);
  TextInto(m_text, 3, "Ab");
  auto* font = Make<CInstFont>(kFont);
  TextInto(font, 0, "Liberation Serif");
  NumberInto(font, 1, 2.0f);
  Link(font, 0, m_text, 4);
  auto* sf = Make<CInstStringFormat>(kStringFormat);
  TextInto(sf, 1, "right");
  TextInto(sf, 2, "bottom");
  Link(sf, 0, m_text, 5);

  const QImage img = Render(10.0f);
  const QRect painted = PaintedBox(img);
  ASSERT_FALSE(painted.isEmpty());
  Gdiplus::Font expected(u"Liberation Serif", 20.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentFar);
  format.SetLineAlignment(Gdiplus::StringAlignmentFar);
  const Gdiplus::RectF box = Measured("Ab", &expected, Gdiplus::RectF(10, 10, 80, 80), &format);
  // Right and bottom: the measured box ends at the area's far corner.
  EXPECT_NEAR(box.X + box.Width, 90.0f, 0.6f);
  EXPECT_NEAR(box.Y + box.Height, 90.0f, 0.6f);
  EXPECT_GT(box.Height, 20.0f);  // two grid units of em and the line gap
  EXPECT_TRUE(Inside(painted, box));
  EXPECT_GT(painted.left(), 50);
  EXPECT_GT(painted.top(), 55);
}

TEST_F(TextTest, NoColourOrEmptyTextDrawsNothingButPassesOn) {
  AreaInto(m_text, 1, CAreaValue(1.0f, 1.0f, 8.0f, 8.0f));
  ValueSource* colour = ColourInto(m_text, 2, 0xFF000000);
  colour->m_bHasColour = false;
  ValueSource* text = TextInto(m_text, 3, "Hidden");
  EXPECT_TRUE(PaintedBox(Render(10.0f)).isEmpty());
  EXPECT_EQ(m_below->m_draws.size(), 1u);

  colour->m_bHasColour = true;
  text->m_text = "";
  EXPECT_TRUE(PaintedBox(Render(10.0f)).isEmpty());
  EXPECT_EQ(m_below->m_draws.size(), 2u);

  // Several links give the concatenation.
  text->m_text = "A";
  TextInto(m_text, 3, "B");
  EXPECT_FALSE(PaintedBox(Render(10.0f)).isEmpty());
}

}  // namespace
}  // namespace kn::test
