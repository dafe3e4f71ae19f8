// The test plug-in libraries of the "Kestrion plugin" host, one source for
// all of them. The good one ("good") is a frame gain: input 0 "In" (Frame),
// input 1 "Bump" (Trigger), output 0 "Out" (Frame); out = gain x in, the
// gain starting at 2 and raised by one on every trigger of "Bump"; it
// keeps a frame count per lane in the data block. Each other library has
// one difference, chosen by a definition: TEST_PLUGIN_NO_MAIN,
// TEST_PLUGIN_NO_DESTROY, TEST_PLUGIN_NO_OBJECT, TEST_PLUGIN_BAD_COUNT (65
// inputs), TEST_PLUGIN_BAD_KIND, TEST_PLUGIN_MOST_OUTPUTS (64 outputs, the
// most a host places), TEST_PLUGIN_TOO_MANY_OUTPUTS (65) and
// TEST_PLUGIN_SHIFTING_COUNT (one output when first asked, 200 after).
#include "tests/stream/plugins/test_plugin.h"

#include <cstring>

namespace {

constexpr int kFrame = 22;
constexpr int kTrigger = 9;
int g_destroyed = 0;

TestPlugin* Self(void* plugin) { return static_cast<TestPlugin*>(plugin); }

int InputCount(void*) {
#ifdef TEST_PLUGIN_BAD_COUNT
  return 65;
#else
  return 2;
#endif
}
int OutputCount(void*) {
#if defined(TEST_PLUGIN_MOST_OUTPUTS)
  return 64;
#elif defined(TEST_PLUGIN_TOO_MANY_OUTPUTS)
  return 65;
#elif defined(TEST_PLUGIN_SHIFTING_COUNT)
  static int asked = 0;
  return asked++ == 0 ? 1 : 200;  // one output when first asked, 200 after
#else
  return 1;
#endif
}
const char* InputName(void*, int index) { return index == 0 ? "In" : "Bump"; }
const char* OutputName(void*, int) { return "Out"; }
int InputKind(void*, int index) { return index == 0 ? kFrame : kTrigger; }
int OutputKind(void*, int) {
#ifdef TEST_PLUGIN_BAD_KIND
  return 45;  // the catalogue's double-stream kind: no connector carries it
#else
  return kFrame;
#endif
}

void Trigger(void* plugin, int id, short input) {
  TestPlugin* self = Self(plugin);
  self->lastTriggerId = id;
  self->lastTriggerInput = input;
  if (input == 1) self->gain += 1.0f;
}

float* Buffer(unsigned char* data, int offset, int lane) {
  return reinterpret_cast<float*>(data + offset + 16 + 1024 * lane);
}

void Process(void* plugin, unsigned char* data, int count, int lane) {
  TestPlugin* self = Self(plugin);
  const KNPluginHost* host = self->host;
  const float* in = Buffer(data, host->GetPluginInputOffset(host->component, 0), lane);
  float* out = Buffer(data, host->GetPluginOutputOffset(host->component, 0), lane);
  for (int i = 0; i < count; ++i) out[i] = self->gain * in[i];
  int frames;
  std::memcpy(&frames, data + self->stateOffset + 4 * lane, 4);
  ++frames;
  std::memcpy(data + self->stateOffset + 4 * lane, &frames, 4);
}

void ReserveData(void* plugin, int* offset) {
  Self(plugin)->stateOffset = *offset;
  *offset += 16;
}

void InitLane(void* plugin, unsigned char* data, int lane) {
  const int zero = 0;
  std::memcpy(data + Self(plugin)->stateOffset + 4 * lane, &zero, 4);
}

// Unused by the variants that make no plug-in object.
[[maybe_unused]] const KNPluginTable kTable = {&InputCount, &OutputCount, &InputName,   &OutputName, &InputKind,
                              &OutputKind, &Trigger,     &Process,     &ReserveData, &InitLane};

}  // namespace

extern "C" {

#ifdef TEST_PLUGIN_NO_MAIN
__attribute__((visibility("default"))) KNPlugin* Start(const KNPluginHost*) { return nullptr; }
#else
// The entry is exported as "main", which no C++ function may be called.
__attribute__((visibility("default"))) KNPlugin* PluginMain(const KNPluginHost* host) __asm__("main");
KNPlugin* PluginMain(const KNPluginHost* host) {
#ifdef TEST_PLUGIN_NO_OBJECT
  (void)host;
  return nullptr;
#else
  auto* self = new TestPlugin{{&kTable}, host, 2.0f, -1, -1, 0};
  return &self->base;
#endif
}
#endif

#ifndef TEST_PLUGIN_NO_DESTROY
__attribute__((visibility("default"))) void destroy(KNPlugin* plugin) {
  delete reinterpret_cast<TestPlugin*>(plugin);
  ++g_destroyed;
}
#endif

__attribute__((visibility("default"))) int TestPluginDestroyed() { return g_destroyed; }
}
