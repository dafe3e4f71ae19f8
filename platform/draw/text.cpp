// Font families, fonts, string formats and text layout of the drawing layer.
#include <algorithm>
#include <cmath>
#include <mutex>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include "platform/codepage.h"
#include "platform/draw/qt_bridge.h"

namespace Gdiplus {

namespace {

// Desktop faces that designs name, and the installed metric-compatible faces
// that draw them (as fontconfig resolves them).
struct Alias {
  const char* name;
  const char* face;
  bool black;
};
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans", false},
    {"Arial Black", "Liberation Sans", true},
    {"Helvetica", "Liberation Sans", false},
    {"Microsoft Sans Serif", "Liberation Sans", false},
    {"MS Sans Serif", "Liberation Sans", false},
    {"Tahoma", "DejaVu Sans", false},
    {"Verdana", "DejaVu Sans", false},
    {"Segoe UI", "DejaVu Sans", false},
    {"Times New Roman", "Liberation Serif", false},
    {"Times", "Liberation Serif", false},
    {"Courier New", "Liberation Mono", false},
    {"Courier", "Liberation Mono", false},
    {"Lucida Console", "DejaVu Sans Mono", false},
};

constexpr const char* kDefaultSans = "Microsoft Sans Serif";
constexpr const char* kDefaultSerif = "Times New Roman";
constexpr const char* kDefaultMono = "Courier New";

// Every family a name can find: installed ones under their own names, then
// the aliases whose face is installed. Built once; fonts do not change while
// the program runs.
struct FamilyEntry {
  std::string name;
  std::string face;
  bool black;
};

// Installed families are added before the aliases, and callers search from the front. The list is
// never changed after call_once returns, so the returned reference can be read without a lock.
// Callers test HaveGuiApp first, because QFontDatabase needs the application object and the list
// is built only once.
const std::vector<FamilyEntry>& Families() {
  static std::vector<FamilyEntry> families;
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : installed) families.push_back({f.toStdString(), f.toStdString(), false});
    for (const Alias& a : kAliases) {
      if (!installed.contains(QString::fromLatin1(a.face))) continue;
      // An installed family keeps its own name: where a real Arial is present, "Arial" draws with
      // itself and the Liberation Sans alias is dropped. Without this test the name would be
      // listed twice.
      if (std::any_of(families.begin(), families.end(),
                      [&](const FamilyEntry& e) { return e.name == a.name; }))
        continue;
      families.push_back({a.name, a.face, a.black});
    }
  });
  return families;
}

bool HaveGuiApp() { return QGuiApplication::instance() != nullptr; }

}  // namespace

// ---------------------------------------------------------------- FontFamily

FontFamily::FontFamily() : status_(InvalidParameter) {}

FontFamily::FontFamily(const WCHAR* name, const FontCollection*) {
  if (!name) { status_ = InvalidParameter; return; }
  if (!HaveGuiApp()) { status_ = GdiplusNotInitialized; return; }
  name_ = name;
  const std::string utf8 = QString::fromStdU16String(name_).toStdString();
  for (const FamilyEntry& e : Families())
    if (e.name == utf8) {
      // name_ keeps the name that was asked for and face_ holds the one that is drawn. For
      // "Tahoma" drawn through its alias, GetFamilyName answers "Tahoma" while ToQFont uses
      // "DejaVu Sans".
      face_ = e.face;
      black_ = e.black;
      return;
    }
  // The Font constructors that take a name look for exactly this status to choose the substitute
  // family, so it must stay distinct from the two errors above.
  status_ = FontFamilyNotFound;
}

// The converted string is a temporary that lives until the delegated constructor returns, by which
// time name_ holds its own copy. A null name is passed on as null and ends as InvalidParameter.
FontFamily::FontFamily(const char* name, const FontCollection* c)
    : FontFamily(name ? kn::Cp1252ToUtf16(name).c_str() : nullptr, c) {}

// The object is built at the first call and shared from then on, so the caller must not delete it.
// The status found at that first call is kept, so the application object has to exist by then. The
// same holds for the serif and monospace families.
const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily f(kDefaultSans);
  return &f;
}
const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily f(kDefaultSerif);
  return &f;
}
const FontFamily* FontFamily::GenericMonospace() {
  static const FontFamily f(kDefaultMono);
  return &f;
}

Status FontFamily::GetFamilyName(WCHAR name[32], WORD) const {
  if (!name) return InvalidParameter;
  if (status_ != Ok) return status_;
  // The array holds 32 characters including the terminator, so a longer name is cut to 31 and Ok
  // is still returned.
  const std::size_t n = std::min<std::size_t>(name_.size(), 31);
  std::copy(name_.begin(), name_.begin() + long(n), name);
  name[n] = 0;
  return Ok;
}

INT FontCollection::GetFamilyCount() const {
  return HaveGuiApp() ? INT(Families().size()) : 0;
}

// Copies entries in the order of Families(), and numFound receives the number written, not the
// number available. With 40 families and room for 10 it is 10; GetFamilyCount gives the size
// needed for all.
Status FontCollection::GetFamilies(INT numSought, FontFamily* families, INT* numFound) const {
  if (!families || !numFound || numSought < 0) return InvalidParameter;
  if (!HaveGuiApp()) return GdiplusNotInitialized;
  const auto& all = Families();
  const INT n = std::min(numSought, INT(all.size()));
  for (INT i = 0; i < n; ++i) {
    // A default FontFamily carries InvalidParameter, so status_ must be set to Ok once the fields
    // are filled in. The fields are copied straight from the entry, which saves a second search by
    // name.
    families[i] = FontFamily();
    families[i].name_ = QString::fromStdString(all[i].name).toStdU16String();
    families[i].face_ = all[i].face;
    families[i].black_ = all[i].black;
    families[i].status_ = Ok;
  }
  *numFound = n;
  return Ok;
}

// ---------------------------------------------------------------- Font

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
  if (!family) { status_ = InvalidParameter; return; }
  init(*family, emSize, style, unit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection* c) {
  FontFamily family(familyName, c);
  // Only an unknown name is replaced. A null name or a missing application object stays an error,
  // which init copies into the font's status.
  if (family.GetLastStatus() == FontFamilyNotFound) family = *FontFamily::GenericSansSerif();
  init(family, emSize, style, unit);
}

Font::Font(const char* familyName, REAL emSize, INT style, Unit unit, const FontCollection* c)
    : Font(familyName ? kn::Cp1252ToUtf16(familyName).c_str() : nullptr, emSize, style, unit, c) {}

// The values are stored even when they are refused, so the getters still show what was asked for.
// A family error takes precedence over a bad size or unit.
void Font::init(const FontFamily& family, REAL emSize, INT style, Unit unit) {
  family_ = family;
  size_ = emSize;
  style_ = style;
  unit_ = unit;
  // The size test is written as a negation so that NaN is refused as well; a test for emSize <= 0
  // would let it through.
  if (family.GetLastStatus() != Ok) status_ = family.GetLastStatus();
  else if (!(emSize > 0) || unit == UnitDisplay) status_ = InvalidParameter;
}

Status Font::GetFamily(FontFamily* family) const {
  if (!family) return InvalidParameter;
  *family = family_;
  return family_.GetLastStatus();
}

// Surfaces are taken at 96 dots per inch.
REAL Font::pixelSize() const {
  // Twelve points give 12 * 96 / 72 = 16 pixels, and 25.4 millimetres or 300 document units give
  // 96. The remaining units are taken as pixels already.
  switch (unit_) {
    case UnitPoint: return size_ * 96.0f / 72.0f;
    case UnitInch: return size_ * 96.0f;
    case UnitDocument: return size_ * 96.0f / 300.0f;
    case UnitMillimeter: return size_ * 96.0f / 25.4f;
    default: return size_;
  }
}

// The line spacing is measured at 96 dots per inch and scaled in proportion, so a spacing of 18
// becomes 36 at 192. A font with an error status has height 0.
REAL Font::GetHeight(REAL dpi) const {
  if (status_ != Ok) return 0;
  const QFontMetricsF m(kn::draw::ToQFont(*this, 96));
  return REAL(m.lineSpacing() * dpi / 96.0);
}

// ---------------------------------------------------------------- StringFormat

StringFormat::StringFormat(const StringFormat* f) {
  // A null source leaves the members at their defaults instead of setting an error.
  if (f) *this = *f;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat f;
  return &f;
}

// typographic_ makes LayoutText leave out the side padding, and the line limit flag makes it drop
// a last line that fits only in part.
const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat f = [] {
    StringFormat s(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
    s.typographic_ = true;
    s.trimming_ = StringTrimmingNone;
    return s;
  }();
  return &f;
}

Status StringFormat::SetAlignment(StringAlignment a) {
  // A refused value is recorded in status_ as well as returned, and the former alignment stays in
  // force.
  if (a < StringAlignmentNear || a > StringAlignmentFar) return status_ = InvalidParameter;
  align_ = a;
  return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment a) {
  if (a < StringAlignmentNear || a > StringAlignmentFar) return status_ = InvalidParameter;
  lineAlign_ = a;
  return Ok;
}

Status StringFormat::SetTrimming(StringTrimming t) {
  if (t < StringTrimmingNone || t > StringTrimmingEllipsisPath) return InvalidParameter;
  // The ellipsis modes are valid values but are not supported here, so the former trimming is
  // kept. The comparison relies on them being the last values of the enumeration.
  if (t >= StringTrimmingEllipsisCharacter) return NotImplemented;
  trimming_ = t;
  return Ok;
}

}  // namespace Gdiplus

namespace kn::draw {

// Qt takes a size in points and multiplies it by the device's dots per inch, so the pixel size is
// divided by the same figure first. Sixteen pixels are 12 points at 96 and 6 points at 192, and
// both come out as 16 pixels. The dpi must therefore be that of the device the font is used on.
QFont ToQFont(const Font& font, double dpi) {
  QFont f(QString::fromStdString(font.family().face()));
  // Qt refuses point sizes of zero or less, hence the lower bound.
  f.setPointSizeF(std::max(0.01, font.pixelSize() * 72.0 / dpi));
  f.setHintingPreference(QFont::PreferNoHinting);
  const INT style = font.GetStyle();
  if (style & FontStyleBold) f.setWeight(QFont::Bold);
  // This comes after the bold test so that a black family stays black when bold is asked for too.
  if (font.family().black()) f.setWeight(QFont::Black);
  f.setItalic(style & FontStyleItalic);
  f.setUnderline(style & FontStyleUnderline);
  f.setStrikeOut(style & FontStyleStrikeout);
  return f;
}

// QTextLayout only breaks the text into lines. The code below then chooses how many are shown,
// places each one in an unrotated box at the origin, and maps that box to the layout rectangle.
// Measuring and drawing share this path, so the reported bounds, characters and lines belong to
// what a painter would draw. The painter, bounds, fitted and lines may each be null.
void LayoutText(const std::u16string& text, const Font& font, const RectF& layout,
                const StringFormat& format, QPaintDevice* device, QPainter* painter,
                RectF* bounds, INT* fitted, INT* lines) {
  const INT flags = format.GetFormatFlags();
  const bool vertical = flags & StringFormatFlagsDirectionVertical;
  const bool rtl = flags & StringFormatFlagsDirectionRightToLeft;
  // Vertical text is laid out horizontally in the rotated rectangle.
  const REAL boxW = vertical ? layout.Height : layout.Width;
  const REAL boxH = vertical ? layout.Width : layout.Height;
  const double em = font.pixelSize();
  // A 16 pixel em gives about 2.67 on each side, so a box 100 wide leaves about 94.67 for the
  // text.
  const double pad = format.typographic() ? 0.0 : em / 6.0;
  const bool limitW = boxW > 0, limitH = boxH > 0;
  const double width = limitW ? std::max(0.0, boxW - 2 * pad) : 0.0;

  // Line breaks: CR LF, LF and CR each end a line.
  QString str = QString::fromStdU16String(text);
  // The pair must be replaced first; otherwise its two characters would become two separators and
  // add an empty line. The count at the end of this function relies on a pair having become one
  // character.
  str.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  str.replace(QLatin1Char('\n'), QChar::LineSeparator);
  str.replace(QLatin1Char('\r'), QChar::LineSeparator);

  const QFont qfont = ToQFont(font, device ? device->logicalDpiY() : 96);
  QTextLayout tl(str, qfont, device);
  QTextOption opt;
  // Wrapping prefers word boundaries but splits a word that is wider than the box. With ManualWrap
  // only the separators put in above end a line.
  opt.setWrapMode(limitW && !(flags & StringFormatFlagsNoWrap)
                      ? QTextOption::WrapAtWordBoundaryOrAnywhere
                      : QTextOption::ManualWrap);
  opt.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  // Lines stay at the left even for right-to-left text, because the alignment is worked out below
  // as an x offset. Without AlignAbsolute Qt would mirror the alignment and the offset would be
  // applied on top of that.
  opt.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  tl.setTextOption(opt);
  tl.setCacheEnabled(true);

  const double spacing = QFontMetricsF(qfont, device).lineSpacing();
  tl.beginLayout();
  std::vector<QTextLine> laid;
  for (;;) {
    QTextLine line = tl.createLine();
    if (!line.isValid()) break;
    // Without a width, a line may take as many columns as the text has characters, so it runs on
    // to the next separator.
    if (limitW) line.setLineWidth(width);
    else line.setNumColumns(str.size());
    laid.push_back(line);
  }
  tl.endLayout();

  // Lines entirely below the box are not shown; with the line limit flag,
  // neither is a partly shown last line.
  std::size_t shown = laid.size();
  if (limitH) {
    // With a spacing of 20, a box 50 high shows 3 lines, the last in part, or 2 under the line
    // limit flag. The small subtraction keeps an exact fit exact: a height of 40 gives 2 lines,
    // not 3.
    const double room = (flags & StringFormatFlagsLineLimit) ? boxH : boxH + spacing - 1e-6;
    shown = std::min(shown, std::size_t(std::max(0.0, std::floor(room / spacing))));
    if (shown == 0 && !laid.empty() && !(flags & StringFormatFlagsLineLimit)) shown = 1;
  }
  const double blockH = spacing * double(shown);
  double top = 0;
  // The top may be negative: 3 lines of 20 centred in a height of 50 start at -5 and stick out
  // equally at both ends. Without a height the block is placed about the origin, at -30 when
  // centred and -60 when far.
  if (format.GetLineAlignment() == StringAlignmentCenter) top = ((limitH ? boxH : 0) - blockH) / 2;
  else if (format.GetLineAlignment() == StringAlignmentFar) top = (limitH ? boxH : 0) - blockH;

  // Near is the reading start: the right edge for right-to-left text.
  StringAlignment align = format.GetAlignment();
  if (rtl && align != StringAlignmentCenter)
    align = align == StringAlignmentNear ? StringAlignmentFar : StringAlignmentNear;

  double minX = 0, maxX = 0;
  bool any = false;
  QTransform toDevice = QTransform::fromTranslate(layout.X, layout.Y);
  // A quarter turn clockwise: local (x, y) goes to (X + Width - y, Y + x). Text starts at the top
  // right corner and runs down, and each further line lies to the left of the one before.
  if (vertical) toDevice = QTransform(0, 1, -1, 0, layout.X + layout.Width, layout.Y);
  const QTransform saved = painter ? painter->transform() : QTransform();
  // The mapping is combined with the caller's transform, not put in its place, and the saved one
  // is restored after the loop.
  if (painter) painter->setTransform(toDevice, true);
  for (std::size_t i = 0; i < shown; ++i) {
    QTextLine& line = laid[i];
    // Without a width the alignments are about the origin.
    const double natural = line.naturalTextWidth();
    double x = pad;
    // For a box 100 wide with padding 2 and a line of 40, centred text starts at 2 + (96 - 40) / 2
    // = 30 and far text at 98 - 40 = 58. Without a width they start at -20 and -42.
    if (align == StringAlignmentCenter) x = limitW ? pad + (width - natural) / 2 : -natural / 2;
    else if (align == StringAlignmentFar) x = (limitW ? boxW - pad : -pad) - natural;
    const double y = top + spacing * double(i);
    line.setPosition(QPointF(x, y));
    if (painter) line.draw(painter, QPointF(0, 0));
    // The padding counts as part of the measured width, so a line of 40 with padding 2 reports 44.
    const double l = x - pad, r = x + natural + pad;
    minX = any ? std::min(minX, l) : l;
    maxX = any ? std::max(maxX, r) : r;
    any = true;
  }
  if (painter) painter->setTransform(saved);

  if (bounds) {
    const QRectF local = any ? QRectF(minX, top, maxX - minX, blockH) : QRectF(0, top, 0, 0);
    // For vertical text the mapping also exchanges width and height, so the limits below can be
    // compared with the layout rectangle as the caller gave it.
    QRectF box = toDevice.mapRect(local);
    // Never larger than a limited layout rectangle.
    if (layout.Width > 0) box.setWidth(std::min(box.width(), double(layout.Width)));
    if (layout.Height > 0) box.setHeight(std::min(box.height(), double(layout.Height)));
    *bounds = RectF(REAL(box.x()), REAL(box.y()), REAL(box.width()), REAL(box.height()));
  }
  if (lines) *lines = INT(shown);
  if (fitted) {
    int laidOut = 0;
    for (std::size_t i = 0; i < shown; ++i) laidOut += laid[i].textLength();
    // Count in units of the input, where a CR LF pair is one separator.
    std::size_t units = 0;
    // Walks the input once for each laid out character, stepping over a CR LF pair in one go. For
    // "ab\r\ncd" the layout holds 5 characters and the result is 6.
    for (int q = 0; q < laidOut && units < text.size(); ++q)
      units += (text[units] == u'\r' && units + 1 < text.size() && text[units + 1] == u'\n') ? 2 : 1;
    *fitted = INT(units);
  }
}

}  // namespace kn::draw
