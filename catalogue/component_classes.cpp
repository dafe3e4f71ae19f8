// The one place from which every subsystem's component classes are
// registered with the factory.
#include "catalogue/component_factory.h"
#include "modules/module_io.h"

namespace kn {

void RegisterComponentClasses() {
  RegisterModuleClasses();
}

}  // namespace kn
