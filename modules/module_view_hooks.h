// The module class's answers to the engine when the shown module changes
// (core/module_view.h).
#pragma once

namespace kn {
// Installs them; called when the module classes register.
void InstallModuleViewHooks();
}  // namespace kn
