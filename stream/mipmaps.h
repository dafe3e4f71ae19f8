// The mipmap maker: band-limited copies of a buffer of single-cycle waves,
// several per octave, each filtered more strongly than the last, for
// alias-free playback at higher pitches. The copies lie in one allocation,
// level by level, and within a level in the source's wave order; the
// memory array lists one buffer per copy.
//
// Threads: user-interface thread only; readers bound to the old copies are
// moved or released (core/mem_buffer.h) before the old copies are freed.
#pragma once

#include "core/inst.h"
#include "stream/mem_links.h"

class CInstMemToMipmap : public CInst, public kn::MemBufferUser {
 public:
  // Most filters a level stacks.
  static constexpr int kMaxStack = 5;

  using CInst::CInst;
  ~CInstMemToMipmap() override;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void Activate() override;
  void Deactivate() override;
  void InLinksChanged(int k) override;
  kn::MemBufferVector* R2L_GetMemArray(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void ReleaseMemReference(CMemBuffer* buffer) override;
  CString GetName() override;
  CString GetHelpText() override;

  // Builds the copies of the source on input 0; the last ones go to
  // m_oldMipmaps and m_pOldFloats.
  void BuildMipmaps(int id);

  kn::MemBufferVector m_mipmaps;     // owned records into m_pFloats
  kn::MemBufferVector m_oldMipmaps;  // the records the last build replaced
  BYTE* m_pFloats = nullptr;         // owned: every level's copies
  BYTE* m_pOldFloats = nullptr;      // owned: the copies the last build replaced
  CMemBuffer* m_pSource = nullptr;   // borrowed; joined while set

 private:
  void Rebuild(int id);
  void DropOld();
  // Empties the array and frees its copies at once; no trigger.
  void DropCurrent();
};
