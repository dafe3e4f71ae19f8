// Writes a design with the system's own writers and appends it to a copy of
// the runtime program:
//   kn_design_writer <runtime> <output> [--compressed]
#include <cstdio>
#include <cstring>

#include "app/design_archive.h"
#include "app/self_extractor.h"
#include "program/demo_design.h"
#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"

// Builds the demo design in a temporary engine, serialises it into a memory file, plain or
// compressed, then has the extractor join that entry to the runtime. Exit status 2 means too few
// arguments, 1 a failed entry or output.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <runtime> <output> [--compressed]\n", argv[0]);
    return 2;
  }
  const bool compressed = argc > 3 && std::strcmp(argv[3], "--compressed") == 0;
  BuildCatalogue();
  kn::RegisterComponentClasses();

  CMemFile entry(100000);
  {
    CSynth synth;
    auto* root = new CInstCustom(&synth, kn::AsModule(synth.m_pRootModule), nullptr, 10, 10);
    synth.m_pRootModule->m_pContents->AddChild(root);
    kn::DesignHeader header;
    kn::BuildDemoDesign(synth, *root, header);
    auto write = [&](CArchive& ar) {
      // The order is part of the format: the plug-in's LoadDesign likewise reads header, bitmaps,
      // then module.
      header.Write(ar);
      synth.m_bitmapStore.Save(ar);
      root->SaveBin(ar);
    };
    if (compressed) {
      CDesignArchive design(&entry, false, true);
      write(design.GetArchive());
      design.Finish();
    } else {
      CArchive ar(&entry, CArchive::store, 4096);
      write(ar);
      // Flushes what the 4096-byte buffer still holds into the entry.
      ar.Close();
    }
  }
  // Writing left the position at the end of the data.
  entry.SeekToBegin();
  CSelfExtractor extractor;
  if (!extractor.AddEntry(&entry, "design.kqe")) return 1;
  const int result = extractor.Create(argv[1], argv[2]);
  // 1002 is the one result taken as success.
  if (result != 1002) {
    std::fprintf(stderr, "%s: writing %s failed (%d)\n", argv[0], argv[2], result);
    return 1;
  }
  return 0;
}
