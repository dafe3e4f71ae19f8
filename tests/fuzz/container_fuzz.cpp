// Fuzz target of the appended container and the design entry: the input is
// read as a whole executable with a container (every kept design entry is
// then decoded in whichever form it has) and, separately, as the zip archive
// of a compressed design entry.
#include <cstddef>
#include <cstdint>

#include "app/container_reader.h"
#include "app/design_archive.h"

namespace {

// Reads the whole module stream of a design entry; damage may raise file and
// archive exceptions, nothing else.
void ReadWholeStream(CArchive& ar) {
  BYTE buffer[4096];
  while (ar.Read(buffer, sizeof buffer) == sizeof buffer) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFF) return 0;
  CMemFile input(const_cast<BYTE*>(data), static_cast<UINT>(size));

  CContainerReader reader;
  reader.ExtractAll(input);
  for (const auto& entry : reader.GetKept()) {
    int width = 0, height = 0;
    kn::ReadDesignPanelSize(entry.get(), &width, &height);
    try {
      kn::ReadDesignEntry(*entry, ReadWholeStream);
    } catch (const CException&) {
    }
  }

  try {
    CDesignArchive design(&input, true, false);
    ReadWholeStream(design.GetArchive());
    design.Finish();
  } catch (const CException&) {
  }
  return 0;
}
