// Registers the memory-buffer and wave classes with the factory: buffers and
// buffer arrays, wave readers and writers, wave array readers, wave files,
// the wavetable file and the mipmap maker.
#pragma once

namespace kn {

void RegisterWaveClasses();

}  // namespace kn
