#include "prims/host/host_classes.h"

#include "modules/inst_custom.h"
#include "prims/host/inst_low_level.h"
#include "prims/host/inst_vst2.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/preset_file_classes.h"

namespace kn {

void RegisterHostClasses() {
  RegisterMidiPrimitiveClasses();
  RegisterPresetAndFileClasses();
  RegisterVstClasses();
  RegisterComponentClass(405, [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                 BYTE y) -> CInst* {
    return new CInstLowLevel(synth, parent, symbol, x, y);
  });
}

}  // namespace kn
