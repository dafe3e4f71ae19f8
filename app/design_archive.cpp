/*
 * Converts between a module stream and its compressed, scrambled form. The ZipOnFile callbacks let
 * minizip work directly on the entry's file, with the scrambling applied in the read and write
 * callbacks. When loading, the CDesignArchive constructor extracts the item into m_memFile and the
 * caller reads it through the archive; when storing, the caller fills m_memFile first and Finish
 * runs Compress. ReadDesignEntry chooses between this path and a plain archive by the entry's
 * first two bytes.
 */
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

// A design entry seen as a zip archive through minizip's file callbacks:
// the bytes are read from and written to the entry's file in place,
// unscrambled and scrambled on the way by their position, so that the
// archive is never copied whole.
struct ZipOnFile {
  CFile* file;
  bool scrambled;
  // Kept apart from the file's own pointer, which each read and write sets anew. Scrambling keeps
  // the length, so a position means the same in both forms.
  ULONGLONG pos = 0;
  // Once set it stays set, so one check at the end finds an error from any earlier call.
  bool failed = false;
};

// The name handed to minizip is really the address of the ZipOnFile, and it comes back here as the
// stream.
voidpf ZCALLBACK ZipOpen(voidpf, const void* stream, int) { return const_cast<void*>(stream); }

uLong ZCALLBACK ZipRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* z = static_cast<ZipOnFile*>(stream);
  // A C++ exception must not pass through the C library, so it becomes a zero count and the failed
  // flag.
  try {
    z->file->Seek(static_cast<LONGLONG>(z->pos), CFile::begin);
    const UINT n = z->file->Read(buf, static_cast<UINT>(size));
    // Only the n bytes really read are restored. The position selects the table byte: a read at 6
    // starts with index 6 % 4 = 2.
    if (z->scrambled) kn::UnscrambleDesign(static_cast<BYTE*>(buf), n, static_cast<size_t>(z->pos));
    z->pos += n;
    return n;
  } catch (const CFileException&) {
    z->failed = true;
    return 0;
  }
}

uLong ZCALLBACK ZipWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* z = static_cast<ZipOnFile*>(stream);
  try {
    z->file->Seek(static_cast<LONGLONG>(z->pos), CFile::begin);
    if (z->scrambled) {
      // The library's buffer is const and still in use, so the scrambling is done on a copy, piece
      // by piece.
      BYTE chunk[4096];
      for (uLong done = 0; done < size;) {
        const UINT n = static_cast<UINT>(std::min<uLong>(sizeof chunk, size - done));
        std::memcpy(chunk, static_cast<const BYTE*>(buf) + done, n);
        kn::ScrambleDesign(chunk, n, static_cast<size_t>(z->pos + done));
        z->file->Write(chunk, n);
        done += n;
      }
    } else {
      z->file->Write(buf, static_cast<UINT>(size));
    }
    z->pos += size;
    return size;
  } catch (const CFileException&) {
    z->failed = true;
    return 0;
  }
}

ZPOS64_T ZCALLBACK ZipTell(voidpf, voidpf stream) { return static_cast<ZipOnFile*>(stream)->pos; }

long ZCALLBACK ZipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* z = static_cast<ZipOnFile*>(stream);
  const ULONGLONG length = z->file->GetLength();
  const ULONGLONG base = origin == ZLIB_FILEFUNC_SEEK_CUR ? z->pos : origin == ZLIB_FILEFUNC_SEEK_END ? length : 0;
  // Written as a subtraction so that a huge offset cannot wrap. With length 100 and position 40,
  // an offset of 60 is accepted and 61 is refused.
  if (base > length || offset > length - base) return -1;
  z->pos = base + offset;
  return 0;
}

// Nothing to close: the file belongs to the caller and the ZipOnFile to the calling function.
int ZCALLBACK ZipClose(voidpf, voidpf) { return 0; }
int ZCALLBACK ZipError(voidpf, voidpf stream) { return static_cast<ZipOnFile*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def FileFunctions() {
  zlib_filefunc64_def f{};
  f.zopen64_file = ZipOpen;
  f.zread_file = ZipRead;
  f.zwrite_file = ZipWrite;
  f.ztell64_file = ZipTell;
  f.zseek64_file = ZipSeek;
  f.zclose_file = ZipClose;
  f.zerror_file = ZipError;
  return f;
}

[[noreturn]] void FailLoad() { throw CArchiveException(CArchiveException::genericException, "design entry"); }

// Deflate gives at most about 1,032 bytes for one; a header that claims more
// is not believed beyond that when room is made for the item.
constexpr ULONGLONG kMaxDeflateRatio = 1032;

// Owns an open archive of minizip's reader.
struct UnzipHandle {
  // Null when the archive could not be opened. The destructor also closes the archive when
  // FailLoad throws.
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
    // The sum wraps at 256 and UnscrambleDesign undoes the two steps in reverse. With k = 0x30,
    // 0xE0 becomes 0xD0, then 0x100, stored as 0x00; back again, 0x00 - 0x30 gives 0xD0 and the
    // XOR gives 0xE0.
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
      // Both are reset, so a width read before the stream broke off is not paired with a default
      // height. After a good read each falls back alone: 0 x 300 gives 200 x 300.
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
  // Must come before the archive is made, as the archive reads from the memory file that Extract
  // fills and rewinds.
  if (m_bLoading) Extract();
  m_pArchive = std::make_unique<CArchive>(&m_memFile, m_bLoading ? CArchive::load : CArchive::store, 4096);
}

CDesignArchive::~CDesignArchive() {
  // Storing without Finish leaves the target as it was, because only Compress writes to it.
  if (m_pArchive) m_pArchive->Abort();
}

void CDesignArchive::Extract() {
  if (m_pTarget->GetLength() > std::numeric_limits<UINT>::max()) FailLoad();
  // Declared before the unzip handle so that it is destroyed after it; closing the handle still
  // calls back into this object.
  ZipOnFile zip{m_pTarget, m_bScrambled};
  zlib_filefunc64_def functions = FileFunctions();
  UnzipHandle unzip{unzOpen2_64(&zip, &functions)};
  unz_file_info64 info{};
  if (!unzip.file || unzGoToFirstFile(unzip.file) != UNZ_OK ||
      unzGetCurrentFileInfo64(unzip.file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    FailLoad();
  // Encrypted items are refused: the entry is opened without a password.
  if ((info.flag & 1) != 0 || info.uncompressed_size > std::numeric_limits<UINT>::max() ||
      unzOpenCurrentFile(unzip.file) != UNZ_OK)
    FailLoad();
  // The stream is extracted into room made once for it, so that the memory
  // file never grows by copying.
  const ULONGLONG room =
      std::min<ULONGLONG>(info.uncompressed_size, m_pTarget->GetLength() * kMaxDeflateRatio + kExtractChunk);
  // An entry of 1,000 bytes whose header claims 4 GB gets 1,000 * 1,032 + 1,000,000 = 2,032,000
  // bytes of room, not 4 GB.
  m_memFile.SetLength(room);
  m_memFile.SeekToBegin();
  const std::unique_ptr<BYTE[]> chunk(new BYTE[kExtractChunk]);
  ULONGLONG total = 0;
  for (;;) {
    const int got = unzReadCurrentFile(unzip.file, chunk.get(), kExtractChunk);
    // Tested before the write, so an item never puts more into the memory file than its header
    // gives.
    if (got < 0 || total + static_cast<ULONGLONG>(got) > info.uncompressed_size) {
      unzCloseCurrentFile(unzip.file);
      FailLoad();
    }
    if (got == 0) break;
    m_memFile.Write(chunk.get(), static_cast<UINT>(got));
    total += static_cast<ULONGLONG>(got);
  }
  // Closing checks the item's CRC.
  if (unzCloseCurrentFile(unzip.file) != UNZ_OK || total != info.uncompressed_size || zip.failed) FailLoad();
  m_memFile.SetLength(total);
  m_memFile.SeekToBegin();
}

void CDesignArchive::Finish() {
  if (m_bFinished) return;
  // Set before the work, so a second call does nothing even when the first one threw.
  m_bFinished = true;
  if (m_bLoading) {
    m_pArchive->Close();
    m_memFile.Close();
    return;
  }
  m_pArchive->Flush();
  m_pArchive->Close();
  // Flush and Close have moved the archive's buffer into the memory file; that file is closed only
  // afterwards, since Compress reads its bytes in place.
  Compress();
  m_memFile.Close();
}

void CDesignArchive::Compress() {
  const BYTE* plain = m_memFile.Data();
  const UINT length = static_cast<UINT>(m_memFile.GetLength());
  m_pTarget->SeekToBegin();
  // Emptied first: otherwise the old tail would remain behind a shorter archive, and ZipSeek
  // measures against this length.
  m_pTarget->SetLength(0);

  // The archive is written straight into the target, scrambled on the way.
  ZipOnFile zip{m_pTarget, m_bScrambled};
  zlib_filefunc64_def functions = FileFunctions();
  zipFile zf = zipOpen2_64(&zip, APPEND_STATUS_CREATE, nullptr, &functions);
  bool accepted = zf != nullptr;
  if (accepted) {
    zip_fileinfo info{};
    accepted = zipOpenNewFileInZip64(zf, kItemName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
               zipWriteInFileInZip(zf, plain, length) == ZIP_OK && zipCloseFileInZip(zf) == ZIP_OK;
    // zipClose stands first in the condition so that the archive is closed even when an earlier
    // step failed.
    accepted = zipClose(zf, nullptr) == ZIP_OK && accepted && !zip.failed;
  }
  // The half-written archive is dropped for the plain stream, which ReadDesignEntry reads through
  // its other branch.
  if (!accepted) {
    m_pTarget->SeekToBegin();
    m_pTarget->SetLength(0);
    m_pTarget->Write(plain, length);
    return;
  }
  // The library goes back to complete the item's header, so the file's pointer need not be at the
  // end by now.
  m_pTarget->Seek(0, CFile::end);
}
