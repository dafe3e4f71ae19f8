// Fuzz target of the "VST plugin" component's stored data (chunk, plug-in
// name, connector counts). The plug-ins folder is an empty folder, so every
// named plug-in is missing: the component keeps what it read, and what it
// saves must load to the same bytes. The chunk bytes are read as the stored
// parameters of a plug-in without chunks too: a record read as values must
// be exactly what those values are written as.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/app_settings.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "prims/host/inst_vst2.h"
#include "prims/host/vst_parameter_record.h"

namespace {

std::vector<BYTE> Save(CInstVst2& vst) {
  CMemFile file(64);
  {
    CArchive ar(&file, CArchive::store);
    vst.SaveData(ar);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

void Load(CInstVst2& vst, const BYTE* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  vst.LoadData(ar, CSynth::GetSchematicVersion());
}

void UseEmptyPluginsFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "kn_fuzz_vst_no_plugins";
    std::filesystem::create_directories(path);
    return path;
  }();
  GetSettings()->m_sPluginsFolder = folder.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  UseEmptyPluginsFolder();
  kn::ScriptedMessageBoxes quiet;
  std::vector<BYTE> saved;
  {
    CInstVst2 vst(nullptr, nullptr, nullptr, 0, 0);
    try {
      Load(vst, data, size);
    } catch (const CException&) {
      return 0;
    }
    if (vst.m_pPlugin != nullptr) std::abort();
    const kn::StoredVstParameters stored = kn::DecodeVstParameters(vst.m_pChunk, vst.m_nChunkSize);
    if (stored.kind == kn::StoredVstParameters::kValues &&
        kn::EncodeVstParameters(stored.values) != std::vector<std::uint8_t>(vst.m_pChunk, vst.m_pChunk + vst.m_nChunkSize)) {
      std::abort();
    }
    saved = Save(vst);
  }
  CInstVst2 again(nullptr, nullptr, nullptr, 0, 0);
  Load(again, saved.data(), saved.size());
  if (Save(again) != saved) std::abort();
  return 0;
}
