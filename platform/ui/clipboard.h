// The desktop clipboard's plain text, in the program's 8-bit text encoding
// (Windows-1252, converted here).
#pragma once

#include "platform/cstring.h"

namespace kn::ui {

// Replaces the clipboard's contents with the text. The clipboard belongs to
// the user-interface thread of a running GUI application: anywhere else
// nothing changes and the answer is false.
bool SetClipboardText(const CString& text);
// The clipboard's text; empty without one or off the user-interface thread.
CString GetClipboardText();

}  // namespace kn::ui
