// The Trigger Button: its red button sends a trigger on a left press only,
// and its panel data is read from version 59 on.
#include "prims/panel/trigger_button.h"

#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kButton = 17;

using TriggerButtonTest = ValueTest;

TEST_F(TriggerButtonTest, OnlyALeftPressOnTheRedButtonTriggers) {
  auto* button = Make<CInstButtonTrigger>(kButton);
  EXPECT_EQ(button->GetName(), "Trigger Button");
  ValueSource* sink = SinkOf(button);

  struct Hit {
    float x, y;
    bool inside;
  };
  for (const Hit& h : {Hit{1.0f, 2.0f, true}, Hit{3.0f, 4.0f, true}, Hit{2.0f, 3.0f, true},
                       Hit{0.9f, 3.0f, false}, Hit{3.1f, 3.0f, false}, Hit{2.0f, 4.1f, false},
                       Hit{2.0f, 1.9f, false}}) {
    EXPECT_EQ(button->HitTestBody(h.x, h.y), h.inside) << h.x << ", " << h.y;
  }
  CMouseMsg right;
  right.m_nKind = CMouseMsg::RButtonDown;
  button->OnBodyMouse(&right);
  EXPECT_TRUE(sink->m_triggers.empty());
  CMouseMsg left;
  button->OnBodyMouse(&left);
  button->OnBodyMouse(&left);
  ASSERT_EQ(sink->m_triggers.size(), 2u);
  EXPECT_NE(sink->m_triggers[0].id, sink->m_triggers[1].id);
}

TEST_F(TriggerButtonTest, PanelDataIsReadFromVersion59On) {
  auto* button = Make<CInstButtonTrigger>(kButton);
  // Shown, with an item of one layout record (origin x 1) and one position
  // (3); the counts are stored from version 61, implied (one each) before.
  const std::vector<BYTE> record = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 4, 0, 0, 0,
                                    2, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0, 0x40};
  for (short version : {58, 59, 100}) {
    std::vector<BYTE> bytes = {1, 1};
    if (version >= 61) bytes.insert(bytes.end(), {1, 0, 0, 0});
    bytes.insert(bytes.end(), record.begin(), record.end());
    if (version >= 61) bytes.insert(bytes.end(), {1, 0, 0, 0});
    bytes.insert(bytes.end(), {3, 0});
    auto* b = Make<CInstButtonTrigger>(kButton);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    b->LoadData(ar, version);
    if (version < 59) {
      EXPECT_EQ(ar.GetRemaining(), bytes.size());
      EXPECT_FALSE(b->m_bShowOnPanel);
      EXPECT_EQ(b->m_pPanelItem, nullptr);
      continue;
    }
    EXPECT_EQ(ar.GetRemaining(), 0u) << version;
    EXPECT_TRUE(b->m_bShowOnPanel);
    ASSERT_NE(b->m_pPanelItem, nullptr);
    ASSERT_EQ(b->m_pPanelItem->m_layout.size(), 1u);
    EXPECT_EQ(b->m_pPanelItem->m_layout[0].originX, 1.0f);
    EXPECT_EQ(b->m_pPanelItem->m_order, std::vector<short>{3});
  }

  // Never shown: two zero bytes.
  CMemFile out(16);
  {
    CArchive ar(&out, CArchive::store);
    button->SaveData(ar);
  }
  EXPECT_EQ(std::vector<BYTE>(out.Data(), out.Data() + out.GetLength()), (std::vector<BYTE>{0, 0}));
}

}  // namespace
}  // namespace kn::test
