// The plug-in object of the test plug-in libraries, as the tests look into
// it: a frame gain with a trigger input that raises the gain by one.
#pragma once

#include "stream/kn_plugin_abi.h"

struct TestPlugin {
  KNPlugin base;
  const KNPluginHost* host;
  float gain;
  int lastTriggerId;
  int lastTriggerInput;
  int stateOffset;  // four per-lane frame counts
};

// How many objects the library has released through "destroy".
extern "C" int TestPluginDestroyed();
