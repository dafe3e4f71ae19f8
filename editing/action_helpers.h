// What several undo actions share: the stream-section kinds, the mapping of
// handle lists into a synchronised module, the engine of a handle, and the
// grid units of pixel offsets.
#pragma once

#include <vector>

#include "editing/inst_handle.h"
#include "platform/draw/gdiplus.h"

class CSynth;

namespace kn {

class ModifierServices;

// Pixels at the modifier's zoom in grid units; 0 without a modifier or a
// zoom. Actions keep their offsets in grid units, so that a step undone or
// redone after a zoom change moves as far as it did.
float PixelsToUnits(const ModifierServices* modifier, float pixels);
// The same, truncated toward zero to whole units as components move.
int PixelsToWholeUnits(const ModifierServices* modifier, float pixels);
// A pixel rectangle at the modifier's zoom in grid units.
RectF PixelsToUnits(const ModifierServices* modifier, const RectF& pixels);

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
