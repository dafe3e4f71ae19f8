// What the memory-buffer components share: reading their inputs, sending
// triggers, and owning a buffer record with its bytes under the change
// order (install, trigger, destroy the old record, free the old bytes).
#pragma once

#include <utility>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/mem_buffer.h"
#include "core/synth.h"
#include "platform/parse_path.h"

namespace kn::mem {

inline int InInt(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetInt(id, 0) : 0;
}
inline float InFloat(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetFloat(id, 0) : 0.0f;
}
inline bool InBool(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetBoolean(id, 0) : false;
}
inline CString InString(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetString(id, 0, nullptr) : CString();
}
inline CMemBuffer* InMem(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetMem(id, 0) : nullptr;
}
inline kn::MemBufferVector* InMemArray(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetMemArray(id, 0) : nullptr;
}
// The file a path input names, resolved against the engine's base folder
// (as it stands without an engine).
inline CString FilePath(CInst* c, const CString& text) {
  CSynth* synth = c->GetSynth();
  return synth ? kn::ResolvePath(text, synth->GetBaseFolder()) : text;
}
inline void Send(CInst* c, int out, int id) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, 0);
}

// Destroys every record of the array (releasing their users) and empties it.
inline void DestroyRecords(kn::MemBufferVector& records) {
  kn::MemBufferVector doomed;
  doomed.swap(records);
  for (CMemBuffer* record : doomed) delete record;
}

// A buffer record and the bytes it owns. Both are changed on the
// user-interface thread; the fields are set under the audio lock.
struct OwnedMem {
  OwnedMem() = default;
  ~OwnedMem() { DestroyMemBuffer(m_pBuffer, m_pBytes); }
  OwnedMem(const OwnedMem&) = delete;
  OwnedMem& operator=(const OwnedMem&) = delete;

  // Makes a record over new bytes (null bytes: no buffer).
  static CMemBuffer* Record(BYTE* bytes, int size, int channels) {
    return bytes ? new CMemBuffer(bytes, size, channels) : nullptr;
  }
  // The change order: installs record and bytes, runs trigger(), then
  // destroys the old record (releasing its users) and frees the old bytes.
  template <typename Trigger>
  void Replace(CMemBuffer* record, BYTE* bytes, Trigger&& trigger) {
    CMemBuffer* oldRecord = m_pBuffer;
    BYTE* oldBytes = m_pBytes;
    {
      kn::AudioLock lock;
      m_pBuffer = record;
      m_pBytes = bytes;
    }
    std::forward<Trigger>(trigger)();
    DestroyMemBuffer(oldRecord, oldBytes);
  }
  // Installs without a trigger (loading).
  void Set(CMemBuffer* record, BYTE* bytes) {
    Replace(record, bytes, [] {});
  }

  CMemBuffer* m_pBuffer = nullptr;
  BYTE* m_pBytes = nullptr;
};

}  // namespace kn::mem
