// The demo design: what the program plays when started from the README.
#pragma once

#include "app/design_header.h"

class CSynth;
class CInstCustom;

namespace kn {

// Fills the design's root module (a child of the engine's top container)
// and its header.
void BuildDemoDesign(CSynth& synth, CInstCustom& root, DesignHeader& header);

}  // namespace kn
