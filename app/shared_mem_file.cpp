#include "app/shared_mem_file.h"

CSharedMemFile::CSharedMemFile(Block block, UINT size)
    : CMemFile(const_cast<BYTE*>(block.get()), size), m_block(std::move(block)) {
  if (!m_block) Attach(nullptr, 0, 1024);  // nothing to share: an empty file of its own
}

void CSharedMemFile::Write(const void* buffer, UINT count) {
  MakePrivate();
  CMemFile::Write(buffer, count);
}

void CSharedMemFile::SetLength(ULONGLONG newLength) {
  MakePrivate();
  CMemFile::SetLength(newLength);
}

void CSharedMemFile::Close() {
  CMemFile::Close();
  m_block.reset();
}

void CSharedMemFile::MakePrivate() {
  if (!m_block) return;
  const Block block = std::move(m_block);
  const UINT size = static_cast<UINT>(GetLength());
  const UINT position = static_cast<UINT>(GetPosition());
  // An empty growable file of its own, then the shared bytes written into it.
  Attach(nullptr, 0, 1024);
  CMemFile::Write(block.get(), size);
  CMemFile::Seek(position, begin);
}
