// The class registry of the factory: which class implements each type
// number. Each subsystem fills it with its own classes in one registration
// function next to them (kn::RegisterComponentClasses calls them all, once,
// before any component is created); a type whose class is not registered is
// not creatable.
#pragma once

#include <cstdint>

#include "platform/types.h"

class CInst;
class CInstCustom;
class CSymbol;
class CSynth;

namespace kn {

// Creates a component of one class: (engine, parent module, descriptor, x, y).
using ComponentCreator = CInst* (*)(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                    BYTE y);

// The creator of a class whose constructor takes exactly those arguments.
template <class T>
CInst* CreateComponentOf(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

// Thread rule: the registry is filled and changed on the user-interface
// thread before any engine exists (program start, test set-up) and only read
// afterwards, so it has no lock.
void RegisterComponentClass(short type, ComponentCreator creator);
void UnregisterComponentClass(short type);
ComponentCreator FindComponentClass(short type);

// Whether the engine already holds a component of a single-instance role
// (the PC-keyboard MIDI input, the left and the right channel output).
using EngineRoleHeld = bool (*)(CSynth* synth);

// Registers a class of which an engine holds one: the factory yields null
// while held(engine) answers true. Without an engine it always creates.
void RegisterSingleInstanceClass(short type, ComponentCreator creator, EngineRoleHeld held);

// The type number of the module class, whose creator also makes an engine's
// top container (with no parent and no descriptor).
constexpr short kModuleClassType = 1;

// The factory: a new component of the type at (x, y), or null when nothing
// was created and no state changed:
//  - 444 becomes 137 (it is then in every respect a type-137 component);
//  - below 1, at or above the catalogue's type count (0 before the
//    catalogue is built) or with an empty slot: null;
//  - a single-instance type whose role the engine holds already: null;
//  - a registered class: its creator with (engine, parent, descriptor, x, y);
//    null when the component (its object, or a block its constructor asks
//    for) does not fit in the memory below 4 GiB (the low arena throws
//    kn::LowArenaExhausted, which stops here): nothing is made, and the
//    refusal is counted for the OutOfRoomNotice in force;
//  - anything else: null.
// The caller owns the result and adds it to the parent's children.
CInst* CreateComponentOfType(CSynth* synth, CInstCustom* parent, short type, int x, int y);

// What an operation that the factory refused a component for lack of room
// says, once.
inline constexpr const char* kOutOfRoomMessage = "The design has run out of room for audio components.";

// One operation that creates components (the editor's creation, a copy, a
// load): while the outermost notice lives, the factory's refusals for lack
// of room are counted, and when it ends after one or more, it says
// kOutOfRoomMessage once. Notices inside it (a module's load inside a copy)
// only tell whether a refusal came while they lived. User-interface thread
// only, as the factory.
class OutOfRoomNotice {
 public:
  OutOfRoomNotice();
  ~OutOfRoomNotice();
  OutOfRoomNotice(const OutOfRoomNotice&) = delete;
  OutOfRoomNotice& operator=(const OutOfRoomNotice&) = delete;

  // Whether the factory has refused a component for lack of room since
  // this notice began.
  bool Refused() const;

 private:
  std::uint64_t m_nStart;
  bool m_bOutermost;
};

}  // namespace kn
