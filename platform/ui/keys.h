// Keys in the window system's terms: virtual-key codes, PC keyboard scan
// codes, the packed flags word of key messages, the key-state queries and the
// character-to-key mapping of a US keyboard layout.
#pragma once

#include "platform/ui/wintypes.h"

namespace kn {

// One key as the window system names it.
struct KeyStroke {
  int vk = 0;         // virtual-key code, 0 when the key is unknown
  int scan = 0;       // set-1 scan code of the PC keyboard
  bool extended = false;
};

// Translates a key of the toolkit (a Qt::Key value, with keypad = the key
// came from the numeric keypad) and its native scan code (the X keycode,
// which is the evdev code + 8; 0 when not known).
KeyStroke TranslateKey(int qtKey, bool keypad, unsigned nativeScanCode);

// The lParam of a key message: repeat count, scan code, extended bit,
// context bit (Alt held), previous-state bit and transition bit.
LPARAM KeyMessageLParam(const KeyStroke& key, int repeat, bool up, bool wasDown, bool altDown);

// The key-state table behind GetKeyState and GetAsyncKeyState; the window
// layer records every key and mouse button that goes down or up.
void RecordKeyState(int vk, bool down);
bool IsKeyRecordedDown(int vk);
void ResetKeyStates();

}  // namespace kn

// High bit set while the key (or mouse button, VK_LBUTTON…) is down; the
// low bit of GetKeyState is the toggle state.
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);

// Key of a character on a US layout: the virtual-key code in the low byte
// and the shift state in the high byte (1 shift, 2 ctrl, 4 alt); -1 when no
// key types the character.
SHORT VkKeyScan(char c);
SHORT VkKeyScanA(char c);

// MAPVK_VK_TO_VSC: the scan code of a virtual key; MAPVK_VSC_TO_VK: the
// virtual key of a scan code. 0 when there is none.
UINT MapVirtualKey(UINT code, UINT mapType);
