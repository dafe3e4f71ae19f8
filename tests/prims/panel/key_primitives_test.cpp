// The key primitives: Key Down and Key Up called in the order they were
// enabled, once each, with one id for their three outputs; registration by
// the enable input, after loading and until destruction; and Is Key
// Pressed's reading of its text and of the key state, only with the focus.
#include "prims/panel/key_primitives.h"

#include "platform/ui/keys.h"
#include "platform/ui/wintypes.h"
#include "tests/prims/panel/mouse_fixture.h"

namespace kn::test {
namespace {

constexpr short kKeyDown = 210;
constexpr short kKeyUp = 211;
constexpr short kIsKeyPressed = 253;

class KeyPrimitivesTest : public MouseTest {
 protected:
  void TearDown() override {
    kn::ResetKeyStates();
    MouseTest::TearDown();
  }
  CInstKeyEvent* MakeKey(short type, bool enabled, ViewProbe** enable = nullptr) {
    auto* key = Make<CInstKeyEvent>(type);
    ViewProbe* source = BoolInto(key, 0, enabled);
    if (enable) *enable = source;
    key->L2R_TriggerId(NewId(), 0);
    return key;
  }
};

TEST_F(KeyPrimitivesTest, EnabledKeyDownsHearEveryKeyInTheOrderTheyWereEnabled) {
  ViewProbe *enableFirst = nullptr, *enableSecond = nullptr;
  CInstKeyEvent* second = MakeKey(kKeyDown, false, &enableSecond);
  CInstKeyEvent* first = MakeKey(kKeyDown, true, &enableFirst);
  auto* log = Make<TriggerProbe>(kTriggerProbeType);
  Link(first, 0, log, 0);
  Link(second, 0, log, 1);
  second->InitAfterLoad();  // still disabled
  EXPECT_EQ(m_synth.m_keyDownInsts.size(), 1u);
  enableSecond->m_bool = true;
  second->L2R_TriggerId(NewId(), 0);
  first->L2R_TriggerId(NewId(), 0);  // enabled again: still one entry
  EXPECT_EQ(m_synth.m_keyDownInsts.size(), 2u);

  m_synth.OnKeyDown('Q', 1, 0x10);
  EXPECT_EQ(log->Order(), (std::vector<int>{0, 1}));
  EXPECT_EQ(first->m_nChar, 'Q');

  enableFirst->m_bool = false;
  first->L2R_TriggerId(NewId(), 0);
  EXPECT_FALSE(first->m_bEnabled);
  log->m_calls.clear();
  m_synth.OnKeyDown('W', 1, 0x11);
  EXPECT_EQ(log->Order(), (std::vector<int>{1}));
  m_synth.OnKeyUp('W', 1, 0xC0000011u);
  EXPECT_EQ(log->Order(), (std::vector<int>{1}));  // Key Up components only
}

TEST_F(KeyPrimitivesTest, AKeyMessageTriggersItsThreeValuesWithOneId) {
  CInstKeyEvent* up = MakeKey(kKeyUp, true);
  TriggerProbe* watch = Watch(up, 3);
  m_synth.OnKeyUp(VK_SHIFT, 3, 0xC02A0001u);
  ASSERT_EQ(watch->Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(watch->m_calls[0].id, watch->m_calls[2].id);
  EXPECT_EQ(up->OutputAt(0)->R2L_GetInt(NewId(), 0), VK_SHIFT);
  EXPECT_EQ(up->OutputAt(1)->R2L_GetInt(NewId(), 1), 3);
  EXPECT_EQ(static_cast<unsigned>(up->OutputAt(2)->R2L_GetInt(NewId(), 2)), 0xC02A0001u);
}

TEST_F(KeyPrimitivesTest, EnabledAfterLoadingAndUnregisteredWhenDestroyed) {
  auto* key = Make<CInstKeyEvent>(kKeyUp);  // unlinked: reads false
  key->InitAfterLoad();
  EXPECT_EQ(m_synth.m_keyUpInsts.size(), 0u);
  m_synth.AddKeyUpInst(key);  // as an enabled one is
  m_root->m_pContents->RemoveChild(key);  // it has no links
  delete key;
  EXPECT_EQ(m_synth.m_keyUpInsts.size(), 0u);
}

TEST_F(KeyPrimitivesTest, KeyTexts) {
  const struct {
    const char* text;
    int vk;
  } cases[] = {
      {"65", 'A'},          {"a", 'A'},           {"A", 'A'},        {"0", '0'},
      {"7", '7'},           {" ", VK_SPACE},      {"left shift", VK_SHIFT},
      {"Ctrl", VK_CONTROL}, {"CONTROL", VK_CONTROL}, {"altitude", VK_MENU},
      {"16", VK_SHIFT},     {"-5", 0},            {"", 0},           {"?", VK_OEM_2},
  };
  for (const auto& c : cases) EXPECT_EQ(kn::panel::VirtualKeyOfText(c.text), c.vk) << '"' << c.text << '"';
}

TEST_F(KeyPrimitivesTest, IsKeyPressedReadsTheKeyStateOnlyWithTheFocus) {
  auto* pressed = Make<CInstIsKeyPressed>(kIsKeyPressed);
  TriggerProbe* text = TextInto(pressed, 0, "a");
  auto ask = [&] { return pressed->OutputAt(0)->R2L_GetBoolean(NewId(), 0); };
  EXPECT_FALSE(ask());
  kn::RecordKeyState('A', true);
  EXPECT_TRUE(ask());
  text->m_text = "65";
  EXPECT_TRUE(ask());
  text->m_text = "1";  // the digit key, not the left mouse button
  kn::RecordKeyState(VK_LBUTTON, true);
  EXPECT_FALSE(ask());
  kn::RecordKeyState('1', true);
  EXPECT_TRUE(ask());
  m_window.focus = false;
  EXPECT_FALSE(ask());
  m_window.focus = true;
  m_synth.m_pSchematicWnd = nullptr;
  EXPECT_FALSE(ask());
}

TEST_F(KeyPrimitivesTest, IsKeyPressedPassesEveryTriggerOn) {
  auto* pressed = Make<CInstIsKeyPressed>(kIsKeyPressed);
  TriggerProbe* watch = Watch(pressed, 1);
  const int id = NewId();
  pressed->L2R_TriggerId(id, 0);
  pressed->L2R_TriggerId(id, 0);
  ASSERT_EQ(watch->m_calls.size(), 2u);
  EXPECT_EQ(watch->m_calls[1].id, id);
}

}  // namespace
}  // namespace kn::test
