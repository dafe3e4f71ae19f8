// Registration of the front-panel component classes with the factory.
#pragma once

namespace kn {

// One line per front-panel type: its number and its class.
void RegisterPanelClasses();

}  // namespace kn
