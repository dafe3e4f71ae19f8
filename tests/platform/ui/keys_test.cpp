/*
 * Sends hand-made Qt key events to a window and checks the key messages that come out, then checks
 * the key state and the character and scan code mappings by direct calls. In the table-driven test
 * one case goes through press, auto-repeat and release, and KeyWnd keeps what its handlers were
 * given. The key state is not tied to a window, so tests that depend on a known start call
 * kn::ResetKeyStates first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/wnd.h"

namespace {

// The handlers record and do not call the base class, so a test sees just what the translation
// delivered, in order of arrival. Key messages and characters go to separate lists, so their order
// relative to each other is not kept.
class KeyWnd : public CWnd {
 public:
  struct Key {
    UINT message, vk, repeat, flags;
  };
  std::vector<Key> keys;
  std::vector<UINT> chars;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override { keys.push_back({WM_KEYDOWN, key, repeat, flags}); }
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override { keys.push_back({WM_KEYUP, key, repeat, flags}); }
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override {
    keys.push_back({WM_SYSKEYDOWN, key, repeat, flags});
  }
  void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
};

// One row gives the Qt side of a key (qtKey, modifiers, xKeycode, text) and the message side
// expected from it (vk, scan, extended).
struct KeyCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  // With 0 here the virtual key and scan code have to come from the Qt key and modifiers alone.
  unsigned xKeycode;  // evdev code + 8; 0 when the platform gives none
  const char* text;
  UINT vk;
  UINT scan;
  // Expected as bit 0x100 of the flags, above the scan code byte.
  bool extended;
};

// For the main block the evdev code equals the scan code: A is 30, which is 0x1E. The extended
// keys differ: left arrow is 105 (0x69) but must arrive as 0x4B with the extended bit. Scan 0x47
// serves keypad 7 under both Num Lock states, so there the virtual key tells the rows apart.
const KeyCase kCases[] = {
    {"letter", Qt::Key_A, Qt::NoModifier, 30 + 8, "a", 'A', 0x1E, false},
    {"letter without native code", Qt::Key_Z, Qt::NoModifier, 0, "z", 'Z', 0x2C, false},
    {"digit", Qt::Key_7, Qt::NoModifier, 8 + 8, "7", '7', 0x08, false},
    {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, 2 + 8, "!", '1', 0x02, false},
    {"F1", Qt::Key_F1, Qt::NoModifier, 59 + 8, "", VK_F1, 0x3B, false},
    {"F11", Qt::Key_F11, Qt::NoModifier, 87 + 8, "", VK_F11, 0x57, false},
    {"F12 without native code", Qt::Key_F12, Qt::NoModifier, 0, "", VK_F12, 0x58, false},
    {"left arrow", Qt::Key_Left, Qt::NoModifier, 105 + 8, "", VK_LEFT, 0x4B, true},
    {"up arrow without native code", Qt::Key_Up, Qt::NoModifier, 0, "", VK_UP, 0x48, true},
    {"delete", Qt::Key_Delete, Qt::NoModifier, 111 + 8, "", VK_DELETE, 0x53, true},
    {"keypad 7, Num Lock on", Qt::Key_7, Qt::KeypadModifier, 71 + 8, "7", VK_NUMPAD0 + 7, 0x47, false},
    {"keypad 0 without native code", Qt::Key_0, Qt::KeypadModifier, 0, "0", VK_NUMPAD0, 0x52, false},
    {"keypad home, Num Lock off", Qt::Key_Home, Qt::KeypadModifier, 71 + 8, "", VK_HOME, 0x47, false},
    {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 96 + 8, "\r", VK_RETURN, 0x1C, true},
    {"keypad divide", Qt::Key_Slash, Qt::KeypadModifier, 98 + 8, "/", VK_DIVIDE, 0x35, true},
    {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, 78 + 8, "+", VK_ADD, 0x4E, false},
    {"right control", Qt::Key_Control, Qt::ControlModifier, 97 + 8, "", VK_CONTROL, 0x1D, true},
    {"escape", Qt::Key_Escape, Qt::NoModifier, 1 + 8, "\x1b", VK_ESCAPE, 0x01, false},
};

// googletest finds this by argument-dependent lookup and prints the name of a failing row instead
// of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, KeyDownAndUpCarryVirtualKeyScanCodeAndFlags) {
  const KeyCase& c = GetParam();
  // Without the reset, keys left down by an earlier test would still count when the states are
  // read below.
  kn::ResetKeyStates();
  KeyWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
  QKeyEvent down(QEvent::KeyPress, c.qtKey, c.modifiers, c.xKeycode, 0, 0, QString::fromLatin1(c.text));
  QApplication::sendEvent(wnd.GetQWidget(), &down);
  // The high bit of the SHORT means "down", so a held key reads as a negative number.
  EXPECT_LT(GetAsyncKeyState(static_cast<int>(c.vk)), 0);
  // The last argument marks the event as an auto-repeat; no release comes between it and the first
  // press.
  QKeyEvent repeat(QEvent::KeyPress, c.qtKey, c.modifiers, c.xKeycode, 0, 0, QString::fromLatin1(c.text), true);
  QApplication::sendEvent(wnd.GetQWidget(), &repeat);
  QKeyEvent up(QEvent::KeyRelease, c.qtKey, c.modifiers, c.xKeycode, 0, 0, QString::fromLatin1(c.text));
  QApplication::sendEvent(wnd.GetQWidget(), &up);
  EXPECT_EQ(GetAsyncKeyState(static_cast<int>(c.vk)), 0);

  ASSERT_EQ(wnd.keys.size(), 3u);
  // Right control gives 0x1D | 0x100 = 0x11D, so its three messages carry 0x11D, 0x411D and
  // 0xC11D.
  UINT base = c.scan | (c.extended ? 0x100u : 0u);
  EXPECT_EQ(wnd.keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(wnd.keys[0].vk, c.vk);
  EXPECT_EQ(wnd.keys[0].repeat, 1u);
  EXPECT_EQ(wnd.keys[0].flags, base);
  EXPECT_EQ(wnd.keys[1].flags, base | 0x4000u);  // previous state: down
  EXPECT_EQ(wnd.keys[2].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(wnd.keys[2].flags, base | 0xC000u);  // previous state and transition
  // The press and the repeat each yield one character and the release yields none, so keypad enter
  // leaves {13, 13}. Keys without text must yield no character at all.
  if (*c.text) {
    EXPECT_EQ(wnd.chars, (std::vector<UINT>{static_cast<unsigned char>(c.text[0]),
                                            static_cast<unsigned char>(c.text[0])}));
  } else {
    EXPECT_TRUE(wnd.chars.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "keypad
                           // 7, Num Lock on" becomes "keypad_7__Num_Lock_on". Row names must stay
                           // distinct after this replacement, because googletest refuses
                           // duplicates.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// With Alt held the press arrives at OnSysKeyDown and brings no character, although the event has
// the text "x". The flags are scan code 45 (0x2D) plus the context bit 0x2000, together 0x202D.
TEST(KeyMessages, AltMakesSystemKeysWithTheContextBit) {
  KeyWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, 45 + 8, 0, 0, "x");
  QApplication::sendEvent(wnd.GetQWidget(), &down);
  ASSERT_EQ(wnd.keys.size(), 1u);
  EXPECT_EQ(wnd.keys[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_EQ(wnd.keys[0].flags, 0x2Du | 0x2000u);
  EXPECT_TRUE(wnd.chars.empty());
  // Nothing is checked after this; the release keeps X from staying down in the shared key state.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier, 45 + 8, 0, 0, "x");
  QApplication::sendEvent(wnd.GetQWidget(), &up);
}

TEST(KeyMessages, ModifierSidesAreRecorded) {
  kn::ResetKeyStates();
  KeyWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
  // Evdev code 54 is the right Shift key. Qt::Key_Shift is the same for both sides, so the native
  // code is what decides between VK_RSHIFT and VK_LSHIFT.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 54 + 8, 0, 0);
  QApplication::sendEvent(wnd.GetQWidget(), &down);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 54 + 8, 0, 0);
  QApplication::sendEvent(wnd.GetQWidget(), &up);
  // Not compared with 0, because the press may leave the toggle bit set: a released key can read
  // 1.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
}

// The low bit changes when a key goes from up to down. The first press sets it, the repeated press
// and the release leave it at 1, and the second press clears it.
TEST(KeyState, ToggleBitFlipsOnEachPress) {
  kn::ResetKeyStates();
  kn::RecordKeyState(VK_CAPITAL, true);
  // Masked because the key is still held here, so the high bit is set as well.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  kn::RecordKeyState(VK_CAPITAL, true);  // auto-repeat does not toggle
  kn::RecordKeyState(VK_CAPITAL, false);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  kn::RecordKeyState(VK_CAPITAL, true);
  kn::RecordKeyState(VK_CAPITAL, false);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
  // Key 0 and key 300, which is beyond the 256 virtual keys, read as "up" and are not an error.
  EXPECT_EQ(GetKeyState(0), 0);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
}

// The low byte of the result is the virtual key and 0x100 stands for Shift: '!' is Shift and '1',
// so 0x100 + 0x31 = 0x131. A character the layout cannot type gives -1.
TEST(VkKeyScan, CharactersOfAUsLayout) {
  struct Case {
    char ch;
    SHORT expected;
  };
  const Case cases[] = {{'A', 0x141}, {'a', 0x41}, {'!', 0x131}, {'0', 0x30}, {' ', 0x20},
                        {'?', 0x1BF}, {'/', 0xBF}, {'~', 0x1C0}, {'\t', VK_TAB}, {'\x80', -1}};
  for (const Case& c : cases) EXPECT_EQ(VkKeyScan(c.ch), c.expected) << c.ch;
  // Key names read as a key by subtracting the shift byte.
  EXPECT_EQ(VkKeyScanA('A') - 256, 'A');
  // An unshifted character drops below zero, here 0x20 - 256 = -224, so it cannot be taken for a
  // key.
  EXPECT_LE(VkKeyScanA(' ') - 256, 0);
}

TEST(MapVirtualKey, BothDirections) {
  EXPECT_EQ(MapVirtualKey('Q', MAPVK_VK_TO_VSC), 0x10u);
  EXPECT_EQ(MapVirtualKey('M', MAPVK_VK_TO_VSC), 0x32u);
  // The result is the bare scan code without the extended bit, though the left arrow is an
  // extended key.
  EXPECT_EQ(MapVirtualKey(VK_LEFT, MAPVK_VK_TO_VSC), 0x4Bu);
  EXPECT_EQ(MapVirtualKey(VK_NUMPAD0, MAPVK_VK_TO_VSC), 0x52u);
  // A virtual key with no scan code maps to 0.
  EXPECT_EQ(MapVirtualKey(0xFF, MAPVK_VK_TO_VSC), 0u);
  EXPECT_EQ(MapVirtualKey(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKey(0x1C, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_RETURN));
}

}  // namespace
