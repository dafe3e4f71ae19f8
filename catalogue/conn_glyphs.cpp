// The 49 connector glyphs: a base style (disc, ring disc, array of four
// discs, chip or double chip), the marks of the kind, the link pen and the
// second elements, which are kept but not drawn.
#include "catalogue/conn_glyphs.h"

#include <initializer_list>
#include <span>

#include "core/symbol.h"

namespace {

// One colour as separate components, in the order in which the connector's drawing calls take
// them.
struct Argb4 {
  int a, r, g, b;
};

constexpr Argb4 kWhite{255, 255, 255, 255};
constexpr Argb4 kDarkGreen{255, 0, 64, 0};
constexpr Argb4 kPaleGreen{255, 128, 192, 128};
constexpr Argb4 kChipBlack{255, 0, 0, 0};
constexpr Argb4 kChipGrey{255, 128, 128, 128};

// The base decides which row colours count: Disc reads fill and outline, Array reads the outline
// only, and the other three use fixed colours and ignore the row's.
enum class Base { Disc, RingDisc, Array, Chip, DoubleChip };

// Fill and outline colours of the discs.
struct DiscColours {
  Argb4 fill, outline;
};
constexpr DiscColours kGreenDisc{{255, 0, 64, 0}, {255, 255, 255, 0}};
constexpr DiscColours kGreyDisc{{255, 96, 96, 96}, {255, 255, 255, 255}};
constexpr DiscColours kWhiteDisc{{255, 255, 255, 255}, {255, 64, 0, 0}};
constexpr DiscColours kRedDisc{{255, 96, 0, 0}, {255, 255, 128, 128}};
constexpr DiscColours kBlueDisc{{255, 0, 0, 128}, {255, 128, 128, 255}};
constexpr DiscColours kDarkDisc{{255, 64, 64, 64}, {128, 0, 0, 0}};
constexpr DiscColours kBlackDisc{{255, 0, 0, 0}, {255, 225, 225, 225}};
// Outline colours of the array style.
constexpr DiscColours kLightGreenArray{kDarkGreen, {255, 128, 192, 128}};
constexpr DiscColours kYellowArray{kDarkGreen, {255, 255, 255, 0}};
// All zero, for the bases that read no row colours. On a Disc it would give alpha 0 and so an
// invisible disc.
constexpr DiscColours kNoColours{};

// One mark: F(x, y, w, h), L(x, y; dx, dy) or A(x, y, w, h; start, sweep).
struct Mark {
  // Selects the drawing call in AddMarks, and with it the meaning of v. Only 'A' uses the last two
  // values; F and L leave them 0.
  char shape;
  float v[6];
};
constexpr Mark F(float x, float y, float w, float h) { return {'F', {x, y, w, h, 0, 0}}; }
constexpr Mark L(float x, float y, float dx, float dy) { return {'L', {x, y, dx, dy, 0, 0}}; }
constexpr Mark A(float x, float y, float w, float h, float s, float e) {
  return {'A', {x, y, w, h, s, e}};
}

// One glyph as data. The index is both the slot in g_connGlyphs and the key by which LinkPenWidth
// and AddSecondElements choose their values, so renumbering a row also means changing their lists.
struct GlyphRow {
  int index;
  Base base;
  DiscColours colours;
  std::span<const Mark> marks;
  Argb4 link;
  // Rows that stop at the link colour get white marks and an outline drawn before them.
  Argb4 markColour = kWhite;
  // The disc's outline is drawn after the marks.
  bool outlineLast = false;
};

// Pen width of line and arc marks; the filled 'F' marks have no pen.
constexpr float kMarkPen = 0.2f;
constexpr const char* kGlyphDash = "dashStyleSolid";

// Marks shared by several glyphs.
constexpr Mark kString[] = {A(-0.2f, -0.4f, 0.4f, 0.4f, 90, 240),
                            A(-0.2f, 0, 0.4f, 0.4f, -90, 240)};
// The last two numbers of a line are an extent, not an end point: the stem runs from (-0.1, -0.5)
// to (-0.1, 0.5), the top bar ends at (0.3, -0.5) and the middle bar at (0.2, 0).
constexpr Mark kFloat[] = {L(-0.1f, -0.5f, 0, 1), L(-0.1f, -0.5f, 0.4f, 0),
                           L(-0.1f, 0, 0.3f, 0)};
constexpr Mark kInt[] = {L(0, -0.5f, 0, 1), L(-0.2f, -0.5f, 0.4f, 0), L(-0.2f, 0.5f, 0.4f, 0)};
constexpr Mark kMidi[] = {L(-0.3f, -0.3f, 0, 0.6f), L(-0.3f, -0.3f, 0.3f, 0.3f),
                          L(0, 0, 0.3f, -0.3f), L(0.3f, -0.3f, 0, 0.6f)};
constexpr Mark kPoly[] = {A(-0.6f, -0.3f, 0.6f, 0.6f, 180, 180), A(0, -0.3f, 0.5f, 0.5f, 0, 180)};
constexpr Mark kMono[] = {F(-0.2f, -0.2f, 0.4f, 0.4f)};
constexpr Mark kView[] = {L(-0.4f, -0.4f, 0.4f, 0.8f), L(0.4f, -0.4f, -0.4f, 0.8f)};
constexpr Mark kArea[] = {L(0, -0.5f, -0.3f, 0.7f), L(0, -0.5f, 0.3f, 0.7f), L(-0.1f, 0, 0.3f, 0)};
constexpr Mark kTrigger[] = {L(-0.5f, 0.3f, 1, 0), L(0, 0.3f, 0, -0.6f)};
constexpr Mark kGraph[] = {L(-0.3f, -0.3f, 0, 0.3f), L(0, -0.1f, 0, 0.2f), L(0.3f, 0.1f, 0, 0.3f)};
// Starts at 45 degrees and sweeps 270, ending at 315, which leaves a gap of 90 degrees centred on
// angle 0.
constexpr Mark kOpenCircle[] = {A(-0.4f, -0.4f, 0.8f, 0.8f, 45, 270)};
constexpr Mark kMouse[] = {L(-0.5f, 0.3f, 1, 0), A(-0.5f, -0.5f, 1, 1.5f, -180, 180)};
constexpr Mark kPen[] = {L(-0.2f, -0.5f, 0, 0.8f), L(0.2f, -0.5f, 0, 0.8f),
                         L(-0.2f, -0.5f, 0.4f, 0), L(-0.2f, 0.3f, 0.2f, 0.2f),
                         L(0.2f, 0.3f, -0.2f, 0.2f)};
constexpr Mark kBoolean[] = {L(-0.5f, 0.3f, 0.3f, 0), L(-0.2f, 0.3f, 0, -0.6f),
                             L(-0.2f, -0.3f, 0.4f, 0), L(0.2f, -0.3f, 0, 0.6f),
                             L(0.2f, 0.3f, 0.3f, 0)};
// Two edges start at (-0.4, -0.4) and two at (0.4, 0.4); the negative extents run back to close
// the square.
constexpr Mark kSquare[] = {L(-0.4f, -0.4f, 0.8f, 0), L(-0.4f, -0.4f, 0, 0.8f),
                            L(0.4f, 0.4f, 0, -0.8f), L(0.4f, 0.4f, -0.8f, 0)};
constexpr Mark kFont[] = {L(-0.2f, 0.4f, 0.4f, 0), L(-0.2f, -0.1f, 0.4f, 0), L(0, -0.4f, 0, 0.8f),
                          A(0, -0.5f, 0.3f, 0.3f, 180, 180)};
constexpr Mark kStringFormat[] = {A(-0.4f, -0.4f, 0.3f, 0.4f, 90, 240),
                                  A(-0.4f, 0, 0.3f, 0.4f, -90, 240), L(0.2f, -0.4f, 0, 0.8f),
                                  L(0.2f, -0.4f, 0.2f, 0), L(0.2f, 0, 0.1f, 0)};
constexpr Mark kPointer[] = {L(-0.4f, 0, 0.8f, 0), L(0.4f, 0, -0.4f, -0.4f),
                             L(0.4f, 0, -0.4f, 0.4f)};
constexpr Mark kBus[] = {L(-0.2f, -0.4f, 0, 0.8f), A(-0.2f, -0.4f, 0.4f, 0.4f, -90, 180),
                         A(-0.2f, 0, 0.4f, 0.4f, -90, 180)};
constexpr Mark kFrame[] = {L(-0.3f, -0.4f, 0.6f, 0), L(-0.3f, 0, 0.6f, 0), L(-0.3f, 0.4f, 0.6f, 0)};
constexpr Mark kPreset[] = {L(-0.1f, -0.5f, 0, 1), A(-0.4f, -0.5f, 0.6f, 0.6f, -90, 180)};
// Four dots of diameter 0.4, one per quadrant. The left ones end at -0.45 + 0.4 = -0.05 and the
// right ones start at 0.05, so a gap of 0.1 stays between them.
constexpr Mark kMono4[] = {F(-0.45f, -0.45f, 0.4f, 0.4f), F(0.05f, -0.45f, 0.4f, 0.4f),
                           F(-0.45f, 0.05f, 0.4f, 0.4f), F(0.05f, 0.05f, 0.4f, 0.4f)};
constexpr Mark kPointArray[] = {F(-0.3f, -0.3f, 0.6f, 0.6f)};
constexpr Mark kMemStereo[] = {F(-0.5f, -0.2f, 0.4f, 0.4f), F(0.1f, -0.2f, 0.4f, 0.4f)};
constexpr Mark kDataBase[] = {A(0.1f, -0.4f, 0.3f, 0.4f, -90, 240),
                              A(0.1f, 0, 0.3f, 0.4f, -90, 240), L(-0.4f, -0.4f, 0, 0.8f),
                              A(-0.4f, -0.4f, 0.3f, 0.8f, -90, 240)};
constexpr Mark kRecordSet[] = {L(-0.4f, -0.4f, 0, 0.8f), A(-0.4f, -0.4f, 0.3f, 0.4f, -90, 240),
                               L(-0.4f, 0, 0.3f, 0.4f)};
constexpr Mark kVoices[] = {L(-0.3f, -0.3f, 0.3f, 0.6f), L(0.3f, -0.3f, -0.3f, 0.6f)};
constexpr Mark kColourMatrix[] = {L(-0.35f, -0.3f, 0, 0.6f), L(0.35f, -0.3f, 0, 0.6f)};
// The arc's box spans -0.7 to 0.3, so its centre lies at x = -0.2, on the stem. The half turn from
// -90 degrees therefore starts and ends at the stem's two ends.
constexpr Mark kDouble[] = {L(-0.2f, -0.5f, 0, 1), A(-0.7f, -0.5f, 1, 1, -90, 180)};

// The shared link colours have alpha 128, so what lies beneath a link shows through. Row 21 is the
// one row with an opaque link colour.
constexpr Argb4 kLinkGreen{128, 0, 192, 0};
constexpr Argb4 kLinkRed{128, 255, 0, 0};
constexpr Argb4 kLinkWhite{128, 255, 255, 255};
constexpr Argb4 kLinkBlue{128, 0, 0, 255};
constexpr Argb4 kLinkYellow{128, 255, 255, 128};
constexpr Argb4 kLinkBlack{128, 0, 0, 0};
constexpr Argb4 kBusMarks{255, 210, 210, 210};
constexpr Argb4 kStreamMarks{255, 116, 116, 116};

// Each index from 1 to 49 occurs once. The index is not the code that ConnKindName takes: the two
// agree from 1 to 5, but from 7 on the glyph is one ahead, so kView sits in row 8 while code 7 is
// "View".
const GlyphRow kGlyphs[] = {
    {1, Base::RingDisc, kNoColours, kString, kLinkGreen},
    {2, Base::RingDisc, kNoColours, kFloat, kLinkGreen},
    {3, Base::RingDisc, kNoColours, kInt, kLinkGreen},
    {4, Base::Disc, kRedDisc, kMidi, kLinkRed},
    {5, Base::Disc, kGreyDisc, kPoly, kLinkWhite},
    {6, Base::Disc, kGreyDisc, kPoly, kLinkWhite},
    {7, Base::Disc, kBlueDisc, kMono, kLinkBlue},
    {8, Base::Disc, kGreenDisc, kView, kLinkYellow},
    {9, Base::Disc, kGreenDisc, kArea, kLinkYellow},
    {10, Base::RingDisc, kNoColours, kTrigger, kLinkGreen},
    {11, Base::Disc, kGreenDisc, kGraph, kLinkYellow},
    {12, Base::RingDisc, kNoColours, kOpenCircle, kLinkGreen},
    {13, Base::Disc, kGreenDisc, kMouse, kLinkYellow},
    {14, Base::Disc, kGreenDisc, kOpenCircle, kLinkYellow},
    {15, Base::Disc, kGreenDisc, kPen, kLinkYellow},
    {16, Base::RingDisc, kNoColours, kBoolean, kLinkGreen},
    {17, Base::Disc, kGreenDisc, kSquare, kLinkYellow},
    {18, Base::Disc, kGreenDisc, kFont, kLinkYellow},
    {19, Base::Disc, kGreenDisc, kStringFormat, kLinkYellow},
    {20, Base::Disc, kGreenDisc, kPointer, kLinkYellow},
    {21, Base::Disc, kDarkDisc, {}, {255, 64, 64, 64}},
    {22, Base::Disc, kBlackDisc, kBus, kLinkBlack, kBusMarks},
    {23, Base::Disc, kGreyDisc, kFrame, kLinkWhite},
    {24, Base::Array, kLightGreenArray, kFloat, kLinkGreen},
    {25, Base::Array, kLightGreenArray, kInt, kLinkGreen},
    {26, Base::Disc, kGreyDisc, kBoolean, kLinkWhite},
    {27, Base::Disc, kGreyDisc, kInt, kLinkWhite},
    {28, Base::RingDisc, kNoColours, kPreset, kLinkGreen},
    {29, Base::Disc, kBlueDisc, kMono4, kLinkBlue},
    {30, Base::Array, kYellowArray, kPointArray, kLinkYellow},
    {31, Base::Disc, kWhiteDisc, {}, {128, 64, 0, 0}},
    {32, Base::Disc, kBlueDisc, kBoolean, kLinkBlue},
    {33, Base::Array, kYellowArray, kSquare, kLinkYellow},
    {34, Base::Array, kLightGreenArray, kString, kLinkGreen},
    {35, Base::Disc, kBlueDisc, kInt, kLinkBlue},
    {36, Base::Chip, kNoColours, {}, kLinkBlack},
    {37, Base::DoubleChip, kNoColours, {}, kLinkBlack},
    {38, Base::Chip, kNoColours, kMemStereo, kLinkBlack},
    {39, Base::Chip, kNoColours, kMono, kLinkBlack},
    {40, Base::Disc, kDarkDisc, kPoly, kLinkBlack, kStreamMarks},
    {41, Base::RingDisc, kNoColours, kDataBase, kLinkGreen},
    {42, Base::RingDisc, kNoColours, kRecordSet, kLinkGreen},
    {43, Base::Disc, kRedDisc, kVoices, kLinkRed},
    {44, Base::Disc, kGreenDisc, kColourMatrix, kLinkYellow},
    {45, Base::Disc, kDarkDisc, kBoolean, kLinkBlack, kStreamMarks},
    {46, Base::Disc, kDarkDisc, kDouble, kLinkBlack, kStreamMarks},
    {47, Base::Disc, kGreyDisc, kDouble, kLinkWhite},
    {48, Base::Disc, kBlueDisc, kDouble, kLinkBlue, kWhite, true},
    {49, Base::Disc, kBlueDisc, kDouble, kLinkBlue, kWhite, true},
};

void AddFill(CSymbolConnector* c, Argb4 k, float x, float y, float w, float h) {
  c->AddFillEllipse(k.a, k.r, k.g, k.b, x, y, w, h);
}
void AddOutline(CSymbolConnector* c, Argb4 k, float x, float y, float w, float h, float pen) {
  c->AddEllipse(k.a, k.r, k.g, k.b, x, y, w, h, pen, kGlyphDash);
}
void AddChipLine(CSymbolConnector* c, float x, float y, float dx, float dy) {
  c->AddLine(kChipGrey.a, kChipGrey.r, kChipGrey.g, kChipGrey.b, x, y, dx, dy, 0.3f);
}
void AddChipRect(CSymbolConnector* c, float x, float y, float w, float h) {
  c->AddFillRect(kChipBlack.a, kChipBlack.r, kChipBlack.g, kChipBlack.b, x, y, w, h);
}

// Adds what lies beneath the marks. The order of the calls is the drawing order, so fills come
// before the lines that must stay visible on them.
void AddBaseBeforeMarks(CSymbolConnector* c, const GlyphRow& row) {
  switch (row.base) {
    case Base::Disc:
      AddFill(c, row.colours.fill, -0.9f, -0.9f, 1.8f, 1.8f);
      // With outlineLast set, BuildGlyph adds this same outline after the marks instead.
      if (!row.outlineLast) AddOutline(c, row.colours.outline, -0.9f, -0.9f, 1.8f, 1.8f, 0.3f);
      break;
    case Base::RingDisc:
      AddFill(c, kDarkGreen, -0.9f, -0.9f, 1.8f, 1.8f);
      // Four rings of diameter 0.8, one per quadrant, meet at the centre: -0.8 + 0.8 = 0. The wide
      // outer outline follows them.
      AddOutline(c, kPaleGreen, -0.8f, -0.8f, 0.8f, 0.8f, 0.1f);
      AddOutline(c, kPaleGreen, 0, 0, 0.8f, 0.8f, 0.1f);
      AddOutline(c, kPaleGreen, 0, -0.8f, 0.8f, 0.8f, 0.1f);
      AddOutline(c, kPaleGreen, -0.8f, 0, 0.8f, 0.8f, 0.1f);
      AddOutline(c, kPaleGreen, -0.9f, -0.9f, 1.8f, 1.8f, 0.3f);
      break;
    case Base::Array: {
      static constexpr float kDiscs[4][2] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}};
      // All four fills go in before the first outline; filling and outlining disc by disc would
      // let a later fill cover part of a neighbour's outline.
      for (const auto& d : kDiscs) AddFill(c, kDarkGreen, d[0], d[1], 1, 1);
      for (const auto& d : kDiscs) AddOutline(c, row.colours.outline, d[0], d[1], 1, 1, 0.3f);
      // Covers the inner parts of the four outlines, which gives the marks a plain ground of
      // diameter 1.4 in the middle.
      AddFill(c, kDarkGreen, -0.7f, -0.7f, 1.4f, 1.4f);
      break;
    }
    case Base::Chip:
      AddChipRect(c, -0.9f, -0.5f, 1.8f, 1);
      // The four lines follow the rectangle's edges: the lower one is at -0.5 + 1 = 0.5, the right
      // one at -0.9 + 1.8 = 0.9.
      AddChipLine(c, -0.9f, -0.5f, 1.8f, 0);
      AddChipLine(c, -0.9f, 0.5f, 1.8f, 0);
      AddChipLine(c, -0.9f, -0.5f, 0, 1);
      AddChipLine(c, 0.9f, -0.5f, 0, 1);
      break;
    case Base::DoubleChip:
      // Two rectangles of equal size, the second shifted by 0.4 both ways so that it overlaps the
      // first. The first gets only its top and left edges, the second all four.
      AddChipRect(c, -0.9f, -0.5f, 1.4f, 0.8f);
      AddChipRect(c, -0.5f, -0.1f, 1.4f, 0.8f);
      AddChipLine(c, -0.9f, -0.5f, 1.4f, 0);
      AddChipLine(c, -0.9f, -0.5f, 0, 0.8f);
      AddChipLine(c, -0.5f, -0.1f, 1.4f, 0);
      AddChipLine(c, -0.5f, 0.7f, 1.4f, 0);
      AddChipLine(c, -0.5f, -0.1f, 0, 0.8f);
      AddChipLine(c, 0.9f, -0.1f, 0, 0.8f);
      break;
  }
}

// Adds the row's marks in table order, all in one colour. An empty list, as in row 21, adds
// nothing.
void AddMarks(CSymbolConnector* c, const GlyphRow& row) {
  const Argb4 k = row.markColour;
  for (const Mark& m : row.marks) {
    const float* v = m.v;
    switch (m.shape) {
      case 'F': c->AddFillEllipse(k.a, k.r, k.g, k.b, v[0], v[1], v[2], v[3]); break;
      case 'L': c->AddLine(k.a, k.r, k.g, k.b, v[0], v[1], v[2], v[3], kMarkPen); break;
      // The pen width comes before the two angles here, so v[4] and v[5] follow kMarkPen.
      case 'A': c->AddArc(k.a, k.r, k.g, k.b, v[0], v[1], v[2], v[3], kMarkPen, v[4], v[5]); break;
      // An unknown letter is skipped without a sign, so a mistyped mark simply does not appear.
      default: break;
    }
  }
}

bool OneOf(int index, std::initializer_list<int> list) {
  for (int i : list) {
    if (i == index) return true;
  }
  return false;
}

// Width of the link pen by glyph index: 7 gives 0.4, 23 gives 0.3, and an index in neither list,
// such as 40, gives 0.2. A new glyph gets the thin pen unless it is listed here.
float LinkPenWidth(int index) {
  if (OneOf(index, {5, 7, 22, 26, 27, 29, 32, 35, 47, 48, 49})) return 0.4f;
  if (OneOf(index, {6, 23})) return 0.3f;
  return 0.2f;
}

// Chooses the second elements by index: none for 6 and 23, two lines mirrored about y = 0 for 5,
// 26, 27 and 47, and one arc for the rest. The early returns keep the first two groups from also
// getting the arc.
void AddSecondElements(CSymbolConnector* c, int index) {
  if (OneOf(index, {6, 23})) return;
  if (OneOf(index, {5, 26, 27, 47})) {
    c->AddLine2(128, 255, 255, 255, 1.3f, 0, 0.5f, 0.5f, 0.3f);
    c->AddLine2(128, 255, 255, 255, 1.3f, 0, 0.5f, -0.5f, 0.3f);
    return;
  }
  // Opaque white and width 0.2 hold for the arc unless a group below replaces them; 21 and 22
  // change the colour but keep the width.
  Argb4 k = kWhite;
  float pen = 0.2f;
  if (OneOf(index, {7, 29, 32, 35, 48, 49})) {
    k = {128, 255, 255, 255};
    pen = 0.3f;
  } else if (index == 21) {
    k = {255, 64, 64, 64};
  } else if (index == 22) {
    k = {128, 0, 0, 0};
  }
  // The box of 2.4 gives a radius of 1.2, outside the disc's 0.9. From -15 degrees a sweep of 30
  // ends at 15, so the arc is centred on angle 0.
  c->AddArc2(k.a, k.r, k.g, k.b, -1.2f, -1.2f, 2.4f, 2.4f, pen, -15, 30);
}

// Makes one glyph on the heap and hands it to the caller, who owns it. The base must come before
// the marks, or its fill would cover them.
CSymbolConnector* BuildGlyph(const GlyphRow& row) {
  auto* glyph = new CSymbolConnector(row.index);
  AddBaseBeforeMarks(glyph, row);
  AddMarks(glyph, row);
  // Only a Disc can defer its outline, since the other bases ignore the flag. Rows 48 and 49 use
  // this, so their outline lies over the ends of the marks.
  if (row.base == Base::Disc && row.outlineLast) {
    AddOutline(glyph, row.colours.outline, -0.9f, -0.9f, 1.8f, 1.8f, 0.3f);
  }
  glyph->SetPen(row.link.a, row.link.r, row.link.g, row.link.b, 1.3f, 0.0f,
                LinkPenWidth(row.index), "round", "arrow");
  AddSecondElements(glyph, row.index);
  return glyph;
}

}  // namespace

// Fills slots 1 to 49 of g_connGlyphs, which own their glyphs; slot 0 is left alone.
void BuildConnectorGlyphs() {
  for (const GlyphRow& row : kGlyphs) {
    // Deleting a null slot does nothing, so a first build and a rebuild take the same path. A
    // rebuild ends the life of the old glyphs, so pointers to them must not be kept across it.
    delete g_connGlyphs[row.index];
    g_connGlyphs[row.index] = BuildGlyph(row);
  }
}
