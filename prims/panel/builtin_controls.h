// The built-in control modules that property components show on their
// module's properties panel, made of the front-panel components:
//   184 "EditControl": a label and a white field showing the value as text;
//       a press in the field opens an edit there, and the text leaves
//       output 0 when the edit ends.
//   185 "ColourControl": a label and a colour swatch; a click on the swatch
//       opens the colour dialog, and the chosen colour leaves output 0.
//   186 "PushButton": a button carrying the label; a click triggers
//       output 0.
//   187 "CheckBox": a label and a box, dark while the value is true; a
//       click sets output 0 to the opposite of the value.
//   188 "Drop List": a label and a box showing the selected option; a click
//       opens a menu of the options (input 3, joined with ","), and the
//       chosen index leaves output 0.
// Inside each, wireless inputs labelled "Properties" (kind View) feed the GUI
// objects drawn on the panel; module input 0 is the value (its trigger enters
// there), input 1 the label, input 2 an empty string.
//
// The program carries them as module streams (builtin_control_blobs.cpp,
// written by program/write_builtin_controls.cpp from these functions);
// RegisterBuiltinControls makes them known to LoadModuleResource.
#pragma once

#include <vector>

#include "platform/types.h"

class CInstCustom;
class CSynth;

namespace kn::panel {

// The modules as authored, detached (no parent); the caller owns them. They
// need the catalogue and the module, panel and value classes.
CInstCustom* AuthorEditControl(CSynth* synth);
CInstCustom* AuthorColourControl(CSynth* synth);
CInstCustom* AuthorPushButton(CSynth* synth);
CInstCustom* AuthorCheckBox(CSynth* synth);
CInstCustom* AuthorDropList(CSynth* synth);

struct BuiltinControl {
  int id;
  const char* name;
  CInstCustom* (*author)(CSynth*);
};
// Every built-in control this program authors, by id.
const std::vector<BuiltinControl>& BuiltinControls();

// The stored module streams (uint32 length, uint16 version, module record).
struct BuiltinControlBlob {
  int id;
  const BYTE* data;
  unsigned size;
};
const std::vector<BuiltinControlBlob>& BuiltinControlBlobs();

// Registers the stored streams under their ids.
void RegisterBuiltinControls();

}  // namespace kn::panel
