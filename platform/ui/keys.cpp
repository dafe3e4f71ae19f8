/*
 * Turns Qt key events into Win32 virtual keys, scan codes and key-message parameters, and answers
 * the Win32 keyboard queries from its own record. One table, kKeys, serves the lookups by Qt key,
 * by scan code and by virtual key, so the order of its rows matters. TranslateKey combines the Qt
 * key with the hardware code, and KeyMessageLParam packs the result for a message. RecordKeyState
 * fills the array that GetKeyState and GetAsyncKeyState read, so those two know only the presses
 * recorded there.
 */
#include "platform/ui/keys.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstring>

namespace kn {
namespace {

// One row ties a Qt key to its virtual key and set-1 scan code. Shifted symbols have rows of their
// own, because Qt reports the symbol while the virtual key names the physical key: Key_Exclam and
// Key_1 both give '1' and 0x02.
struct KeyDef {
  int qtKey;
  bool keypad;  // only from the numeric keypad
  int vk;
  int scan;
  // Separates keys that share a scan code: 0x47 is the cursor block's Home when set and the
  // keypad's when clear.
  bool extended;
};

// The PC keyboard with a US layout. Where several rows share a virtual key
// the first one gives its scan code (MapVirtualKey).
constexpr KeyDef kKeys[] = {
    {Qt::Key_Escape, false, VK_ESCAPE, 0x01, false},
    {Qt::Key_1, false, '1', 0x02, false}, {Qt::Key_2, false, '2', 0x03, false},
    {Qt::Key_3, false, '3', 0x04, false}, {Qt::Key_4, false, '4', 0x05, false},
    {Qt::Key_5, false, '5', 0x06, false}, {Qt::Key_6, false, '6', 0x07, false},
    {Qt::Key_7, false, '7', 0x08, false}, {Qt::Key_8, false, '8', 0x09, false},
    {Qt::Key_9, false, '9', 0x0A, false}, {Qt::Key_0, false, '0', 0x0B, false},
    {Qt::Key_Exclam, false, '1', 0x02, false}, {Qt::Key_At, false, '2', 0x03, false},
    {Qt::Key_NumberSign, false, '3', 0x04, false}, {Qt::Key_Dollar, false, '4', 0x05, false},
    {Qt::Key_Percent, false, '5', 0x06, false}, {Qt::Key_AsciiCircum, false, '6', 0x07, false},
    {Qt::Key_Ampersand, false, '7', 0x08, false}, {Qt::Key_Asterisk, false, '8', 0x09, false},
    {Qt::Key_ParenLeft, false, '9', 0x0A, false}, {Qt::Key_ParenRight, false, '0', 0x0B, false},
    {Qt::Key_Minus, false, VK_OEM_MINUS, 0x0C, false}, {Qt::Key_Underscore, false, VK_OEM_MINUS, 0x0C, false},
    {Qt::Key_Equal, false, VK_OEM_PLUS, 0x0D, false}, {Qt::Key_Plus, false, VK_OEM_PLUS, 0x0D, false},
    {Qt::Key_Backspace, false, VK_BACK, 0x0E, false},
    {Qt::Key_Tab, false, VK_TAB, 0x0F, false}, {Qt::Key_Backtab, false, VK_TAB, 0x0F, false},
    {Qt::Key_Q, false, 'Q', 0x10, false}, {Qt::Key_W, false, 'W', 0x11, false},
    {Qt::Key_E, false, 'E', 0x12, false}, {Qt::Key_R, false, 'R', 0x13, false},
    {Qt::Key_T, false, 'T', 0x14, false}, {Qt::Key_Y, false, 'Y', 0x15, false},
    {Qt::Key_U, false, 'U', 0x16, false}, {Qt::Key_I, false, 'I', 0x17, false},
    {Qt::Key_O, false, 'O', 0x18, false}, {Qt::Key_P, false, 'P', 0x19, false},
    {Qt::Key_BracketLeft, false, VK_OEM_4, 0x1A, false}, {Qt::Key_BraceLeft, false, VK_OEM_4, 0x1A, false},
    {Qt::Key_BracketRight, false, VK_OEM_6, 0x1B, false}, {Qt::Key_BraceRight, false, VK_OEM_6, 0x1B, false},
    {Qt::Key_Return, false, VK_RETURN, 0x1C, false},
    {Qt::Key_Control, false, VK_CONTROL, 0x1D, false},
    {Qt::Key_A, false, 'A', 0x1E, false}, {Qt::Key_S, false, 'S', 0x1F, false},
    {Qt::Key_D, false, 'D', 0x20, false}, {Qt::Key_F, false, 'F', 0x21, false},
    {Qt::Key_G, false, 'G', 0x22, false}, {Qt::Key_H, false, 'H', 0x23, false},
    {Qt::Key_J, false, 'J', 0x24, false}, {Qt::Key_K, false, 'K', 0x25, false},
    {Qt::Key_L, false, 'L', 0x26, false},
    {Qt::Key_Semicolon, false, VK_OEM_1, 0x27, false}, {Qt::Key_Colon, false, VK_OEM_1, 0x27, false},
    {Qt::Key_Apostrophe, false, VK_OEM_7, 0x28, false}, {Qt::Key_QuoteDbl, false, VK_OEM_7, 0x28, false},
    {Qt::Key_QuoteLeft, false, VK_OEM_3, 0x29, false}, {Qt::Key_AsciiTilde, false, VK_OEM_3, 0x29, false},
    {Qt::Key_Shift, false, VK_SHIFT, 0x2A, false},
    {Qt::Key_Backslash, false, VK_OEM_5, 0x2B, false}, {Qt::Key_Bar, false, VK_OEM_5, 0x2B, false},
    {Qt::Key_Z, false, 'Z', 0x2C, false}, {Qt::Key_X, false, 'X', 0x2D, false},
    {Qt::Key_C, false, 'C', 0x2E, false}, {Qt::Key_V, false, 'V', 0x2F, false},
    {Qt::Key_B, false, 'B', 0x30, false}, {Qt::Key_N, false, 'N', 0x31, false},
    {Qt::Key_M, false, 'M', 0x32, false},
    {Qt::Key_Comma, false, VK_OEM_COMMA, 0x33, false}, {Qt::Key_Less, false, VK_OEM_COMMA, 0x33, false},
    {Qt::Key_Period, false, VK_OEM_PERIOD, 0x34, false}, {Qt::Key_Greater, false, VK_OEM_PERIOD, 0x34, false},
    {Qt::Key_Slash, false, VK_OEM_2, 0x35, false}, {Qt::Key_Question, false, VK_OEM_2, 0x35, false},
    {Qt::Key_Alt, false, VK_MENU, 0x38, false}, {Qt::Key_AltGr, false, VK_MENU, 0x38, true},
    {Qt::Key_Space, false, VK_SPACE, 0x39, false},
    {Qt::Key_CapsLock, false, VK_CAPITAL, 0x3A, false},
    {Qt::Key_F1, false, VK_F1 + 0, 0x3B, false}, {Qt::Key_F2, false, VK_F1 + 1, 0x3C, false},
    {Qt::Key_F3, false, VK_F1 + 2, 0x3D, false}, {Qt::Key_F4, false, VK_F1 + 3, 0x3E, false},
    {Qt::Key_F5, false, VK_F1 + 4, 0x3F, false}, {Qt::Key_F6, false, VK_F1 + 5, 0x40, false},
    {Qt::Key_F7, false, VK_F1 + 6, 0x41, false}, {Qt::Key_F8, false, VK_F1 + 7, 0x42, false},
    {Qt::Key_F9, false, VK_F1 + 8, 0x43, false}, {Qt::Key_F10, false, VK_F1 + 9, 0x44, false},
    {Qt::Key_NumLock, false, VK_NUMLOCK, 0x45, true},
    {Qt::Key_ScrollLock, false, VK_SCROLL, 0x46, false},
    {Qt::Key_F11, false, VK_F11, 0x57, false}, {Qt::Key_F12, false, VK_F12, 0x58, false},
    {Qt::Key_Pause, false, VK_PAUSE, 0x45, false},
    {Qt::Key_Print, false, VK_SNAPSHOT, 0x37, true},
    // The cursor block: extended keys.
    {Qt::Key_Home, false, VK_HOME, 0x47, true}, {Qt::Key_Up, false, VK_UP, 0x48, true},
    {Qt::Key_PageUp, false, VK_PRIOR, 0x49, true}, {Qt::Key_Left, false, VK_LEFT, 0x4B, true},
    {Qt::Key_Right, false, VK_RIGHT, 0x4D, true}, {Qt::Key_End, false, VK_END, 0x4F, true},
    {Qt::Key_Down, false, VK_DOWN, 0x50, true}, {Qt::Key_PageDown, false, VK_NEXT, 0x51, true},
    {Qt::Key_Insert, false, VK_INSERT, 0x52, true}, {Qt::Key_Delete, false, VK_DELETE, 0x53, true},
    {Qt::Key_Meta, false, VK_LWIN, 0x5B, true}, {Qt::Key_Super_L, false, VK_LWIN, 0x5B, true},
    {Qt::Key_Super_R, false, VK_RWIN, 0x5C, true}, {Qt::Key_Menu, false, VK_APPS, 0x5D, true},
    // The numeric keypad with Num Lock off: the same keys, not extended.
    {Qt::Key_Home, true, VK_HOME, 0x47, false}, {Qt::Key_Up, true, VK_UP, 0x48, false},
    {Qt::Key_PageUp, true, VK_PRIOR, 0x49, false}, {Qt::Key_Left, true, VK_LEFT, 0x4B, false},
    {Qt::Key_Clear, true, VK_CLEAR, 0x4C, false}, {Qt::Key_Right, true, VK_RIGHT, 0x4D, false},
    {Qt::Key_End, true, VK_END, 0x4F, false}, {Qt::Key_Down, true, VK_DOWN, 0x50, false},
    {Qt::Key_PageDown, true, VK_NEXT, 0x51, false}, {Qt::Key_Insert, true, VK_INSERT, 0x52, false},
    {Qt::Key_Delete, true, VK_DELETE, 0x53, false},
    // The numeric keypad with Num Lock on.
    {Qt::Key_7, true, VK_NUMPAD0 + 7, 0x47, false}, {Qt::Key_8, true, VK_NUMPAD0 + 8, 0x48, false},
    {Qt::Key_9, true, VK_NUMPAD0 + 9, 0x49, false}, {Qt::Key_4, true, VK_NUMPAD0 + 4, 0x4B, false},
    {Qt::Key_5, true, VK_NUMPAD0 + 5, 0x4C, false}, {Qt::Key_6, true, VK_NUMPAD0 + 6, 0x4D, false},
    {Qt::Key_1, true, VK_NUMPAD0 + 1, 0x4F, false}, {Qt::Key_2, true, VK_NUMPAD0 + 2, 0x50, false},
    {Qt::Key_3, true, VK_NUMPAD0 + 3, 0x51, false}, {Qt::Key_0, true, VK_NUMPAD0 + 0, 0x52, false},
    {Qt::Key_Period, true, VK_DECIMAL, 0x53, false}, {Qt::Key_Comma, true, VK_DECIMAL, 0x53, false},
    {Qt::Key_Asterisk, true, VK_MULTIPLY, 0x37, false}, {Qt::Key_Minus, true, VK_SUBTRACT, 0x4A, false},
    {Qt::Key_Plus, true, VK_ADD, 0x4E, false}, {Qt::Key_Slash, true, VK_DIVIDE, 0x35, true},
    {Qt::Key_Enter, true, VK_RETURN, 0x1C, true}, {Qt::Key_Enter, false, VK_RETURN, 0x1C, true},
};

// Prefers the row with the same keypad flag and otherwise takes the first row of that key. Key_5
// from the keypad gives VK_NUMPAD0 + 5, while Key_A flagged as keypad still finds 'A'. Null when
// the key has no row.
const KeyDef* FindQtKey(int qtKey, bool keypad) {
  const KeyDef* other = nullptr;
  for (const KeyDef& k : kKeys) {
    if (k.qtKey != qtKey) continue;
    if (k.keypad == keypad) return &k;
    if (!other) other = &k;
  }
  return other;
}

// The set-1 scan code of an evdev key code, and whether it is extended.
KeyStroke FromEvdev(unsigned code) {
  // In this range the evdev number is passed through as the scan code: 30 is 0x1E, the A key. The
  // virtual key stays 0 for the caller to fill.
  if (code >= 1 && code <= 88) return {0, static_cast<int>(code), code == 69};  // Num Lock is extended
  struct Ext { unsigned evdev; int scan; bool extended; };
  // From 96 on the numbers no longer follow the scan codes, so the keys are listed: 103, cursor
  // Up, becomes 0x48 extended.
  static constexpr Ext kExt[] = {
      {96, 0x1C, true}, {97, 0x1D, true}, {98, 0x35, true}, {99, 0x37, true}, {100, 0x38, true},
      {102, 0x47, true}, {103, 0x48, true}, {104, 0x49, true}, {105, 0x4B, true}, {106, 0x4D, true},
      {107, 0x4F, true}, {108, 0x50, true}, {109, 0x51, true}, {110, 0x52, true}, {111, 0x53, true},
      {119, 0x45, false}, {125, 0x5B, true}, {126, 0x5C, true}, {127, 0x5D, true}};
  for (const Ext& e : kExt)
    if (e.evdev == code) return {0, e.scan, e.extended};
  return {};
}

// Looks for an exact match first, then for any row with the scan code. Right Ctrl, 0x1D extended,
// has no row of its own and falls back to VK_CONTROL. The Num Lock off rows precede the digit
// rows, so a plain 0x47 gives VK_HOME and not VK_NUMPAD0 + 7. 0 means no row.
int VkOfScan(int scan, bool extended) {
  for (const KeyDef& k : kKeys)
    if (k.scan == scan && k.extended == extended) return k.vk;
  for (const KeyDef& k : kKeys)
    if (k.scan == scan) return k.vk;
  return 0;
}

// Bit 0x80: down; bit 0x01: toggled (flips on every press).
std::array<std::atomic<std::uint8_t>, 256> g_keys{};

}  // namespace

// The Qt key decides the virtual key, while a known hardware code overrides the scan code and
// extended flag, since Qt reports left and right modifiers alike. Right Ctrl arrives as
// Key_Control with native code 105: the table gives a plain 0x1D, then evdev 97 makes it 0x1D
// extended.
KeyStroke TranslateKey(int qtKey, bool keypad, unsigned nativeScanCode) {
  KeyStroke out;
  if (const KeyDef* def = FindQtKey(qtKey, keypad)) out = {def->vk, def->scan, def->extended};
  // XKB key codes are evdev codes plus 8; for smaller values the table's result stands.
  if (nativeScanCode > 8) {
    KeyStroke hw = FromEvdev(nativeScanCode - 8);
    if (hw.scan) {
      out.scan = hw.scan;
      out.extended = hw.extended;
      // A key that Qt could not name still gets a virtual key from its position.
      if (!out.vk) out.vk = VkOfScan(hw.scan, hw.extended);
    }
  }
  return out;
}

// The low 16 bits hold the repeat count, raised to 1 if smaller, and the next 8 the scan code; the
// flags are added on top. Scan code 0x1C pressed once gives 0x1C0001 before flags.
LPARAM KeyMessageLParam(const KeyStroke& key, int repeat, bool up, bool wasDown, bool altDown) {
  LPARAM l = (repeat < 1 ? 1 : repeat & 0xFFFF) | (static_cast<LPARAM>(key.scan & 0xFF) << 16);
  if (key.extended) l |= KF_EXTENDED_BIT;
  if (altDown) l |= KF_ALTDOWN_BIT;
  // A release implies the key was down, so the bit is set even when wasDown is false.
  if (wasDown || up) l |= KF_REPEAT_BIT;
  if (up) l |= KF_UP_BIT;
  return l;
}

void RecordKeyState(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  auto& cell = g_keys[static_cast<size_t>(vk)];
  std::uint8_t old = cell.load();
  // The toggle flips only when the key goes from up to down, so auto-repeat leaves it alone.
  // Starting at 0: press 0x81, repeat 0x81, release 0x01, press 0x80, release 0x00.
  std::uint8_t now = down ? static_cast<std::uint8_t>(0x80 | ((old & 0x80) ? old & 1 : (old & 1) ^ 1))
                          : static_cast<std::uint8_t>(old & 1);
  cell.store(now);
}

bool IsKeyRecordedDown(int vk) {
  return vk > 0 && vk <= 255 && (g_keys[static_cast<size_t>(vk)].load() & 0x80);
}

// Clears the toggles along with the down bits, so Caps Lock reads as off until its next recorded
// press.
void ResetKeyStates() {
  for (auto& cell : g_keys) cell.store(0);
}

}  // namespace kn

// Reports only the down state, in the sign bit, so the result is negative while the key is held.
SHORT GetAsyncKeyState(int vk) {
  return kn::IsKeyRecordedDown(vk) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

// Adds the toggle in bit 0: a stored 0x81 reads as 0x8001, a stored 0x01 as 1.
SHORT GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  std::uint8_t v = kn::g_keys[static_cast<size_t>(vk)].load();
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 1));
}

// The low byte is the virtual key on a US layout; 0x100 adds Shift and 0x200 Ctrl. 'a' gives 0x41,
// 'A' 0x141 and '!' 0x131.
SHORT VkKeyScan(char c) {
  // The cctype functions require a non-negative value, and a plain char may be negative.
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return static_cast<SHORT>(std::toupper(u) | (std::isupper(u) ? 0x100 : 0));
  if (std::isdigit(u) || u == ' ') return static_cast<SHORT>(u);
  struct Punct { char plain, shifted; int vk; };
  // Plain digits have already returned above, so the digit rows serve only their shifted symbols.
  static constexpr Punct kPunct[] = {
      {'1', '!', '1'}, {'2', '@', '2'}, {'3', '#', '3'}, {'4', '$', '4'}, {'5', '%', '5'},
      {'6', '^', '6'}, {'7', '&', '7'}, {'8', '*', '8'}, {'9', '(', '9'}, {'0', ')', '0'},
      {'-', '_', VK_OEM_MINUS}, {'=', '+', VK_OEM_PLUS}, {'[', '{', VK_OEM_4}, {']', '}', VK_OEM_6},
      {';', ':', VK_OEM_1}, {'\'', '"', VK_OEM_7}, {'`', '~', VK_OEM_3}, {'\\', '|', VK_OEM_5},
      {',', '<', VK_OEM_COMMA}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2}};
  for (const Punct& p : kPunct) {
    if (c == p.plain) return static_cast<SHORT>(p.vk);
    if (c == p.shifted) return static_cast<SHORT>(p.vk | 0x100);
  }
  switch (c) {
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    // Line feed is Ctrl+Enter, 0x20D, which keeps it distinct from carriage return.
    case '\n': return static_cast<SHORT>(VK_RETURN | 0x200);
    case '\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: return -1;
  }
}

SHORT VkKeyScanA(char c) { return VkKeyScan(c); }

UINT MapVirtualKey(UINT code, UINT mapType) {
  if (mapType == MAPVK_VK_TO_VSC) {
    // The first matching row wins, and the extended flag is lost: VK_HOME gives 0x47 for either
    // Home key.
    for (const kn::KeyDef& k : kn::kKeys)
      if (static_cast<UINT>(k.vk) == code) return static_cast<UINT>(k.scan);
    return 0;
  }
  // The code carries no extended flag, so plain rows are preferred: 0x35 gives VK_OEM_2, not
  // VK_DIVIDE. 0x5B has only extended rows and still yields VK_LWIN.
  if (mapType == MAPVK_VSC_TO_VK) return static_cast<UINT>(kn::VkOfScan(static_cast<int>(code), false));
  return 0;
}
