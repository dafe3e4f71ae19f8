// The Message Box: what box its inputs ask for, what its output reads
// after each answer, and that the trigger goes on with the opening id only
// once the box has closed. Answers are scripted, except in the one test
// that presses a button of a real box of no window.
#include "prims/panel/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <thread>

#include "platform/msgbox.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

// Value sources feed the box's text, title, icon and type inputs, and a trigger on input 0 opens
// it. The call returns only after an answer, which sets output 0 and then passes the trigger to
// the sink with the same id. Scripted boxes hand out their answers in order and record each
// request.
constexpr short kMsgBox = 18;
constexpr int kText = 1, kTitle = 2, kIcon = 3, kType = 4;
// This is an output number of the value source, whereas the constants above are input numbers of
// the Message Box.
constexpr int kIntOut = 3;

class MessageBoxTest : public ValueTest {
 protected:
  CInstMsgBox* Box() { return Make<CInstMsgBox>(kMsgBox); }
  void IntInto(CInst* c, int k, int v) {
    ValueSource* s = Source();
    s->m_int = v;
    Link(s, kIntOut, c, k);
  }
};

// One row pairs the linked inputs and the scripted answer with the request and output they must
// produce.
struct BoxCase {
  const char* what;
  bool titleLinked;
  const char* title;
  int icon, type;
  int answer;
  const char* caption;  // shown
  UINT flags;           // asked for
  bool result;          // output 0 afterwards
};

TEST_F(MessageBoxTest, InputsChooseTheBoxAndTheAnswerDecidesTheOutput) {
  // Icons 1 to 4 mean information, question, exclamation and stop; types 1 and 2 mean OK/Cancel
  // and Yes/No. Other numbers, negative ones included, fall back to no icon and a plain OK box. OK
  // and Yes read true, No and Cancel false. The default caption appears only when the title is
  // unlinked, so a linked empty string stays empty.
  const BoxCase cases[] = {
      {"title unlinked", false, "", 0, 0, IDOK, "Kestrion", MB_OK, true},
      {"title linked to an empty string", true, "", 0, 0, IDOK, "", MB_OK, true},
      {"title given", true, "Save", 1, 0, IDOK, "Save", MB_OK | MB_ICONINFORMATION, true},
      {"yes/no answered no", false, "", 0, 2, IDNO, "Kestrion", MB_YESNO, false},
      {"yes/no answered yes", true, "Q", 2, 2, IDYES, "Q", MB_YESNO | MB_ICONQUESTION, true},
      {"ok/cancel, exclamation, ok", true, "W", 3, 1, IDOK, "W", MB_OKCANCEL | MB_ICONEXCLAMATION, true},
      {"ok/cancel answered cancel", true, "W", 4, 1, IDCANCEL, "W", MB_OKCANCEL | MB_ICONSTOP, false},
      {"numbers outside the lists", true, "X", 5, 3, IDOK, "X", MB_OK, true},
      {"negative numbers", true, "X", -1, -1, IDOK, "X", MB_OK, true},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new box for each row keeps links and the last answer from carrying over.
    CInstMsgBox* box = Box();
    TextInto(box, kText, "Proceed?");
    if (c.titleLinked) TextInto(box, kTitle, c.title);
    IntInto(box, kIcon, c.icon);
    IntInto(box, kType, c.type);
    ValueSource* sink = SinkOf(box);

    ScriptedMessageBoxes script({c.answer});
    const int id = NewId();
    box->L2R_TriggerId(id, 0);
    const std::vector<MessageBoxRequest> asked = script.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Proceed?");
    EXPECT_EQ(asked[0].caption, c.caption);
    EXPECT_EQ(asked[0].type, c.flags);
    EXPECT_EQ(box->OutputAt(0)->GetType(), kKindBoolean);
    EXPECT_EQ(box->R2L_GetBoolean(NewId(), 0), c.result);
    ASSERT_EQ(sink->m_triggers.size(), 1u);
    EXPECT_EQ(sink->m_triggers[0].id, id);
  }
}

TEST_F(MessageBoxTest, OnlyTheOpenInputShowsABoxAndTheResultLastsUntilTheNext) {
  CInstMsgBox* box = Box();
  EXPECT_EQ(box->GetName(), "Message Box");
  EXPECT_EQ(box->GetHelpText(), "Displays a message box showing the supplied text");
  EXPECT_FALSE(box->TriggerOnConnect(0));
  EXPECT_TRUE(box->R2L_GetBoolean(NewId(), 0));  // before the first box
  IntInto(box, kType, 2);
  ValueSource* sink = SinkOf(box);

  ScriptedMessageBoxes script({IDNO, IDYES});
  // Triggers on the text, title, icon and type inputs neither open a box nor go on to the sink.
  for (int k = 1; k <= 4; ++k) box->L2R_TriggerId(NewId(), k);
  EXPECT_TRUE(script.Asked().empty());
  EXPECT_TRUE(sink->m_triggers.empty());

  box->L2R_TriggerId(NewId(), 0);  // an empty text shows an empty box
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].text, "");
  // Reading twice shows that the answer is kept and not used up by the first read.
  EXPECT_FALSE(box->R2L_GetBoolean(NewId(), 0));
  EXPECT_FALSE(box->R2L_GetBoolean(NewId(), 0));
  box->L2R_TriggerId(NewId(), 0);
  EXPECT_TRUE(box->R2L_GetBoolean(NewId(), 0));
  EXPECT_EQ(sink->m_triggers.size(), 2u);
}

TEST_F(MessageBoxTest, OffTheUserInterfaceThreadTheBoxAnswersAtOnceWithTheDefault) {
  CInstMsgBox* box = Box();
  IntInto(box, kType, 1);
  ValueSource* sink = SinkOf(box);
  // Clearing the log first makes the count below cover this box alone.
  ClearMessageLog();
  const int id = NewId();
  std::thread worker([&] { box->L2R_TriggerId(id, 0); });
  // Joining before the checks ensures that the worker has finished writing the log, the result and
  // the sink.
  worker.join();
  ASSERT_EQ(MessageLog().size(), 1u);
  EXPECT_EQ(MessageLog()[0].type, static_cast<UINT>(MB_OKCANCEL));
  // Type 1 offers OK and Cancel, and with nobody to ask, the default answer is Cancel, so the
  // output reads false.
  EXPECT_FALSE(box->R2L_GetBoolean(NewId(), 0));  // Cancel
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, id);
}

// A real box: of no window, so nothing is modal while it is open; the
// trigger goes on only after the button is pressed.
TEST_F(MessageBoxTest, RealBoxBelongsToNoWindowAndTheTriggerWaitsForIt) {
  CInstMsgBox* box = Box();
  TextInto(box, kText, "Go on?");
  IntInto(box, kIcon, 3);
  IntInto(box, kType, 1);
  ValueSource* sink = SinkOf(box);

  QMessageBox* shown = nullptr;
  // These starting values would fail the checks below if the callback never ran.
  bool modal = true;
  size_t triggersWhileOpen = 99;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  // The callback has to be in place before the trigger, because that call does not return until
  // the box is closed.
  WhenShown<QMessageBox> answer([&](QMessageBox* m) {
    shown = m;
    modal = m->isModal() || QApplication::activeModalWidget() != nullptr;
    icon = m->icon();
    title = m->windowTitle();
    // The count is taken while the box is still open; after the click it would no longer show that
    // the trigger had waited.
    triggersWhileOpen = sink->m_triggers.size();
    ASSERT_NE(m->button(QMessageBox::Cancel), nullptr);
    m->button(QMessageBox::Ok)->click();
  });
  const int id = NewId();
  box->L2R_TriggerId(id, 0);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(modal);
  // Icon 3 asks for the exclamation icon, which Qt calls Warning.
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(title, QString("Kestrion"));
  EXPECT_EQ(triggersWhileOpen, 0u);
  EXPECT_TRUE(box->R2L_GetBoolean(NewId(), 0));
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, id);
}

}  // namespace
}  // namespace kn::test
