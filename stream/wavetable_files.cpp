/*
 * Fills one buffer with the waves of a "vawt" file and stores it with the design. A trigger on
 * connection 1 opens the file, ReadVawt checks the header and hands over the bytes, and the module
 * takes them into m_mem and sends on its three outputs. SaveData and LoadData carry the floats
 * themselves, so reloading a design does not need the wavetable file.
 */
#include "stream/wavetable_files.h"

#include <cstring>

#include "core/conn_kinds.h"
#include "modules/module_stream.h"
#include "platform/archive.h"
#include "platform/msgbox.h"

using kn::mem::FilePath;
using kn::mem::InString;
using kn::mem::OwnedMem;
using kn::mem::Send;

namespace kn {

VawtResult ReadVawt(CFile& file, VawtTable* table) {
  CArchive ar(&file, CArchive::load, 4096);
  char magic[4] = {};
  if (ar.Read(magic, 4) != 4 || std::memcmp(magic, "vawt", 4) != 0) return VawtResult::kNotVawt;
  auto refuse = [&](const CString& why) {
    AfxMessageBox(FormatString("Wavetable File: %s is not loaded: %s", file.GetFilePath().GetString(), why.GetString()));
    return VawtResult::kRefused;
  };
  DWORD size = 0;
  short count = 0, unused = 0;
  try {
    ar >> size >> count >> unused;
  } catch (const CArchiveException&) {
    return refuse("its header is cut short");
  }
  // The product needs 64 bits, as the size alone can reach 4294967295. A size of 2048 and a count
  // of 16 give 32768 floats, or 131072 bytes.
  const std::int64_t floats = std::int64_t{size} * count;
  if (size == 0 || count <= 0) return refuse("it holds no waves");
  if (floats * 4 > kMaxMemBytes) return refuse(FormatString("%lld samples are more than a buffer holds", static_cast<long long>(floats)));
  // Checked before the allocation, so a short file leaves nothing to free. Bytes after the last
  // wave are accepted.
  if (static_cast<ULONGLONG>(floats) * 4 > ar.GetRemaining()) {
    return refuse(FormatString("it holds fewer than the %lld samples its header announces", static_cast<long long>(floats)));
  }
  BYTE* bytes = AllocMemBytes(floats * 4, "Wavetable File");
  if (bytes == nullptr) return VawtResult::kRefused;
  ar.ReadExact(bytes, static_cast<UINT>(floats * 4));
  table->waveSize = static_cast<int>(size);
  table->waveCount = count;
  table->floats = static_cast<int>(floats);
  table->bytes = bytes;
  return VawtResult::kOk;
}

}  // namespace kn

void CInstWavetableFileMem::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  CFile file;
  if (!file.Open(FilePath(this, InString(this, 0, id)), CFile::modeRead)) return;
  kn::VawtTable table;
  if (kn::ReadVawt(file, &table) != kn::VawtResult::kOk) return;
  // No member has changed before this point, so a failed open or a refused file keeps the previous
  // wavetable. The numbers are set before the Send calls, whose receivers may ask R2L_GetInt for
  // them.
  m_nWaveSize = table.waveSize;
  m_nWaveCount = table.waveCount;
  m_nFloats = table.floats;
  m_mem.Replace(OwnedMem::Record(table.bytes, m_nFloats * 4, 0), table.bytes, [&] {
    if (CInstOutput* out = OutputAt(0)) out->SetType(kKindMemMono);
    for (int out = 0; out < 3; ++out) Send(this, out, id);
  });
}

int CInstWavetableFileMem::R2L_GetInt(int /*id*/, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: return m_nWaveSize;
    case 2: return m_nWaveCount;
    default: return 0;
  }
}

void CInstWavetableFileMem::SaveData(CArchive& ar) {
  // A lone 0 marks an empty module. LoadData stops reading at a wave size of 0, so no floats may
  // follow one.
  if (m_mem.m_pBuffer == nullptr || m_nWaveSize == 0) {
    ar << LONG{0};
    return;
  }
  ar << static_cast<LONG>(m_nWaveSize) << static_cast<LONG>(m_nFloats);
  ar.Write(m_mem.m_pBytes, static_cast<UINT>(m_nFloats) * 4);
}

void CInstWavetableFileMem::LoadData(CArchive& ar, short /*version*/) {
  LONG size = 0;
  ar >> size;
  if (size == 0) return;
  LONG floats = 0;
  ar >> floats;
  // A wavetable is stored with a wave size of at least 1 and a count of
  // floats that cannot be negative: anything else is a damaged record, and
  // would answer a negative wave size or count.
  if (size < 0 || floats < 0) {
    kn::AbandonSchematicLoad(FormatString("CInstWavetableFileMem::LoadData> wave size=%d, floats=%d: the "
                                          "design is damaged",
                                          static_cast<int>(size), static_cast<int>(floats)));
  }
  BYTE* bytes = kn::LoadMemBytes(ar, std::int64_t{floats} * 4, "Wavetable File");
  if (bytes == nullptr) return;
  m_nWaveSize = size;
  m_nFloats = floats;
  // The wave count is not stored: 32768 floats at 2048 per wave give 16. A size of 0 has already
  // returned above.
  m_nWaveCount = floats / size;
  m_mem.Set(OwnedMem::Record(bytes, floats * 4, 0), bytes);
  if (CInstOutput* out = OutputAt(0)) out->SetType(kKindMemMono);
}

CString CInstWavetableFileMem::GetName() { return "Wavetable File"; }
