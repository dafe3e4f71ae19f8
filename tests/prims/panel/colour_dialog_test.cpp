// The Colour Dialog component: the answered colour's alpha, its stored
// choice, and the outputs that OK and Cancel trigger.
#include "prims/panel/colour_dialog.h"

#include <QColorDialog>

#include "platform/archive.h"
#include "platform/file.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

// Checks a colour dialog component through its ports and its archive data. Value sources feed the
// inputs and record the triggers leaving the outputs, while a scoped helper answers the modal
// dialog. The chosen colour holds only red, green and blue; alpha is added when output 0 is read.
constexpr short kDialog = 171;

using ColourDialogTest = ValueTest;

TEST_F(ColourDialogTest, AlphaComesFromInput1OrIsOpaque) {
  auto* d = Make<CInstColourDialog>(kDialog);
  d->m_rgbChosen = RGB(10, 20, 30);
  EXPECT_EQ(*d->OutputAt(0)->R2L_GetColor(d->NewEventId(), 0), 0xFF0A141Eu);
  ValueSource* alpha = Source();
  Link(alpha, 3, d, 1);
  // Only the low byte of the integer becomes alpha: 300 - 256 = 44, and -1 wraps to 255.
  for (const auto& [in, out] : {std::pair{128, 0x80u}, std::pair{300, 44u}, std::pair{-1, 255u}}) {
    alpha->m_int = in;
    EXPECT_EQ(*d->OutputAt(0)->R2L_GetColor(d->NewEventId(), 0) >> 24, out) << in;
  }
}

TEST_F(ColourDialogTest, StoresTheChosenColourAsRedGreenBlue) {
  auto* d = Make<CInstColourDialog>(kDialog);
  const std::vector<BYTE> bytes = {10, 20, 30};
  CMemFile file(const_cast<BYTE*>(bytes.data()), 3);
  {
    CArchive ar(&file, CArchive::load);
    d->LoadData(ar, 100);
  }
  EXPECT_EQ(*d->OutputAt(0)->R2L_GetColor(d->NewEventId(), 0), 0xFF0A141Eu);
  CMemFile out(16);
  {
    CArchive ar(&out, CArchive::store);
    d->SaveData(ar);
  }
  // Comparing the whole length also proves that no alpha byte follows the three colour bytes.
  EXPECT_EQ(std::vector<BYTE>(out.Data(), out.Data() + out.GetLength()), bytes);
}

TEST_F(ColourDialogTest, OkTriggersColourThenOkAndCancelOnlyCancel) {
  auto* d = Make<CInstColourDialog>(kDialog);
  ColourInto(d, 2, 0xFF405060);
  std::vector<ValueSource*> sinks;
  for (int k = 0; k < 3; ++k) {
    sinks.push_back(Source());
    Link(d, k, sinks.back(), 0);
    // Making a link can itself trigger the sink, so earlier records are dropped before counting.
    sinks.back()->m_triggers.clear();
  }
  QColor opened;
  {
    // The helper must exist before the trigger, which returns only once the modal dialog has
    // closed.
    WhenShown<QColorDialog> cancel([&](QColorDialog* dialog) {
      opened = dialog->currentColor();
      dialog->reject();
    });
    d->L2R_TriggerId(77, 0);
  }
  EXPECT_EQ(opened, QColor(0x40, 0x50, 0x60));  // input 2's colour first
  EXPECT_TRUE(sinks[0]->m_triggers.empty());
  EXPECT_TRUE(sinks[1]->m_triggers.empty());
  ASSERT_EQ(sinks[2]->m_triggers.size(), 1u);
  EXPECT_EQ(sinks[2]->m_triggers[0].id, 77);
  // Cancel leaves the stored choice at 0, although the dialog opened on input 2's colour.
  EXPECT_EQ(d->m_rgbChosen, 0u);

  {
    WhenShown<QColorDialog> pick([](QColorDialog* dialog) {
      dialog->setCurrentColor(QColor(1, 2, 3));
      dialog->accept();
    });
    d->L2R_TriggerId(78, 0);
  }
  EXPECT_EQ(d->m_rgbChosen, RGB(1, 2, 3));
  ASSERT_EQ(sinks[0]->m_triggers.size(), 1u);
  ASSERT_EQ(sinks[1]->m_triggers.size(), 1u);
  EXPECT_EQ(sinks[0]->m_triggers[0].id, 78);
  EXPECT_EQ(sinks[1]->m_triggers[0].id, 78);
  // The sinks are not cleared between the two runs, so this one trigger is still the earlier
  // Cancel's.
  EXPECT_EQ(sinks[2]->m_triggers.size(), 1u);
}

}  // namespace
}  // namespace kn::test
