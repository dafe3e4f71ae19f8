// The Boolean, Int and Float boxes: triggers and the getter convention,
// text parsing, the Boolean click, the drag handle's steps, the panel
// control and the data-block slot.
#include "prims/panel/edit_value_boxes.h"

#include <cstring>

#include "core/sound_process.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "prims/data/data_classes.h"
#include "prims/panel/gui_edit.h"
#include "platform/ui/keys.h"
#include "tests/prims/panel/edit_box_fixture.h"
#include "tests/support/find_child.h"

namespace kn::test {
namespace {

// These tests change number and Boolean boxes by a trigger from linked sources, by text committed
// with SendChange, and by mouse messages, then check that value, text and outgoing trigger agree.
// A sink linked to the output records trigger ids, and the host window records the edit-end notes.
// The drag tests build on the same fixture at a fixed zoom, so that grid positions translate to
// known pixels. The last tests follow a value into the panel control and back, and into the sound
// process's data block. Recorded key states outlive a single drag and are reset in TearDown.
constexpr short kBool = 406;
constexpr short kInt = 29;
constexpr short kIntVar = 119;
constexpr short kFloat = 11;
constexpr short kFloatVar = 118;

class EditValueBoxesTest : public EditBoxWindowTest {
 protected:
  // This static method hides the base one, so the base must be called by name. DragTest inherits
  // it, which means the registration runs again for that suite.
  static void SetUpTestSuite() {
    EditBoxWindowTest::SetUpTestSuite();
    // What the Boolean box's "CheckBox" control module is made of.
    RegisterModuleClasses();
    RegisterDataFlowClasses();
  }
  void TearDown() override {
    // Drag tests may end with Shift still recorded as held; without this reset the next test's
    // drags would run with it down.
    kn::ResetKeyStates();
    EditBoxWindowTest::TearDown();
  }
};

TEST_F(EditValueBoxesTest, ClassesNamesAndStartingState) {
  constexpr const char* kBoolHelp =
      "Boolean data component taking values that are either True or False. Just click to "
      "switch between values";
  struct Row {
    short type;
    const char* name;
    const char* help;
    bool refVar;
  } rows[] = {{kBool, "Boolean", kBoolHelp, false},
              {kInt, "Int", "Integer data component", false},
              {kIntVar, "Int", "Integer data component", true},
              {kFloat, "Float", "Floating point data component", false},
              {kFloatVar, "Float", "Floating point data component", true}};
  for (const Row& r : rows) {
    // The type number picks the concrete class, so one base pointer serves all rows.
    auto* box = Make<CInstEditBase>(r.type);
    ASSERT_NE(box, nullptr) << r.type;
    EXPECT_EQ(box->GetName(), r.name);
    EXPECT_EQ(box->GetHelpText(), r.help) << r.type;
    EXPECT_EQ(box->m_bRefVar != 0, r.refVar) << r.type;
    EXPECT_TRUE(box->HasTextEdit());
  }
  auto* b = Make<CInstEditBool>(kBool);
  EXPECT_EQ(b->m_sText, "False");
  EXPECT_EQ(b->m_fWidth, 6.0f);
}

TEST_F(EditValueBoxesTest, ATriggerReadsTheLinkedSumAndPassesTheSameId) {
  auto* box = Make<CInstEditFloat>(kFloat);
  NumberInto(box, 0, 1.5f);
  NumberInto(box, 0, 2.0f);
  ValueSource* sink = SinkOf(box);
  box->L2R_TriggerId(4242, 0);
  // Two sources on the same input add up: 1.5 + 2.0 = 3.5. Both are exact in binary, so plain
  // equality holds.
  EXPECT_EQ(box->m_fValue, 3.5f);
  EXPECT_EQ(box->m_sText, "3.5");
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, 4242);
  // The box remembers the id it passed on; its getter later uses it to recognise its own trigger.
  EXPECT_EQ(box->m_nLastTriggerId, 4242);

  auto* number = Make<CInstEditInt>(kInt);
  ValueSource* source = Source();
  source->m_int = -17;
  Link(source, 3, number, 0);
  number->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(number->m_sText, "-17");
}

TEST_F(EditValueBoxesTest, TextParsesAsTheLeadingValueAndOnlyTrueIsTrue) {
  auto* flag = Make<CInstEditBool>(kBool);
  // Only the exact spelling "True" counts: other case, a leading space, "1" and "yes" all read as
  // false.
  for (const char* text : {"true", "TRUE", " True", "1", "yes"}) {
    flag->m_sText = text;
    flag->SendChange();
    EXPECT_FALSE(flag->m_bValue) << text;
  }
  flag->m_sText = "True";
  flag->SendChange();
  EXPECT_TRUE(flag->m_bValue);

  auto* number = Make<CInstEditInt>(kInt);
  auto* real = Make<CInstEditFloat>(kFloat);
  struct Case {
    const char* text;
    int i;
    float f;
  } cases[] = {{"12abc", 12, 12.0f}, {"  -3.75", -3, -3.75f}, {"abc", 0, 0.0f}, {"", 0, 0.0f}, {"1e3", 1, 1000.0f}};
  for (const Case& c : cases) {
    number->m_sText = c.text;
    number->SendChange();
    real->m_sText = c.text;
    real->SendChange();
    EXPECT_EQ(number->m_nValue, c.i) << c.text;
    EXPECT_EQ(real->m_fValue, c.f) << c.text;
    // The typed text is kept as it is: "12abc" is not rewritten to "12".
    EXPECT_EQ(number->m_sText, c.text);
  }
}

TEST_F(EditValueBoxesTest, GetterRereadsOnlyDuringSomeoneElsesFanOut) {
  auto* box = Make<CInstEditInt>(kInt);
  ValueSource* source = Source();
  source->m_int = 5;
  Link(source, 3, box, 0);
  box->L2R_TriggerId(NewId(), 0);
  EXPECT_EQ(box->m_nValue, 5);
  source->m_int = 9;

  // Not in a fan-out: the kept value.
  EXPECT_EQ(box->R2L_GetInt(NewId(), 0), 5);
  // Set by hand to stand for a trigger being passed around elsewhere; the getter looks at this
  // count to decide whether its input may have changed.
  m_synth.m_nFanOutCount = 1;
  // The box's own last trigger never re-reads.
  EXPECT_EQ(box->R2L_GetInt(box->m_nLastTriggerId, 0), 5);
  // Another id during a fan-out does, once per id.
  const int id = NewId();
  EXPECT_EQ(box->R2L_GetInt(id, 0), 9);
  EXPECT_EQ(box->m_sText, "9");
  source->m_int = 11;
  // The source now holds 11, but this id has been answered already, so the value read for it is
  // kept.
  EXPECT_EQ(box->R2L_GetInt(id, 0), 9);
  // An unlinked box answers its own value.
  auto* alone = Make<CInstEditFloat>(kFloat);
  alone->m_fValue = 2.5f;
  EXPECT_EQ(alone->R2L_GetFloat(NewId(), 0), 2.5f);
  // The count belongs to the shared synth, so it is put back by hand.
  m_synth.m_nFanOutCount = 0;
}

TEST_F(EditValueBoxesTest, BooleanClickTogglesTriggersAndReportsTheChange) {
  auto* flag = Make<CInstEditBool>(kBool);
  ValueSource* sink = SinkOf(flag);
  EXPECT_EQ(flag->GetBodyCursor(1, 1), 0);
  Press(flag, 2.0f, 1.0f, CMouseMsg::RButtonDown);
  // A right press must neither toggle nor trigger.
  EXPECT_TRUE(sink->m_triggers.empty());
  Press(flag, 2.0f, 1.0f);
  EXPECT_TRUE(flag->m_bValue);
  EXPECT_EQ(flag->m_sText, "True");
  EXPECT_EQ(flag->m_pEdit, nullptr);
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  // The click makes its own trigger id, and the box stores the same id it sends.
  EXPECT_EQ(sink->m_triggers[0].id, flag->m_nLastTriggerId);
  ASSERT_EQ(m_host.notes.size(), 1u);
  const EditHostWindow::Note& note = m_host.notes[0];
  // The toggle opens no edit window, so the note names the host window itself as its sender.
  EXPECT_EQ(note.from, m_host.GetSafeHwnd());
  EXPECT_EQ(note.id, 100u);
  EXPECT_EQ(note.oldText, "False");
  EXPECT_EQ(note.newText, "True");
  EXPECT_FALSE(note.byTab || note.byClick);
  // m_bSending is set while the note is being delivered and is cleared again by the time the press
  // returns.
  EXPECT_TRUE(note.sending);
  EXPECT_FALSE(flag->m_bSending);
  Press(flag, 2.0f, 1.0f);
  EXPECT_FALSE(flag->m_bValue);
}

class DragTest : public EditValueBoxesTest {
 protected:
  void SetUp() override {
    EditValueBoxesTest::SetUp();
    // The pixel figures in this class depend on zoom 8, where one grid unit is 8 pixels. The base
    // SetUp goes first because it provides m_root.
    m_root->SetZoom(8.0f);
  }
  // At zoom 8 the handle of a box at (2, 4) spans pixels x 95..103, y 33..47;
  // (12.5, 5) lies on it. The drag moves by (dx, dy) grid units.
  template <typename T>
  void Drag(T* box, float dx, float dy, bool release = false) {
    // Grid (12.5, 5) is pixel (100, 40), inside the handle.
    Press(box, 12.5f, 5.0f);
    ASSERT_TRUE(box->m_bDragging);
    Press(box, 12.5f + dx, 5.0f + dy, CMouseMsg::MouseDrag);
    // Without the release the box stays the capture owner, and a second box could not start a
    // drag. Tests that drag several boxes pass true.
    if (release) Press(box, 12.5f + dx, 5.0f + dy, CMouseMsg::CaptureEnd);
  }
};

TEST_F(DragTest, IntStepFollowsTheHorizontalOffsetAndCtrl) {
  // 40 pixels right and 80 up: dx 5, dy -10.
  auto* box = Box<CInstEditInt>(kInt, 2, 4);
  box->m_sText = "0";
  box->SendChange();
  ValueSource* sink = SinkOf(box);
  Drag(box, 5.0f, -10.0f);
  // 17.7828 is 10 to the power 1.25, from 40 pixels to the right. Ten units up give 177.8, which
  // rounds to 178.
  EXPECT_NEAR(box->m_fDragStep, 17.7828f, 1e-3);
  EXPECT_EQ(box->m_nValue, 178);
  EXPECT_EQ(box->m_sText, "178");
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, box->m_nLastTriggerId);
  EXPECT_EQ(m_synth.m_pCaptureOwner, box);
  // The same point the drag ended on: 12.5 + 5 and 5 - 10.
  Press(box, 17.5f, -5.0f, CMouseMsg::CaptureEnd);
  EXPECT_FALSE(box->m_bDragging);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);

  auto* ctrl = Box<CInstEditInt>(kInt, 2, 4);
  kn::RecordKeyState(VK_CONTROL, true);
  Drag(ctrl, 5.0f, -10.0f, true);
  EXPECT_EQ(ctrl->m_fDragStep, 10.0f);
  // With Ctrl the same movement uses a step of 10 in place of 17.78, so ten units up make 100.
  EXPECT_EQ(ctrl->m_nValue, 100);

  // Left of the start the step is 1; downwards the value falls.
  kn::RecordKeyState(VK_CONTROL, false);
  auto* left = Box<CInstEditInt>(kInt, 2, 4);
  Drag(left, -3.0f, 4.0f, true);
  EXPECT_EQ(left->m_nValue, -3);  // trunc(4 x 1 - 0.5)
}

TEST_F(DragTest, FloatStepsShiftHoldsTheStepAndSmallMovesKeepTheValue) {
  auto* still = Box<CInstEditFloat>(kFloat, 2, 4);
  Drag(still, 0.0f, -6.0f, true);
  // Without Ctrl the step is the horizontal offset; here that is 0, so six units up add nothing.
  EXPECT_EQ(still->m_fValue, 0.0f);

  kn::RecordKeyState(VK_CONTROL, true);
  auto* ctrl = Box<CInstEditFloat>(kFloat, 2, 4);
  Drag(ctrl, 0.0f, -6.0f, true);
  EXPECT_EQ(ctrl->m_fValue, 6.0f);  // 1 per 8 pixels
  auto* fine = Box<CInstEditFloat>(kFloat, 2, 4);
  Drag(fine, -8.0f, -3.0f, true);
  // Eight units left are 64 pixels, or two powers of ten: the step is 0.01, and three units up
  // give 0.03.
  EXPECT_FLOAT_EQ(fine->m_fValue, 0.03f);  // step 1 / 10^2
  kn::RecordKeyState(VK_CONTROL, false);

  auto* right = Box<CInstEditFloat>(kFloat, 2, 4);
  Drag(right, 2.0f, -3.0f, true);
  EXPECT_EQ(right->m_fValue, 6.0f);  // step dx

  // Within 8 pixels of vertical movement nothing moves.
  auto* small = Box<CInstEditFloat>(kFloat, 2, 4);
  small->m_sText = "4";
  small->SendChange();
  Drag(small, 6.0f, -1.0f, true);
  // The vertical move is exactly 8 pixels, still inside the dead zone. Had it counted, the step of
  // 6 would have made the value 10.
  EXPECT_EQ(small->m_fValue, 4.0f);

  // Shift held from the start keeps the step 0.
  kn::RecordKeyState(VK_SHIFT, true);
  auto* held = Box<CInstEditFloat>(kFloat, 2, 4);
  Drag(held, 4.0f, -9.0f, true);
  // Without Shift this drag would give a step of 4 and a value of 36.
  EXPECT_EQ(held->m_fValue, 0.0f);
  EXPECT_EQ(held->m_fDragStep, 0.0f);
}

TEST_F(DragTest, APressOffTheHandleOpensTheEditAndAHeldCaptureBlocksTheDrag) {
  auto* box = Box<CInstEditInt>(kInt, 2, 4);
  EXPECT_EQ(box->GetDragRect(), CRect(95, 33, 103, 47));
  EXPECT_EQ(box->GetBodyCursor(100, 40), 0);
  EXPECT_EQ(box->GetBodyCursor(50, 40), 1);
  // Grid (6, 5) is pixel (48, 40), on the field but left of the handle.
  Press(box, 6.0f, 5.0f);
  EXPECT_FALSE(box->m_bDragging);
  ASSERT_NE(box->m_pEdit, nullptr);
  // Closes the edit, so that the later null check speaks for the second press alone.
  PressEnter(box->m_pEdit);

  auto* other = Box<CInstEditInt>(kInt, 2, 4);
  m_synth.m_pCaptureOwner = other;
  Press(box, 12.5f, 5.0f);
  EXPECT_FALSE(box->m_bDragging);
  // While another box holds the capture, a press on the handle does not fall back to opening the
  // edit either.
  EXPECT_EQ(box->m_pEdit, nullptr);
  // The owner was set by hand, so no CaptureEnd will clear it.
  m_synth.m_pCaptureOwner = nullptr;
}

TEST_F(DragTest, TheHandleIsDrawnAtTheFieldsRightEnd) {
  auto* box = Box<CInstEditInt>(kInt, 2, 4);
  QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    Gdiplus::Graphics g(&image);
    // The scale matches the module's zoom, so the handle lands on the pixels GetDragRect gives: 97
    // is inside it and 90 is left of its edge at 95.
    box->Draw(&g, 8.0f, 0, 0);
  }
  const QRgb handle = image.pixel(97, 46);
  EXPECT_NE(handle, 0xFFFFFFFFu);
  EXPECT_EQ(qRed(handle), qGreen(handle));  // a grey of the gradient
  EXPECT_EQ(image.pixel(90, 46), 0xFFFFFFFFu);
}

TEST_F(EditValueBoxesTest, TheBooleanBoxShowsTheCheckBoxAndTheIntBoxTheEditControl) {
  auto* flag = Make<CInstEditBool>(kBool);
  EXPECT_TRUE(flag->IsWinCtrl());
  EXPECT_FALSE(flag->IsWinCtrlShown());
  // Each call flips the shown state: this one shows the control, and the later one hides it.
  flag->UpdateWinCtrl();
  EXPECT_TRUE(flag->IsWinCtrlShown());
  ASSERT_NE(flag->m_pPanelItem, nullptr);
  EXPECT_NE(flag->m_pPanelItem->m_pModule, nullptr);
  EXPECT_EQ(flag->GetWinCtrl(), flag->m_pPanelItem);
  flag->DestroyWinCtrl();
  // Destroying the control drops its module but keeps the panel item, so the pointer stays valid
  // for reading here.
  EXPECT_EQ(flag->m_pPanelItem->m_pModule, nullptr);
  // Hiding keeps the item.
  flag->UpdateWinCtrl();
  EXPECT_FALSE(flag->IsWinCtrlShown());
  EXPECT_NE(flag->m_pPanelItem, nullptr);

  // The Int box shows the "EditControl".
  auto* number = Make<CInstEditInt>(kInt);
  number->UpdateWinCtrl();
  ASSERT_NE(number->m_pPanelItem, nullptr);
  EXPECT_NE(number->m_pPanelItem->m_pModule, nullptr);
}

TEST_F(EditValueBoxesTest, TheEditControlShowsTheIntValueAndHandsItsTextBack) {
  CInstCustom* module = PropertiesModule();
  auto* number = MakeIn<CInstEditInt>(module, kInt);
  ValueSource* sink = SinkOf(number, module);
  number->UpdateWinCtrl();
  // Runs after UpdateWinCtrl, when the control exists and its outputs can be linked.
  module->RelinkPropertiesOutputs();
  CPanelItem* item = number->m_pPanelItem;
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->m_pModule, nullptr);
  auto* edit = FindChild<CInstGuiEdit>(item->m_pModule);
  ASSERT_NE(edit, nullptr);
  // A change of the box reaches the control with the box's trigger.
  number->m_sText = "42";
  number->SendChange();
  EXPECT_EQ(edit->Text(), "42");
  // Forgets the trigger sent by SendChange above, so the count below covers the control's edit
  // alone.
  sink->m_triggers.clear();
  // The control's edit ends: the box takes the value and passes it on.
  edit->StartEdit();
  ASSERT_NE(edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_TRUE(edit->m_bTriggerOnFinish);  // "Trig" read as the edit opened
  TypeKeys(&edit->EditWindow(), "17");
  EXPECT_EQ(number->m_sText, "42");  // nothing reaches the box while typing
  EXPECT_TRUE(sink->m_triggers.empty());
  PressEnter(&edit->EditWindow());
  EXPECT_EQ(edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_EQ(number->m_nValue, 17);
  EXPECT_EQ(number->m_sText, "17");
  // Box and control feed each other, yet one finished edit must give one trigger, not an echo.
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, number->m_nLastTriggerId);
}

TEST_F(EditValueBoxesTest, TheDataBlockSlotIsTakenOncePerPassAndWrittenOncePerVoice) {
  auto* box = Make<CInstEditInt>(kInt);
  box->m_sText = "3";
  box->SendChange();
  int offset = CSoundProcess::kFirstComponentData;
  box->R2L_AllocateOffsets(7, &offset, 0);
  // The same pass number again takes no second slot. The offset therefore moves by 16 bytes in
  // all, four voices of one 4-byte float.
  box->R2L_AllocateOffsets(7, &offset, 0);
  EXPECT_EQ(box->R2L_GetOffset(0), CSoundProcess::kFirstComponentData);
  EXPECT_EQ(offset, CSoundProcess::kFirstComponentData + 16);

  CSoundProcess process(&m_synth);
  // Reads a voice's float from the raw bytes; memcpy avoids relying on the alignment of the block.
  // The Int value is stored as a float too.
  const auto slot = [&](int voice) {
    float v = 0.0f;
    std::memcpy(&v, process.m_pData + box->R2L_GetOffset(0) + 4 * voice, sizeof v);
    return v;
  };
  box->R2L_InitData(8, &process, 1, 0);
  EXPECT_EQ(slot(1), 3.0f);
  // Changed directly, without a trigger, so the slot shows whether the next call wrote again.
  box->m_nValue = 5;
  box->R2L_InitData(8, &process, 1, 0);  // the same pass and voice: nothing
  EXPECT_EQ(slot(1), 3.0f);
  box->R2L_InitData(8, &process, 2, 0);
  EXPECT_EQ(slot(2), 5.0f);
  // A null process and a voice out of range must both simply return; there is no result to check.
  box->R2L_InitData(8, nullptr, 3, 0);
  box->R2L_InitData(9, &process, 99, 0);  // no such lane

  auto* flag = Make<CInstEditBool>(kBool);
  flag->m_sText = "True";
  flag->SendChange();
  // The offset carries on behind the Int box's slot. Pass 7 is new to this box, since each box
  // keeps track of its own passes.
  flag->R2L_AllocateOffsets(7, &offset, 0);
  flag->R2L_InitData(8, &process, 0, 0);
  float v = 0.0f;
  std::memcpy(&v, process.m_pData + flag->R2L_GetOffset(0), sizeof v);
  EXPECT_EQ(v, 1.0f);
}

}  // namespace
}  // namespace kn::test
