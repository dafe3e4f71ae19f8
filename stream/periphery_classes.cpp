/*
 * Hands the component registry a type number and a creation function for each class of three
 * groups. Nothing is created here: only the address of a template instance is passed, so another
 * class needs its header above and one call. The calls are ordered by group, not by number.
 */
#include "stream/periphery_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "stream/custom_wavetables.h"
#include "stream/frames.h"
#include "stream/graph_conversions.h"
#include "stream/kn_plugin.h"

void kn::RegisterPeripheryClasses() {
  // Frames and plug-in libraries.
  RegisterComponentClass(153, &CreateComponentOf<CInstPolyToFrame>);
  RegisterComponentClass(151, &CreateComponentOf<CInstFrameToPoly>);
  RegisterComponentClass(152, &CreateComponentOf<CInstFrameSine>);
  RegisterComponentClass(161, &CreateComponentOf<CInstFrameTriangle>);
  RegisterComponentClass(150, &CreateComponentOf<CInstKNPlugin>);
  // Custom wavetables.
  RegisterComponentClass(621, &CreateComponentOf<CInstTableCustom256>);
  RegisterComponentClass(608, &CreateComponentOf<CInstTableRead>);
  // Graph conversions.
  RegisterComponentClass(177, &CreateComponentOf<CInstPolyToGraph>);
  RegisterComponentClass(159, &CreateComponentOf<CInstMonoToGraph>);
  RegisterComponentClass(184, &CreateComponentOf<CInstGraphToPoly>);
}
