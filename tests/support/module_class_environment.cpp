// Registers the module class before the first test, so that every engine the
// tests create has its top container. Linked into the test binaries of the
// libraries above the modules (see their CMakeLists.txt).
#include <gtest/gtest.h>

#include "modules/module_io.h"

namespace {

class ModuleClassEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { kn::RegisterModuleClasses(); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ModuleClassEnvironment);

}  // namespace
