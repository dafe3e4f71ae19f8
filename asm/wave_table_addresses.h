// The addresses of the engine's wave tables as the assemblers write them into
// code. The engine owns the tables (they live in the low arena) and publishes
// each address here when it allocates the table; an assembler reads the
// address at the moment it assembles a statement that names the table, so a
// table that is not allocated yet gives 0 (null).
#pragma once

#include <cstdint>

namespace kn {

enum class WaveTable {
  Sine,      // 65,536 floats, one cycle
  Saw,       // band-limited sawtooth bank, 256 x 2,048 floats
  Triangle,  // band-limited triangle bank, 256 x 2,048 floats
};

// Publishes (or, with 0, withdraws) a table's 32-bit address. Thread-safe.
void PublishWaveTable(WaveTable table, std::uint32_t address);
std::uint32_t WaveTableAddress(WaveTable table);

}  // namespace kn
