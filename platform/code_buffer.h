// Executable code buffers: the stand-in for memory that the original program
// made executable with VirtualProtect.
//
// No page of the process is ever writable and executable at once. A buffer
// is one shared memory object mapped twice below 4 GiB: a writable view,
// through which code is written and patched, and an executable (read-only)
// view, whose address is the one that generated code and callers use. Both
// views show the same bytes at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn {

class CodeBuffer {
 public:
  CodeBuffer() = default;
  // At least `size` bytes (rounded up to whole pages), filled with `ret`
  // (C3), so a call made before any code is written returns at once.
  // Throws std::bad_alloc when the space below 4 GiB is exhausted and
  // std::system_error when the system refuses the memory object.
  explicit CodeBuffer(std::size_t size);
  ~CodeBuffer();
  CodeBuffer(CodeBuffer&& other) noexcept;
  CodeBuffer& operator=(CodeBuffer&& other) noexcept;
  CodeBuffer(const CodeBuffer&) = delete;
  CodeBuffer& operator=(const CodeBuffer&) = delete;

  explicit operator bool() const noexcept { return m_exec != nullptr; }
  // Usable bytes (the size asked for, not the page-rounded one).
  std::size_t Size() const noexcept { return m_size; }

  // The writable view: write code here.
  std::uint8_t* Data() noexcept { return m_write; }
  const std::uint8_t* Data() const noexcept { return m_write; }

  // The executable view, where the code runs.
  const void* Code() const noexcept { return m_exec; }
  // The 32-bit address of byte `offset` of the executable view, as generated
  // code and the entry thunk take it.
  std::uint32_t Address(std::size_t offset = 0) const;

  // Copies bytes into the buffer at `offset`; throws std::out_of_range when
  // they do not fit.
  void Write(std::size_t offset, const void* bytes, std::size_t count);
  // Replaces the 32-bit value at `offset` with one aligned store, so code
  // running meanwhile sees either the old or the new value, never a mix.
  // `offset` must be a multiple of 4 (std::invalid_argument otherwise).
  void Patch32(std::size_t offset, std::uint32_t value);

 private:
  void Release() noexcept;

  std::uint8_t* m_write = nullptr;
  const std::uint8_t* m_exec = nullptr;
  std::size_t m_size = 0;
  std::size_t m_mapped = 0;
};

}  // namespace kn
