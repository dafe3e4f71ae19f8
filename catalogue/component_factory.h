// The component classes of the factory. kn::CreateComponentOfType turns a
// type number into a new component object of the class that implements the
// type, constructed with the type's descriptor; the classes are found in the
// registry of core/component_registry.h (kn::RegisterComponentClass). Each
// subsystem fills it with its own classes, one line per type where the class
// is defined, in an explicit registration function that
// RegisterComponentClasses calls (components/component_classes.cpp):
// static self-registering objects in a static library would be dropped by
// the linker whenever nothing else refers to their object file. A type whose
// class is not registered is not creatable.
//
// What a registered creator does for its type:
// - module input and output types (2-5, 23, 24, 60, 61, 73-76, 80-83, 91, 92,
//   112-115, 122, 123, 135, 136, 138, 139): asks the module passed as parent
//   to make the component, which also gives the module its outer connector;
// - type 16: constructs CInstModStart with its register flag set;
// - types 6, 9 and 10 are registered with RegisterSingleInstanceClass, so
//   that the factory refuses them while the engine holds one already;
// - every other type: the class's (engine, parent, descriptor, x, y).
#pragma once

#include <vector>

#include "core/component_registry.h"
#include "core/inst.h"

class CSynth;

namespace kn {

// The type numbers from 1 to 644 with an entry and a registered class.
std::vector<int> CreatableTypes();

// The instance-side retyping of the double-stream types (520 to 525): every
// connector of the component whose kind is StreamDouble becomes a Stream
// connector. Only the component's own connectors change; the shared type
// descriptor keeps its kinds.
void TurnStreamDoubleIntoStream(CInst* inst);

}  // namespace kn
