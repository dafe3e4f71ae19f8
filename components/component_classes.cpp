// Every subsystem registers its own classes in one function next to them;
// this calls them all.
#include "components/component_classes.h"

#include "modules/module_io.h"

namespace kn {

void RegisterComponentClasses() {
  RegisterModuleClasses();
}

}  // namespace kn
