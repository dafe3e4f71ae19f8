// Blinking the selection: the first selected component shows the blink
// colours on the screen while the window waits, then the normal colours.
#include <QImage>

#include <vector>

#include "tests/schematic/schematic_fixture.h"

namespace {

// FlashSelection shows the blink and removes it again before it returns, so its result cannot be
// seen from outside. The tests therefore replace the modifier's wait with a function that notes
// the duration, one screen pixel and the blink mark at that moment. What is read after the call is
// the normal state again.
class SelectionFlashTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    g_bExportedBuild = false;
    g_bStandalone = false;
    m_body = AddTo(m_root.get(), kProbe, 30, 20);  // body (29, 20, 4, 4), paints nothing
    m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
    M().m_sleep = [this](unsigned ms) {
      m_sleeps.push_back(ms);
      m_during = Screen(kInside);
      // Reading front() needs a selection, so this function relies on FlashSelection not waiting
      // when nothing is selected.
      m_flagDuring = M().m_selection.front().m_bFlag;
    };
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  QRgb Screen(CPoint p) const { return m_wnd->GetSurface()->pixel(p.x, p.y); }
  // Allows 3 steps per colour channel for rounding in the blend; alpha is not compared.
  static bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
  }

  // Inside the body, off the grid lines (every 8 pixels at zoom 8).
  const CPoint kInside{29 * 8 + 12, 20 * 8 + 12};
  static constexpr QRgb kArea = 0xFFC4C4C4;
  CInst* m_body = nullptr;
  std::vector<unsigned> m_sleeps;
  QRgb m_during = 0;
  BYTE m_flagDuring = 0;
};

TEST_F(SelectionFlashTest, FirstSelectedBlinksOnTheScreenForOneWait) {
  M().SetSelected(CInstHandle(m_body), true);
  M().FlashSelection();
  EXPECT_EQ(m_sleeps, (std::vector<unsigned>{150u}));
  EXPECT_EQ(m_flagDuring, 1) << "the first element carries the blink mark while waiting";
  // Alpha 0x46 is 70 of 255, so white over the grey 196 gives about 196 + 59 * 70 / 255 = 212 in
  // each channel.
  EXPECT_TRUE(Near(m_during, Blend(0x46FFFFFF, kArea))) << std::hex << m_during;
  EXPECT_EQ(M().m_selection.front().m_bFlag, 0) << "the mark is cleared afterwards";
  // Alpha 0x96 is 150 of 255, which over grey 196 gives about (118, 151, 231), far enough from the
  // blink's 212 to tell them apart.
  EXPECT_TRUE(Near(Screen(kInside), Blend(0x964078FF, kArea))) << "normal colours again";
}

TEST_F(SelectionFlashTest, SeveralSelectedShowNoBlinkColours) {
  CInst* other = AddTo(m_root.get(), kProbe, 50, 20);
  M().SetSelected(CInstHandle(m_body), true);
  M().SetSelected(CInstHandle(other), true);
  M().FlashSelection();
  // The wait still happens once with two selected; only the colours differ.
  ASSERT_EQ(m_sleeps.size(), 1u);
  // The blink colours belong to a single selected component.
  EXPECT_TRUE(Near(m_during, Blend(0x964078FF, kArea))) << std::hex << m_during;
}

TEST_F(SelectionFlashTest, NothingWithoutSelectionOrWindow) {
  M().FlashSelection();
  EXPECT_TRUE(m_sleeps.empty());
  // This modifier has an engine and a selection but no window, so the missing window is the only
  // thing that can hold back the wait.
  CSchematicModifier unattached(nullptr);
  unattached.SetSynth(&m_synth);
  unattached.SetSelected(CInstHandle(m_body), true);
  unattached.m_sleep = [this](unsigned ms) { m_sleeps.push_back(ms); };
  unattached.FlashSelection();
  EXPECT_TRUE(m_sleeps.empty());
  EXPECT_EQ(unattached.m_selection.front().m_bFlag, 0);
}

}  // namespace
