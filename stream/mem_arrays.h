// Memory arrays at event rate: "Mem to MemArray" splits a buffer into equal
// pieces that share its bytes; "GetAt" and "Mem Get At" pick one buffer out
// of an array.
//
// Threads: user-interface thread only. The array readers copy what they
// need of an array under the audio lock when they bind it.
#pragma once

#include "core/inst.h"
#include "stream/mem_links.h"

namespace kn {

// The listing of a memory array: "n waves=" and the entry count, a heading,
// then each entry's index and size in bytes.
CString MemArrayListing(const MemBufferVector& array);

}  // namespace kn

class CInstMemToMemArray : public CInst, public kn::MemBufferUser {
 public:
  using CInst::CInst;
  ~CInstMemToMemArray() override;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void Activate() override;
  void Deactivate() override;
  kn::MemBufferVector* R2L_GetMemArray(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void ReleaseMemReference(CMemBuffer* buffer) override;
  CString GetName() override;
  CString GetHelpText() override;

  // Rebuilds m_subBuffers from the source on input 0; the last set goes to
  // m_oldSubBuffers.
  void Split(int id);

  kn::MemBufferVector m_subBuffers;     // owned records over the source's bytes
  kn::MemBufferVector m_oldSubBuffers;  // the set the last split replaced
  CMemBuffer* m_pSource = nullptr;      // borrowed; joined while set

 private:
  void Rebuild(int id);
  // Empties the pieces at once (their users are released); no trigger.
  void DropPieces();
  void DestroyOld();
};

// "GetAt": entry "index" of the array, asked anew on every request.
class CInstMemArrayGetAt : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CMemBuffer* R2L_GetMem(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;
};

// "Mem Get At": caches the entry on a change of the array (input 0) or on
// Get (input 2), then sends its output and "Done". It joins the cached
// buffer's users, so a buffer destroyed without a trigger is never handed
// out afterwards.
class CInstMemGetAt : public CInst, public kn::MemBufferUser {
 public:
  using CInst::CInst;
  ~CInstMemGetAt() override;
  void L2R_TriggerId(int id, int k) override;
  CMemBuffer* R2L_GetMem(int, int) override { return m_pCached; }
  void ReleaseMemReference(CMemBuffer* buffer) override;
  CString GetName() override;
  CString GetHelpText() override;

  CMemBuffer* m_pCached = nullptr;  // borrowed; joined while set
};
