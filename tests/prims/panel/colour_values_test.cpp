// The drawing values: Colour, Colour To Int, Int to Colour, Pen, Font and
// StringFormat, their parsings, defaults and stored forms.
#include "prims/panel/colour_values.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <functional>

#include "core/mouse_msg.h"
#include "core/ui_services.h"
#include "tests/support/schematic_view_stub.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

// Tests the modules that produce drawing values, together with their free text parsers. A test
// builds a module with Make, links sources to its inputs and pulls the result from an output with
// an R2L call, which passes a new id. Triggers run the other way: L2R_TriggerId on a source passes
// through the module to the sinks linked behind it. Stored forms are checked with handmade byte
// lists that are loaded under a chosen version and then saved and loaded again. The constants here
// are the type numbers handed to Make with the matching class.
constexpr short kColour = 403;
constexpr short kColourToInt = 223;
constexpr short kIntToColour = 64;
constexpr short kPen = 214;
constexpr short kFont = 215;
constexpr short kStringFormat = 216;

// Adds the save, load and read helpers these tests share. Saved and Load work on plain byte
// vectors, so a test can compare a stored form byte by byte or feed in one written by hand.
class ColourValuesTest : public ValueTest {
 protected:
  static std::vector<BYTE> Saved(CInst* c) {
    // The archive lives in an inner scope because it buffers its output: its destructor flushes
    // into the file, and reading Data() or GetLength() before that could miss the last bytes.
    CMemFile file(16);
    {
      CArchive ar(&file, CArchive::store);
      c->SaveData(ar);
    }
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }
  // Loads and answers how many bytes were left unread.
  static int Load(CInst* c, std::vector<BYTE> bytes, short version) {
    // The file works directly on the vector's memory, so the vector is taken by value and declared
    // outside the file and the archive, and outlives both.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    c->LoadData(ar, version);
    int left = 0;
    BYTE b = 0;
    // The exception thrown at the end of the data is the only way out of this loop. A result of 0
    // therefore means that LoadData consumed exactly the bytes given, neither stopping early nor
    // leaving a field unread.
    try {
      for (;;) {
        ar >> b;
        ++left;
      }
    } catch (...) {
    }
    return left;
  }
  int Int(CInst* c, int k) { return c->OutputAt(k)->R2L_GetInt(NewId(), k); }
};

// Inputs 0 to 3 are alpha, red, green and blue, and each is cut to its low byte without clamping:
// -1 gives FF, 300 (0x12C) gives 2C, 0x12 stays, and 0x3456 gives 56. With nothing linked the
// result is 0, fully transparent black.
TEST_F(ColourValuesTest, IntToColourKeepsTheLowByteOfEachPart) {
  auto* c = Make<CInstIntToColour>(kIntToColour);
  EXPECT_EQ(*c->OutputAt(0)->R2L_GetColor(NewId(), 0), 0x00000000u);
  IntInto(c, 0, -1);
  IntInto(c, 1, 300);
  IntInto(c, 2, 0x12);
  IntInto(c, 3, 0x3456);
  EXPECT_EQ(*c->OutputAt(0)->R2L_GetColor(NewId(), 0), 0xFF2C1256u);
}

// The outputs are alpha, red, green and blue in that order, so 0xFF102030 reads as 255, 16, 32 and
// 48. Unlinked, each output reads 0.
TEST_F(ColourValuesTest, ColourToIntSplitsInOrderAndPassesTriggersOnAllFour) {
  auto* split = Make<CInstColourToInt>(kColourToInt);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Int(split, k), 0) << k;
  ValueSource* src = ColourInto(split, 0, 0xFF102030);
  EXPECT_EQ(Int(split, 0), 255);
  EXPECT_EQ(Int(split, 1), 16);
  EXPECT_EQ(Int(split, 2), 32);
  EXPECT_EQ(Int(split, 3), 48);

  std::vector<ValueSource*> sinks;
  for (int k = 0; k < 4; ++k) {
    sinks.push_back(Source());
    Link(split, k, sinks.back(), 0);
  }
  // One trigger at the input must reach each output exactly once and with its id unchanged. The
  // sinks sit on separate outputs, so a skipped or doubled output shows up as a wrong count.
  const int id = NewId();
  src->OutputAt(0)->L2R_TriggerId(id, 0);
  for (ValueSource* s : sinks) {
    ASSERT_EQ(s->m_triggers.size(), 1u);
    EXPECT_EQ(s->m_triggers[0].id, id);
  }
}

TEST_F(ColourValuesTest, PenWidthColourAndStyle) {
  struct WidthCase {
    bool linked;
    float thickness, zoom, width;
  };
  // A positive thickness is in grid units and is multiplied by the zoom: 2 at 1.5 gives 3. An
  // unlinked, zero or negative thickness falls back to 0.2 units, hence 2 at zoom 10 and 1 at zoom
  // 5.
  const WidthCase widths[] = {{false, 0.0f, 10.0f, 2.0f},
                              {true, 0.0f, 10.0f, 2.0f},
                              {true, -3.0f, 5.0f, 1.0f},
                              {true, 2.0f, 1.5f, 3.0f}};
  for (const WidthCase& w : widths) {
    auto* pen = Make<CInstPen>(kPen);
    if (w.linked) NumberInto(pen, 1, w.thickness);
    Gdiplus::Pen* p = pen->OutputAt(0)->R2L_GetPen(NewId(), w.zoom, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->GetWidth(), w.width) << w.thickness << " at " << w.zoom;
    // No colour is linked in these cases, so the pen must come out opaque black whatever its
    // width.
    Gdiplus::Color colour;
    p->GetColor(&colour);
    EXPECT_EQ(colour.GetValue(), 0xFF000000u);
  }

  struct StyleCase {
    const char* text;
    Gdiplus::DashStyle style;
  };
  // A style is given by name or by its enumeration number, so "3" is the same as "DashDot". Blanks
  // are not trimmed, which makes " dash" an unknown name, and unknown names and out-of-range
  // numbers such as "9" end as solid.
  const StyleCase styles[] = {{"", Gdiplus::DashStyleSolid},       {"dash", Gdiplus::DashStyleDash},
                              {" dash", Gdiplus::DashStyleSolid},  {"solid", Gdiplus::DashStyleSolid},
                              {"DashDot", Gdiplus::DashStyleDashDot}, {"dot", Gdiplus::DashStyleDot},
                              {"4", Gdiplus::DashStyleDashDotDot}, {"3", Gdiplus::DashStyleDashDot},
                              {"9", Gdiplus::DashStyleSolid}};
  for (const StyleCase& s : styles) {
    EXPECT_EQ(kn::panel::ParsePenStyle(s.text), s.style) << '"' << s.text << '"';
  }

  auto* pen = Make<CInstPen>(kPen);
  // The alpha of a linked colour has to survive into the pen: 0x80 stays half transparent and is
  // not forced to opaque.
  ColourInto(pen, 0, 0x80FF0000);
  TextInto(pen, 2, "dash");
  Gdiplus::Pen* first = pen->OutputAt(0)->R2L_GetPen(NewId(), 1.0f, 0);
  Gdiplus::Color colour;
  first->GetColor(&colour);
  EXPECT_EQ(colour.GetValue(), 0x80FF0000u);
  EXPECT_EQ(first->GetDashStyle(), Gdiplus::DashStyleDash);
}

TEST_F(ColourValuesTest, FontStyleFlagsAndAlignmentTexts) {
  struct IntCase {
    const char* text;
    int value;
  };
  // Words add up as bits, in either order and split by a blank or a comma: bold 1 and italic 2
  // give 3, underline 4 and strike 8 give 12. A number is taken as the finished sum, and an
  // unknown word adds nothing.
  for (const IntCase& c : {IntCase{"", 0}, {"italic bold", 3}, {"Bold,Italic", 3}, {"3", 3},
                           {"0", 0}, {"underline strike", 12}, {"heavy", 0}}) {
    EXPECT_EQ(kn::panel::ParseFontStyle(c.text), c.value) << '"' << c.text << '"';
  }
  // The same scheme with the format flags: righttoleft 1 and vertical 2 give 3, and NoWrap is
  // 4096.
  for (const IntCase& c : {IntCase{"", 0}, {"NoWrap", 4096}, {"vertical righttoleft", 3},
                           {"4096", 4096}, {"0", 0}}) {
    EXPECT_EQ(kn::panel::ParseFormatFlags(c.text), c.value) << '"' << c.text << '"';
  }
  // The results are the alignment numbers near 0, center 1 and far 2. The screen words left and
  // right map onto near and far, and case is ignored.
  for (const IntCase& c : {IntCase{"", 0}, {"right", 2}, {"RIGHT", 2}, {"left", 0},
                           {"center", 1}, {"far", 2}, {"1", 1}}) {
    EXPECT_EQ(kn::panel::ParseHorizontalAlignment(c.text), c.value) << '"' << c.text << '"';
  }
  // Vertically, top is near, and bottom, down and far share the value 2. The spelling "Centre" is
  // accepted here as well.
  for (const IntCase& c : {IntCase{"", 0}, {"bottom", 2}, {"down", 2}, {"Centre", 1},
                           {"top", 0}, {"far", 2}}) {
    EXPECT_EQ(kn::panel::ParseVerticalAlignment(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST_F(ColourValuesTest, StringFormatBuildsFlagsAndAlignments) {
  auto* sf = Make<CInstStringFormat>(kStringFormat);
  Gdiplus::StringFormat* plain = sf->OutputAt(0)->R2L_GetStringFormat(NewId(), 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetFormatFlags(), 0);
  EXPECT_EQ(plain->GetAlignment(), Gdiplus::StringAlignmentNear);
  EXPECT_EQ(plain->GetLineAlignment(), Gdiplus::StringAlignmentNear);

  TextInto(sf, 0, "nowrap");
  TextInto(sf, 1, "Right");
  TextInto(sf, 2, "7");  // rejected: the line alignment stays near
  Gdiplus::StringFormat* f = sf->OutputAt(0)->R2L_GetStringFormat(NewId(), 0);
  EXPECT_EQ(f->GetFormatFlags(), 4096);
  EXPECT_EQ(f->GetAlignment(), Gdiplus::StringAlignmentFar);
  EXPECT_EQ(f->GetLineAlignment(), Gdiplus::StringAlignmentNear);
  // The rejected alignment leaves its error status on the object, yet the format is still handed
  // out with its other settings in place.
  EXPECT_NE(f->GetLastStatus(), Gdiplus::Ok);
}

TEST_F(ColourValuesTest, FontSizeFaceAndAlternatives) {
  auto* font = Make<CInstFont>(kFont);
  Gdiplus::Font* f = font->OutputAt(0)->R2L_GetFont(NewId(), 12.0f, 0);
  ASSERT_NE(f, nullptr);
  // The size is in grid units times the zoom: unlinked it is 1 x 12 = 12 pixels, and the linked 2
  // at zoom 8 below gives 16.
  EXPECT_FLOAT_EQ(f->GetSize(), 12.0f);  // one grid unit
  EXPECT_EQ(f->GetUnit(), Gdiplus::UnitPixel);
  EXPECT_EQ(font->m_sTypeface, CString("Arial"));
  EXPECT_TRUE(f->IsAvailable());

  NumberInto(font, 1, 2.0f);
  TextInto(font, 2, "bold");
  ValueSource* face = TextInto(font, 0, "No Such Face");
  // The list is tried from left to right and the first installed face wins, so Tahoma is not
  // reached. The blank after the first comma must be skipped for "Liberation Serif" to match. The
  // expected names depend on Liberation Serif and Tahoma being installed where the tests run.
  ValueSource* alternatives = TextInto(font, 3, "Another Missing Face, Liberation Serif,Tahoma");
  f = font->OutputAt(0)->R2L_GetFont(NewId(), 8.0f, 0);
  EXPECT_FLOAT_EQ(f->GetSize(), 16.0f);
  EXPECT_EQ(f->GetStyle(), Gdiplus::FontStyleBold);
  EXPECT_EQ(font->m_sTypeface, CString("Liberation Serif"));

  // A blank before a comma stays with the part before it.
  EXPECT_EQ(CInstFont::ResolveTypeface("Missing", "Liberation Serif ,Tahoma"), CString("Tahoma"));

  // The face differs from the resolved one, so it is resolved again: with
  // nothing installed among them the font is "Arial".
  alternatives->m_text = "Missing One, Missing Two";
  font->OutputAt(0)->R2L_GetFont(NewId(), 8.0f, 0);
  EXPECT_EQ(font->m_sTypeface, CString("Arial"));

  // A face that is installed is taken as it is, without looking at the
  // alternatives.
  face->m_text = "Tahoma";
  font->OutputAt(0)->R2L_GetFont(NewId(), 8.0f, 0);
  EXPECT_EQ(font->m_sTypeface, CString("Tahoma"));
  EXPECT_EQ(CInstFont::ResolveTypeface("tahoma", ""), CString("Arial"));  // case counts
}

// Colour: stored forms at each version gate, the dialog and undo.

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> out;
  for (int b : list) out.push_back(static_cast<BYTE>(b));
  return out;
}
void Append(std::vector<BYTE>* out, const void* p, size_t n) {
  const auto* b = static_cast<const BYTE*>(p);
  out->insert(out->end(), b, b + n);
}
// Appends one layout record as raw memory: origin x and y as floats, then width and height as
// ints, 16 bytes in all. The two view floats make it 24. Only the x origin varies, so that a test
// can tell the records apart.
void AppendRecord(std::vector<BYTE>* out, float ox, bool withView) {
  const float oy = 2.0f;
  const int w = 6, h = 3;
  const float vw = 4.0f, vh = 1.0f;
  Append(out, &ox, 4);
  Append(out, &oy, 4);
  Append(out, &w, 4);
  Append(out, &h, 4);
  if (withView) {
    Append(out, &vw, 4);
    Append(out, &vh, 4);
  }
}

TEST_F(ColourValuesTest, ColourStartsOpaqueBlackAndRoundTrips) {
  auto* c = Make<CInstColour>(kColour);
  EXPECT_EQ(c->m_nColour, 0xFF000000u);
  EXPECT_EQ(c->m_lastSyncId, 0);
  c->m_nColour = 0x80102030;
  const std::vector<BYTE> saved = Saved(c);
  // The current form is the shown flag, the item flag, then the colour as alpha, red, green, blue.
  // With both flags 0 nothing stands between them and the colour.
  EXPECT_EQ(saved, Bytes({0, 0, 0x80, 0x10, 0x20, 0x30}));
  auto* copy = Make<CInstColour>(kColour);
  // Version 100 lies above the highest gate exercised in these tests, 61, and so selects the form
  // that SaveData writes.
  EXPECT_EQ(Load(copy, saved, 100), 0);
  EXPECT_EQ(copy->m_nColour, 0x80102030u);
  EXPECT_EQ(*copy->OutputAt(0)->R2L_GetColor(NewId(), 0), 0x80102030u);
}

TEST_F(ColourValuesTest, ColourReadsEveryStoredForm) {
  // One stored form and what must come of it: whether the colour is shown, whether it has a panel
  // item, and how many layout records and order positions that item holds.
  struct FormCase {
    short version;
    std::vector<BYTE> bytes;
    bool shown, hasItem;
    size_t records, positions;
  };
  // Version 53 and older: shown flag, colour; a shown colour has an item
  // without a layout.
  std::vector<FormCase> cases;
  cases.push_back({53, Bytes({1, 0xFF, 1, 2, 3}), true, true, 0, 0});
  cases.push_back({53, Bytes({0, 0xFF, 1, 2, 3}), false, false, 0, 0});
  // 54 to 58: shown flag, colour, item byte, then the item with implied
  // counts (two records; 16 bytes at 54, 24 from 55; positions from 58).
  {
    std::vector<BYTE> b = Bytes({1, 0xFF, 1, 2, 3, 1});
    AppendRecord(&b, 1.0f, false);
    AppendRecord(&b, 5.0f, false);
    cases.push_back({54, b, true, true, 2, 0});
  }
  {
    std::vector<BYTE> b = Bytes({0, 0xFF, 1, 2, 3, 1});
    AppendRecord(&b, 1.0f, true);
    AppendRecord(&b, 5.0f, true);
    cases.push_back({56, b, false, true, 2, 0});
    // With its own item byte, from 54 on, a shown colour can lack an item, whereas in version 53
    // the shown flag alone creates one.
    cases.push_back({56, Bytes({1, 0xFF, 1, 2, 3, 0}), true, false, 0, 0});
    // The cases already pushed hold copies of the bytes, so lengthening b changes only the version
    // 58 case. The positions are two-byte values, here 7 and 8.
    b.insert(b.end(), {7, 0, 8, 0});
    cases.push_back({58, b, false, true, 2, 2});
  }
  // 59 on: the property record first, counts stored from 61.
  {
    std::vector<BYTE> b = Bytes({1, 1});
    AppendRecord(&b, 1.0f, true);
    AppendRecord(&b, 5.0f, true);
    b.insert(b.end(), {7, 0, 8, 0, 0xFF, 1, 2, 3});
    cases.push_back({60, b, true, true, 2, 2});
  }
  {
    // Both counts are four-byte ints: 1 record, then 1 position with the value 9. The colour comes
    // last, so a count read at the wrong width would spoil it or leave bytes over.
    std::vector<BYTE> b = Bytes({1, 1, 1, 0, 0, 0});
    AppendRecord(&b, 1.0f, true);
    b.insert(b.end(), {1, 0, 0, 0, 9, 0, 0xFF, 1, 2, 3});
    cases.push_back({61, b, true, true, 1, 1});
  }
  for (const FormCase& f : cases) {
    auto* c = Make<CInstColour>(kColour);
    EXPECT_EQ(Load(c, f.bytes, f.version), 0) << "version " << f.version;
    EXPECT_EQ(c->m_nColour, 0xFF010203u) << "version " << f.version;
    EXPECT_EQ(c->m_bShowOnPanel, f.shown) << "version " << f.version;
    ASSERT_EQ(c->m_pPanelItem != nullptr, f.hasItem) << "version " << f.version;
    // Some forms have no item, so both helpers answer with an empty result for a null pointer and
    // the counts can be compared in each case.
    const auto layouts = [](CInstColour* x) { return x->m_pPanelItem ? x->m_pPanelItem->m_layout.size() : size_t{0}; };
    const auto order = [](CInstColour* x) {
      return x->m_pPanelItem ? x->m_pPanelItem->m_order : std::vector<short>();
    };
    EXPECT_EQ(layouts(c), f.records) << "version " << f.version;
    EXPECT_EQ(order(c).size(), f.positions) << "version " << f.version;
    if (f.records > 1) {
      // The second record begins with 5.0, which is found only if the first was read at its full
      // width, 16 or 24 bytes depending on the version.
      EXPECT_FLOAT_EQ(c->m_pPanelItem->m_layout[1].originX, 5.0f);
    }

    // Saved again in the current form, it reads back the same.
    auto* again = Make<CInstColour>(kColour);
    EXPECT_EQ(Load(again, Saved(c), 100), 0);
    EXPECT_EQ(again->m_nColour, c->m_nColour);
    EXPECT_EQ(again->m_bShowOnPanel, f.shown);
    EXPECT_EQ(layouts(again), f.records);
    EXPECT_EQ(order(again), order(c));
  }
}

TEST_F(ColourValuesTest, ColourCutShortRaisesTheArchiveError) {
  auto* c = Make<CInstColour>(kColour);
  // The two flags are complete, but only two of the four colour bytes follow. The load must throw
  // and not settle for a partly read colour.
  std::vector<BYTE> bytes = Bytes({0, 0, 0xFF, 1});
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  EXPECT_ANY_THROW(c->LoadData(ar, 100));
}

TEST_F(ColourValuesTest, SetDataTakesAColorRefWithoutTriggering) {
  auto* c = Make<CInstColour>(kColour);
  ValueSource* sink = SinkOf(c);
  CPtrArray data;
  // The colour travels inside the pointer value itself and nothing is pointed to. A COLORREF keeps
  // red in its lowest byte, so RGB(0x11, 0x22, 0x33) is 0x00332211 and has to be reordered and
  // made opaque to become 0xFF112233.
  data.Add(reinterpret_cast<void*>(static_cast<std::uintptr_t>(RGB(0x11, 0x22, 0x33))));
  c->SetData(&data);
  EXPECT_EQ(c->m_nColour, 0xFF112233u);
  EXPECT_TRUE(sink->m_triggers.empty());
  // An empty array leaves the colour as it was.
  CPtrArray empty;
  c->SetData(&empty);
  EXPECT_EQ(c->m_nColour, 0xFF112233u);
}

TEST_F(ColourValuesTest, SwatchIsTheHitAreaAndIsDrawnInTheColour) {
  auto* c = Make<CInstColour>(kColour);
  // The area runs from x 1.25 to 3.75 and y 2 to 4. The left and top edges belong to it, while the
  // right and bottom edges do not.
  EXPECT_TRUE(c->HitTestBody(1.25f, 2.0f));
  EXPECT_TRUE(c->HitTestBody(3.7f, 3.9f));
  EXPECT_FALSE(c->HitTestBody(3.75f, 3.0f));
  EXPECT_FALSE(c->HitTestBody(2.0f, 4.0f));
  EXPECT_FALSE(c->HitTestBody(1.0f, 3.0f));

  c->m_nColour = 0xFF00FF00;
  Surface s;
  c->DrawSwatch(s.g.get(), 0.0f, 0.0f, 10.0f);  // (12.5, 20) 25 x 20, corners 10
  s.g.reset();
  EXPECT_EQ(s.image.pixel(25, 30), 0xFF00FF00u);
  EXPECT_EQ(s.image.pixel(13, 21), 0xFFFFFFFFu);  // outside the rounded corner
  EXPECT_EQ(s.image.pixel(40, 30), 0xFFFFFFFFu);
}

TEST_F(ColourValuesTest, ShownOnThePanelTheBodyCarriesTheBadge) {
  auto* c = Make<CInstColour>(kColour);
  auto render = [&] {
    Surface s;
    c->DrawAt(s.g.get(), 0.0f, 0.0f, 10.0f);
    s.g.reset();
    return s.image;
  };
  const QImage plain = render();
  c->m_bShowOnPanel = true;
  const QImage shown = render();
  EXPECT_EQ(shown.pixel(34, 55), 0xFFE6E6E6u);  // the letter
  EXPECT_NE(plain.pixel(34, 55), 0xFFE6E6E6u);
  EXPECT_NE(shown.pixel(52, 55), plain.pixel(52, 55));  // the shadow
  EXPECT_EQ(shown.pixel(25, 30), plain.pixel(25, 30));  // the swatch stays
}

// Stands in for the schematic window and keeps the colour changes reported to it, so that a test
// can check what would be recorded for undo.
class RecordingView : public kn::test::SchematicViewStub {
 public:
  void RecordColourChange(CInst* inst, COLORREF before, COLORREF after) override {
    m_changes.push_back({inst, before, after});
  }
  struct Change {
    CInst* inst;
    COLORREF before, after;
  };
  std::vector<Change> m_changes;
};

TEST_F(ColourValuesTest, DialogOkSetsOpaqueColourTriggersAndRecords) {
  RecordingView view;
  m_synth.m_pSchematicWnd = &view;
  auto* c = Make<CInstColour>(kColour);
  c->m_nColour = 0x40102030;
  ValueSource* sink = SinkOf(c);

  CMouseMsg move;
  move.m_nKind = CMouseMsg::MouseOver;
  c->OnBodyMouse(&move);  // only a left press opens the dialog

  QColor shown;
  {
    // The handler is set up before the press because the dialog is answered while OnBodyMouse is
    // still running. The checks after the block rely on the dialog being finished.
    WhenShown<QColorDialog> cancel([&](QColorDialog* d) {
      shown = d->currentColor();
      d->reject();
    });
    // A default CMouseMsg counts as a left press, so no kind needs to be set.
    CMouseMsg press;
    c->OnBodyMouse(&press);
  }
  EXPECT_EQ(shown, QColor(0x10, 0x20, 0x30));
  // Cancelling must keep the alpha of 0x40 too, although the dialog was shown only the red, green
  // and blue parts.
  EXPECT_EQ(c->m_nColour, 0x40102030u);
  EXPECT_TRUE(sink->m_triggers.empty());
  EXPECT_TRUE(view.m_changes.empty());

  {
    WhenShown<QColorDialog> pick([](QColorDialog* d) {
      d->setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
      d->accept();
    });
    CMouseMsg press;
    c->OnBodyMouse(&press);
  }
  // Accepting replaces the whole value, and the former alpha of 0x40 becomes FF.
  EXPECT_EQ(c->m_nColour, 0xFFAABBCCu);
  EXPECT_EQ(sink->m_triggers.size(), 1u);
  ASSERT_EQ(view.m_changes.size(), 1u);
  EXPECT_EQ(view.m_changes[0].inst, c);
  // COLORREF carries no alpha, so the recorded earlier colour is 10, 20, 30 without the 0x40.
  EXPECT_EQ(view.m_changes[0].before, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(view.m_changes[0].after, RGB(0xAA, 0xBB, 0xCC));
  // The view is local to this test while m_synth belongs to the fixture, so the pointer is cleared
  // before the view is destroyed.
  m_synth.m_pSchematicWnd = nullptr;
}

}  // namespace
}  // namespace kn::test
