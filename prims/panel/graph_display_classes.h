// Registration of the graphs, point arrays and smoothing, the schematic
// displays, the file dialog and tooltip help with the factory.
#pragma once

namespace kn {

void RegisterGraphDisplayClasses();

}  // namespace kn
