/*
 * Converts pixel distances to grid units and answers small questions about connector kinds, handle
 * lists and engines for the edit actions. The three conversions share the scalar PixelsToUnits, so
 * its zoom rule holds for each of them.
 */
#include "editing/action_helpers.h"

#include <cmath>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "editing/modifier_services.h"

namespace kn {

float PixelsToUnits(const ModifierServices* modifier, float pixels) {
  const float zoom = modifier ? modifier->GetZoom() : 0.0f;
  // A zero or negative zoom takes the same path as a null modifier, which avoids a division by
  // zero.
  return zoom > 0.0f ? pixels / zoom : 0.0f;
}

int PixelsToWholeUnits(const ModifierServices* modifier, float pixels) {
  // At zoom 4, 30 pixels are 7.5 units and give 7, while -30 give -7; rounding down would give -8.
  return static_cast<int>(std::trunc(PixelsToUnits(modifier, pixels)));
}

RectF PixelsToUnits(const ModifierServices* modifier, const RectF& pixels) {
  return RectF(PixelsToUnits(modifier, pixels.X), PixelsToUnits(modifier, pixels.Y),
               PixelsToUnits(modifier, pixels.Width), PixelsToUnits(modifier, pixels.Height));
}

bool IsStreamSectionKind(int kind) {
  switch (kind) {
    case kKindPoly:
    case kKindMono:
    case kKindBus:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindMonoBoolean:
    case kKindMonoInt:
    case kKindStream:
    case kKindStreamBoolean:
      return true;
    default:
      return false;
  }
}

std::vector<CInstHandle> MapAll(const std::vector<CInstHandle>& list, const CInstHandle& source,
                                const CInstHandle& target) {
  std::vector<CInstHandle> mapped;
  mapped.reserve(list.size());
  // The result keeps the order and length of the list.
  for (const CInstHandle& h : list) mapped.push_back(h.MapIntoModule(source, target));
  return mapped;
}

CSynth* SynthOf(std::initializer_list<CInstHandle> handles) {
  for (const CInstHandle& h : handles) {
    // Inst() is dereferenced unchecked, so empty handles must be skipped first.
    if (!h.IsEmpty()) {
      if (CSynth* synth = h.Inst()->GetSynth()) return synth;
    }
  }
  return nullptr;
}

CSynth* SynthOf(const std::vector<CInstHandle>& handles) {
  for (const CInstHandle& h : handles) {
    if (!h.IsEmpty()) {
      if (CSynth* synth = h.Inst()->GetSynth()) return synth;
    }
  }
  return nullptr;
}

}  // namespace kn
