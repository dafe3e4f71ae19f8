/*
 * Pairs component numbers with creator functions, one CreateComponentOf instance per class, so
 * that the factory can build the graph, display, dialog and help components by number.
 */
#include "prims/panel/graph_display_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/panel/displays.h"
#include "prims/panel/fft_displays.h"
#include "prims/panel/file_dialog.h"
#include "prims/panel/graphs.h"
#include "prims/panel/poly_display.h"
#include "prims/panel/tooltip_help.h"

namespace kn {

// Each number appears once here; a new class needs its header included above as well as its own
// line.
void RegisterGraphDisplayClasses() {
  // Graphs, point arrays and smoothing.
  RegisterComponentClass(163, &CreateComponentOf<CInstDrawGraphLines>);
  // A separate class from 163: it adds a choice of baseline, a logarithmic axis, curves and fills.
  RegisterComponentClass(230, &CreateComponentOf<CInstDrawGraphLinesCL>);
  RegisterComponentClass(618, &CreateComponentOf<CInstDrawGraphDots>);
  RegisterComponentClass(241, &CreateComponentOf<CInstDrawPALines>);
  RegisterComponentClass(224, &CreateComponentOf<CInstSmooth>);
  RegisterComponentClass(242, &CreateComponentOf<CInstGraphToPA>);
  // The schematic displays.
  RegisterComponentClass(51, &CreateComponentOf<CInstDispWave>);
  RegisterComponentClass(49, &CreateComponentOf<CInstDispEnvelope>);
  RegisterComponentClass(26, &CreateComponentOf<CInstDispFFT>);
  RegisterComponentClass(48, &CreateComponentOf<CInstDispFFTLog2>);
  RegisterComponentClass(21, &CreateComponentOf<CInstPolyDisplay>);
  // Dialogs and help.
  RegisterComponentClass(103, &CreateComponentOf<CInstFileDialog>);
  RegisterComponentClass(170, &CreateComponentOf<CInstMHelp>);
}

}  // namespace kn
