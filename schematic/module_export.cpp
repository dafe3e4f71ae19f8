// The editor's export commands hand the module to its own export, which asks
// for the names and folders and writes the program or the plug-in.
#include "schematic/module_export.h"

#include "modules/inst_custom.h"

namespace kn::schematic {

bool ExportModule(CInstCustom* module, ExportKind kind) {
  if (module == nullptr) return false;
  if (kind == ExportKind::Standalone) {
    module->ExportExe();
  } else {
    module->ExportVstPlugin();
  }
  return true;
}

}  // namespace kn::schematic
