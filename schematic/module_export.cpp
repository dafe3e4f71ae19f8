// The editor's export commands: the module export is not part of this
// build yet, so the command is refused with a message.
#include "schematic/module_export.h"

#include "platform/msgbox.h"

namespace kn::schematic {

const char* const kExportUnavailableText =
    "Exporting a module is not available in this build.";

bool ExportModule(CInstCustom* module, ExportKind /*kind*/) {
  if (module == nullptr) return false;
  AfxMessageBox(kExportUnavailableText, MB_OK);
  return false;
}

}  // namespace kn::schematic
