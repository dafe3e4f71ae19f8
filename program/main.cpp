// The program folder (program/) sits above every library: the runtime
// program, the design writer and the writer of the built-in controls. The
// main thread is the user-interface thread.
//
// The runtime program: runs the design appended to its own file.
// SIGTERM and SIGINT close the main window as the user would, so the
// normal exit order runs.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QPixmap>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "components/component_classes.h"
#include "platform/file_writer.h"
#include "runtime/desktop_access.h"
#include "runtime/exe_app.h"

namespace {

// Written by the signal handler, read on the user-interface thread.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &byte, 1);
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
    CloseMainWindow();
  });
  CEXEApp app(kn::RegisterComponentClasses);
  return kn::RunApplication(app, argc, argv);
}
