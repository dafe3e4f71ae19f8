// The editor's export of one module as a standalone program or as a
// plug-in ("Create Standalone", "Create VST/VSTi").
//
// User-interface thread only.
#pragma once

class CInstCustom;

namespace kn::schematic {

enum class ExportKind { Standalone, VstPlugin };

// Starts the module's export (its dialogs, then the writing); false when
// there is no module.
bool ExportModule(CInstCustom* module, ExportKind kind);

}  // namespace kn::schematic
