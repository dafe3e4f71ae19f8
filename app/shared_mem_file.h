// CSharedMemFile: a memory file over a read-only block that several files
// share (the cached design entries of the container reader and the copies it
// hands out). Reading costs no copy; the first change (a write, a new length,
// a seek past the end) gives the file a private copy, so that what one owner
// writes no other owner sees. The block lives as long as any file uses it.
#pragma once

#include <memory>

#include "platform/file.h"

class CSharedMemFile : public CMemFile {
 public:
  using Block = std::shared_ptr<const BYTE[]>;

  CSharedMemFile(Block block, UINT size);

  void Write(const void* buffer, UINT count) override;
  void SetLength(ULONGLONG newLength) override;
  void Close() override;

  // Whether the file still reads the shared block.
  bool IsShared() const { return m_block != nullptr; }

 private:
  void MakePrivate();

  Block m_block;
};
