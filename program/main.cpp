// The program folder (program/) sits above every library: the runtime
// program, the design writer and the writer of the built-in controls. The
// main thread is the user-interface thread.
//
// The runtime program: runs the design appended to its own file.
// SIGTERM and SIGINT close the main window as the user would, so the
// normal exit order runs; when the window's thread is too busy to close in
// time (a load or a compile that does not end), a watchdog ends the program.
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QPixmap>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "components/component_classes.h"
#include "platform/file_writer.h"
#include "runtime/desktop_access.h"
#include "runtime/exe_app.h"

namespace {

// Written by the signal handler, read on the user-interface thread.
int g_signalPipe[2] = {-1, -1};

// How long the window's thread has to take a close request (it takes it at
// once when it is free), and then how long the normal exit order may take,
// before the watchdog ends the program. The exit order takes well under a
// second, and under four in the thread checker's build, which runs it
// several times slower: fifteen seconds is room enough for a loaded
// machine and still a wait a user sees end.
constexpr std::chrono::seconds kTakeCloseGrace{3};
constexpr std::chrono::seconds kExitGrace{15};

// Posted by the signal handler at the first request; the watchdog thread
// waits on it. The signal number and the count of requests are written by
// the handler and read by the watchdog (atomics, lock-free, as a handler
// needs).
sem_t g_closeRequested;
std::atomic<int> g_closeSignal{0};
std::atomic<int> g_closeRequests{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Set by the user-interface thread when it takes the request from the pipe;
// read by the watchdog.
std::atomic<bool> g_closeTaken{false};

// Ends the process at once, saying why on standard error; the status is the
// shell's for a death by the signal (128 + its number).
[[noreturn]] void EndNow(int signal, const char* why) {
  [[maybe_unused]] ssize_t n = write(2, why, std::strlen(why));
  _exit(128 + signal);
}

void OnSignal(int signal) {
  if (g_closeRequests.fetch_add(1) > 0) {
    // Asked again while the close is still on its way: end at once.
    EndNow(signal, "kestrion: asked again to close; ended without the normal exit\n");
  }
  g_closeSignal.store(signal);
  sem_post(&g_closeRequested);
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &byte, 1);
}

// Waits for the first close request, then gives the window's thread the
// time to take it and to close the program the normal way. A thread busy
// with a load or a compile that does not end cannot: the program then ends
// here. The runtime holds nothing the user edited, and what the busy thread
// is changing cannot be saved safely from another thread, so nothing else is
// written.
void WatchClose() {
  while (sem_wait(&g_closeRequested) != 0) {
  }
  const auto requested = std::chrono::steady_clock::now();
  while (!g_closeTaken.load()) {
    if (std::chrono::steady_clock::now() - requested > kTakeCloseGrace) {
      EndNow(g_closeSignal.load(),
             "kestrion: the window's thread is busy and did not take the close request; ended without the "
             "normal exit\n");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(kExitGrace);
  EndNow(g_closeSignal.load(), "kestrion: the exit did not end in time; ended without the rest of it\n");
}

// With KN_WINDOW_GRAB set, the view's picture is saved there as the program
// is asked to close (used by the program's own end-to-end test).
void SaveGrab(CWnd* main) {
  const QString path = qEnvironmentVariable("KN_WINDOW_GRAB");
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  if (path.isEmpty() || frame == nullptr || frame->GetActiveView() == nullptr) return;
  QWidget* view = frame->GetActiveView()->GetQWidget();
  if (view == nullptr) return;
  // Encoded in the format the name's extension says, then written through
  // the program's file writer.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray format = QFileInfo(path).suffix().toLatin1();
  if (!view->grab().save(&buffer, format.isEmpty() ? "PNG" : format.constData())) return;
  kn::WriteFailure failure;
  if (!kn::ReplaceFile(QFile::encodeName(path).toStdString(),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &failure)) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
  }
}

// Closes the main window as the user would, once the program has started:
// while start-up still runs (loading may show a message box, and the
// document is being made), every open box is answered with its default and
// the close waits for the main loop. A box open later is answered by the
// frame's close itself.
void CloseMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && kn::MainLoopRunning()) {
    SaveGrab(main);
    main->PostMessage(WM_CLOSE);
    return;
  }
  kn::DismissModalLoops();
  QTimer::singleShot(50, [] { CloseMainWindow(); });
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build of the program: under X the platform plug-in loads
// the desktop's message bus library, whose one-time allocations the leak
// checker reports at exit. They are the library's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
  // Without a desktop the window layer would abort: say what to do instead.
  const std::string missing = kn::MissingDisplayMessage(argc, argv);
  if (!missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  kn::ProvideRuntimeFolder();
  QApplication qapp(argc, argv);
  if (sem_init(&g_closeRequested, 0, 0) == 0) std::thread(WatchClose).detach();
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A signal held back by the parent until now arrives here.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
  QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [] {
    char buffer[16];
    while (read(g_signalPipe[0], buffer, sizeof(buffer)) > 0) {
    }
    g_closeTaken.store(true);
    CloseMainWindow();
  });
  CEXEApp app(kn::RegisterComponentClasses);
  return kn::RunApplication(app, argc, argv);
}
