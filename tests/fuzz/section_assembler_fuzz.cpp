// Fuzz target of the section assembler: the input is the text (its first
// byte chooses the encoding target, bit 0, and the form set, bit 1: the
// language, or the language and the generator forms). A text assembles into
// a buffer of a given size, or is refused with nothing written; what it
// assembles to is exactly the size that counting gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "asm/section_assembler.h"

namespace {

struct NameTable {
  CStringArray names;
  std::vector<std::int32_t> values;
  NameTable() {
    for (auto [name, value] : {std::pair{"mono", 64}, {"x", 32}, {"in0", 0}, {"poly", 4096}}) {
      names.Add(name);
      values.push_back(value);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static const NameTable table;
  const auto target = (data[0] & 1) != 0 ? kn::EncodingTarget::X64 : kn::EncodingTarget::Listing;
  const auto forms = (data[0] & 2) != 0 ? kn::SectionForms::Generator : kn::SectionForms::Text;
  const CString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

  constexpr std::uint32_t kCapacity = 4096;
  constexpr std::uint32_t kStart = 16;
  std::vector<BYTE> code(kCapacity, 0xCC);
  std::uint32_t length = kStart;
  const kn::AssembleReport report =
      Assemble(text, &table.names, &table.values, code.data(), kCapacity, length, target, forms);
  const std::int32_t counted = GetAssembledSize(text, target, nullptr, forms);
  const bool untouched = code[0] == 0xCC && std::memcmp(code.data(), code.data() + 1, kStart - 1) == 0;
  if (!untouched) std::abort();
  switch (report.status) {
    case kn::AssembleStatus::Ok:
      if (counted < 0 || length != kStart + static_cast<std::uint32_t>(counted)) std::abort();
      break;
    case kn::AssembleStatus::Overflow:
      if (length != kStart || counted < 0 || report.size != static_cast<std::uint32_t>(counted) ||
          kStart + report.size <= kCapacity)
        std::abort();
      break;
    case kn::AssembleStatus::NoStatement:
      if (length != kStart || counted != -1) std::abort();
      break;
  }
  return 0;
}
