/*
 * Finds the program on disk and tells the time. The path comes from the link that /proc keeps for
 * the running process. Ticks and counter both read the steady clock, so setting the system time
 * does not move them.
 */
#include "platform/system.h"

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kn {

CString GetProgramPath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return CString();
    // readlink does not report a cut path, so a result that fills all 4096 bytes is read again
    // with twice the room.
    if (static_cast<size_t>(n) < buf.size()) return CString(buf.data(), static_cast<int>(n));
    buf.resize(buf.size() * 2);
  }
}

CString GetProgramFolder() {
  CString path = GetProgramPath();
  int slash = path.ReverseFind('/');
  // "/app" gives slash 0 and the root folder; a failed path lookup gives -1 and ".".
  if (slash <= 0) return slash == 0 ? CString("/") : CString(".");
  return path.Left(slash);
}

}  // namespace kn

namespace {
std::chrono::steady_clock::time_point Origin() {
  static const auto origin = std::chrono::steady_clock::now();
  return origin;
}
}  // namespace

ULONGLONG GetTickCount64() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now() - Origin()).count());
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

bool QueryPerformanceCounter(LONGLONG* count) {
  using namespace std::chrono;
  *count = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  return true;
}

bool QueryPerformanceFrequency(LONGLONG* frequency) {
  *frequency = 1000000000LL;
  return true;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
