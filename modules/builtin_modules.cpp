/*
 * Keeps a table of module blobs by id, makes such a blob from a module and builds a new module
 * from a registered one. A blob is a four-byte length, a two-byte schematic version and then the
 * module's archive record. The length counts only the record.
 */
#include "modules/builtin_modules.h"

#include <map>
#include <memory>

#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn {
namespace {

struct Blob {
  const BYTE* data;
  std::size_t size;
};

// Built on first use, so registration also works during static initialisation.
std::map<int, Blob>& Blobs() {
  static std::map<int, Blob> blobs;
  return blobs;
}

constexpr std::size_t kHeaderBytes = 6;
constexpr int kArchiveBuffer = 4096;

// Lowest byte first, whatever the alignment: 10 02 00 00 in hex gives 16 + 512 = 528.
DWORD ReadU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
         static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

// Stores the pointer, not a copy, so the bytes must outlive the entry. A second registration of an
// id replaces the first.
void RegisterBuiltinModule(int id, const BYTE* data, std::size_t size) {
  Blobs()[id] = Blob{data, size};
}

void UnregisterBuiltinModule(int id) { Blobs().erase(id); }

std::vector<BYTE> MakeBuiltinModuleBlob(CInstCustom* module) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    // The zero holds the length's place until the record has been written.
    ar << static_cast<DWORD>(0) << static_cast<WORD>(CSynth::GetSchematicVersion());
    module->SaveBin(ar);
    ar.Close();
  }
  std::vector<BYTE> blob(file.Data(), file.Data() + file.GetLength());
  const DWORD length = static_cast<DWORD>(blob.size() - kHeaderBytes);
  // A blob of 1030 bytes has length 1024, stored as 00 04 00 00 in hex.
  for (int i = 0; i < 4; ++i) blob[static_cast<std::size_t>(i)] = static_cast<BYTE>(length >> (8 * i));
  return blob;
}

}  // namespace kn

CInstCustom* LoadModuleResource(int id, CSynth* synth) {
  const auto found = kn::Blobs().find(id);
  if (found == kn::Blobs().end()) return nullptr;
  const kn::Blob& blob = found->second;
  // A header that claims more bytes than the blob holds is a damaged blob.
  if (blob.size < kn::kHeaderBytes || kn::ReadU32(blob.data) > blob.size - kn::kHeaderBytes) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  const DWORD length = kn::ReadU32(blob.data);
  const auto version = static_cast<short>(blob.data[4] | blob.data[5] << 8);

  // Held by unique_ptr so that an exception from loading frees the module; on success the caller
  // owns it.
  std::unique_ptr<CInstCustom> module(new CInstCustom(synth, nullptr, GetSymbolByType(1), 0, 0));
  {
    // A read-only view over the blob: the file never writes.
    CMemFile file(const_cast<BYTE*>(blob.data + kn::kHeaderBytes), length);
    CArchive ar(&file, CArchive::load, kn::kArchiveBuffer);
    WORD type = 0;
    // Read only to move past the type word, as LoadBin starts behind it.
    ar >> type;
    module->LoadBin(ar, version);
    ar.Close();
  }
  module->m_nSyncId = 0;
  module->InitAfterLoad();
  return module.release();
}
