// Captions draw text, which needs a QGuiApplication: one for the whole test
// binary, off-screen.
#include <gtest/gtest.h>
#include <QGuiApplication>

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
  char name_[16] = "test_catalogue";
  char* argv_[2] = {name_, nullptr};
  QGuiApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
