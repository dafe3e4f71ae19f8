/*
 * Ties the component numbers of the time and flow primitives to the classes that implement them.
 * One function hands the registry pairs of a number and the address of a creation function, which
 * is CreateComponentOf instantiated for the class. The calls pass nothing to each other, and the
 * code here creates no component itself.
 */
#include "prims/data/flow_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/data/bool_select.h"
#include "prims/data/clock_time.h"
#include "prims/data/last_changed.h"
#include "prims/data/multiplexer.h"
#include "prims/data/sample_hold.h"
#include "prims/data/selector.h"
#include "prims/data/timers.h"
#include "prims/data/trigger_thread.h"

namespace kn::data {

void RegisterTimeAndFlowClasses() {
  // Timers, tickers, slide and redraw limiter.
  RegisterComponentClass(327, &CreateComponentOf<CInstCustomTimer>);
  // The numbers do not follow the names: 460 is CInstTicker100 and 459 is CInstTicker40. A swapped
  // pair would still compile, so a number has to be checked by hand when a line is edited.
  RegisterComponentClass(460, &CreateComponentOf<CInstTicker100>);
  RegisterComponentClass(459, &CreateComponentOf<CInstTicker40>);
  RegisterComponentClass(181, &CreateComponentOf<CInstWTimer>);
  RegisterComponentClass(478, &CreateComponentOf<CInstRedrawLimiter>);
  RegisterComponentClass(328, &CreateComponentOf<CInstFloatSmooth>);
  // Trigger thread, sleep, sync, clock cycles and time.
  RegisterComponentClass(262, &CreateComponentOf<CInstTriggerThread>);
  RegisterComponentClass(261, &CreateComponentOf<CInstSleep>);
  RegisterComponentClass(126, &CreateComponentOf<CInstSync>);
  RegisterComponentClass(284, &CreateComponentOf<CInstClockCycles>);
  RegisterComponentClass(484, &CreateComponentOf<CInstSystemTime>);
  // Selectors and multiplexer.
  RegisterComponentClass(137, &CreateComponentOf<CInstNSelIn>);
  // 444 needs no line: the factory makes every 444 a 137, a Selector.
  RegisterComponentClass(149, &CreateComponentOf<CInstMultiplexer>);
  // Sample and hold.
  RegisterComponentClass(90, &CreateComponentOf<CInstTSwitchInt>);
  RegisterComponentClass(100, &CreateComponentOf<CInstTSwitchFloat>);
  RegisterComponentClass(104, &CreateComponentOf<CInstTSwitchString>);
  RegisterComponentClass(129, &CreateComponentOf<CInstTSwitchArea>);
  // The array kinds start with float, 496, and then int, 497, whereas the single values above
  // start with int, 90, and then float, 100.
  RegisterComponentClass(496, &CreateComponentOf<CInstTSwitchFloatArray>);
  RegisterComponentClass(497, &CreateComponentOf<CInstTSwitchIntArray>);
  RegisterComponentClass(498, &CreateComponentOf<CInstTSwitchStringArray>);
  // Last-changed switches.
  RegisterComponentClass(93, &CreateComponentOf<CInstLSwitchInt>);
  RegisterComponentClass(97, &CreateComponentOf<CInstLSwitchFloat>);
  RegisterComponentClass(125, &CreateComponentOf<CInstLSwitchString>);
  RegisterComponentClass(404, &CreateComponentOf<CInstLSwitchColour>);
  RegisterComponentClass(450, &CreateComponentOf<CInstLSwitchGraph>);
  // Boolean selects and trigger switch.
  RegisterComponentClass(293, &CreateComponentOf<CInstBSelInt>);
  RegisterComponentClass(101, &CreateComponentOf<CInstBSelFloat>);
  // Neighbouring numbers can belong to different families: 94 is the string select here, while 93
  // is CInstLSwitchInt above.
  RegisterComponentClass(94, &CreateComponentOf<CInstBSelString>);
  RegisterComponentClass(259, &CreateComponentOf<CInstBSwitchTrig>);
}

}  // namespace kn::data
