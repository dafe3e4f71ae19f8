#include "editing/action_helpers.h"

#include "core/conn_kinds.h"
#include "core/inst.h"

namespace kn {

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
  for (const CInstHandle& h : list) mapped.push_back(h.MapIntoModule(source, target));
  return mapped;
}

CSynth* SynthOf(std::initializer_list<CInstHandle> handles) {
  for (const CInstHandle& h : handles) {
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
