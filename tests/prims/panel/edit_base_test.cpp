// What the data edit boxes share: geometry and resizing, the stored data of
// every file version, drawing, the reference-variable text, and the
// in-place edit with its per-keystroke triggers and its one end notice.
#include "prims/panel/edit_base.h"

#include "core/helpers.h"
#include "core/inst_reference.h"
#include "core/symbol.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "prims/panel/edit_string.h"
#include "prims/panel/edit_value_boxes.h"
#include "tests/prims/panel/edit_box_fixture.h"

namespace kn::test {
namespace {

// Puts integer and string boxes on a schematic and works them through loading, drawing, data
// transfer and typing. The text in m_sText is what gets edited, and SendChange turns it into the
// number and triggers the output. An edit opens a child window held in m_pEdit. Its keystrokes
// take that same path, and Enter, Tab or Escape closes it and sends one notice to the host window,
// which records it. The synth's m_pSchematicWnd must be set for an edit to open, and its
// m_pShownFrom decides whose text is shown.
constexpr short kInt = 29;
constexpr short kString = 88;
constexpr short kStringVar = 117;

using EditBaseTest = EditBoxWindowTest;

// Joins stored fields in file order, so a case can be written as a float, then raw flag bytes,
// then an integer.
std::vector<BYTE> Bytes(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<BYTE> FloatBytes(float v) {
  std::vector<BYTE> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
std::vector<BYTE> IntBytes(int v) {
  std::vector<BYTE> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

TEST_F(EditBaseTest, ResizeKeepsAWidthOfAtLeastOneAndMovesTheOutput) {
  auto* box = Box<CInstEditInt>(kInt, 2, 3);
  EXPECT_EQ(box->m_fWidth, 10.0f);
  EXPECT_TRUE(box->IsResizable());
  // Resize takes the width of the whole box, four units more than the field: 3 - 4 = -1 is raised
  // to 1, and 20 - 4 = 16. The output sits two units beyond the field width, at 3 and 18.
  box->Resize(3.0f, 7.0f);
  EXPECT_EQ(box->m_fWidth, 1.0f);
  EXPECT_EQ(box->OutputAt(0)->m_xOffset, 3);
  box->Resize(20.0f, 4.0f);
  EXPECT_EQ(box->m_fWidth, 16.0f);
  EXPECT_EQ(box->OutputAt(0)->m_xOffset, 18);

  int x = 0, y = 0, w = 0, h = 0;
  box->GetRect(&x, &y, &w, &h, 2.0f);
  const CSymbol* s = box->m_pSymbol;
  EXPECT_EQ(x, static_cast<int>(2.0f * (2 + s->m_left)));
  EXPECT_EQ(y, static_cast<int>(2.0f * (3 + s->m_top)));
  // The outer width is the field's 16 plus 4, times the zoom of 2.
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, static_cast<int>(2.0f * s->m_height));

  // The field: "editArea" at (1, 0), the box's width, two units high.
  struct Hit {
    // Points are relative to the box, not to its place at (2, 3), and the borders of the field
    // count as inside.
    float x, y;
    bool inside;
  } hits[] = {{1.0f, 0.0f, true}, {17.0f, 2.0f, true}, {9.0f, 1.0f, true},
              {0.9f, 1.0f, false}, {17.1f, 1.0f, false}, {5.0f, 2.1f, false}, {5.0f, -0.1f, false}};
  for (const Hit& hit : hits) EXPECT_EQ(box->HitTestBody(hit.x, hit.y), hit.inside) << hit.x << "," << hit.y;
}

TEST_F(EditBaseTest, StoredDataFollowsTheFileVersion) {
  // Width and the shown-in-panel byte are read from versions 4 and 53; a
  // box shown on the panel without a stored item (54 on) loads as not shown.
  struct Case {
    short version;
    std::vector<BYTE> bytes;
    float width;
    bool shown;
    bool item;
  } cases[] = {
      {3, IntBytes(7), 10.0f, false, false},
      {52, Bytes({FloatBytes(12.0f), IntBytes(7)}), 12.0f, false, false},
      {53, Bytes({FloatBytes(12.0f), {1}, IntBytes(7)}), 12.0f, true, true},
      {53, Bytes({FloatBytes(12.0f), {0}, IntBytes(7)}), 12.0f, false, false},
      {54, Bytes({FloatBytes(12.0f), {1, 0}, IntBytes(7)}), 12.0f, false, false},
  };
  for (const Case& c : cases) {
    auto* box = Box<CInstEditInt>(kInt);
    // The base data comes first and the box's own integer last, so a field read for the wrong
    // version would shift the bytes and spoil the 7. The text is not stored here; it is made again
    // from the number.
    Load(box, c.bytes, c.version);
    EXPECT_EQ(box->m_fWidth, c.width) << c.version;
    EXPECT_EQ(box->OutputAt(0)->m_xOffset, static_cast<int>(c.width + 2.0f)) << c.version;
    EXPECT_EQ(box->m_bInPanel != 0, c.shown) << c.version;
    EXPECT_EQ(box->m_pPanelItem != nullptr, c.item) << c.version;
    if (c.item) {
      // Version 53 has the shown byte but no item data, so the box gets a new item with an empty
      // layout.
      EXPECT_EQ(box->m_pPanelItem->m_layout.size(), 0u) << c.version;
    }
    EXPECT_EQ(box->m_nValue, 7) << c.version;
    EXPECT_EQ(box->m_sText, "7") << c.version;
  }

  // A box with a panel item writes it and reads it back.
  auto* shown = Box<CInstEditInt>(kInt);
  shown->Resize(9.0f, 4.0f);
  // Both the item and the flag are needed, because a box marked as shown without an item loads as
  // not shown.
  shown->CreatePanelItem();
  shown->m_bInPanel = 1;
  shown->m_sText = "42";
  // Assigning m_sText leaves m_nValue as it was. The number is what is stored, so the text has to
  // be turned into 42 before saving.
  shown->SendChange();
  const std::vector<BYTE> saved = Saved(shown);
  auto* copy = Box<CInstEditInt>(kInt);
  // The bytes were written in the current layout, so they have to be read with the current version
  // number.
  Load(copy, saved, CSynth::GetSchematicVersion());
  EXPECT_EQ(copy->m_fWidth, 5.0f);
  EXPECT_TRUE(copy->m_bInPanel);
  EXPECT_NE(copy->m_pPanelItem, nullptr);
  EXPECT_EQ(copy->m_nValue, 42);
  EXPECT_EQ(Saved(copy), saved);

  // A width that is not a number keeps the default.
  auto* odd = Box<CInstEditInt>(kInt);
  Load(odd, Bytes({FloatBytes(std::nanf("")), {0, 0}, IntBytes(1)}), 60);
  EXPECT_EQ(odd->m_fWidth, 10.0f);
}

TEST_F(EditBaseTest, SetDataGetDataAndCopyEditStatePassTheTextOn) {
  auto* box = Box<CInstEditInt>(kInt);
  ValueSource* sink = SinkOf(box);

  CString text = "12abc";
  CPtrArray data;
  data.Add(&text);
  box->SetData(&data);
  // The number is read from the leading digits and the rest is passed over, so "12abc" gives 12.
  EXPECT_EQ(box->m_nValue, 12);
  EXPECT_EQ(box->m_sText, "12abc");  // the text is not rewritten
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, box->m_nLastTriggerId);

  CPtrArray empty;
  // An array without entries changes nothing and sends no trigger.
  box->SetData(&empty);
  EXPECT_EQ(sink->m_triggers.size(), 1u);

  // The caller owns the returned array and has to delete it.
  std::unique_ptr<CPtrArray> got(box->GetData());
  ASSERT_EQ(got->GetSize(), 1);
  EXPECT_EQ(*static_cast<CString*>(got->GetAt(0)), "12abc");

  auto* other = Box<CInstEditInt>(kInt);
  other->m_sText = "99";
  // The text is taken from the other box and handled as a change, with a trigger of its own. A
  // null source is ignored.
  box->CopyEditState(other);
  EXPECT_EQ(box->m_nValue, 99);
  EXPECT_EQ(sink->m_triggers.size(), 2u);
  box->CopyEditState(nullptr);
  EXPECT_EQ(sink->m_triggers.size(), 2u);
}

TEST_F(EditBaseTest, ReferenceVariablesCountAndShowTheirReferenceItem) {
  auto* plain = Box<CInstEditString>(kString);
  auto* var = Box<CInstEditString>(kStringVar);
  EXPECT_EQ(plain->CountOpenEdits(), 0);
  EXPECT_EQ(var->CountOpenEdits(), 1);
  // The module numbers its variables in child order.
  m_root->CountOpenEdits();
  EXPECT_EQ(var->m_nRefIndex, 0);

  var->m_sText = "own";
  EXPECT_EQ(var->GetShownText(), "own");
  // Nothing else owns this reference, so the test deletes it at the end, after clearing
  // m_pShownFrom, which would otherwise point at freed memory.
  auto* ref = new CInstReference(&m_synth, nullptr, nullptr, 0, 0);
  ref->m_refVars.Add(new CRefVarString("item"));
  m_synth.m_pShownFrom = ref;
  m_synth.m_nShownIndex = 0;
  EXPECT_EQ(var->GetShownText(), "item");
  // A box that is no reference variable keeps showing its own text while a reference is shown.
  EXPECT_EQ(plain->GetShownText(), plain->m_sText);
  // The reference's only item is a string. In edit mode 3 the variable no longer shows it and
  // reads "NULL" instead.
  var->SetEditMode(3);
  EXPECT_EQ(var->GetShownText(), "NULL");
  m_synth.m_pShownFrom = nullptr;
  delete ref;
}

TEST_F(EditBaseTest, DrawsBodyFieldAndPanelMarker) {
  auto* box = Box<CInstEditInt>(kInt, 2, 4);
  const auto draw = [&](bool shown) {
    box->m_bInPanel = shown ? 1 : 0;
    QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The graphics object ends with this scope, so the drawing is complete before the image is
      // returned.
      Gdiplus::Graphics g(&image);
      box->Draw(&g, 8.0f, 0, 0);
    }
    return image;
  };
  // At zoom 8 the field spans x 24..104, y 32..48; the body one unit
  // around it and 0.4 above and below; the marker circle sits at its
  // bottom right.
  const QImage plain = draw(false);
  // The three points test the body's border, the field and the marker's place, in that order. The
  // last one, y = 56, lies below the body, which ends at about 51, so it stays white without a
  // marker.
  EXPECT_EQ(plain.pixel(20, 30), 0xFF006000u);
  EXPECT_EQ(plain.pixel(60, 36), 0xFFFFFFFFu);
  EXPECT_EQ(plain.pixel(93, 56), 0xFFFFFFFFu);
  const QImage shown = draw(true);
  EXPECT_EQ(shown.pixel(93, 56), 0xFF006000u);

  // While a reference is shown, a box that is no reference variable is
  // greyed.
  auto* ref = new CInstReference(&m_synth, nullptr, nullptr, 0, 0);
  m_synth.m_pShownFrom = ref;
  EXPECT_EQ(draw(false).pixel(60, 36), 0xFF808080u);
  m_synth.m_pShownFrom = nullptr;
  delete ref;
}

TEST_F(EditBaseTest, TypingTriggersEveryKeystrokeAndTheEndIsNotifiedOnce) {
  m_root->SetZoom(8.0f);
  auto* box = Box<CInstEditInt>(kInt, 2, 4);
  box->m_sText = "5";
  // Sent before the sink is attached, so the count of triggers below starts at zero.
  box->SendChange();
  ValueSource* sink = SinkOf(box);

  Press(box, 5.0f, 5.0f);
  CKNEdit* edit = box->m_pEdit;
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetDlgCtrlID(), 1);
  EXPECT_EQ(edit->m_pOwner, box);
  EXPECT_EQ(CWnd::GetFocus(), edit);
  EXPECT_EQ(TextOf(edit), "5");
  // Filling the window sends nothing.
  EXPECT_TRUE(sink->m_triggers.empty());
  // Over the field, one zoom unit short on the right for the drag handle.
  CRect r;
  // The field covers x 24 to 104 and y 32 to 48. The window keeps one pixel clear on each side and
  // gives up 8 more on the right, so it ends at 104 - 1 - 8 = 95.
  edit->GetWindowRect(&r);
  m_host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(25, 33, 95, 47));

  // A second press opens no second window.
  Press(box, 5.0f, 5.0f);
  EXPECT_EQ(box->m_pEdit, edit);

  TypeKeys(edit, "123");
  EXPECT_EQ(sink->m_triggers.size(), 3u);
  // Typing replaces the starting text; added to it, the keys would have given 5123.
  EXPECT_EQ(box->m_nValue, 123);
  EXPECT_TRUE(m_host.notes.empty());
  EXPECT_GE(m_host.navigatorUpdates, 3);

  PressEnter(edit);
  EXPECT_EQ(box->m_pEdit, nullptr);
  ASSERT_EQ(m_host.notes.size(), 1u);
  const EditHostWindow::Note& note = m_host.notes[0];
  EXPECT_EQ(note.id, 100u);
  EXPECT_EQ(note.code, 1u);
  EXPECT_NE(note.from, nullptr);
  EXPECT_EQ(note.inst, box);
  EXPECT_EQ(note.oldText, "5");
  EXPECT_EQ(note.newText, "123");
  EXPECT_FALSE(note.byTab);
  EXPECT_FALSE(note.byClick);
  // The sending flag is up while the host handles the notice and down again afterwards. Closing
  // adds no trigger, as the last keystroke has already sent the value.
  EXPECT_TRUE(note.sending);
  EXPECT_FALSE(box->m_bSending);
  EXPECT_EQ(sink->m_triggers.size(), 3u);

  // The box can be edited again.
  Press(box, 5.0f, 5.0f);
  ASSERT_NE(box->m_pEdit, nullptr);
  // Leaving without typing still sends the notice, with the same text as old and new.
  PressTab(box->m_pEdit);
  ASSERT_EQ(m_host.notes.size(), 2u);
  EXPECT_TRUE(m_host.notes[1].byTab);
  EXPECT_EQ(m_host.notes[1].oldText, "123");
  EXPECT_EQ(m_host.notes[1].newText, "123");
}

TEST_F(EditBaseTest, EscapeRestoresTheStartingTextWithOneMoreChange) {
  auto* box = Box<CInstEditInt>(kInt);
  box->m_sText = "7";
  box->SendChange();
  ValueSource* sink = SinkOf(box);
  box->EndTextEdit();  // the slot that opens the edit
  ASSERT_NE(box->m_pEdit, nullptr);
  TypeKeys(box->m_pEdit, "12");
  EXPECT_EQ(box->m_nValue, 12);
  PressEscape(box->m_pEdit);
  EXPECT_EQ(box->m_pEdit, nullptr);
  // Two keystrokes and the restored text make three. The restoring change is what brings the
  // number back from 12 to 7.
  EXPECT_EQ(sink->m_triggers.size(), 3u);
  EXPECT_EQ(box->m_sText, "7");
  EXPECT_EQ(box->m_nValue, 7);
  ASSERT_EQ(m_host.notes.size(), 1u);
  EXPECT_EQ(m_host.notes[0].oldText, "7");
  EXPECT_EQ(m_host.notes[0].newText, "7");
}

TEST_F(EditBaseTest, TheStringBoxEditIsOneZoomUnitWider) {
  m_root->SetZoom(8.0f);
  auto* text = Box<CInstEditString>(kString, 2, 4);
  auto* number = Box<CInstEditInt>(kInt, 2, 10);
  text->BeginEdit();
  ASSERT_NE(text->m_pEdit, nullptr);
  CRect a;
  text->m_pEdit->GetWindowRect(&a);
  // The first edit is closed before the second opens.
  PressEnter(text->m_pEdit);
  number->BeginEdit();
  ASSERT_NE(number->m_pEdit, nullptr);
  CRect b;
  number->m_pEdit->GetWindowRect(&b);
  PressEnter(number->m_pEdit);
  // At zoom 8 one unit is 8 pixels: the number edit is 95 - 25 = 70 wide, the string edit 78.
  EXPECT_EQ(a.Width(), b.Width() + 8);
}

TEST_F(EditBaseTest, NoEditOpensWithoutAFieldOrWithoutTheSchematicWindow) {
  auto* box = Box<CInstEditInt>(kInt);
  m_synth.m_pSchematicWnd = nullptr;
  box->BeginEdit();
  EXPECT_EQ(box->m_pEdit, nullptr);
  // Put back so that the refusal further down can come from the missing field alone.
  m_synth.m_pSchematicWnd = &m_host;

  // A symbol without "editArea": nothing drawn, hit or opened.
  CSymbol bare(&g_catalogue);
  CInstEditInt* odd = Box<CInstEditInt>(kInt);
  odd->m_pSymbol = &bare;
  EXPECT_FALSE(odd->HitTestBody(2.0f, 1.0f));
  odd->BeginEdit();
  EXPECT_EQ(odd->m_pEdit, nullptr);
  EXPECT_EQ(odd->GetDragRect(), CRect(0, 0, 0, 0));
  // The bare symbol is local to this test while the box lives on in the module, so the box must
  // not keep pointing at it.
  odd->m_pSymbol = box->m_pSymbol;
}

TEST_F(EditBaseTest, ADeletedBoxTakesItsOpenEditWithItSilently) {
  auto* box = Box<CInstEditInt>(kInt);
  box->BeginEdit();
  ASSERT_NE(box->m_pEdit, nullptr);
  // The handle is saved first, because the box and its m_pEdit cannot be read once the box is
  // deleted.
  HWND edit = box->m_pEdit->GetSafeHwnd();
  // Taken out of its parent before the delete, so that the module is not left with a pointer to a
  // freed box.
  m_root->m_pContents->RemoveChild(box);
  delete box;
  EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
  EXPECT_TRUE(m_host.notes.empty());
}

}  // namespace
}  // namespace kn::test
