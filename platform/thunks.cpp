#include "platform/thunks.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/code_buffer.h"

namespace kn {

namespace {

// The machine code of one out-call trampoline (64-bit mode). On entry the
// stack holds the generated caller's 8-byte return address and above it
// the n argument slots, a1 first:
//
//   push rbp; mov rbp,rsp          frame, so rsp can be realigned
//   push rsi; push rdi             kept for the generated caller
//   and rsp,-16                    SysV alignment at the call
//   mov edi,ecx                    this
//   mov esi,[rbp+16] ...           a1..an into esi, edx, ecx, r8d, r9d
//   mov rax,fn; call rax
//   lea rsp,[rbp-16]; pop rdi; pop rsi; pop rbp
//   ret 8*n                        the callee removes the arguments
std::vector<std::uint8_t> EncodeOutCall(void* fn, int n) {
  std::vector<std::uint8_t> c = {
      0x55,                    // push rbp
      0x48, 0x89, 0xE5,        // mov rbp,rsp
      0x56,                    // push rsi
      0x57,                    // push rdi
      0x48, 0x83, 0xE4, 0xF0,  // and rsp,-16
      0x89, 0xCF,              // mov edi,ecx
  };
  // mov <reg>,[rbp+16+8i]: ModRM 01 reg 101 with an 8-bit displacement.
  static constexpr std::uint8_t kArgLoads[kMaxOutCallArgs][3] = {
      {0x00, 0x8B, 0x75},  // esi
      {0x00, 0x8B, 0x55},  // edx
      {0x00, 0x8B, 0x4D},  // ecx
      {0x44, 0x8B, 0x45},  // r8d
      {0x44, 0x8B, 0x4D},  // r9d
  };
  for (int i = 0; i < n; ++i) {
    if (kArgLoads[i][0]) c.push_back(kArgLoads[i][0]);
    c.push_back(kArgLoads[i][1]);
    c.push_back(kArgLoads[i][2]);
    c.push_back(static_cast<std::uint8_t>(16 + 8 * i));
  }
  c.push_back(0x48);  // mov rax,imm64
  c.push_back(0xB8);
  const auto target = reinterpret_cast<std::uint64_t>(fn);
  for (int i = 0; i < 8; ++i) c.push_back(static_cast<std::uint8_t>(target >> (8 * i)));
  const std::uint8_t tail[] = {
      0xFF, 0xD0,              // call rax
      0x48, 0x8D, 0x65, 0xF0,  // lea rsp,[rbp-16]
      0x5F,                    // pop rdi
      0x5E,                    // pop rsi
      0x5D,                    // pop rbp
  };
  c.insert(c.end(), std::begin(tail), std::end(tail));
  if (n == 0) {
    c.push_back(0xC3);  // ret
  } else {
    c.push_back(0xC2);  // ret imm16
    c.push_back(static_cast<std::uint8_t>(8 * n));
    c.push_back(0x00);
  }
  return c;
}

class TrampolinePool {
 public:
  std::uint32_t Get(void* fn, int n) {
    std::lock_guard lock(m_mutex);
    auto [it, fresh] = m_made.try_emplace({fn, n}, 0);
    if (!fresh) return it->second;
    try {
      it->second = Place(EncodeOutCall(fn, n));
    } catch (...) {
      m_made.erase(it);
      throw;
    }
    return it->second;
  }

 private:
  static constexpr std::size_t kBufferSize = 4096;

  std::uint32_t Place(const std::vector<std::uint8_t>& code) {
    m_used = (m_used + 15) & ~std::size_t{15};
    if (m_buffers.empty() || m_used + code.size() > kBufferSize) {
      m_buffers.push_back(std::make_unique<CodeBuffer>(kBufferSize));
      m_used = 0;
    }
    CodeBuffer& b = *m_buffers.back();
    b.Write(m_used, code.data(), code.size());
    const std::uint32_t address = b.Address(m_used);
    m_used += code.size();
    return address;
  }

  std::mutex m_mutex;
  std::map<std::pair<void*, int>, std::uint32_t> m_made;
  std::vector<std::unique_ptr<CodeBuffer>> m_buffers;
  std::size_t m_used = 0;
};

TrampolinePool& Pool() {
  // Never destroyed: generated code may call out until the process ends.
  static TrampolinePool* pool = new TrampolinePool;
  return *pool;
}

}  // namespace

std::uint32_t OutCallAddress(void* fn, int stackArgs) {
  if (!fn) throw std::invalid_argument("OutCallAddress of a null function");
  if (stackArgs < 0 || stackArgs > kMaxOutCallArgs)
    throw std::invalid_argument("OutCallAddress: 0 to 5 stack arguments");
  return Pool().Get(fn, stackArgs);
}

}  // namespace kn
