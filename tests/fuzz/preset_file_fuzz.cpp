// Fuzz target of the preset text file reader: the first byte chooses the
// options (bit 0 only the current program, bit 1 the order column), the
// rest is the file. The parameters read into keep their shapes (no list
// grows or shrinks), and what they hold afterwards is written, read into
// parameters of the same shapes and written again to the same text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/symbol.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/preset_table.h"

namespace {

struct Parameters {
  Parameters() {
    gain = std::make_unique<CInstPreset>(nullptr, nullptr, GetSymbolByType(189), 0, 0);
    gain->m_values.assign(4, 0.5f);
    gain->m_nPrograms = gain->m_nCapacity = 4;
    gain->m_nCurrentProgram = 1;
    pan = std::make_unique<CInstPreset>(nullptr, nullptr, GetSymbolByType(189), 0, 0);
    steps = std::make_unique<CInstPresetArray>(nullptr, nullptr, GetSymbolByType(409), 0, 0);
    steps->ResizePrograms(3, 4);
    steps->m_current.assign(4, 0.0f);
  }
  std::vector<kn::PresetFileEntry> Entries() const {
    return {{gain.get(), "Gain"}, {pan.get(), "Pan"}, {steps.get(), "Steps"}};
  }
  bool SameShapes(const Parameters& o) const {
    if (gain->m_values.size() != o.gain->m_values.size() || gain->m_nPrograms != o.gain->m_nPrograms) return false;
    if (pan->m_values.size() != o.pan->m_values.size() || pan->m_nPrograms != o.pan->m_nPrograms) return false;
    if (steps->m_programs.size() != o.steps->m_programs.size()) return false;
    for (std::size_t i = 0; i < steps->m_programs.size(); ++i) {
      if (steps->m_programs[i].size() != o.steps->m_programs[i].size()) return false;
    }
    return steps->m_current.size() == o.steps->m_current.size();
  }
  std::unique_ptr<CInstPreset> gain, pan;
  std::unique_ptr<CInstPresetArray> steps;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool built = (BuildCatalogue(), true);
  (void)built;
  if (size < 1 || size > 1 << 16) return 0;
  const bool currentOnly = (data[0] & 1) != 0, order = (data[0] & 2) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  Parameters read;
  const Parameters shapes;
  kn::TextLines lines(text);
  kn::ReadPresetTable(lines, read.Entries(), currentOnly, order);
  if (!read.SameShapes(shapes)) __builtin_trap();

  const CStringArray names;
  const std::string first = kn::WritePresetTable(read.Entries(), names, false, true);
  Parameters again;
  kn::TextLines back(first);
  kn::ReadPresetTable(back, again.Entries(), false, true);
  if (!again.SameShapes(shapes) || kn::WritePresetTable(again.Entries(), names, false, true) != first) {
    __builtin_trap();
  }
  return 0;
}
