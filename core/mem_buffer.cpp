#include "core/mem_buffer.h"

#include <algorithm>
#include <new>

#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"

CMemBuffer::~CMemBuffer() {
  std::vector<kn::MemBufferUser*> users;
  users.swap(m_users);
  for (kn::MemBufferUser* user : users) user->ReleaseMemReference(this);
}

void CMemBuffer::RemoveUser(kn::MemBufferUser* user) {
  m_users.erase(std::remove(m_users.begin(), m_users.end(), user), m_users.end());
}

namespace kn {

BYTE* AllocMemBytes(std::int64_t size, const char* who) {
  if (size <= 0) return nullptr;
  if (size > kMaxMemBytes) {
    AfxMessageBox(FormatString("%s: %lld bytes asked for; a buffer holds at most %lld bytes", who,
                               static_cast<long long>(size), static_cast<long long>(kMaxMemBytes)));
    return nullptr;
  }
  try {
    return static_cast<BYTE*>(LowAlloc(static_cast<std::size_t>(size)));
  } catch (const std::bad_alloc&) {
    AfxMessageBox(FormatString("%s: no memory left for %lld bytes", who, static_cast<long long>(size)));
    return nullptr;
  }
}

void FreeMemBytes(void* bytes) noexcept { LowFree(bytes); }

void DestroyMemBuffer(CMemBuffer* record, void* bytes) {
  delete record;
  FreeMemBytes(bytes);
}

BYTE* LoadMemBytes(CArchive& ar, std::int64_t size, const char* who) {
  if (size <= 0) return nullptr;
  if (static_cast<ULONGLONG>(size) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
  BYTE* bytes = AllocMemBytes(size, who);
  if (bytes == nullptr) {
    BYTE skip[4096];
    for (std::int64_t left = size; left > 0; left -= sizeof skip) {
      ar.ReadExact(skip, static_cast<UINT>(std::min<std::int64_t>(left, sizeof skip)));
    }
    return nullptr;
  }
  try {
    ar.ReadExact(bytes, static_cast<UINT>(size));
  } catch (...) {
    FreeMemBytes(bytes);
    throw;
  }
  return bytes;
}

}  // namespace kn
