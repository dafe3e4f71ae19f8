// Fuzz target of the "vawt" wavetable loader: the input is read as a
// wavetable file; a table it accepts holds exactly what its header says.
#include <cstddef>
#include <cstdint>

#include "core/mem_buffer.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "stream/wavetable_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kn::ScriptedMessageBoxes quiet;  // refusals are answered, not printed
  if (size > 0xFFFFFFFF) return 0;
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  kn::VawtTable table;
  if (kn::ReadVawt(file, &table) == kn::VawtResult::kOk) {
    if (table.floats != table.waveSize * table.waveCount || 12 + std::size_t{4} * table.floats > size) {
      __builtin_trap();
    }
    kn::FreeMemBytes(table.bytes);
  }
  return 0;
}
