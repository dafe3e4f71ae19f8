// Registration of the time and flow component classes: timers and tickers,
// trigger thread, sleep, clock and time, selectors, multiplexer,
// sample-and-hold, last-changed switches and boolean selects.
#pragma once

namespace kn::data {

// One line per type: its number and its class.
void RegisterTimeAndFlowClasses();

}  // namespace kn::data
