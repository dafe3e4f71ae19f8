// The data-flow library (prims/data/): the event-rate primitives (numbers,
// maths, comparisons, counters, timers, selectors, strings, arrays, parser
// rules and the state machine, spectra). It may include the libraries below
// it in the layer order. Threads: the user-interface and MIDI-input threads
// call them (the EVENT column of the operation table); results that both may
// read are published under a lock of their own (prims/data/array_value.h).
//
// Registration of the data-flow component classes with the factory.
#pragma once

namespace kn {

// One line per data-flow type: its number and its class.
void RegisterDataFlowClasses();

}  // namespace kn
