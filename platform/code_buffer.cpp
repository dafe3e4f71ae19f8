/*
 * Keeps generated code in one memory object mapped twice, so that no single view is both writable
 * and executable. Write and Patch32 change bytes through m_write, and the same bytes appear at
 * m_exec, from which Address takes its result. The object owns both mappings and passes them on
 * when moved.
 */
#include "platform/code_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/low_arena.h"

namespace kn {

namespace {

// Closes a descriptor when it goes out of scope; the mappings keep the
// memory object alive.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

CodeBuffer::CodeBuffer(std::size_t size) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages, with at least one: with 4096-byte pages, 5000 becomes 8192 and 0
  // becomes 4096.
  const std::size_t mapped = size == 0 ? page : (size + page - 1) / page * page;

  FdCloser fd{memfd_create("kn-code", MFD_CLOEXEC)};
  if (fd.fd < 0) throw std::system_error(errno, std::generic_category(), "memfd_create for a code buffer");
  if (ftruncate(fd.fd, static_cast<off_t>(mapped)) != 0)
    throw std::system_error(errno, std::generic_category(), "sizing a code buffer");

  // No room for the two views below 4 GiB (or no mapping left to make) is
  // the arena running out: the component factory refuses the component.
  void* w = MapLowPages(mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd.fd, 0);
  if (!w) throw LowArenaExhausted();
  void* x = MapLowPages(mapped, PROT_READ | PROT_EXEC, MAP_SHARED, fd.fd, 0);
  if (!x) {
    // The destructor does not run when a constructor throws, so the first view is unmapped by
    // hand.
    munmap(w, mapped);
    throw LowArenaExhausted();
  }
  m_write = static_cast<std::uint8_t*>(w);
  m_exec = static_cast<const std::uint8_t*>(x);
  // Bounds checks use the size asked for, which keeps the rounded-up tail out of reach; unmapping
  // needs m_mapped.
  m_size = size;
  m_mapped = mapped;
  std::memset(m_write, 0xC3, mapped);
}

CodeBuffer::~CodeBuffer() { Release(); }

CodeBuffer::CodeBuffer(CodeBuffer&& other) noexcept
    : m_write(std::exchange(other.m_write, nullptr)),
      m_exec(std::exchange(other.m_exec, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

CodeBuffer& CodeBuffer::operator=(CodeBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    m_write = std::exchange(other.m_write, nullptr);
    m_exec = std::exchange(other.m_exec, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_mapped = std::exchange(other.m_mapped, 0);
  }
  return *this;
}

void CodeBuffer::Release() noexcept {
  if (m_exec) munmap(const_cast<std::uint8_t*>(m_exec), m_mapped);
  if (m_write) munmap(m_write, m_mapped);
  m_write = nullptr;
  m_exec = nullptr;
  m_size = m_mapped = 0;
}

std::uint32_t CodeBuffer::Address(std::size_t offset) const {
  // An offset equal to the size is allowed and gives the address just past the end.
  if (offset > m_size) throw std::out_of_range("CodeBuffer::Address beyond the buffer");
  return Addr32(m_exec + offset);
}

void CodeBuffer::Write(std::size_t offset, const void* bytes, std::size_t count) {
  // Comparing with the remaining room avoids overflow in offset + count: for size 100 and offset
  // 90, a count of 20 exceeds 10 and is refused.
  if (offset > m_size || count > m_size - offset) throw std::out_of_range("CodeBuffer::Write beyond the buffer");
  if (count) std::memcpy(m_write + offset, bytes, count);
}

void CodeBuffer::Patch32(std::size_t offset, std::uint32_t value) {
  // The views start on a page boundary, so an offset divisible by 4 gives the alignment atomic_ref
  // needs to store the word whole, never half old and half new.
  if (offset % 4 != 0) throw std::invalid_argument("CodeBuffer::Patch32 at an unaligned offset");
  if (offset > m_size || m_size - offset < 4) throw std::out_of_range("CodeBuffer::Patch32 beyond the buffer");
  std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(m_write + offset))
      .store(value, std::memory_order_release);
}

}  // namespace kn
