// Every subsystem registers its own classes in one function next to them;
// this calls them all.
#include "components/component_classes.h"

#include "modules/module_io.h"
#include "prims/stream/stream_classes.h"

namespace kn {

void RegisterComponentClasses() {
  RegisterModuleClasses();
  RegisterStreamClasses();
}

}  // namespace kn
