// Fuzz target of the three colouring grammars: the input's first byte
// chooses the grammar (assembler, code language, event language), the rest
// is the text, up to 1 MiB: past the nesting limit and the name tables'
// bound (the words of the languages are in tests/fuzz/dicts/colouring.dict).
// Every run lies inside the text and starts at or before its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lang/colouring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  const CString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  CFormatList runs;
  switch (data[0] % 3) {
    case 0: ColourAssemblerText(text, &runs); break;
    case 1: ColourCodeText(text, &runs); break;
    default: ColourEventText(text, &runs); break;
  }
  for (const CFormat& run : runs) {
    if (run.m_nStart < 0 || run.m_nStart > run.m_nEnd || run.m_nEnd > text.GetLength()) std::abort();
  }
  return 0;
}
