// Fuzz target of the stored data of the flow components (selector and
// multiplexer connector counts, held values and arrays, switch bytes, the
// stored time): the first byte chooses the type, the next two the stream
// version, the rest is the data. Data that loads is saved, and the saved
// bytes must load (at the current version) and save to the same bytes.
#include <cstdlib>
#include <iterator>
#include <memory>

#include "platform/msgbox.h"
#include "tests/fuzz/flow_data_types.h"

using kn::fuzz::kFlowDataTypes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 16) return 0;
  kn::fuzz::SetupFlowData();
  kn::ScriptedMessageBoxes quiet;
  const short type = kFlowDataTypes[data[0] % std::size(kFlowDataTypes)];
  const auto version = static_cast<short>(1 + (data[1] | data[2] << 8) % 100);
  std::unique_ptr<CInst> loaded(kn::fuzz::MakeFlowComponent(type));
  if (!loaded) std::abort();
  try {
    kn::fuzz::LoadFlowData(loaded.get(), data + 3, size - 3, version);
  } catch (const CException&) {
    return 0;
  }
  const std::vector<BYTE> saved = kn::fuzz::SavedFlowData(loaded.get());
  std::unique_ptr<CInst> again(kn::fuzz::MakeFlowComponent(type));
  kn::fuzz::LoadFlowData(again.get(), saved.data(), saved.size(), CSynth::GetSchematicVersion());
  if (kn::fuzz::SavedFlowData(again.get()) != saved) std::abort();
  return 0;
}
