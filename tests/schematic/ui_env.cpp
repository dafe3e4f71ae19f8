// One QApplication for the whole test binary, off-screen.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/wnd.h"

// Sets the sanitizer's default options and gives the test binary a single QApplication, created
// before the first test and deleted after the last.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "test_schematic";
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

// Googletest takes ownership of the environment and deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
