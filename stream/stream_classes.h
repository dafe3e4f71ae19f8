// The stream library (stream/): the audio-rate primitives (oscillators,
// filters, maths, delays, buses, voices and poly sections, memory buffers,
// wave files, frames, plug-in libraries), each emitting the code of its part
// of a stream section, and the section compile. It may include the libraries
// below it in the layer order. Threads: compiling runs on the user-interface
// thread under the audio lock; the generated code runs on the audio threads;
// events reach the primitives on the threads the operation table allows.
//
// The registration of the stream primitives' component classes with the
// factory.
#pragma once

namespace kn {

// One line per type number; called once by RegisterComponentClasses.
void RegisterStreamClasses();

}  // namespace kn
