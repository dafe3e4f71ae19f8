// Text needs a QGuiApplication: one for the whole test binary, off-screen.
// Linked into every test binary that draws (see its CMakeLists.txt).
#include <gtest/gtest.h>
#include <QGuiApplication>

// Qt's image plugins and font libraries use dynamic thread-local storage,
// whose ranges the leak checker misreads with this C library and then
// crashes while it stops the world at exit. It need not follow
// __tls_get_addr here: nothing of ours lives only in thread-local storage.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QGuiApplication(argc_, argv_);
  }
  void TearDown() override { delete app_; }

 private:
  int argc_ = 1;
  char name_[16] = "kn_test";
  char* argv_[2] = {name_, nullptr};
  QGuiApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
