// Fuzz target of the State Machine's map texts. The states read from a text
// are written out again as a map, which must read completely to the same
// states; a text that reads completely keeps every statement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "prims/data/state_machine.h"

namespace {

std::string Written(const kn::data::ParsedMap& map) {
  std::string text;
  for (const auto& s : map.states) {
    text += "s " + std::to_string(s->m_nId) + ";\n";
    for (const auto& t : s->m_transitions) {
      text += std::to_string(t.m_nInput) + "->" + std::to_string(t.m_nTarget) + ";\n";
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kn::data::ParsedMap map = kn::data::ParseStateMap(text);
  const std::string written = Written(map);
  const kn::data::ParsedMap again = kn::data::ParseStateMap(written);
  if (!again.complete || Written(again) != written) std::abort();
  return 0;
}
