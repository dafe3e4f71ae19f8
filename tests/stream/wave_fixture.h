// The memory-buffer and wave tests: a source answering any value a test
// sets (buffers, arrays, strings), a listener counting triggers, buffers of
// floats and bytes, and components made through the factory in the offline
// runner's top module.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/mem_buffer.h"
#include "platform/low_arena.h"
#include "tests/stream/audio_fixture.h"
#include "tests/stream/lane_sources.h"
#include "tests/support/stored_data.h"

namespace kn::test {

// One event-rate output of any kind, answering what the test sets.
class Values : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int) override { return m_nValue; }
  float R2L_GetFloat(int, int) override { return m_fValue; }
  bool R2L_GetBoolean(int, int) override { return m_bValue; }
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue; }
  CMemBuffer* R2L_GetMem(int, int) override { return m_pMem; }
  kn::MemBufferVector* R2L_GetMemArray(int, int) override { return m_pArray; }
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return m_pFloats; }
  kn::IntVector* R2L_GetIntArray(int, int) override { return m_pInts; }
  bool TriggerOnConnect(int) override { return false; }
  // Sends a trigger out of the output.
  void Fire() { OutputAt(0)->L2R_TriggerId(NewEventId(), 0); }

  int m_nValue = 0;
  float m_fValue = 0.0f;
  bool m_bValue = false;
  CString m_sValue;
  CMemBuffer* m_pMem = nullptr;
  kn::MemBufferVector* m_pArray = nullptr;
  kn::FloatVector* m_pFloats = nullptr;
  kn::IntVector* m_pInts = nullptr;
};

// Counts the triggers that reach its input, and the int its link answers
// at each.
class Listener : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override {
    m_ids.push_back(id);
    m_values.push_back(InputAt(0)->R2L_GetInt(NewEventId(), 0));
  }
  bool TriggerOnConnect(int) override { return false; }
  std::vector<int> m_ids;
  std::vector<int> m_values;
};

// A buffer user that records its releases.
class RecordingUser : public kn::MemBufferUser {
 public:
  void ReleaseMemReference(CMemBuffer* buffer) override { m_released.push_back(buffer); }
  std::vector<CMemBuffer*> m_released;
};

// Floats in the low arena with a record over them, freed at the end.
class FloatBuffer {
 public:
  FloatBuffer(const std::vector<float>& values, int channels) {
    m_pBytes = static_cast<BYTE*>(kn::LowAlloc(values.size() * 4 + 16));
    std::memcpy(m_pBytes, values.data(), values.size() * 4);
    m_pRecord = new CMemBuffer(m_pBytes, static_cast<int>(values.size() * 4), channels);
  }
  ~FloatBuffer() { Destroy(); }
  FloatBuffer(const FloatBuffer&) = delete;
  FloatBuffer& operator=(const FloatBuffer&) = delete;
  CMemBuffer* get() const { return m_pRecord; }
  float* Floats() const { return reinterpret_cast<float*>(m_pBytes); }
  void Destroy() {
    kn::DestroyMemBuffer(m_pRecord, m_pBytes);
    m_pRecord = nullptr;
    m_pBytes = nullptr;
  }

 private:
  BYTE* m_pBytes;
  CMemBuffer* m_pRecord;
};

// Bytes whose last one sits just before an inaccessible page, below 4 GiB:
// compiled code that reads or writes past the end stops the test.
class GuardedBytes {
 public:
  explicit GuardedBytes(int size) : m_nPage(static_cast<int>(::sysconf(_SC_PAGESIZE))) {
    m_pPages = static_cast<BYTE*>(kn::MapLowPages(2 * m_nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS));
    ::mprotect(m_pPages + m_nPage, m_nPage, PROT_NONE);
    m_pData = m_pPages + m_nPage - size;
    m_pRecord = new CMemBuffer(m_pData, size, 0);
  }
  ~GuardedBytes() {
    delete m_pRecord;
    ::munmap(m_pPages, 2 * m_nPage);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  CMemBuffer* get() const { return m_pRecord; }
  BYTE* Data() const { return m_pData; }

 private:
  int m_nPage;
  BYTE* m_pPages;
  BYTE* m_pData;
  CMemBuffer* m_pRecord;
};

class WaveFixture : public AudioFixture {
 protected:
  WaveFixture() : AudioFixture() {}

  // A value source whose output has the kind.
  Values* ValueOf(int kind) { return m_runner.Add<Values>(m_runner.MakeSymbol({}, {kind})); }
  Values* MemSource(CMemBuffer* buffer) {
    Values* v = ValueOf(kKindMem);
    v->m_pMem = buffer;
    return v;
  }
  Values* ArraySource(kn::MemBufferVector* array) {
    Values* v = ValueOf(kKindMemArray);
    v->m_pArray = array;
    return v;
  }
  Listener* Listen(CInst* from, int output) {
    auto* l = m_runner.Add<Listener>(m_runner.MakeSymbol({kKindTrigger}, {}));
    m_runner.Link(from, output, l, 0);
    return l;
  }
  // Links with both ends told, as the editor does.
  CLink* Wire(CInst* from, int output, CInst* to, int input) {
    CLink* link = m_runner.Link(from, output, to, input);
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
    return link;
  }
  template <typename T = CInst>
  T* MakeAs(short type) {
    auto* t = dynamic_cast<T*>(Make(type));
    EXPECT_NE(t, nullptr) << type;
    return t;
  }
  int NewId() { return m_runner.Synth().m_nNextId.fetch_add(1); }
  void Trigger(CInst* c, int k) { c->L2R_TriggerId(NewId(), k); }
  int AskInt(CInst* c, int out) { return c->OutputAt(out)->R2L_GetInt(NewId(), 0); }
  float AskFloat(CInst* c, int out) { return c->OutputAt(out)->R2L_GetFloat(NewId(), 0); }
};

inline std::vector<float> FloatsOf(const CMemBuffer* b) {
  const auto* f = reinterpret_cast<const float*>(b->m_pData);
  return std::vector<float>(f, f + b->m_nSize / 4);
}

}  // namespace kn::test
