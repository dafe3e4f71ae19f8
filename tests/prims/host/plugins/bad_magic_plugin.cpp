// "KnBadMagic.so": an entry point whose effect record lacks the magic.
#include "platform/vst2.h"

namespace {
AEffect g_effect;
}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* KnBadMagicMain(audioMasterCallback host) __asm__("main");

AEffect* KnBadMagicMain(audioMasterCallback) {
  g_effect = {};
  g_effect.magic = 0x50747356;  // the bytes the wrong way round
  return &g_effect;
}
