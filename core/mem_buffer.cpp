#include "core/mem_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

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

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A large block is a fresh mapping: its pages are made present in one call
// rather than one fault at a time as a load first writes them (a kernel
// without the call leaves them to fault).
void PrefaultLarge(BYTE* bytes, std::size_t size) {
  constexpr std::size_t kLarge = std::size_t{1} << 20;
  if (size < kLarge) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(page - 1);
  if (last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace

namespace kn {

BYTE* AllocMemBytes(std::int64_t size, const char* who) {
  if (size <= 0) return nullptr;
  if (size > kMaxMemBytes) {
    AfxMessageBox(FormatString("%s: %lld bytes asked for; a buffer holds at most %lld bytes", who,
                               static_cast<long long>(size), static_cast<long long>(kMaxMemBytes)));
    return nullptr;
  }
  try {
    // Large buffers start on a huge-page boundary, so huge pages can cover
    // them (loads and readers run through them whole).
    const std::size_t align = static_cast<std::size_t>(size) >= kHugePage ? kHugePage : 16;
    auto* bytes = static_cast<BYTE*>(LowAlloc(static_cast<std::size_t>(size), align));
    PrefaultLarge(bytes, static_cast<std::size_t>(size));
    return bytes;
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
