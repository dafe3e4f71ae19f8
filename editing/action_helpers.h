// What several undo actions share: the stream-section kinds, the mapping of
// handle lists into a synchronised module, and the engine of a handle.
#pragma once

#include <vector>

#include "editing/inst_handle.h"

class CSynth;

namespace kn {

// The connector kinds whose change can alter a compiled stream section:
// Poly, Mono, Bus, PolyBoolean, PolyInt, Mono4, MonoBoolean, MonoInt,
// Stream and StreamBoolean.
bool IsStreamSectionKind(int kind);

// Each handle mapped into target (CInstHandle::MapIntoModule).
std::vector<CInstHandle> MapAll(const std::vector<CInstHandle>& list, const CInstHandle& source,
                                const CInstHandle& target);

// The engine of the first component that has one; null when none has.
CSynth* SynthOf(std::initializer_list<CInstHandle> handles);
CSynth* SynthOf(const std::vector<CInstHandle>& handles);

}  // namespace kn
