// One QApplication for the whole test binary.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/wnd.h"

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_platform_ui";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    kn::InitUi();
  }
  void TearDown() override {
    // Events still queued are handled while the application exists.
    kn::ProcessPendingEvents();
    delete m_app;
    m_app = nullptr;
  }

 private:
  QApplication* m_app = nullptr;
};

// Registered during static initialisation, before the tests run; googletest owns and deletes the
// environment.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
