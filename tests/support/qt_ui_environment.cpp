// One QApplication for the whole test binary of window tests, off-screen.
// Linked into the test binaries that create windows (see their CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/wnd.h"

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kn_ui_test";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    kn::InitUi();
  }
  void TearDown() override {
    kn::ProcessPendingEvents();
    delete m_app;
    m_app = nullptr;
  }

 private:
  QApplication* m_app = nullptr;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
