// Fuzz target of the RIFF wave reader: the input is opened as a wave held in
// memory; the format is described and the sample data read in two steps,
// rewound and read again whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mmio_wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMmioWaveFile reader;
  if (reader.OpenMemory(data, size) != S_OK) return 0;
  kn::DescribeWaveFormat(reader.m_pFormat);
  std::vector<BYTE> samples(reader.GetSize() + std::size_t{1});
  samples.pop_back();  // storage even for no bytes: Read refuses a null buffer
  UINT read = 0;
  const UINT half = static_cast<UINT>(samples.size() / 2);
  if (reader.Read(samples.data(), half, &read) != S_OK || read != half) __builtin_trap();
  if (reader.Read(samples.data() + half, static_cast<UINT>(samples.size()) - half, &read) != S_OK ||
      read != samples.size() - half) {
    __builtin_trap();
  }
  if (reader.Read(samples.data(), 1, &read) != S_OK || read != 0) __builtin_trap();
  if (reader.Rewind() != S_OK) __builtin_trap();
  if (reader.Read(samples.data(), static_cast<UINT>(samples.size()), &read) != S_OK || read != samples.size()) {
    __builtin_trap();
  }
  return 0;
}
