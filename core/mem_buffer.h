// CMemBuffer: a block of raw bytes that one component owns and hands to
// others along Mem, MemStereo, MemMono and MemArray links. The owner keeps
// the record and (unless it says otherwise) the bytes; users borrow both and
// enter themselves in the record's list of users, so that destroying the
// record releases each of them before the owner frees the bytes.
//
// A producer that replaces its buffer installs the new one, triggers its
// buffer output (users rebind), destroys the old record (whoever still holds
// it is released) and only then frees the old bytes. Users change what the
// audio thread reads only under the audio lock, so no frame runs on freed
// bytes.
//
// Threads: records are made, joined, left and destroyed on the
// user-interface thread; the audio thread reads only the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

class CMemBuffer;

namespace kn {

// A component that borrows buffers. ReleaseMemReference(buffer) does
// nothing unless the buffer is the one it holds; otherwise it forgets it and
// clears what it derived from it. Called by the buffer's destruction, which
// empties its list itself.
class MemBufferUser {
 public:
  virtual void ReleaseMemReference(CMemBuffer* buffer) = 0;

 protected:
  ~MemBufferUser() = default;
};

// Largest buffer the components make from designs and files: 512 MiB.
constexpr std::int64_t kMaxMemBytes = std::int64_t{1} << 29;

// Bytes for a buffer in the low arena (compiled code reads them by 32-bit
// address); null, with a message naming `who`, when more than kMaxMemBytes
// or more than the arena has left are asked for.
BYTE* AllocMemBytes(std::int64_t size, const char* who);
void FreeMemBytes(void* bytes) noexcept;

}  // namespace kn

class CMemBuffer {
 public:
  CMemBuffer(BYTE* data, int size, int channels) : m_pData(data), m_nSize(size), m_nChannels(channels) {}
  // Releases every user, in the order they joined.
  ~CMemBuffer();
  CMemBuffer(const CMemBuffer&) = delete;
  CMemBuffer& operator=(const CMemBuffer&) = delete;

  void AddUser(kn::MemBufferUser* user) { m_users.push_back(user); }
  // Takes out every occurrence.
  void RemoveUser(kn::MemBufferUser* user);

  BYTE* m_pData;                             // not owned by the record
  int m_nSize;                               // bytes
  std::vector<kn::MemBufferUser*> m_users;   // in joining order, duplicates possible
  int m_nChannels;                           // 2: interleaved stereo; 0: not known
};

namespace kn {

// Destroys the record (releasing its users), then frees the bytes; either
// may be null.
void DestroyMemBuffer(CMemBuffer* record, void* bytes);

}  // namespace kn

class CArchive;

namespace kn {

// Reads `size` stored bytes into new buffer bytes. A size beyond what the
// stream holds throws the archive's end-of-file exception before anything is
// allocated; a size the buffers refuse (AllocMemBytes) is passed over, so
// the stream stays in step, and answers null.
BYTE* LoadMemBytes(CArchive& ar, std::int64_t size, const char* who);

}  // namespace kn
