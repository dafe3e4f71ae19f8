// Reads the container appended to this executable and prints the number of
// design entries, then the panel size and the bytes of the first one's module
// stream after the two size integers.
#include <cstdio>
#include <string>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "platform/system.h"

int main() {
  CContainerReader reader;
  CContainerReader::FileList kept = reader.Open(kn::GetProgramPath());
  std::printf("kept %zu\n", kept.size());
  if (kept.empty()) return 0;
  int width = 0, height = 0;
  kn::ReadDesignPanelSize(kept[0].get(), &width, &height);
  std::string rest;
  kn::ReadDesignEntry(*kept[0], [&](CArchive& ar) {
    LONG w, h;
    ar >> w >> h;
    BYTE b;
    while (ar.Read(&b, 1) == 1) rest += static_cast<char>(b);
  });
  std::printf("panel %dx%d\nrest %s\n", width, height, rest.c_str());
  return 0;
}
