// The flow components with stored data of their own, for the flow data fuzz
// target and its seeds: an input is one byte choosing the type (modulo the
// table), two bytes of stream version (1 to 100), then the component's
// stored data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/component_registry.h"
#include "core/inst.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "catalogue/conn_glyphs.h"
#include "prims/data/flow_classes.h"

namespace kn::fuzz {

inline constexpr short kFlowDataTypes[] = {137, 149, 90, 100, 104, 496, 497, 498,
                                           93,  97,  125, 404, 450, 293, 101, 94, 484};

// The catalogue entries and classes of these types only, so that the seed
// writer can run this beside the module stream target's own types.
inline void SetupFlowData() {
  static const bool done = [] {
    BuildConnectorGlyphs();
    BuildConnectorSymbols();
    for (short type : kFlowDataTypes) {
      if (g_symbolsByType[type] == nullptr) g_symbolsByType[type] = kn::BuildCatalogueEntry(*kn::FindCatalogueRow(type));
    }
    if (g_symbolTypeCount == 0) g_symbolTypeCount = kSymbolSlots;
    kn::data::RegisterTimeAndFlowClasses();
    return true;
  }();
  (void)done;
}

// A component of the type without engine or parent.
inline CInst* MakeFlowComponent(short type) { return kn::CreateComponentOfType(nullptr, nullptr, type, 0, 0); }

inline std::vector<BYTE> SavedFlowData(CInst* c) {
  CMemFile file(64);
  {
    CArchive ar(&file, CArchive::store);
    c->SaveData(ar);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// Loads the bytes into the component; throws what the load throws.
inline void LoadFlowData(CInst* c, const BYTE* data, std::size_t size, short version) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  c->LoadData(ar, version);
}

}  // namespace kn::fuzz
