// The String box: its text as every value a link can ask for, the cached
// arrays, MIDI text, reference items and its stored value.
#include "prims/panel/edit_string.h"

#include "core/inst_reference.h"
#include "core/midi_message.h"
#include "platform/low_arena.h"
#include "tests/prims/panel/edit_box_fixture.h"

namespace kn::test {
namespace {

// These tests put a text box in the fixture's module, give it a text and ask it for that text as
// colours, pens, fonts, arrays and other values. A text set by hand takes effect through
// SendChange; a trigger or a MIDI message sets it from outside and passes an id on to a linked
// sink. NewId supplies a fresh request id where the id itself does not matter. The reference tests
// add a list of items owned by a CInstReference, which a variable box answers from and writes to
// instead of its own text. The last test saves a box and loads the bytes into another one.
constexpr short kString = 88;
constexpr short kStringVar = 117;

class EditStringTest : public EditBoxWindowTest {
 protected:
  // Assigning m_sText alone is not enough: SendChange compares and commits the text, and marks the
  // cached arrays stale when it differs.
  CInstEditString* WithText(const char* text) {
    auto* box = Make<CInstEditString>(kString);
    box->m_sText = text;
    box->SendChange();
    return box;
  }
};

TEST_F(EditStringTest, NamesAndTheTwoTypes) {
  auto* plain = Make<CInstEditString>(kString);
  auto* var = Make<CInstEditString>(kStringVar);
  for (CInstEditString* box : {plain, var}) {
    EXPECT_EQ(box->GetName(), "String");
    EXPECT_EQ(box->GetHelpText(), "Text string data component");
  }
  // Both types share one class, name and help text; m_bRefVar is what tells a reference variable
  // from a plain box.
  EXPECT_FALSE(plain->m_bRefVar);
  EXPECT_TRUE(var->m_bRefVar);
}

TEST_F(EditStringTest, TheTextAnswersAreasColoursPensFontsAndFormats) {
  auto* area = WithText("10,20,30,40");
  const CAreaValue* a = kn::AsAreaValue(area->R2L_GetArea(NewId(), 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 10.0f);
  // The parts are read in order, so checking the first and the fourth is enough to catch a shifted
  // field.
  EXPECT_EQ(a->height, 40.0f);

  // The four parts are alpha, red, green and blue: 128 is 0x80 and 255 is 0xFF, giving 0x80FF0000.
  // A colour name comes out opaque.
  EXPECT_EQ(*WithText("(128:255:0:0)")->R2L_GetColor(NewId(), 0), 0x80FF0000u);
  EXPECT_EQ(*WithText("red")->R2L_GetColor(NewId(), 0), 0xFFFF0000u);

  auto* pen = WithText("BLUE,0.5,DOT");
  Gdiplus::Pen* p = pen->R2L_GetPen(NewId(), 2.0f, 0);
  ASSERT_NE(p, nullptr);
  Gdiplus::Color c;
  p->GetColor(&c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  // The width in the text is multiplied by the scale passed to the getter: 0.5 x 2 = 1.
  EXPECT_FLOAT_EQ(p->GetWidth(), 1.0f);
  EXPECT_EQ(p->GetDashStyle(), Gdiplus::DashStyleDot);
  // Without a colour part the pen keeps the last colour parsed.
  pen->m_sText = "";
  pen->SendChange();
  p = pen->R2L_GetPen(NewId(), 2.0f, 0);
  p->GetColor(&c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  EXPECT_FLOAT_EQ(p->GetWidth(), 0.4f);

  auto* font = WithText("Tahoma,2,bold italic");
  Gdiplus::Font* f = font->R2L_GetFont(NewId(), 3.0f, 0);
  ASSERT_NE(f, nullptr);
  // Size 2 at scale 3 gives 6. The text without a size further down gives 3, which is size 1 at
  // the same scale.
  EXPECT_FLOAT_EQ(f->GetSize(), 6.0f);
  EXPECT_EQ(f->GetStyle(), Gdiplus::FontStyleBold | Gdiplus::FontStyleItalic);
  Gdiplus::FontFamily family;
  f->GetFamily(&family);
  // GetFamilyName may write up to LF_FACESIZE (32) characters, so the buffer must not be smaller.
  WCHAR name[32] = {};
  family.GetFamilyName(name, 0);
  EXPECT_EQ(std::u16string(name), u"Tahoma");
  EXPECT_FLOAT_EQ(WithText("Tahoma")->R2L_GetFont(NewId(), 3.0f, 0)->GetSize(), 3.0f);

  // The blank first part leaves the flags at 0, and the shortened words are enough to set
  // horizontal and vertical alignment. A number in the first part is taken as the flags: 4096 is
  // the value of StringFormatFlagsNoWrap.
  Gdiplus::StringFormat* fmt = WithText(",cent,bott")->R2L_GetStringFormat(NewId(), 0);
  ASSERT_NE(fmt, nullptr);
  EXPECT_EQ(fmt->GetFormatFlags(), 0);
  EXPECT_EQ(fmt->GetAlignment(), Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(fmt->GetLineAlignment(), Gdiplus::StringAlignmentFar);
  EXPECT_EQ(WithText("4096")->R2L_GetStringFormat(NewId(), 0)->GetFormatFlags(),
            Gdiplus::StringFormatFlagsNoWrap);
}

TEST_F(EditStringTest, ArraysAreCachedUntilTheValueChangesAndAGraphIsBuiltEveryTime) {
  auto* box = WithText("1,2,3");
  kn::FloatVector* floats = box->R2L_GetFloatArray(NewId(), 0);
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(*floats, (kn::FloatVector{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(*box->R2L_GetIntArray(NewId(), 0), (kn::IntVector{1, 2, 3}));
  EXPECT_EQ(*box->R2L_GetStringArray(NewId(), 0), (kn::StringVector{"1", "2", "3"}));
  // The same pointer shows that the vector was kept, not rebuilt, and that the int and string
  // requests in between did not disturb it.
  EXPECT_EQ(box->R2L_GetFloatArray(NewId(), 0), floats);

  // The same text again is no change: the cache stays.
  box->SendChange();
  EXPECT_FALSE(box->m_values.m_bFloatArrayStale);
  box->m_sText = "4";
  box->SendChange();
  // One change marks all three caches stale; a request then rebuilds the one it needs.
  EXPECT_TRUE(box->m_values.m_bFloatArrayStale && box->m_values.m_bIntArrayStale && box->m_values.m_bStringArrayStale);
  EXPECT_EQ(*box->R2L_GetFloatArray(NewId(), 0), (kn::FloatVector{4.0f}));

  CFloatBuffer* graph = box->R2L_GetGraph(NewId(), 0);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->count, 1);
  EXPECT_EQ(graph->data[0], 4.0f);

  auto* empty = WithText("");
  // Graph and array getters answer null here, while colour and area still give something to read:
  // opaque white and a zero-width area. Callers must check the first group for null.
  EXPECT_EQ(empty->R2L_GetGraph(NewId(), 0), nullptr);
  EXPECT_EQ(empty->R2L_GetFloatArray(NewId(), 0), nullptr);
  EXPECT_EQ(empty->R2L_GetIntArray(NewId(), 0), nullptr);
  EXPECT_EQ(empty->R2L_GetStringArray(NewId(), 0), nullptr);
  EXPECT_EQ(*empty->R2L_GetColor(NewId(), 0), 0xFFFFFFFFu);
  const CAreaValue* zero = kn::AsAreaValue(empty->R2L_GetArea(NewId(), 0));
  EXPECT_EQ(zero->width, 0.0f);
}

TEST_F(EditStringTest, ATriggerTakesTheInputTextAsItIs) {
  auto* box = Make<CInstEditString>(kString);
  TextInto(box, 0, "line one\r\nline two");
  // The sink has to be linked before the trigger, or it would have nothing to record.
  ValueSource* sink = SinkOf(box);
  box->L2R_TriggerId(77, 0);
  EXPECT_EQ(box->m_sValue, "line one\r\nline two");
  EXPECT_EQ(box->m_sText, box->m_sValue);
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, 77);
  EXPECT_EQ(box->R2L_GetString(NewId(), 0, nullptr), "line one\r\nline two");
}

TEST_F(EditStringTest, MidiMessagesBecomeTextAndAlwaysTrigger) {
  auto* box = Make<CInstEditString>(kString);
  ValueSource* upstream = Source();
  // This text must never show up below. It is linked so that a getter that wrongly re-read the
  // input would be caught.
  upstream->m_text = "from the input";
  Link(upstream, 1, box, 0);
  ValueSource* sink = SinkOf(box);

  struct Case {
    short status, data1, data2, channel;
    const char* text;
  } cases[] = {
      {144, 60, 100, 1, "NOTEON note=60 vel=100 ch=1"},
      {128, 61, 0, 2, "NOTEOFF note=61 vel=0 ch=2"},
      {176, 7, 127, 16, "CC data1=7 data2=127 ch=16"},
      {192, 5, 0, 3, "PROGCHG data1=5 data2=0 ch=3"},
      {208, 40, 0, 4, "ATOUCH data1=40 data2=0 ch=4"},
      {224, 0, 64, 5, "PBEND bend=64 ch=5"},
  };
  for (const Case& c : cases) {
    // The constructor takes the channel before the data bytes, whereas the rows above list it
    // last.
    MidiMessage msg(c.status, c.channel, c.data1, c.data2, nullptr, 0, MidiMessage::kEngineTag);
    const int id = NewId();
    box->L2R_MidiEvent(id, &msg, 0);
    EXPECT_EQ(box->m_sText, c.text);
    EXPECT_EQ(sink->m_triggers.back().id, id);
    // A request with the message's id during a fan-out keeps the text.
    m_synth.m_nFanOutCount = 1;
    EXPECT_EQ(box->R2L_GetString(id, 0, nullptr), c.text);
    m_synth.m_nFanOutCount = 0;
  }
  const size_t before = sink->m_triggers.size();
  // Status 160 has no text form, so the text of the last row stays, yet the trigger is still
  // passed on.
  MidiMessage poly(160, 1, 60, 30, nullptr, 0, MidiMessage::kEngineTag);
  box->L2R_MidiEvent(NewId(), &poly, 0);
  EXPECT_EQ(box->m_sText, "PBEND bend=64 ch=5");
  EXPECT_EQ(sink->m_triggers.size(), before + 1);
}

TEST_F(EditStringTest, ReferenceRequestsAnswerTheItemOrNull) {
  auto* var = Make<CInstEditString>(kStringVar);
  var->m_sText = "mine";
  var->SendChange();
  auto* ref = new CInstReference(&m_synth, nullptr, nullptr, 0, 0);
  // The module collects its variables' values into the reference's list.
  m_root->CloseEdits(static_cast<int>(kn::Addr32(&ref->m_refVars)));
  ASSERT_EQ(ref->GetItemCount(), 1);
  EXPECT_EQ(var->R2L_GetString(NewId(), 0, ref), "mine");
  ref->GetItemAt(0)->SetString("theirs");
  // The item is a copy of the value: changing it alters the answer for this reference, while a
  // request without a reference still gets "mine".
  EXPECT_EQ(var->R2L_GetString(NewId(), 0, ref), "theirs");
  EXPECT_EQ(var->R2L_GetString(NewId(), 0, nullptr), "mine");
  ref->m_nItemBase = 4;
  // With base 4 the box looks past the single item in the list. The answer is then the word
  // "null", not the box's own text.
  EXPECT_EQ(var->R2L_GetString(NewId(), 0, ref), "null");

  // A plain box adds no item.
  Make<CInstEditString>(kString);
  ref->m_nItemBase = 0;
  // The list holds plain pointers and RemoveAll does not delete what they point to, so the items
  // are deleted first.
  for (CObject* o : ref->m_refVars) delete o;
  ref->m_refVars.RemoveAll();
  m_root->CloseEdits(static_cast<int>(kn::Addr32(&ref->m_refVars)));
  EXPECT_EQ(ref->GetItemCount(), 1);
  delete ref;
}

TEST_F(EditStringTest, EditingAReferenceVariableWritesItsItem) {
  auto* var = Make<CInstEditString>(kStringVar);
  var->m_sText = "own";
  var->SendChange();
  auto* ref = new CInstReference(&m_synth, nullptr, nullptr, 0, 0);
  ref->m_refVars.Add(new CRefVarString("item"));
  // These two members tell the box which reference it is being shown from and which item to edit.
  m_synth.m_pShownFrom = ref;
  m_synth.m_nShownIndex = 0;
  var->BeginEdit();
  ASSERT_NE(var->m_pEdit, nullptr);
  EXPECT_EQ(TextOf(var->m_pEdit), "item");
  TypeKeys(var->m_pEdit, "x");
  // The typed letter replaces all of "item", and it reaches the item before Enter is pressed.
  EXPECT_EQ(ref->GetItemAt(0)->GetString(), "x");
  EXPECT_EQ(var->m_sText, "own");
  PressEnter(var->m_pEdit);

  // Without an item the edit opens empty and typing changes nothing.
  var->SetEditMode(2);
  var->BeginEdit();
  ASSERT_NE(var->m_pEdit, nullptr);
  EXPECT_EQ(TextOf(var->m_pEdit), "");
  TypeKeys(var->m_pEdit, "y");
  EXPECT_EQ(var->m_sText, "own");
  PressEnter(var->m_pEdit);
  // Cleared before the delete so that the synth keeps no pointer to a destroyed reference.
  m_synth.m_pShownFrom = nullptr;
  delete ref;
}

TEST_F(EditStringTest, TheValueIsStoredAfterTheBaseFields) {
  auto* box = WithText("a,b");
  // Filling the cache before saving shows that the cached array adds nothing to the stored bytes.
  box->R2L_GetStringArray(NewId(), 0);
  const std::vector<BYTE> saved = Saved(box);
  // Width, not shown, no item, then the counted text.
  EXPECT_EQ(saved.size(), 4u + 2u + 1u + 3u);
  auto* copy = Make<CInstEditString>(kString);
  // The copy builds its cache before loading, so the final check passes only if Load marks that
  // cache stale.
  copy->R2L_GetStringArray(NewId(), 0);
  Load(copy, saved, CSynth::GetSchematicVersion());
  EXPECT_EQ(copy->m_sValue, "a,b");
  EXPECT_EQ(copy->m_sText, "a,b");
  EXPECT_EQ(*copy->R2L_GetStringArray(NewId(), 0), (kn::StringVector{"a", "b"}));
}

}  // namespace
}  // namespace kn::test
