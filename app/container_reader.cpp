/*
 * Turns the tail of an executable into a list of memory files. Control runs from Open through
 * ReadDirectory, which fills the entry table by way of ReadRecords, to ExtractAll, which reads the
 * table once more and hands each entry to ReadEntry. The bytes then sit in m_keptBlocks and
 * CopyKept wraps them anew for every caller. Failures inside travel as result codes; file
 * exceptions are turned into CONTAINER_INVALID_SIG on the way.
 */
#include "app/container_reader.h"

#include <cstring>

#include "platform/msgbox.h"

namespace {

// Reads the u32 that starts back bytes before the end of a file of length
// fileLength.
DWORD ReadU32FromEnd(CFile& file, ULONGLONG fileLength, ULONGLONG back) {
  BYTE b[4];
  file.Seek(static_cast<LONGLONG>(fileLength - back), CFile::begin);
  if (file.Read(b, 4) != 4) throw CFileException(CFileException::endOfFile);
  // The top byte is widened before its shift, because a value of 128 or more shifted by 24 does
  // not fit a signed int.
  return static_cast<DWORD>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24));
}

}  // namespace

bool CContainerReader::IsKeptName(const CString& name) { return name.Right(4) == ".kqe"; }

CContainerReader::FileList CContainerReader::Open(const CString& path) {
  if (m_bRead && path == m_sPath) return CopyKept();
  Clear();
  // This first pass only decides which message to show; a file that cannot be opened gives no
  // message, just an empty list.
  int result = ReadDirectory(path);
  if (result == CONTAINER_INVALID_SIG) AfxMessageBox("Invalid signature");
  if (result == CONTAINER_NOTHING_TO_DO) AfxMessageBox("Nothing to do");
  // The path must be stored before ExtractAll, which takes it from m_sPath.
  m_sPath = path;
  ExtractAll();
  // Set after a failure too, so opening the same bad path again answers an empty list without a
  // second message until Clear is called.
  m_bRead = true;
  return CopyKept();
}

int CContainerReader::ReadDirectory(const char* path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return CONTAINER_CANT_OPEN;
  return ReadDirectory(file);
}

int CContainerReader::ReadDirectory(CFile& file) {
  for (auto& entry : m_entries) entry.Clear();
  m_nCount = 0;
  m_nDirLength = 0;
  int result;
  try {
    result = ReadRecords(file);
  } catch (const CFileException&) {
    result = CONTAINER_INVALID_SIG;
  }
  // ReadRecords may have filled some slots before it met the damage, so a failure wipes the whole
  // table again.
  if (result != CONTAINER_SUCCESS) {
    for (auto& entry : m_entries) entry.Clear();
    m_nCount = 0;
    m_nDirLength = 0;
  }
  return result;
}

int CContainerReader::ReadRecords(CFile& file) {
  const ULONGLONG length = file.GetLength();
  // The count and the signature take 8 bytes; the subtractions below would wrap on a shorter file.
  if (length < 8) return CONTAINER_INVALID_SIG;
  char signature[4];
  file.Seek(static_cast<LONGLONG>(length - 4), CFile::begin);
  if (file.Read(signature, 4) != 4 || std::memcmp(signature, kn::kContainerSignature, 4) != 0)
    return CONTAINER_INVALID_SIG;
  const DWORD count = ReadU32FromEnd(file, length, 8);
  if (count == 0) return CONTAINER_NOTHING_TO_DO;
  if (count > static_cast<DWORD>(kn::kMaxContainerEntries)) return CONTAINER_INVALID_SIG;

  // Walk the records backwards: name length, name, size, offset. back is the
  // distance from the end of the file to the value being read.
  ULONGLONG back = 8;
  // For a last record named "a.kqe", back goes from 8 to 12 (name length), 17 (name) and 25; the
  // size is then read at 21 and the offset at 25. Each step is checked against length before it is
  // used, as length - back is unsigned.
  for (int n = static_cast<int>(count) - 1; n >= 0; --n) {
    CContainerEntry& entry = m_entries[static_cast<size_t>(n)];
    if ((back += 4) > length) return CONTAINER_INVALID_SIG;
    const DWORD nameLength = ReadU32FromEnd(file, length, back);
    if (nameLength > kn::kMaxContainerNameLength || (back += nameLength) > length) return CONTAINER_INVALID_SIG;
    char name[kn::kMaxContainerNameLength];
    file.Seek(static_cast<LONGLONG>(length - back), CFile::begin);
    if (file.Read(name, nameLength) != nameLength) return CONTAINER_INVALID_SIG;
    if ((back += 8) > length) return CONTAINER_INVALID_SIG;
    entry.m_nSize = ReadU32FromEnd(file, length, back - 4);
    entry.m_nOffset = ReadU32FromEnd(file, length, back);
    entry.m_sName = CString(name, static_cast<int>(nameLength));
  }
  // Every entry's data lies before the directory.
  for (DWORD n = 0; n < count; ++n) {
    const CContainerEntry& entry = m_entries[n];
    // The sum is made in 64 bits, since an offset and a size near 4 GB would wrap in 32 and pass.
    if (ULONGLONG{entry.m_nOffset} + entry.m_nSize > length - back) return CONTAINER_INVALID_SIG;
  }
  m_nCount = static_cast<int>(count);
  // Includes the 8 bytes of count and signature. At most 8 + 256 * (4 + 999 + 8) = 258,824, so the
  // cast loses nothing.
  m_nDirLength = static_cast<DWORD>(back);
  return CONTAINER_SUCCESS;
}

int CContainerReader::ReadEntry(CFile& file, int index) {
  const CContainerEntry& entry = GetEntry(index);
  if (!IsKeptName(entry.m_sName)) return CONTAINER_SUCCESS;
  try {
    // Checked against this very file before the block is allocated, so a false size cannot ask for
    // more memory than the file has bytes.
    if (ULONGLONG{entry.m_nOffset} + entry.m_nSize > file.GetLength()) return CONTAINER_INVALID_SIG;
    // The entry is read once, into the block that the kept file and every
    // file handed out later share.
    std::shared_ptr<BYTE[]> block;
    if (entry.m_nSize > 0) {
      block.reset(new BYTE[entry.m_nSize]);
      file.Seek(entry.m_nOffset, CFile::begin);
      if (file.Read(block.get(), entry.m_nSize) != entry.m_nSize) return CONTAINER_INVALID_SIG;
    }
    // The block is copied here first and moved on the next line; the other order would store an
    // empty pointer. An entry of size 0 is kept with a null block.
    m_keptBlocks.push_back({block, entry.m_nSize});
    m_kept.push_back(std::make_unique<CSharedMemFile>(std::move(block), entry.m_nSize));
    return CONTAINER_SUCCESS;
  } catch (const CFileException&) {
    return CONTAINER_INVALID_SIG;
  }
}

int CContainerReader::ExtractAll() {
  int result = ReadDirectory(m_sPath);
  if (result != CONTAINER_SUCCESS) return result;
  CFile file;
  if (!file.Open(m_sPath, CFile::modeRead | CFile::shareDenyNone)) return CONTAINER_CANT_REOPEN;
  return ExtractEntries(file);
}

int CContainerReader::ExtractAll(CFile& file) {
  int result = ReadDirectory(file);
  if (result != CONTAINER_SUCCESS) return result;
  return ExtractEntries(file);
}

int CContainerReader::ExtractEntries(CFile& file) {
  // Both lists are emptied together because they describe the same entries, index by index.
  m_kept.clear();
  m_keptBlocks.clear();
  int result = CONTAINER_SUCCESS;
  for (int n = m_nCount - 1; n >= 0; --n) {
    int entryResult = ReadEntry(file, n);
    // The first failure is the one answered, but the remaining entries are still read and kept.
    if (result == CONTAINER_SUCCESS) result = entryResult;
  }
  return result;
}

void CContainerReader::Clear() {
  for (auto& entry : m_entries) entry.Clear();
  m_nCount = 0;
  m_nDirLength = 0;
  m_kept.clear();
  m_keptBlocks.clear();
  m_bRead = false;
}

CContainerReader::FileList CContainerReader::CopyKept() const {
  FileList copies;
  for (const KeptBlock& kept : m_keptBlocks) copies.push_back(std::make_unique<CSharedMemFile>(kept.block, kept.size));
  return copies;
}
