// The code component's body: geometry, the band by mode, the text drawn in
// the text area, and editing in place ("Compile as you type", the undo
// notification when the editor closes).
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vector>

#include "asm/code.h"
#include "core/mouse_msg.h"
#include "core/ui_services.h"
#include "tests/support/schematic_view_stub.h"
#include "editing/edit_change_notify.h"
#include "lang/code_edit_wnd.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"
#include "tests/lang/code_fixture.h"
#include "tests/support/key_press.h"

namespace {

using kn::test::CodeFixture;

using CodeBody = CodeFixture;

TEST_F(CodeBody, Geometry) {
  CInstCodeEdit* code = Make(22);
  int x = 0, y = 0, w = 0, h = 0;
  code->GetRect(&x, &y, &w, &h, 8.0f);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(w, 192);
  EXPECT_EQ(h, 160);
  EXPECT_TRUE(code->HitTestBody(1.0f, 0.0f));
  EXPECT_FALSE(code->HitTestBody(0.5f, 3.0f));
  EXPECT_FALSE(code->HitTestBody(21.0f, 3.0f));
  EXPECT_EQ(code->GetBodyCursor(3, 3), 1);

  code->SetText("streamin a;\nstreamin b;\nstreamin c;\nstreamout o;\n");
  code->Resize(30.0f, 10.0f);
  EXPECT_EQ(code->m_fWidth, 26.0f);
  EXPECT_EQ(code->m_fHeight, 8.0f);
  EXPECT_EQ(code->OutputAt(1)->m_xOffset, 28);
  code->Resize(2.0f, 40.0f);
  EXPECT_EQ(code->m_fWidth, 1.0f);
  EXPECT_EQ(code->m_fHeight, 38.0f);
  const CRect editor = code->GetEditorRect(10.0f, 5.0f, 8.0f, 0.0f, 0.0f);
  EXPECT_EQ(editor, CRect(89, 41, 95, 343));
}

// The band's colour tells the mode; the text area is white with the text
// drawn in it.
TEST_F(CodeBody, BandByModeAndTheTextInTheBody) {
  struct Mode {
    short type;
    bool band;
    Gdiplus::Color colour;
  };
  for (const Mode& mode : {Mode{22, true, Gdiplus::Color(255, 0, 96, 0)}, Mode{154, true, Gdiplus::Color(255, 0, 0, 96)},
                           Mode{69, false, Gdiplus::Color(0, 0, 0, 0)}}) {
    SCOPED_TRACE(mode.type);
    CInstCodeEdit* code = Make(mode.type);
    code->SetText("streamout y;\n// a comment line that is long enough to show\n");
    Gdiplus::Bitmap bitmap(300, 220);
    {
      Gdiplus::Graphics g(&bitmap);
      g.Clear(Gdiplus::Color(0, 0, 0, 0));
      code->Draw(&g, 8.0f, 0, 0);
    }
    Gdiplus::Color band;
    bitmap.GetPixel(10 * 8 + 2, 4 * 8 + 6, &band);  // in the band, above the text area
    if (mode.band) {
      EXPECT_EQ(band.GetValue(), mode.colour.GetValue());
    } else {
      EXPECT_NE(band.GetValue(), Gdiplus::Color(255, 0, 96, 0).GetValue());
    }
    Gdiplus::Color area;
    bitmap.GetPixel(11 * 8 + 100, 5 * 8 + 100, &area);  // the white text area, below the text
    EXPECT_EQ(area.GetValue(), Gdiplus::Color(255, 255, 255, 255).GetValue());
    int dark = 0;
    for (int px = 11 * 8 + 2; px < 11 * 8 + 150; ++px) {
      for (int py = 5 * 8 + 2; py < 5 * 8 + 40; ++py) {
        Gdiplus::Color c;
        bitmap.GetPixel(px, py, &c);
        if (c.GetA() == 255 && c.GetR() < 100) ++dark;
      }
    }
    EXPECT_GT(dark, 20);  // the text's two lines
  }
}

// A schematic window that keeps the edit notifications it receives.
class NotifiedWindow : public CWnd, public kn::test::SchematicViewStub {
 public:

  struct Notice {
    UINT_PTR id;
    CInst* inst;
    CString oldText, newText;
    bool byClick;
  };
  std::vector<Notice> notices;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* record = reinterpret_cast<const EditChangeNotify*>(lParam);
    notices.push_back({wParam, record->inst, record->oldText, record->newText, record->byClickOutside != 0});
    if (result) *result = 0;
    return TRUE;
  }
};

class CodeEditing : public CodeFixture {
 protected:
  CodeEditing() {
    EXPECT_TRUE(m_window.CreateEx(0, nullptr, "schematic", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, 0));
    m_runner.Synth().m_pSchematicWnd = &m_window;
    m_saved = GetSettings()->m_bCompileAsYouType;
  }
  ~CodeEditing() override {
    GetSettings()->m_bCompileAsYouType = m_saved;
    m_runner.Synth().m_pSchematicWnd = nullptr;
  }

  void Open(CInstCodeEdit* code) {
    CMouseMsg press;
    press.m_nKind = CMouseMsg::LButtonDown;
    code->OnBodyMouse(&press);
    ASSERT_TRUE(code->EditWindow().IsOpen());
    QApplication::processEvents();
  }
  // Types at the end of the text.
  void Type(CInstCodeEdit* code, const char* text) {
    CCodeEditWnd& editor = code->EditWindow();
    CCrystalTextBuffer* buffer = editor.LocateTextBuffer();
    const int last = buffer->GetLineCount() - 1;
    editor.SetCursorPos(CPoint(buffer->GetLineLength(last), last));
    for (const char* p = text; *p; ++p) {
      const char one[2] = {*p, 0};
      kn::test::PressKey(&editor, 0, 0, one);
    }
  }

  NotifiedWindow m_window;
  bool m_saved = false;
};

TEST_F(CodeEditing, CompileAsYouTypeKeepsTheOldCodeWhileTheTextFailsHalfway) {
  GetSettings()->m_bCompileAsYouType = true;
  CInstCodeEdit* code = Make(154, "streamout y; y = 2;");
  const std::vector<float>& out = Render(code, 4);
  EXPECT_EQ(out.back(), 2.0f);
  Open(code);
  Type(code, " ");  // still a whole program: compiled again
  CCode* running = code->GetCode();

  // Half a statement: the text does not compile and the old code runs on.
  Type(code, "y = 3");
  EXPECT_EQ(code->m_sText, "streamout y; y = 2; y = 3");
  EXPECT_EQ(code->GetCode(), running);
  EXPECT_FALSE(code->GetCompileError().IsEmpty());
  // The runner stands for the engine's outputs, which the engine recompiles.
  ASSERT_TRUE(m_runner.Compile());
  m_runner.ClearRecordings();
  m_runner.Run(4, 4);
  EXPECT_EQ(m_runner.Channel(0).back(), 2.0f);

  // The statement completes: the new code is compiled and the streams run it.
  Type(code, ";");
  EXPECT_NE(code->GetCode(), running);
  EXPECT_TRUE(code->GetCompileError().IsEmpty());
  ASSERT_TRUE(m_runner.Compile());
  m_runner.ClearRecordings();
  m_runner.Run(4, 4);
  EXPECT_EQ(m_runner.Channel(0).back(), 3.0f);
}

TEST_F(CodeEditing, TypingWithoutCompileAsYouTypeLeavesTheCodeObject) {
  GetSettings()->m_bCompileAsYouType = false;
  CInstCodeEdit* code = Make(22, "streamout y;\n");
  CCode* before = code->GetCode();
  Open(code);
  Type(code, "streamout z;");
  EXPECT_EQ(code->m_sText, "streamout y;\r\nstreamout z;");
  EXPECT_EQ(code->m_sCode, code->m_sText);
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_EQ(code->GetOutputCount(), 2);  // typing does not add connectors
}

// A text taken without compile-as-you-type that declares more connectors
// than the ceiling is not split into the running code object: its handlers
// and declarations stay, and the message says why.
TEST_F(CodeEditing, EditedEventsTextDeclaringTooManyLeavesTheRunningHandlers) {
  GetSettings()->m_bCompileAsYouType = false;
  CInstCodeEdit* code = Make(155, "floatin go;\nfloatout level;\ngo.trigger() { level = 0.5; }\n");
  CCode* before = code->GetCode();
  ASSERT_NE(before, nullptr);
  const CString listing = code->R2L_GetString(0, 0, nullptr);
  CString text;
  for (int i = 0; i < 256; ++i) text.AppendFormat("floatin c%d;\n", i);
  text += "c0.trigger() { level = 2; }\n";
  Open(code);
  code->EditWindow().SetText(text);  // as a paste over the whole text
  code->OnTextChanged();
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_NE(code->GetCompileError().Find("at most 255 inputs"), -1) << code->GetCompileError().GetString();
  EXPECT_EQ(code->R2L_GetString(0, 0, nullptr), listing);
  EXPECT_EQ(before->m_inNames.GetSize(), 1);
  code->L2R_TriggerId(code->NewEventId(), 0);
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 0.5f);
}

// Events mode compiles no machine code of its own, but its handlers come
// from the text: typing splits them again into the code object that runs.
TEST_F(CodeEditing, TypingWithoutCompileAsYouTypeSplitsEventHandlersIntoTheSameCodeObject) {
  GetSettings()->m_bCompileAsYouType = false;
  CInstCodeEdit* code = Make(155, "floatin go;\nfloatout level;\ngo.trigger() { level = 0.5; }\n");
  CCode* before = code->GetCode();
  ASSERT_NE(before, nullptr);
  code->L2R_TriggerId(code->NewEventId(), 0);
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 0.5f);

  Open(code);
  Type(code, "go.trigger() { level = 2; }");
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_EQ(before->m_sEventSource, code->m_sText);
  EXPECT_EQ(code->R2L_GetString(0, 0, nullptr),
            "floatin go;floatout level;"
            "\r\n***** go.trigger *****\r\nlevel = 0.5;"
            "\r\n***** go.trigger *****\r\nlevel = 2;");
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 0.5f) << "the event variables stay";

  // Declarations typed before the handlers are read again too; the
  // connectors wait for the text to be set.
  CCrystalTextBuffer* buffer = code->EditWindow().LocateTextBuffer();
  code->EditWindow().SetCursorPos(CPoint(0, 0));
  for (const char* p = "floatin stop;"; *p; ++p) {
    const char one[2] = {*p, 0};
    kn::test::PressKey(&code->EditWindow(), 0, 0, one);
  }
  ASSERT_EQ(buffer->GetLineCount(), 4);
  EXPECT_EQ(code->GetCode(), before);
  ASSERT_EQ(before->m_inNames.GetSize(), 2);
  EXPECT_EQ(before->m_inNames[0], "stop");
  EXPECT_EQ(code->GetInputCount(), 1);
}

TEST_F(CodeEditing, ClosingTheEditorNotifiesTheSchematicOnceWithBothTexts) {
  CInstCodeEdit* code = Make(22, "streamout y;");
  Open(code);
  Type(code, "x");
  kn::test::PressEscape(&code->EditWindow());
  EXPECT_FALSE(code->EditWindow().IsOpen());
  ASSERT_EQ(m_window.notices.size(), 1u);
  EXPECT_EQ(m_window.notices[0].id, EditChangeNotify::kTextEditId);
  EXPECT_EQ(m_window.notices[0].inst, code);
  EXPECT_EQ(m_window.notices[0].oldText, "streamout y;");
  EXPECT_EQ(m_window.notices[0].newText, "streamout y;x");

  // The undo step's SetData puts the old text back, connectors and all.
  code->SetText("streamout y;\nstreamout z;\n");
  EXPECT_EQ(code->GetOutputCount(), 3);
  CString old = m_window.notices[0].oldText;
  CPtrArray data;
  data.Add(&old);
  code->SetData(&data);
  EXPECT_EQ(code->m_sText, "streamout y;");
  EXPECT_EQ(code->GetOutputCount(), 2);
  EXPECT_EQ(m_window.notices.size(), 1u);
}

// While open the editor holds the mouse: the wheel moves its top line by
// three lines, and a press outside it ends the edit with the click flag.
TEST_F(CodeEditing, TheEditorHoldsTheMouseScrollsThreeLinesAWheelStepAndEndsOnAPressOutside) {
  CString text;
  for (int i = 0; i < 10; ++i) text += "// line\r\n";
  CInstCodeEdit* code = Make(22, text);
  Open(code);
  CCodeEditWnd& editor = code->EditWindow();
  EXPECT_EQ(CWnd::GetCapture(), &editor);
  for (int delta : {-120, -120}) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.GetQWidget(), &wheel);
  }
  EXPECT_EQ(editor.GetTopLine(), 6);
  QMouseEvent inside(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(editor.GetQWidget(), &inside);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(editor.GetQWidget(), &release);
  EXPECT_TRUE(editor.IsOpen());
  EXPECT_EQ(CWnd::GetCapture(), &editor);
  QMouseEvent outside(QEvent::MouseButtonPress, QPointF(-4, -4), QPointF(-4, -4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(editor.GetQWidget(), &outside);
  EXPECT_FALSE(editor.IsOpen());
  ASSERT_EQ(m_window.notices.size(), 1u);
  EXPECT_TRUE(m_window.notices[0].byClick);
}

}  // namespace

namespace {

using Runs = CCodeEditWnd::LineRuns;
constexpr COLORREF kMagenta = kn::colour::kMagenta, kBlue = kn::colour::kBlue, kBlack = kn::colour::kBlack,
                   kGreen = kn::colour::kGreen;

TEST_F(CodeEditing, TheEditorColoursByModeAfterEveryEditAndUndo) {
  GetSettings()->m_bCompileAsYouType = true;
  CInstCodeEdit* code = Make(155, "floatin gate;\r\n");
  const std::vector<Runs> declared = {{{0, 6, kMagenta}, {7, 7, kBlack}, {8, 11, kBlue}, {12, 12, kBlack}}, {}};
  EXPECT_EQ(code->EditWindow().GetLineRuns(), declared);
  Open(code);
  Type(code, "gate.trigger() { sleep(); }");
  const std::vector<Runs>& runs = code->EditWindow().GetLineRuns();
  ASSERT_EQ(runs.size(), 2u);
  // The second line: gate blue, "trigger" and "sleep" green, the sleep
  // statement's punctuation magenta, the rest black.
  EXPECT_EQ(runs[1][0], (CCodeEditWnd::ColourRun{0, 3, kBlue}));
  EXPECT_EQ(runs[1][2], (CCodeEditWnd::ColourRun{5, 11, kGreen}));
  EXPECT_EQ(runs[1][4], (CCodeEditWnd::ColourRun{17, 21, kGreen}));
  EXPECT_EQ(runs[1][5], (CCodeEditWnd::ColourRun{22, 24, kMagenta}));
  // Compiled as typed: the handler answers a trigger.
  ASSERT_NE(code->GetCode(), nullptr);
  EXPECT_EQ(code->GetCode()->m_handlers.size(), 1u);

  code->EditWindow().Undo();
  EXPECT_EQ(code->m_sText, "floatin gate;\r\ngate.trigger() { sleep(); ");
  EXPECT_EQ(code->EditWindow().GetLineRuns()[0], declared[0]);

  // Capitals colour as lower case; a mode without a grammar draws plainly.
  code->EditWindow().SetText("FLOATIN gate;\r\n");
  EXPECT_EQ(code->EditWindow().GetLineRuns(), declared);
  CInstCodeEdit* plain = Make(69, "float x;");
  EXPECT_TRUE(plain->EditWindow().GetLineRuns().empty());
}

TEST(CodeEditorRuns, LinesSplitAtLineBreaksAndRunsAtColourChanges) {
  const std::vector<COLORREF> colours = {kBlue, kBlue, kBlack, kBlack, kGreen};
  EXPECT_EQ(CCodeEditWnd::BuildColourRuns(colours, 0, 4),
            (Runs{{0, 1, kBlue}, {2, 3, kBlack}, {4, 4, kGreen}}));
  EXPECT_EQ(CCodeEditWnd::BuildColourRuns(colours, 3, 4), (Runs{{0, 0, kBlack}, {1, 1, kGreen}}));
  EXPECT_TRUE(CCodeEditWnd::BuildColourRuns(colours, 2, 1).empty());
}

}  // namespace
