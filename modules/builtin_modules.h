// Built-in modules: module streams carried inside the program, each a blob
//   uint32 length | uint16 version | module record (from its uint16 type on)
// where length counts the bytes of the module record. The property
// components load them as the controls of their properties-panel items.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

class CInstCustom;
class CSynth;

namespace kn {

// Ids of the built-in modules.
constexpr int kBuiltinEditControl = 184;    // "EditControl"
constexpr int kBuiltinColourControl = 185;  // "ColourControl"
constexpr int kBuiltinPushButton = 186;     // "PushButton"
constexpr int kBuiltinCheckBox = 187;       // "CheckBox"
constexpr int kBuiltinDropList = 188;       // "Drop List"

// Makes a blob known under an id; the bytes stay the caller's and must live
// as long as the registration (blobs compiled into the program do).
void RegisterBuiltinModule(int id, const BYTE* data, std::size_t size);
void UnregisterBuiltinModule(int id);

// The blob of a module written with the current stream version.
std::vector<BYTE> MakeBuiltinModuleBlob(CInstCustom* module);

}  // namespace kn

// A new module without a parent, read from the built-in module with the id,
// its sync id cleared and initialised after load; the caller owns it. Null
// for an id that no blob has. A damaged blob raises the archive exception of
// the loader (the module is not returned).
CInstCustom* LoadModuleResource(int id, CSynth* synth);
