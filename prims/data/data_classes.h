// Registration of the data-flow component classes with the factory.
#pragma once

namespace kn {

// One line per data-flow type: its number and its class.
void RegisterDataFlowClasses();

}  // namespace kn
