// The seeds of the flow data fuzz target, written from the components' own
// stored data (see flow_data_types.h for the input's form).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/synth.h"
#include "prims/data/clock_time.h"
#include "prims/data/last_changed.h"
#include "prims/data/sample_hold.h"
#include "tests/fuzz/flow_data_types.h"

namespace {

// The fuzz target picks the type as the first byte modulo the table size, so the position found
// here makes it choose the same type again. A type that is not in the table gets 0, the position
// of 137.
std::size_t IndexOf(short type) {
  for (std::size_t i = 0; i < std::size(kn::fuzz::kFlowDataTypes); ++i) {
    if (kn::fuzz::kFlowDataTypes[i] == type) return i;
  }
  return 0;
}

void WriteFlowSeed(const std::filesystem::path& folder, const char* name, short type,
                   const std::function<void(CInst*)>& prepare) {
  // The factory needs the catalogue entries and classes registered first; calls after the first do
  // nothing.
  kn::fuzz::SetupFlowData();
  CInst* c = kn::fuzz::MakeFlowComponent(type);
  // Runs before the save, so the state it sets is what ends up in the seed.
  prepare(c);
  // The target reads the version as 1 + value % 100, low byte first, hence the minus one: version
  // 60 is stored as 59 and read back as 60. This holds for versions 1 to 100.
  const int v = CSynth::GetSchematicVersion() - 1;
  std::vector<BYTE> bytes{static_cast<BYTE>(IndexOf(type)), static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
  const std::vector<BYTE> data = kn::fuzz::SavedFlowData(c);
  bytes.insert(bytes.end(), data.begin(), data.end());
  delete c;
  std::filesystem::create_directories(folder);
  // The temporary stream is flushed and closed at the end of the statement; an earlier seed of
  // that name is replaced.
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteFlowDataSeeds(const std::filesystem::path& seeds) {
  using namespace kn::data;
  const std::filesystem::path folder = seeds / "flow_data";
  // A selector and a multiplexer of kind Float with three data connectors.
  const BYTE three[] = {3, 0, 0, 0, 2, 0, 0, 0};
  // Goes through the component's own load, so the connectors come from the stored form.
  auto load = [&](CInst* c) { kn::fuzz::LoadFlowData(c, three, sizeof three, CSynth::GetSchematicVersion()); };
  WriteFlowSeed(folder, "selector", 137, load);
  WriteFlowSeed(folder, "multiplexer", 149, load);
  // The casts here and below are unchecked: the type number must create exactly the class named.
  WriteFlowSeed(folder, "float_array_hold", 496,
                [](CInst* c) { static_cast<CInstTSwitchFloatArray*>(c)->m_aValues.Publish({0.5f, -1.0f, 3.0f}); });
  // The empty middle string puts a zero-length entry between two filled ones.
  WriteFlowSeed(folder, "string_array_hold", 498,
                [](CInst* c) { static_cast<CInstTSwitchStringArray*>(c)->m_aValues.Publish({"one", "", "three"}); });
  WriteFlowSeed(folder, "string_hold", 104, [](CInst* c) { static_cast<CInstTSwitchString*>(c)->m_sValue.Set("held"); });
  WriteFlowSeed(folder, "colour_switch", 404, [](CInst* c) { static_cast<CInstLSwitchBase*>(c)->m_nCurrent = 1; });
  WriteFlowSeed(folder, "time", 484,
                [](CInst* c) { static_cast<CInstSystemTime*>(c)->m_time = {2009, 7, 4, 23, 13, 45, 30, 512}; });
}
