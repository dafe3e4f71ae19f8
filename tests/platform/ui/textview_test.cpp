/*
 * Checks the text buffer by itself, then an edit view on top of it, then the view as a mere
 * painter. Typed keys and WM_COMMAND messages go through the view into the buffer, whose text,
 * undo history and cursor results are compared. Positions are CPoints with the column in x and the
 * line in y, both counted from 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/textview.h"

namespace {

// The view asks for its text through LocateTextBuffer. Attaching in this constructor's body works
// because buffer is constructed by then and virtual calls already resolve to Editor.
class Editor : public CCrystalEditView {
 public:
  Editor() { AttachToBuffer(); }
  CCrystalTextBuffer* LocateTextBuffer() override { return &buffer; }
  void OnEditOperation(int, LPCTSTR) override { ++edits; }
  CCrystalTextBuffer buffer;
  int edits = 0;
};

TEST(TextBuffer, InsertDeleteUndoRedo) {
  CCrystalTextBuffer buffer;
  EXPECT_EQ(buffer.GetLineCount(), 1);
  // Both kinds of line end split lines, and GetText joins them with "\r\n" whichever came in.
  // Loading text leaves nothing to undo and does not mark the buffer as modified.
  buffer.SetText("one\r\ntwo\nthree");
  EXPECT_EQ(buffer.GetLineCount(), 3);
  EXPECT_EQ(buffer.GetLine(2), "three");
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_FALSE(buffer.IsModified());

  CPoint end = buffer.InsertText(nullptr, CPoint(3, 0), " and\r\nhalf");
  EXPECT_EQ(end, CPoint(4, 1));
  EXPECT_EQ(buffer.GetText(), "one and\r\nhalf\r\ntwo\r\nthree");
  buffer.DeleteText(nullptr, CPoint(2, 2), CPoint(1, 0));  // reversed ends are ordered
  EXPECT_EQ(buffer.GetText(), "oo\r\nthree");
  EXPECT_TRUE(buffer.IsModified());

  CPoint cursor;
  ASSERT_TRUE(buffer.Undo(cursor));
  EXPECT_EQ(buffer.GetText(), "one and\r\nhalf\r\ntwo\r\nthree");
  // Undoing a deletion puts the cursor at the end of the restored text; redoing the insertion
  // below puts it at the end of the inserted text.
  EXPECT_EQ(cursor, CPoint(2, 2));
  ASSERT_TRUE(buffer.Undo(cursor));
  EXPECT_EQ(buffer.GetText(), "one\r\ntwo\r\nthree");
  EXPECT_FALSE(buffer.Undo(cursor));
  ASSERT_TRUE(buffer.Redo(cursor));
  EXPECT_EQ(cursor, CPoint(4, 1));
  // A new edit drops what could be redone.
  buffer.InsertText(nullptr, CPoint(0, 0), "x");
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_EQ(buffer.GetText(CPoint(0, 0), CPoint(2, 0)), "xo");
  // Positions outside the text are clamped.
  EXPECT_EQ(buffer.GetText(CPoint(-5, -5), CPoint(99, 0)), "xone and");
}

TEST(TextView, TypingSelectingAndCommandsEditTheBuffer) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
  Editor editor;
  ASSERT_TRUE(editor.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3));
  editor.buffer.SetText("ab");
  editor.SetCursorPos(CPoint(2, 0));
  // Sends a press and a release, as a real keystroke would. The key codes are evdev codes plus 8,
  // so C is 46 + 8 = 54.
  auto type = [&](int qtKey, unsigned xKeycode, const char* text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, qtKey, mods, xKeycode, 0, 0, text);
    QApplication::sendEvent(editor.GetQWidget(), &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, mods, xKeycode, 0, 0, text);
    QApplication::sendEvent(editor.GetQWidget(), &up);
  };
  type(Qt::Key_C, 54, "c");
  type(Qt::Key_Return, 36, "\r");
  type(Qt::Key_D, 40, "d");
  EXPECT_EQ(editor.buffer.GetText(), "abc\r\nd");
  EXPECT_EQ(editor.GetCursorPos(), CPoint(1, 1));
  // The first backspace removes "d", the second joins the empty line to "abc".
  type(Qt::Key_Backspace, 22, "\b");
  type(Qt::Key_Backspace, 22, "\b");
  EXPECT_EQ(editor.buffer.GetText(), "abc");
  type(Qt::Key_Left, 113, "", Qt::ShiftModifier);
  type(Qt::Key_Left, 113, "", Qt::ShiftModifier);
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_CUT, 0), 0);
  EXPECT_EQ(editor.buffer.GetText(), "a");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "bc");
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 0), 0);
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 0), 0);
  EXPECT_EQ(editor.buffer.GetText(), "abcbc");
  // Each paste is one undo step, so this removes a single "bc".
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_UNDO, 0), 0);
  EXPECT_EQ(editor.buffer.GetText(), "abc");
  // Ctrl+Z undoes the other paste and Ctrl+Y brings it back, which leaves one step to redo for the
  // check at the end.
  type(Qt::Key_Z, 52, "\x1a", Qt::ControlModifier);
  EXPECT_EQ(editor.buffer.GetText(), "a");
  type(Qt::Key_Y, 29, "\x19", Qt::ControlModifier);
  EXPECT_EQ(editor.buffer.GetText(), "abc");
  // Three typed keys, two backspaces, one cut and two pastes make 8; the bound leaves open how
  // undo and redo are counted.
  EXPECT_GE(editor.edits, 8);
  CCmdUI ui;
  ui.m_nID = ID_EDIT_REDO;
  UpdateCommandUI(&editor, ui);
  EXPECT_TRUE(ui.m_enabled);
}

TEST(TextView, DrawsIntoARectangleOfAnotherSurfaceWithoutAWindow) {
  Editor render;  // never created
  render.buffer.SetText("Hello\r\nWorld\r\nthird line");
  LOGFONT lf;
  lf.lfHeight = 20;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Courier New");
  render.SetFont(lf);
  QImage surface(200, 100, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::white);
  CDC dc(&surface);
  dc.SetTextColor(RGB(0, 0, 0));
  // At a font height of 20 the 40 rows from 10 to 49 hold two lines; the third must not be drawn
  // below them.
  CRect rect(20, 10, 120, 50);  // two lines fit
  render.DrawText(&dc, rect);
  // Answers whether a pixel in r is no longer white. QRect's bottom() and right() are the last row
  // and column inside it, hence the <= in the loops.
  auto inked = [&](const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (surface.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  };
  EXPECT_TRUE(inked(QRect(20, 10, 100, 20)));
  EXPECT_TRUE(inked(QRect(20, 30, 100, 20)));
  EXPECT_FALSE(inked(QRect(0, 0, 200, 10)));
  EXPECT_FALSE(inked(QRect(0, 50, 200, 50)));
  EXPECT_FALSE(inked(QRect(0, 0, 20, 100)));
}

}  // namespace
