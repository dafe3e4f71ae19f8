// The window's side of editing data boxes in place: a changed text becomes
// one undoable ActChangeEdit, an unchanged one none, and Tab and Shift+Tab
// move the edit to the next and previous box in reading order.
#include <memory>

#include "editing/value_actions.h"
#include "platform/ui/keys.h"
#include "prims/panel/edit_value_boxes.h"
#include "prims/panel/kn_edit.h"
#include "tests/schematic/schematic_fixture.h"
#include "tests/support/key_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

using kn::test::PressEnter;
using kn::test::PressShiftTab;
using kn::test::PressTab;
using kn::test::TypeKeys;

class DataEditTest : public SchematicFixture {
 protected:
  static constexpr short kBox = 620;

  void SetUp() override {
    SchematicFixture::SetUp();
    CSymbol* s = MakeSymbol(kBox, {kKindInt}, {kKindInt});
    s->SetRect(-1, -1, 14, 4);
    s->AddEditArea(1.0f, 0.0f, 10.0f, 2.0f);
    RegisterClass(kBox, &kn::CreateComponentOf<CInstEditInt>);
    QApplication::setActiveWindow(m_view.GetQWidget());
    // Reading order: a and b share a column, c stands right of them.
    m_a = static_cast<CInstEditInt*>(AddTo(m_root.get(), kBox, 30, 4));
    m_b = static_cast<CInstEditInt*>(AddTo(m_root.get(), kBox, 30, 10));
    m_c = static_cast<CInstEditInt*>(AddTo(m_root.get(), kBox, 50, 4));
  }
  void TearDown() override {
    kn::ResetKeyStates();
    for (CInstEditInt* box : {m_a, m_b, m_c}) box->CloseEditWindow();
    if (CWnd::GetCapture()) ReleaseCapture();
    SchematicFixture::TearDown();
  }

  CInstEditInt* m_a = nullptr;
  CInstEditInt* m_b = nullptr;
  CInstEditInt* m_c = nullptr;
};

TEST_F(DataEditTest, AChangedTextIsOneUndoableStep) {
  m_a->BeginEdit();
  ASSERT_NE(m_a->m_pEdit, nullptr);
  TypeKeys(m_a->m_pEdit, "42");
  PressEnter(m_a->m_pEdit);
  EXPECT_EQ(m_a->m_pEdit, nullptr);
  EXPECT_EQ(m_a->m_nValue, 42);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  auto* action = dynamic_cast<ActChangeEdit*>(m_wnd->m_undoStack.m_undo.back());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->m_inst.Inst(), m_a);
  EXPECT_EQ(action->m_before, "");
  EXPECT_EQ(action->m_after, "42");
  action->Undo();
  EXPECT_EQ(m_a->m_nValue, 0);
  EXPECT_EQ(m_a->m_sText, "");
  action->Redo();
  EXPECT_EQ(m_a->m_nValue, 42);

  // An edit that ends with the text it started with makes no step.
  m_a->BeginEdit();
  ASSERT_NE(m_a->m_pEdit, nullptr);
  PressEnter(m_a->m_pEdit);
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
}

TEST_F(DataEditTest, TabMovesTheEditOnInReadingOrderAndShiftTabBack) {
  m_a->BeginEdit();
  ASSERT_NE(m_a->m_pEdit, nullptr);
  TypeKeys(m_a->m_pEdit, "7");
  PressTab(m_a->m_pEdit);
  EXPECT_EQ(m_a->m_pEdit, nullptr);
  EXPECT_EQ(m_a->m_nValue, 7);
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  ASSERT_NE(m_b->m_pEdit, nullptr);
  EXPECT_EQ(CWnd::GetFocus(), m_b->m_pEdit);
  EXPECT_EQ(m_wnd->m_modifier.m_selection, (std::vector<CInstHandle>{CInstHandle(m_b)}));

  PressTab(m_b->m_pEdit);
  ASSERT_NE(m_c->m_pEdit, nullptr);
  PressTab(m_c->m_pEdit);  // wraps to the first
  ASSERT_NE(m_a->m_pEdit, nullptr);

  PressShiftTab(m_a->m_pEdit);  // back, wrapping to the last
  ASSERT_NE(m_c->m_pEdit, nullptr);
  PressShiftTab(m_c->m_pEdit);
  ASSERT_NE(m_b->m_pEdit, nullptr);
  PressEnter(m_b->m_pEdit);
  EXPECT_EQ(m_b->m_pEdit, nullptr);
  // Only the first edit changed a text.
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
}

TEST_F(DataEditTest, AClickOutsideEndsTheEditWithItsStepAndIsPassedOnAsAPress) {
  m_a->BeginEdit();
  ASSERT_NE(m_a->m_pEdit, nullptr);
  TypeKeys(m_a->m_pEdit, "3");
  // The edit holds the capture, so a press anywhere reaches it.
  const QPoint outside(-30, 5);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside), QPointF(outside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_a->m_pEdit->GetQWidget(), &press);
  EXPECT_EQ(m_a->m_pEdit, nullptr);
  EXPECT_EQ(m_a->m_nValue, 3);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  EXPECT_NE(dynamic_cast<ActChangeEdit*>(m_wnd->m_undoStack.m_undo.back()), nullptr);
  EXPECT_FALSE(m_wnd->m_bLButtonDown);
  EXPECT_FALSE(m_b->m_pEdit || m_c->m_pEdit);
}

TEST_F(DataEditTest, TabOnTheOnlyBoxOpensNothingAndEditNextStartsAtTheSelection) {
  m_root->m_pContents->RemoveChild(m_b);
  m_root->m_pContents->RemoveChild(m_c);
  std::unique_ptr<CInst> b(m_b), c(m_c);
  m_b = m_c = m_a;
  m_a->BeginEdit();
  ASSERT_NE(m_a->m_pEdit, nullptr);
  PressTab(m_a->m_pEdit);
  EXPECT_EQ(m_a->m_pEdit, nullptr);

  m_wnd->m_modifier.m_selection = {CInstHandle(m_a)};
  m_wnd->m_modifier.EditNext(CInstHandle());
  ASSERT_NE(m_a->m_pEdit, nullptr);
  PressEnter(m_a->m_pEdit);
  m_wnd->m_modifier.m_selection.clear();
  m_wnd->m_modifier.EditPrevious(CInstHandle());  // the last one
  ASSERT_NE(m_a->m_pEdit, nullptr);
  EXPECT_EQ(m_wnd->m_modifier.m_selection, (std::vector<CInstHandle>{CInstHandle(m_a)}));
  PressEnter(m_a->m_pEdit);
}

}  // namespace
