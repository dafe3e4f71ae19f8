// The check behind the thread checker's rules (tests/tsan.supp), linked into
// every program of the tsan build. A rule names third-party code, but the
// checker matches it against every frame of both stacks of a report (and
// the stacks that made the memory and the threads), so a rule could also
// hide a race between two places of this program's own code. Here:
// - a report that a rule hides is listed on standard error, one line with
//   the two places, so that the log shows what the rules hide;
// - a race whose two accesses are both in this program's own code is never
//   hidden: it is reported as if no rule matched (and halts the run).
//
// It replaces the checker's report hook (a weak function of its runtime,
// clang 14), and reads the report through the checker's debugging
// interface.
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

extern "C" {
void* __tsan_get_current_report();
int __tsan_get_report_data(void* report, const char** description, int* count, int* stack_count,
                           int* mop_count, int* loc_count, int* mutex_count, int* thread_count,
                           int* unique_tid_count, void** sleep_trace, unsigned long trace_size);
int __tsan_get_report_mop(void* report, unsigned long idx, int* tid, void** addr, int* size, int* write,
                          int* atomic, void** trace, unsigned long trace_size);
}

namespace {

constexpr unsigned long kFrames = 16;

// This program's own file: the project's code is linked into it statically
// (and so is the checker's runtime, whose frames are skipped).
const char* OwnFile() {
  static char path[PATH_MAX] = {};
  if (path[0] == '\0') {
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
  }
  return path;
}

// A frame of the checker's runtime: its interceptors (memcpy, free, ...) are
// linked into this program but carry no source file of ours.
bool IsCheckerFrame(void* pc, const char* where) {
  if (std::strstr(where, "sanitizer") != nullptr || std::strstr(where, "/tsan/") != nullptr) return true;
  char file[PATH_MAX] = {};
  __sanitizer_symbolize_pc(pc, "%s", file, sizeof file);
  return file[0] == '\0' || std::strstr(file, "<null>") != nullptr;
}

// The first frame of an access outside the checker's own runtime: its
// function and place, and whether it lies in this program's own code.
struct Place {
  char text[512] = "?";
  bool own = false;
};

Place PlaceOf(void** trace, unsigned long frames) {
  Place place;
  for (unsigned long i = 0; i < frames && trace[i] != nullptr; ++i) {
    // The trace holds return addresses past the first frame; one byte back
    // lies in the call.
    void* pc = i == 0 ? trace[i] : static_cast<char*>(trace[i]) - 1;
    char where[512] = {};
    __sanitizer_symbolize_pc(pc, "%f %s:%l", where, sizeof where);
    char module[PATH_MAX] = {};
    void* offset = nullptr;
    const bool known = __sanitizer_get_module_and_offset_for_pc(pc, module, sizeof module, &offset) != 0;
    if (known && std::strcmp(module, OwnFile()) == 0 && IsCheckerFrame(pc, where)) continue;
    std::snprintf(place.text, sizeof place.text, "%s", where);
    place.own = known && std::strcmp(module, OwnFile()) == 0;
    return place;
  }
  return place;
}

}  // namespace

namespace __tsan {

struct ReportDesc;

// The checker's hook: answers whether the report stays unprinted.
bool OnReport(const ReportDesc* /*report*/, bool suppressed) {
  if (!suppressed) return false;
  void* report = __tsan_get_current_report();
  const char* description = "report";
  int count = 0, stacks = 0, mops = 0, locs = 0, mutexes = 0, threads = 0, tids = 0;
  void* sleep[kFrames] = {};
  if (report == nullptr || __tsan_get_report_data(report, &description, &count, &stacks, &mops, &locs, &mutexes,
                                                  &threads, &tids, sleep, kFrames) == 0) {
    return true;
  }
  Place places[2];
  int known = 0;
  for (int m = 0; m < mops && known < 2; ++m) {
    int tid = 0, size = 0, write = 0, atomic = 0;
    void* addr = nullptr;
    void* trace[kFrames] = {};
    if (__tsan_get_report_mop(report, static_cast<unsigned long>(m), &tid, &addr, &size, &write, &atomic, trace,
                              kFrames) == 0) {
      continue;
    }
    places[known++] = PlaceOf(trace, kFrames);
  }
  if (std::strcmp(description, "data-race") == 0 && known == 2 && places[0].own && places[1].own) {
    std::fprintf(stderr, "ThreadSanitizer: a rule matched a race between two places of this program's own "
                         "code; it is not hidden:\n");
    return false;
  }
  std::fprintf(stderr, "ThreadSanitizer: hidden by a rule: %s: %s | %s\n", description, places[0].text,
               known > 1 ? places[1].text : "-");
  return true;
}

}  // namespace __tsan
