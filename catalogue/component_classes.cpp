// The one place from which every subsystem's component classes are
// registered with the factory.
#include "catalogue/component_factory.h"

namespace kn {
namespace {

// The module class serves type 1 ("Module").
void RegisterModuleClasses() {
  RegisterComponentClass(1, [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                               BYTE y) -> CInst* {
    return new CInstCustom(synth, parent, symbol, x, y);
  });
}

}  // namespace

void RegisterComponentClasses() {
  RegisterModuleClasses();
}

}  // namespace kn
