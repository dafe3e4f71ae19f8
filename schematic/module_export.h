// The editor's export of one module as a standalone program or as a
// plug-in ("Create Standalone", "Create VST/VSTi").
//
// User-interface thread only.
#pragma once

class CInstCustom;

namespace kn::schematic {

enum class ExportKind { Standalone, VstPlugin };

// Exports the module; false when it was not exported. The export itself is
// not part of this build yet: the user is told so and nothing is written.
bool ExportModule(CInstCustom* module, ExportKind kind);

// The text that refusal shows.
extern const char* const kExportUnavailableText;

}  // namespace kn::schematic
