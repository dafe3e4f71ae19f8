// Registration of the bitmap and colour-matrix component classes with the
// factory.
#pragma once

namespace kn {

// One line per type: its number and its class.
void RegisterBitmapClasses();

}  // namespace kn
