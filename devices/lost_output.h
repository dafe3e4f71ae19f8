// A sound output that went away while it played: its sound server shut
// down, or its device vanished. The output is stopped without waiting on
// the device, its component's choice is cleared (so that the Audio menu can
// choose a device again), and the user is told once.
#pragma once

#include "platform/cstring.h"

namespace kn {

// Tells the user that the output named went away: one message box (written
// to standard error too). User-interface thread.
void ReportLostSoundOutput(const CString& device);

// The text of that message.
CString LostSoundOutputText(const CString& device);

}  // namespace kn
