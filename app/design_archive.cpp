#include "app/design_archive.h"

#include <ioapi.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr UINT kExtractChunk = 1000000;
constexpr char kItemName[] = "schematic.kqx";

// A zip archive held in memory, behind minizip's file callbacks.
struct ZipMemory {
  std::vector<BYTE> data;
  size_t pos = 0;
};

voidpf ZCALLBACK MemOpen(voidpf, const void* stream, int) { return const_cast<void*>(stream); }

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<ZipMemory*>(stream);
  const size_t n = std::min<size_t>(size, m->data.size() - m->pos);
  if (n) std::memcpy(buf, m->data.data() + m->pos, n);
  m->pos += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* m = static_cast<ZipMemory*>(stream);
  if (m->pos + size > m->data.size()) m->data.resize(m->pos + size);
  if (size) std::memcpy(m->data.data() + m->pos, buf, size);
  m->pos += size;
  return size;
}

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<ZipMemory*>(stream)->pos; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<ZipMemory*>(stream);
  const size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : origin == ZLIB_FILEFUNC_SEEK_END ? m->data.size() : 0;
  if (offset > m->data.size() - base) return -1;
  m->pos = base + static_cast<size_t>(offset);
  return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def MemoryFunctions() {
  zlib_filefunc64_def f{};
  f.zopen64_file = MemOpen;
  f.zread_file = MemRead;
  f.zwrite_file = MemWrite;
  f.ztell64_file = MemTell;
  f.zseek64_file = MemSeek;
  f.zclose_file = MemClose;
  f.zerror_file = MemError;
  return f;
}

[[noreturn]] void FailLoad() { throw CArchiveException(CArchiveException::genericException, "design entry"); }

std::vector<BYTE> ReadWholeFile(CFile& file) {
  file.SeekToBegin();
  const ULONGLONG length = file.GetLength();
  if (length > std::numeric_limits<UINT>::max()) FailLoad();
  std::vector<BYTE> data(static_cast<size_t>(length));
  if (file.Read(data.data(), static_cast<UINT>(length)) != length) FailLoad();
  return data;
}

// Owns an open archive of minizip's reader.
struct UnzipHandle {
  unzFile file;
  ~UnzipHandle() {
    if (file) unzClose(file);
  }
};

}  // namespace

namespace kn {

void ScrambleDesign(BYTE* data, size_t size, size_t start) {
  for (size_t i = 0; i < size; ++i) {
    const BYTE k = kDesignScrambleTable[(start + i) % 4];
    data[i] = static_cast<BYTE>((data[i] ^ k) + k);
  }
}

void UnscrambleDesign(BYTE* data, size_t size, size_t start) {
  for (size_t i = 0; i < size; ++i) {
    const BYTE k = kDesignScrambleTable[(start + i) % 4];
    data[i] = static_cast<BYTE>((data[i] - k) ^ k);
  }
}

void ReadDesignEntry(CFile& entry, const std::function<void(CArchive&)>& read) {
  entry.SeekToBegin();
  if (IsCompressedDesign(&entry)) {
    CDesignArchive design(&entry, true, true);
    read(design.GetArchive());
    design.Finish();
  } else {
    CArchive archive(&entry, CArchive::load, 4096);
    read(archive);
    archive.Close();
  }
}

void ReadDesignPanelSize(CFile* entry, int* width, int* height) {
  LONG w = 0, h = 0;
  if (entry) {
    try {
      ReadDesignEntry(*entry, [&](CArchive& ar) { ar >> w >> h; });
    } catch (const CException&) {
      w = h = 0;
    }
  }
  *width = w != 0 ? w : kDefaultPanelWidth;
  *height = h != 0 ? h : kDefaultPanelHeight;
}

}  // namespace kn

bool IsCompressedDesign(CFile* file) {
  BYTE head[2];
  file->SeekToBegin();
  const UINT got = file->Read(head, 2);
  file->SeekToBegin();
  if (got != 2) return false;
  kn::UnscrambleDesign(head, 2);
  return head[0] == 'P' && head[1] == 'K';
}

CDesignArchive::CDesignArchive(CFile* file, bool loading, bool scrambled)
    : m_bLoading(loading), m_bScrambled(scrambled), m_pTarget(file) {
  if (m_bLoading) Extract();
  m_pArchive = std::make_unique<CArchive>(&m_memFile, m_bLoading ? CArchive::load : CArchive::store, 4096);
}

CDesignArchive::~CDesignArchive() {
  if (m_pArchive) m_pArchive->Abort();
}

void CDesignArchive::Extract() {
  ZipMemory zip{ReadWholeFile(*m_pTarget)};
  if (m_bScrambled) kn::UnscrambleDesign(zip.data.data(), zip.data.size());
  zlib_filefunc64_def functions = MemoryFunctions();
  UnzipHandle unzip{unzOpen2_64(&zip, &functions)};
  unz_file_info64 info{};
  if (!unzip.file || unzGoToFirstFile(unzip.file) != UNZ_OK ||
      unzGetCurrentFileInfo64(unzip.file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    FailLoad();
  // Encrypted items are refused: the entry is opened without a password.
  if ((info.flag & 1) != 0 || info.uncompressed_size > std::numeric_limits<UINT>::max() ||
      unzOpenCurrentFile(unzip.file) != UNZ_OK)
    FailLoad();
  const std::unique_ptr<BYTE[]> chunk(new BYTE[kExtractChunk]);
  ULONGLONG total = 0;
  for (;;) {
    const int got = unzReadCurrentFile(unzip.file, chunk.get(), kExtractChunk);
    if (got < 0 || total + static_cast<ULONGLONG>(got) > info.uncompressed_size) {
      unzCloseCurrentFile(unzip.file);
      FailLoad();
    }
    if (got == 0) break;
    m_memFile.Write(chunk.get(), static_cast<UINT>(got));
    total += static_cast<ULONGLONG>(got);
  }
  // Closing checks the item's CRC.
  if (unzCloseCurrentFile(unzip.file) != UNZ_OK || total != info.uncompressed_size) FailLoad();
  m_memFile.SeekToBegin();
}

void CDesignArchive::Finish() {
  if (m_bFinished) return;
  m_bFinished = true;
  if (m_bLoading) {
    m_pArchive->Close();
    m_memFile.Close();
    return;
  }
  m_pArchive->Flush();
  m_pArchive->Close();
  Compress();
  m_memFile.Close();
}

void CDesignArchive::Compress() {
  const BYTE* plain = m_memFile.Data();
  const UINT length = static_cast<UINT>(m_memFile.GetLength());
  m_pTarget->SeekToBegin();
  m_pTarget->SetLength(0);

  ZipMemory zip;
  zlib_filefunc64_def functions = MemoryFunctions();
  zipFile zf = zipOpen2_64(&zip, APPEND_STATUS_CREATE, nullptr, &functions);
  bool accepted = zf != nullptr;
  if (accepted) {
    zip_fileinfo info{};
    accepted = zipOpenNewFileInZip64(zf, kItemName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
               zipWriteInFileInZip(zf, plain, length) == ZIP_OK && zipCloseFileInZip(zf) == ZIP_OK;
    accepted = zipClose(zf, nullptr) == ZIP_OK && accepted;
  }
  if (!accepted) {
    m_pTarget->Write(plain, length);
    return;
  }
  if (m_bScrambled) kn::ScrambleDesign(zip.data.data(), zip.data.size());
  m_pTarget->Write(zip.data.data(), static_cast<UINT>(zip.data.size()));
}
