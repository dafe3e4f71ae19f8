// The Text component: made from its catalogue entry, its geometry, the text
// set by triggers, MIDI and undo, the values its text stands for, the stored
// data, the body drawn, and its editor on the schematic driven off-screen.
#include "prims/panel/text_component.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "catalogue/component_factory.h"
#include "core/midi_message.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "tests/prims/panel/edit_box_fixture.h"
#include "tests/prims/panel/schematic_panel_window.h"
#include "tests/support/creatable_types.h"
#include "tests/support/module_round_trip.h"
#include "tests/support/stored_data.h"

namespace kn::test {
namespace {

// A Text component is driven through its inputs, its stored data and its editor window, and the
// results are read from m_sText, the editor's own text, a sink that records triggers and the
// host's list of notifications. The component and its editor hold the text separately, so several
// tests compare both. Editor tests open it with a press on the body, send Qt events straight to
// the widget and end the edit by Escape, Tab or a press outside. The last tests swap or remove the
// engine's schematic window, which decides where an editor opens and whether it does.
constexpr short kText = CInstMultiLineEdit::kType;

class TextComponentTest : public EditBoxWindowTest {
 protected:
  CInstMultiLineEdit* Text(const char* text = "") {
    auto* t = Box<CInstMultiLineEdit>(kText);
    t->SetText(text);
    return t;
  }
  // Opens the editor by a press on the text area.
  CMultiLineEditWnd& Open(CInstMultiLineEdit* t) {
    QApplication::processEvents();  // the host's activation first
    Press(t, 2.0f, 2.0f);
    QApplication::processEvents();
    // The reference is returned whether or not the press opened anything, so callers check IsOpen
    // before they type.
    return t->EditWindow();
  }
  // Types at the end of the editor's text.
  static void Type(CMultiLineEditWnd& editor, const char* text) {
    CCrystalTextBuffer* buffer = editor.LocateTextBuffer();
    const int last = buffer->GetLineCount() - 1;
    // The point is column, then line: the length of the last line puts the caret behind its last
    // character.
    editor.SetCursorPos(CPoint(buffer->GetLineLength(last), last));
    for (const char* p = text; *p; ++p) {
      // One key press per character makes each an edit of its own, which the trigger counts rely
      // on.
      const char one[2] = {*p, 0};
      PressKey(&editor, 0, 0, one);
    }
  }
  static void Mouse(CWnd* wnd, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The changed button is given as the left one for moves too; buttons is the state after the
    // event, hence NoButton for a release.
    QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(wnd->GetQWidget(), &event);
  }
  static void Wheel(CWnd* wnd, int delta) {
    // Only the vertical angle delta is filled in; 120 is one notch of a common wheel, and a
    // negative value scrolls down.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(wnd->GetQWidget(), &wheel);
  }
  // The editors open among the host's children.
  int OpenEditors() {
    int count = 0;
    for (QObject* child : m_host.GetQWidget()->children()) {
      // Hidden widgets are not counted, so a closed editor that still exists among the children
      // does not matter.
      if (auto* widget = qobject_cast<QWidget*>(child)) count += widget->isVisible() ? 1 : 0;
    }
    return count;
  }
};

TEST_F(TextComponentTest, MadeLikeItsEntryWithItsNamesAndGeometry) {
  CInstMultiLineEdit* t = Text();
  ExpectMadeLikeItsEntry(kText, t, CreatableTypes());
  EXPECT_EQ(t->GetName(), "Text");
  EXPECT_EQ(t->GetHelpText(),
            "Allows you to enter or view several lines of text at a time.\n"
            "Use this to provide inputs to buses or drop lists");
  EXPECT_TRUE(t->IsResizable());
  EXPECT_EQ(t->GetBodyCursor(0, 0), 1);

  int x = 0, y = 0, w = 0, h = 0;
  t->GetRect(&x, &y, &w, &h, 8.0f);  // at (4, 4), 10 by 14 text area
  // The frame adds two units left and right and one above and below: (10 + 4) x 8 = 112 wide and
  // (14 + 2) x 8 = 128 high.
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(24, 24, 24 + 112, 24 + 128));
  // Hits are relative to the component's position. The text area spans 1 to 11 across and 0 to 14
  // down, with the near edges inside and the far edges outside.
  EXPECT_TRUE(t->HitTestBody(1.0f, 0.0f));
  EXPECT_FALSE(t->HitTestBody(0.5f, 3.0f));
  EXPECT_FALSE(t->HitTestBody(11.0f, 3.0f));
  EXPECT_FALSE(t->HitTestBody(3.0f, 14.0f));
  // The editor sits one pixel inside the text area: left 5 x 8 + 1 = 41, width 10 x 8 - 2 = 78.
  // The last two arguments are subtracted, as the next check shows.
  EXPECT_EQ(t->GetEditRect(4.0f, 4.0f, 8.0f, 0.0f, 0.0f), CRect(41, 33, 119, 143));
  EXPECT_EQ(t->GetEditRect(4.0f, 4.0f, 8.0f, 10.0f, 20.0f), CRect(31, 13, 109, 123));

  // The smallest text area is 1 by 2 grid units; outputs follow the width.
  t->Resize(4.0f, 3.0f);
  // Resize takes the outer size, so 4 by 3 leaves 0 by 1 after the frame's 4 and 2 are removed,
  // and both are raised to the minimum.
  EXPECT_EQ(t->m_fWidth, 1.0f);
  EXPECT_EQ(t->m_fHeight, 2.0f);
  EXPECT_EQ(t->OutputAt(0)->m_xOffset, 3);
  t->Resize(20.5f, 9.0f);
  EXPECT_EQ(t->m_fWidth, 16.5f);
  EXPECT_EQ(t->m_fHeight, 7.0f);
  // The output lies two units past the width, cut to a whole number: 16.5 + 2 gives 18.
  EXPECT_EQ(t->OutputAt(0)->m_xOffset, 18);
  t->Resize(NAN, INFINITY);  // no size: the size stays
  EXPECT_EQ(t->m_fWidth, 16.5f);
  EXPECT_EQ(t->m_fHeight, 7.0f);
}

TEST_F(TextComponentTest, ATriggerReplacesTheTextAndPassesTheTriggerOn) {
  CInstMultiLineEdit* t = Text("old");
  ValueSource* sink = SinkOf(t);
  // The test sends no trigger itself before the first checks: linking the source through TextInto
  // already brings its text in and sends one trigger on.
  ValueSource* source = TextInto(t, 0, "line one\r\nline two");
  EXPECT_EQ(t->m_sText, "line one\r\nline two");
  EXPECT_EQ(t->EditWindow().GetText(), "line one\r\nline two");  // also while closed
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  const int id = NewId();
  source->m_text = "";
  t->L2R_TriggerId(id, 0);
  EXPECT_EQ(t->m_sText, "");
  ASSERT_EQ(sink->m_triggers.size(), 2u);
  // The trigger goes on under the id it came with, unlike typed edits, which get different ids.
  EXPECT_EQ(sink->m_triggers[1].id, id);
  EXPECT_EQ(t->R2L_GetString(NewId(), 0, nullptr), "");
}

TEST_F(TextComponentTest, MidiBecomesTextTriggeringOnlyWhileTheEditorIsClosed) {
  CInstMultiLineEdit* t = Text();
  ValueSource* sink = SinkOf(t);
  MidiMessage note(MidiMessage::kNoteOn, 1, 60, 100, nullptr, 0, MidiMessage::kEngineTag);
  const int id = NewId();
  t->L2R_MidiEvent(id, &note, 0);
  EXPECT_EQ(t->m_sText, "NOTEON note=60 vel=100 ch=1");
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, id);

  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  MidiMessage cc(176, 2, 7, 64, nullptr, 0, MidiMessage::kEngineTag);
  t->L2R_MidiEvent(NewId(), &cc, 0);
  EXPECT_EQ(t->m_sText, "CC data1=7 data2=64 ch=2");
  EXPECT_EQ(editor.GetText(), "CC data1=7 data2=64 ch=2");
  // The count is still 1 from the first message: with the editor open, the text and the view
  // change but nothing is sent on.
  EXPECT_EQ(sink->m_triggers.size(), 1u);
}

// A message from the MIDI thread reaches the open editor's view on the
// user-interface thread.
TEST_F(TextComponentTest, MidiFromAnotherThreadUpdatesTheOpenEditorOnTheUserInterfaceThread) {
  CInstMultiLineEdit* t = Text("abc");
  ValueSource* sink = SinkOf(t);
  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  std::vector<kn::UiTask> queued;
  // Posted tasks are held in a list rather than run, so the state between the MIDI thread's work
  // and the user interface's can be checked.
  kn::SetUiPoster([&queued](kn::UiTask task) { queued.push_back(std::move(task)); });
  MidiMessage off(MidiMessage::kNoteOff, 3, 64, 0, nullptr, 0, MidiMessage::kEngineTag);
  const int id = NewId();
  std::thread midi([t, &off, id] { t->L2R_MidiEvent(id, &off, 0); });
  // Joining first makes it sound to read the queue and the text here without a lock.
  midi.join();
  // The poster refers to a local vector, so it must be removed before this test returns, also when
  // an assertion below ends it early.
  kn::SetUiPoster(nullptr);
  EXPECT_EQ(t->m_sText, "NOTEOFF note=64 vel=0 ch=3");
  // The component already has the new text, while the view keeps the old one until the queued
  // tasks run.
  EXPECT_EQ(editor.GetText(), "abc");
  ASSERT_FALSE(queued.empty());  // the view's text and the repaint
  for (kn::UiTask& task : queued) task();
  EXPECT_EQ(editor.GetText(), "NOTEOFF note=64 vel=0 ch=3");
  EXPECT_TRUE(sink->m_triggers.empty());
}

TEST_F(TextComponentTest, TheTextAnswersBooleansAndTheParsedValues) {
  struct Case {
    const char* text;
    bool answer;
  };
  // Case is ignored, but the whole text must match: the trailing blank in "yes " makes it false.
  for (const Case& c : {Case{"yes", true}, Case{"On", true}, Case{"t", true}, Case{"TRUE", true},
                        Case{"yes ", false}, Case{"no", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.text)->R2L_GetBoolean(NewId(), 0), c.answer);
  }
  CInstMultiLineEdit* t = Text("red");
  EXPECT_EQ(*t->R2L_GetColor(NewId(), 0), 0xFFFF0000u);
  t->SetText("1,2\r\n3");
  const CAreaValue* area = kn::AsAreaValue(t->R2L_GetArea(NewId(), 0));
  EXPECT_EQ(area->x, 1.0f);
  kn::FloatVector* floats = t->R2L_GetFloatArray(NewId(), 0);
  ASSERT_NE(floats, nullptr);
  // Commas and line breaks both separate values, so the two lines give one list of three.
  EXPECT_EQ(*floats, (kn::FloatVector{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(t->R2L_GetFloatArray(NewId(), 0), floats);  // kept while the text stays
  EXPECT_EQ(*t->R2L_GetStringArray(NewId(), 0), (kn::StringVector{"1", "2", "3"}));
  t->SetText("4");
  // New text must discard the parsed lists; a float list kept from before would still read 1, 2, 3
  // on the next line.
  EXPECT_EQ(*t->R2L_GetIntArray(NewId(), 0), (kn::IntVector{4}));
  EXPECT_EQ(*t->R2L_GetFloatArray(NewId(), 0), (kn::FloatVector{4.0f}));
  EXPECT_EQ(t->R2L_GetGraph(NewId(), 0)->count, 1);
}

TEST_F(TextComponentTest, SetDataAndGetDataCarryTheText) {
  CInstMultiLineEdit* t = Text("before");
  ValueSource* sink = SinkOf(t);
  CPtrArray* data = t->GetData();
  ASSERT_EQ(data->GetSize(), 1);
  EXPECT_EQ(*static_cast<CString*>((*data)[0]), "before");
  // The caller owns the returned array and deletes it.
  delete data;
  CString after = "after";
  CPtrArray in;
  in.Add(&after);
  t->SetData(&in);
  EXPECT_EQ(t->m_sText, "after");
  EXPECT_EQ(sink->m_triggers.size(), 1u);
  CPtrArray empty;
  // With no entry to read, SetData must leave the text as it is.
  t->SetData(&empty);
  EXPECT_EQ(t->m_sText, "after");
}

TEST_F(TextComponentTest, TheStoredTextAndSizeComeBackThroughTheModuleStream) {
  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  auto* stored = MakeIn<CInstMultiLineEdit>(module, kText);
  // This is the outer size; without the frame it is the 20 by 10 expected after loading.
  stored->Resize(24.0f, 12.0f);
  stored->SetText("first line\r\nsecond line");
  std::vector<BYTE> first, second;
  CInstCustom* loaded = ModuleThroughStream(module, &m_synth, m_root.get(), &first);
  auto* back = dynamic_cast<CInstMultiLineEdit*>(loaded->m_pContents->GetChild(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_sText, "first line\r\nsecond line");
  EXPECT_EQ(back->EditWindow().GetText(), "first line\r\nsecond line");
  EXPECT_EQ(back->m_fWidth, 20.0f);
  EXPECT_EQ(back->m_fHeight, 10.0f);
  EXPECT_EQ(back->OutputAt(0)->m_xOffset, 22);
  ModuleThroughStream(loaded, &m_synth, m_root.get(), &second);
  // Saving the loaded copy gives identical bytes, so a round trip neither loses nor alters stored
  // data.
  EXPECT_EQ(first, second);

  // The record is the width, the height and the text; a size that is no
  // number keeps the default.
  EXPECT_EQ(SavedData(stored).size(), 4u + 4u + 1u + 23u);
  CInstMultiLineEdit* fresh = Text();
  std::vector<BYTE> bytes = SavedData(stored);
  const float nan = NAN;
  // The width is the first float of the record. Only it falls back to its default of 10; the
  // height still comes from the record, 10 instead of the default 14.
  std::memcpy(bytes.data(), &nan, 4);
  LoadSavedData(fresh, bytes, 100);
  EXPECT_EQ(fresh->m_fWidth, 10.0f);
  EXPECT_EQ(fresh->m_fHeight, 10.0f);
  EXPECT_EQ(fresh->m_sText, "first line\r\nsecond line");
}

TEST_F(TextComponentTest, TheBodyShowsTheTextOnItsGreenFrame) {
  CInstMultiLineEdit* t = Text("WWWW\r\nWWWW");
  Gdiplus::Bitmap bitmap(200, 200);
  {
    // The inner scope destroys the Graphics object before the bitmap's pixels are read.
    Gdiplus::Graphics g(&bitmap);
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    t->Draw(&g, 8.0f, 0, 0);
  }
  Gdiplus::Color frame, area;
  // Pixel (34, 30) lies between the frame's top at 24 and the text area's top at 32.
  bitmap.GetPixel(4 * 8 + 2, 3 * 8 + 6, &frame);  // the frame above the text area
  EXPECT_EQ(frame.GetValue(), 0xFF006000u);
  bitmap.GetPixel(5 * 8 + 60, 4 * 8 + 100, &area);  // the text area below the text
  EXPECT_EQ(area.GetValue(), 0xFFFFFFFFu);
  int dark = 0;
  // The scan starts one pixel inside the text area because the frame's green (red 0, green 96)
  // would itself pass as dark. Asking for full alpha keeps unpainted pixels out, and a count
  // rather than exact positions leaves room for font differences.
  for (int px = 5 * 8 + 1; px < 5 * 8 + 70; ++px) {
    for (int py = 4 * 8 + 1; py < 4 * 8 + 40; ++py) {
      Gdiplus::Color c;
      bitmap.GetPixel(px, py, &c);
      if (c.GetA() == 255 && c.GetR() < 100 && c.GetG() < 100) ++dark;
    }
  }
  EXPECT_GT(dark, 20);
}

TEST_F(TextComponentTest, TheEditorSendsEveryEditAndNotifiesTheSchematicOnceWhenItEnds) {
  CInstMultiLineEdit* t = Text("ab");
  ValueSource* sink = SinkOf(t);
  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  EXPECT_EQ(editor.GetDlgCtrlID(), 2);
  Open(t);  // a second press opens no second window
  EXPECT_EQ(OpenEditors(), 1);

  Type(editor, "cd");
  EXPECT_EQ(t->m_sText, "abcd");
  // One trigger for each typed character, sent while the editor is still open.
  EXPECT_EQ(sink->m_triggers.size(), 2u);
  EXPECT_NE(sink->m_triggers[0].id, sink->m_triggers[1].id);
  // Undo takes back one typed character and is sent on like any other edit.
  editor.SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(t->m_sText, "abc");
  EXPECT_EQ(sink->m_triggers.size(), 3u);
  // A copy changes nothing and still sends the text on.
  editor.SelectAll();
  editor.SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(t->m_sText, "abc");
  EXPECT_EQ(sink->m_triggers.size(), 4u);
  // Edits reach the sink at once, but the schematic hears nothing until the editor closes.
  EXPECT_TRUE(m_host.notes.empty());

  // Escape ends the edit and keeps the edited text.
  PressEscape(&editor);
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_EQ(t->m_sText, "abc");
  ASSERT_EQ(m_host.notes.size(), 1u);
  EXPECT_EQ(m_host.notes[0].id, EditChangeNotify::kTextEditId);
  EXPECT_EQ(m_host.notes[0].code, EditChangeNotify::kCodeEnded);
  EXPECT_EQ(m_host.notes[0].inst, t);
  // The old text is the one the editor opened on, not a state in between such as "abcd".
  EXPECT_EQ(m_host.notes[0].oldText, "ab");
  EXPECT_EQ(m_host.notes[0].newText, "abc");
  EXPECT_FALSE(m_host.notes[0].byTab || m_host.notes[0].byClick);

  // The editor opens again on the current text; Tab ends with its flag.
  t->SetText("xyz");
  Open(t);
  EXPECT_EQ(editor.GetText(), "xyz");
  PressTab(&editor);
  EXPECT_FALSE(editor.IsOpen());
  // Ending by Tab notifies even though the text was not changed; telling whether anything changed
  // is left to the receiver.
  ASSERT_EQ(m_host.notes.size(), 2u);
  EXPECT_TRUE(m_host.notes[1].byTab);
  EXPECT_EQ(m_host.notes[1].newText, "xyz");
}

TEST_F(TextComponentTest, TheEditorHoldsTheMouseUntilAPressOutsideEndsIt) {
  CInstMultiLineEdit* t = Text("abc");
  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  // Holding the capture lets the editor receive a press made outside its own window, which is how
  // it learns to close.
  EXPECT_EQ(CWnd::GetCapture(), &editor);
  // A selection drag inside: the mouse stays with the editor after the release.
  Mouse(&editor, QEvent::MouseButtonPress, QPoint(1, 2), Qt::LeftButton);
  Mouse(&editor, QEvent::MouseMove, QPoint(60, 2), Qt::LeftButton);
  CPoint start, end;
  editor.GetSelection(start, end);
  EXPECT_EQ(start, CPoint(0, 0));
  // The drag goes beyond the three characters and the selection stops at the line's end, column 3.
  EXPECT_EQ(end, CPoint(3, 0));
  Mouse(&editor, QEvent::MouseButtonRelease, QPoint(60, 2), Qt::NoButton);
  EXPECT_TRUE(editor.IsOpen());
  EXPECT_EQ(CWnd::GetCapture(), &editor);
  EXPECT_TRUE(m_host.notes.empty());

  // The point is in the editor's coordinates: left of it and below its height of about 110 pixels.
  Mouse(&editor, QEvent::MouseButtonPress, QPoint(-5, 300), Qt::LeftButton);
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_NE(CWnd::GetCapture(), &editor);
  ASSERT_EQ(m_host.notes.size(), 1u);
  EXPECT_TRUE(m_host.notes[0].byClick);
  EXPECT_FALSE(m_host.notes[0].byTab);
}

TEST_F(TextComponentTest, TheWheelMovesTheTopLineThreeLinesWithinTheText) {
  CString lines;
  for (int i = 0; i < 8; ++i) lines += "line\r\n";
  CInstMultiLineEdit* t = Text(lines);  // nine lines, the last empty
  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  struct Step {
    int delta, top;
  };
  // Only the sign of the delta counts, so -1 moves three lines just as -120 does. The top line
  // stays within 0 to 8: from 6 a step of -480 would give 9 and stops at 8, and from 2 the last
  // step stops at 0.
  for (const Step& step : {Step{-120, 3}, Step{-1, 6}, Step{-480, 8}, Step{-120, 8}, Step{120, 5}, Step{1, 2},
                           Step{120, 0}}) {
    Wheel(&editor, step.delta);
    EXPECT_EQ(editor.GetTopLine(), step.top) << step.delta;
  }
  EXPECT_TRUE(editor.IsOpen());
}

// On the panel, the schematic window makes the edit one undoable step.
TEST_F(TextComponentTest, TheSchematicWindowMakesTheEditOneUndoableStep) {
  CInstMultiLineEdit* t = Text("ab");
  // While this object lives it replaces the host as the engine's schematic window, so it must
  // exist before the editor is opened; its destructor puts the host back.
  SchematicPanelWindow window(&m_synth);
  CMultiLineEditWnd& editor = Open(t);
  ASSERT_TRUE(editor.IsOpen());
  EXPECT_EQ(editor.GetParent(), &window.Wnd());
  Type(editor, "c");
  PressEscape(&editor);
  EXPECT_FALSE(editor.IsOpen());
  // The step appears only after Escape, since the window builds it from the notification sent when
  // the edit ends.
  ASSERT_EQ(window.Wnd().m_undoStack.m_undo.size(), 1u);
  Action* step = window.Wnd().m_undoStack.m_undo.back();
  step->Undo();
  EXPECT_EQ(t->m_sText, "ab");
  step->Redo();
  EXPECT_EQ(t->m_sText, "abc");
  // An edit that changes nothing makes no step.
  Open(t);
  PressTab(&editor);
  // The count is still 1: the window compares old and new text and adds nothing when they are
  // equal.
  EXPECT_EQ(window.Wnd().m_undoStack.m_undo.size(), 1u);
}

TEST_F(TextComponentTest, WithoutASchematicWindowNoEditorOpens) {
  CInstMultiLineEdit* t = Text("abc");
  m_synth.m_pSchematicWnd = nullptr;
  Open(t);
  EXPECT_FALSE(t->EditWindow().IsOpen());
  // Put back so that the fixture's teardown finds the same window as after the other tests.
  m_synth.m_pSchematicWnd = &m_host;
}

}  // namespace
}  // namespace kn::test
