#include "schematic/design_gate.h"

#include "core/design_lock.h"
#include "platform/ui/event_gate.h"

namespace kn {
namespace {

// The user-interface thread enters the design for each event as a sending
// thread does for each message: it waits in turn, and the wait gives way to
// a call that a holder of the lock waits for (event_gate.h).
class DesignGate final : public EventGate {
 public:
  bool Enter(const std::stop_token& wake) override { return TheDesignMutex().LockUnless(wake); }
  void Leave() override { TheDesignMutex().unlock(); }
  bool HeldHere() const override { return DesignLockHeld(); }
};

}  // namespace

void InstallDesignGate() {
  static DesignGate gate;
  SetEventGate(&gate);
}

}  // namespace kn
