/*
 * Keeps one atomic address per table, zero until published; the release store and acquire load let
 * a reader of an address see writes made before it.
 */
#include "asm/wave_table_addresses.h"

#include <atomic>

namespace kn {
namespace {

std::atomic<std::uint32_t> g_addresses[3];

std::atomic<std::uint32_t>& Cell(WaveTable table) { return g_addresses[static_cast<int>(table)]; }

}  // namespace

void PublishWaveTable(WaveTable table, std::uint32_t address) {
  Cell(table).store(address, std::memory_order_release);
}

std::uint32_t WaveTableAddress(WaveTable table) { return Cell(table).load(std::memory_order_acquire); }

}  // namespace kn
