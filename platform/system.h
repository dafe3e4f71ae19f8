// What the program asks of the operating system besides files: its own
// path, clocks and sleeping.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

// Full path of the running executable.
CString GetProgramPath();
// Folder of the running executable, without a trailing separator.
CString GetProgramFolder();

}  // namespace kn

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// A monotonic counter and its frequency in counts per second.
bool QueryPerformanceCounter(LONGLONG* count);
bool QueryPerformanceFrequency(LONGLONG* frequency);

void Sleep(DWORD milliseconds);
