// Font families, fonts, string formats, drawing and measuring text.
#include <algorithm>

#include "platform/codepage.h"
#include "tests/platform/draw/draw_fixture.h"

namespace {

using kn::test::Surface;

std::u16string FamilyName(const FontFamily& f) {
  // GetFamilyName takes no length, so the caller must provide enough room: 32 units is the usual
  // limit for a face name, closing null included.
  WCHAR name[32];
  f.GetFamilyName(name);
  return name;
}

TEST(FontFamilyTest, ExactCaseSensitiveNamesWithDefault) {
  EXPECT_EQ(FontFamily(u"Arial").GetLastStatus(), Ok);
  // The requested name is an alias, and face() tells which installed font stands in for it. The
  // measurements further down rest on the proportions of Liberation Sans.
  EXPECT_EQ(FontFamily(u"Arial").face(), "Liberation Sans");
  EXPECT_EQ(FontFamily(u"Tahoma").face(), "DejaVu Sans");
  EXPECT_EQ(FontFamily(u"Liberation Serif").GetLastStatus(), Ok);
  EXPECT_EQ(FontFamily(u"arial").GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(FontFamily(u"No Such Face").GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(FontFamily("Arial").GetLastStatus(), Ok);  // Windows-1252 name

  // A font of an unknown family falls back to the default sans serif.
  Font fallback(u"No Such Face", 12, FontStyleRegular, UnitPixel);
  // Unlike FontFamily, a Font made by name reports Ok for an unknown family. The substitution
  // shows only when its family is read back.
  EXPECT_EQ(fallback.GetLastStatus(), Ok);
  FontFamily used;
  fallback.GetFamily(&used);
  EXPECT_EQ(FamilyName(used), FamilyName(*FontFamily::GenericSansSerif()));
  // A font made from a family that was not found carries its error.
  const FontFamily missing(u"No Such Face");
  EXPECT_EQ(Font(&missing, 12).GetLastStatus(), FontFamilyNotFound);
}

TEST(FontFamilyTest, InstalledCollectionListsFacesAndAliases) {
  InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  ASSERT_GT(count, 2);
  // The vector must hold count families before the call, since GetFamilies writes into existing
  // elements and reports in found how many it filled.
  std::vector<FontFamily> families(static_cast<std::size_t>(count));
  INT found = 0;
  ASSERT_EQ(installed.GetFamilies(count, families.data(), &found), Ok);
  EXPECT_EQ(found, count);
  std::vector<std::u16string> names;
  for (const FontFamily& f : families) names.push_back(FamilyName(f));
  for (const char16_t* want : {u"Arial", u"Tahoma", u"Liberation Sans", u"DejaVu Sans"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end());
}

TEST(FontTest, SizesUnitsAndStyles) {
  const Font px(u"Arial", 20, FontStyleBold | FontStyleItalic, UnitPixel);
  EXPECT_FLOAT_EQ(px.pixelSize(), 20);
  // Bold is 1 and italic 2, so both together read back as 3.
  EXPECT_EQ(px.GetStyle(), 3);
  const Font pt(u"Arial", 15, FontStyleRegular, UnitPoint);
  // Points convert at 96 dots per inch: 15 × 96 / 72 = 20 pixels.
  EXPECT_FLOAT_EQ(pt.pixelSize(), 20);
  EXPECT_EQ(Font(u"Arial", 0, 0, UnitPixel).GetLastStatus(), InvalidParameter);
  // Liberation Sans: line spacing about 1.15 em.
  EXPECT_NEAR(px.GetHeight(96), 23, 1.5);
}

TEST(StringFormatTest, FlagsAndAlignments) {
  StringFormat f;
  EXPECT_EQ(f.SetAlignment(StringAlignmentFar), Ok);
  EXPECT_EQ(f.SetLineAlignment(StringAlignmentCenter), Ok);
  EXPECT_EQ(f.SetAlignment(StringAlignment(7)), InvalidParameter);
  // The refused value leaves the earlier alignment in place. Reading it doesn't clear the error,
  // so GetLastStatus still reports it on the next line.
  EXPECT_EQ(f.GetAlignment(), StringAlignmentFar);
  EXPECT_EQ(f.GetLastStatus(), InvalidParameter);
  f.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsDirectionVertical);
  // No-wrap is 4096 and vertical is 2; the flags are kept as their plain sum.
  EXPECT_EQ(f.GetFormatFlags(), 4098);
  EXPECT_EQ(f.SetTrimming(StringTrimmingEllipsisWord), NotImplemented);
}

class TextTest : public Surface {
 protected:
  // Twice as wide as high, so a word fits on one line and left and right placement are easy to
  // tell apart.
  TextTest() : Surface(200, 100) {}

  // Bounding box of the non-white pixels.
  QRect Ink() const {
    // The box starts out null and grows by one pixel rectangle at a time, so it stays empty when
    // nothing was drawn. QRect's right() and bottom() name the last pixel inside, not the one
    // after it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!IsWhite(x, y)) box |= QRect(x, y, 1, 1);
    return box;
  }
};

TEST_F(TextTest, MeasuredBoundsWithinTolerance) {
  Graphics g(&image);
  const Font font(u"Arial", 20, FontStyleRegular, UnitPixel);
  RectF bounds;
  INT fitted = 0, lines = 0;
  // A length of -1 means that the text runs to its closing null. The two counters report how many
  // UTF-16 units and how many lines fitted.
  ASSERT_EQ(g.MeasureString(u"Hello", -1, &font, RectF(0, 0, 200, 100), nullptr, &bounds,
                            &fitted, &lines), Ok);
  // Liberation Sans "Hello" is about 2.3 em wide, plus a sixth of an em each side.
  EXPECT_NEAR(bounds.Width, 46 + 20 / 3.0, 4);
  EXPECT_NEAR(bounds.Height, 23, 1.5);
  EXPECT_EQ(fitted, 5);
  EXPECT_EQ(lines, 1);
  RectF typo;
  g.MeasureString(u"Hello", -1, &font, RectF(0, 0, 200, 100), StringFormat::GenericTypographic(),
                  &typo);
  // The typographic format leaves out the side padding, so the widths differ by two sixths of 20,
  // about 6.7.
  EXPECT_NEAR(bounds.Width - typo.Width, 20 / 3.0, 0.5);

  // Wrapping at word boundaries in a narrow box; none with the no-wrap flag.
  g.MeasureString(u"one two three four", -1, &font, RectF(0, 0, 60, 100), nullptr, &bounds,
                  &fitted, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(bounds.Width, 60);
  StringFormat nowrap(StringFormatFlagsNoWrap);
  // Same text and same box as before; the flag alone brings the count down to one line.
  g.MeasureString(u"one two three four", -1, &font, RectF(0, 0, 60, 100), &nowrap, &bounds,
                  &fitted, &lines);
  EXPECT_EQ(lines, 1);
  // Lines below the box are not fitted.
  g.MeasureString(u"a\nb\nc\nd\ne\nf", -1, &font, RectF(0, 0, 100, 50), nullptr, &bounds,
                  &fitted, &lines);
  // Lines are about 23 high, so 50 holds two whole ones and the start of a third. The reported
  // height is still cut to the box.
  EXPECT_EQ(lines, 3);  // two whole lines and a partly shown one
  EXPECT_LE(bounds.Height, 50);
  g.MeasureString(u"a\r\nb\r\nc\r\nd", -1, &font, RectF(0, 0, 100, 50), nullptr, &bounds,
                  &fitted, &lines);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(fitted, 9);  // "a\r\nb\r\nc\r\n": CR LF pairs count as two units
}

TEST_F(TextTest, AlignmentPlacesTheInk) {
  Graphics g(&image);
  const Font font(u"Arial", 20, FontStyleRegular, UnitPixel);
  SolidBrush black(0xFF000000);
  RectF word;
  // The typographic width has no padding, so half of it is the distance from the edge of the word
  // to its middle.
  g.MeasureString(u"Hamm", -1, &font, RectF(0, 0, 200, 100), StringFormat::GenericTypographic(),
                  &word);
  const int pad = 20 / 6, half = int(word.Width / 2);
  struct Case { StringAlignment h, v; int cx, cy; };
  // The expected centres of the ink: near starts after the padding of 3 pixels, and far mirrors
  // that from x = 200. Vertically, half a line of about 23 gives 12 at the top and roughly 86 at
  // the bottom.
  const Case cases[] = {{StringAlignmentCenter, StringAlignmentCenter, 100, 50},
                        {StringAlignmentNear, StringAlignmentNear, pad + half, 12},
                        {StringAlignmentFar, StringAlignmentFar, 200 - pad - half, 86}};
  for (const Case& c : cases) {
    image.fill(Qt::white);
    StringFormat f;
    f.SetAlignment(c.h);
    f.SetLineAlignment(c.v);
    ASSERT_EQ(g.DrawString(u"Hamm", -1, &font, RectF(0, 0, 200, 100), &f, &black), Ok);
    const QRect ink = Ink();
    // Checked first because the centre of an empty box would say nothing about the alignment.
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), c.cx, 6) << c.h;
    EXPECT_NEAR(ink.center().y(), c.cy, 6) << c.v;
  }
  // From a point, the alignments are about the point.
  image.fill(Qt::white);
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  g.DrawString(u"Hamm", -1, &font, PointF(60, 40), &centred, &black);
  EXPECT_NEAR(Ink().center().x(), 60, 4);
  EXPECT_NEAR(Ink().center().y(), 40, 6);
}

TEST_F(TextTest, ClippedToTheLayoutRectangle) {
  Graphics g(&image);
  const Font font(u"Arial", 40, FontStyleRegular, UnitPixel);
  SolidBrush black(0xFF000000);
  // The text is both wider and taller than the box. Its last column is 10 + 50 - 1 = 59 and its
  // last row 10 + 20 - 1 = 29.
  g.DrawString(u"WWWWWWWW", -1, &font, RectF(10, 10, 50, 20), nullptr, &black);
  const QRect ink = Ink();
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.right(), 59);
  EXPECT_LE(ink.bottom(), 29);
}

TEST_F(TextTest, Windows1252TextIsConverted) {
  Graphics g(&image);
  const Font font(u"Arial", 20, FontStyleRegular, UnitPixel);
  // Byte E9 has the same number in Unicode, but 80 is the euro sign in Windows-1252 alone. Merely
  // widening the bytes would pass the first pair and miss the second.
  for (const auto& [bytes, wide] : {std::pair{"\xE9", u"\u00E9"}, std::pair{"\x80", u"\u20AC"}}) {
    RectF a, b;
    g.MeasureString(bytes, -1, &font, RectF(0, 0, 200, 100), nullptr, &a);
    g.MeasureString(wide, -1, &font, RectF(0, 0, 200, 100), nullptr, &b);
    EXPECT_FLOAT_EQ(a.Width, b.Width);
    // The padding alone is 20 / 3, so the extra 5 pixels show that a glyph was really measured and
    // not dropped.
    EXPECT_GT(a.Width, 20 / 3.0 + 5);
  }
  // Drawn: "é€" and its UTF-16 form give the same pixels.
  SolidBrush black(0xFF000000);
  g.DrawString("\xE9\x80", -1, &font, RectF(0, 0, 100, 100), nullptr, &black);
  const QImage first = image;
  image.fill(Qt::white);
  g.DrawString(u"\u00E9\u20AC", -1, &font, RectF(0, 0, 100, 100), nullptr, &black);
  // Two blank images would also be equal, so the comparison needs proof that something was drawn.
  EXPECT_FALSE(Ink().isEmpty());
  EXPECT_TRUE(first == image);
}

TEST_F(TextTest, VerticalAndRightToLeft) {
  Graphics g(&image);
  const Font font(u"Arial", 20, FontStyleRegular, UnitPixel);
  SolidBrush black(0xFF000000);
  StringFormat vertical(StringFormatFlagsDirectionVertical);
  g.DrawString(u"Hello", -1, &font, RectF(0, 0, 200, 100), &vertical, &black);
  QRect ink = Ink();
  EXPECT_GT(ink.height(), ink.width());  // runs downwards
  // One line takes about 23 of the 200 pixels, so a left edge beyond 150 puts it at the right
  // side.
  EXPECT_GT(ink.left(), 150);             // first line at the right edge
  image.fill(Qt::white);
  // No alignment is set, so the default, near, is what moves to the right. The word is about 46
  // wide and therefore fits wholly in the right half.
  StringFormat rtl(StringFormatFlagsDirectionRightToLeft);
  g.DrawString(u"Hello", -1, &font, RectF(0, 0, 200, 100), &rtl, &black);
  ink = Ink();
  EXPECT_GT(ink.left(), 100);  // near is the right edge
}

}  // namespace
