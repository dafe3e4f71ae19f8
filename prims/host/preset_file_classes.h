// Registration of the preset components, the host information primitives,
// the system settings components and the file components (sfz, text files,
// file search) with the factory.
#pragma once

namespace kn {

// The types registered by RegisterPresetAndFileClasses, in ascending order.
extern const short kPresetAndFileTypes[27];

void RegisterPresetAndFileClasses();

}  // namespace kn
