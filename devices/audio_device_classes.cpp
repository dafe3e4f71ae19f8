/*
 * Binds each audio device and host endpoint class to the type number under which its instances are
 * created.
 */
#include "devices/audio_device_classes.h"

#include "devices/asio_in.h"
#include "devices/asio_out.h"
#include "devices/ds_out.h"
#include "devices/host_endpoints.h"
#include "modules/inst_custom.h"

namespace kn {

namespace {

// T must derive from CInst and accept these five constructor arguments; the caller receives a
// newly allocated object.
template <class T>
void Register(short type) {
  RegisterComponentClass(type, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new T(s, p, sym, x, y);
  });
}

}  // namespace

void RegisterAudioDeviceClasses() {
  Register<CInstAsioIn>(158);
  Register<CInstAsioOut>(160);
  Register<CInstDirectSoundOut>(169);
  Register<CInstVstIn>(207);
  Register<CInstMonoExtOut>(332);
  Register<CInstTPVoices>(486);
  Register<CInstTPOut>(487);
  Register<CInstTPIn>(500);
}

}  // namespace kn
