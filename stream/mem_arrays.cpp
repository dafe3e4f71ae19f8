/*
 * Serves arrays of memory buffers by request: a trigger tells receivers that something changed,
 * and they then fetch the array or entry through the R2L methods. A component that keeps a
 * CMemBuffer pointer registers as its user, and ReleaseMemReference makes it forget the pointer
 * when the buffer goes away. Replaced pieces are destroyed only after the trigger for the new set
 * has been sent.
 */
#include "stream/mem_arrays.h"

#include <cstdint>

using kn::mem::DestroyRecords;
using kn::mem::InInt;
using kn::mem::InMem;
using kn::mem::InMemArray;
using kn::mem::Send;

CString kn::MemArrayListing(const MemBufferVector& array) {
  CString text = FormatString("n waves=%d\r\n", static_cast<int>(array.size()));
  text += "index\tsize in bytes\r\n";
  for (std::size_t i = 0; i < array.size(); ++i) {
    text.AppendFormat("%d\t\t", static_cast<int>(i));
    // A null entry keeps its line and index but shows no size.
    if (array[i]) text.AppendFormat("%d\t", array[i]->m_nSize);
    text += "\r\n";
  }
  return text;
}

// ---------------------------------------------------------------------------
// Mem to MemArray

CInstMemToMemArray::~CInstMemToMemArray() {
  // Leaving the source's users first keeps it from notifying a component that no longer exists.
  if (m_pSource) m_pSource->RemoveUser(this);
  DestroyRecords(m_subBuffers);
  DestroyRecords(m_oldSubBuffers);
}

void CInstMemToMemArray::Split(int id) {
  // Appended rather than assigned, so records still waiting from an earlier split are not lost
  // when Split runs twice before DestroyOld.
  m_oldSubBuffers.insert(m_oldSubBuffers.end(), m_subBuffers.begin(), m_subBuffers.end());
  m_subBuffers.clear();
  if (m_pSource) m_pSource->RemoveUser(this);
  m_pSource = InMem(this, 0, id);
  if (m_pSource == nullptr) return;
  m_pSource->AddUser(this);
  // The input counts 4-byte values. Multiplying unsigned avoids signed overflow: 536,870,912 * 4
  // turns into a negative size, which the next check rejects along with zero, so the division
  // below is never by zero.
  const auto piece = static_cast<std::int32_t>(static_cast<std::uint32_t>(InInt(this, 1, id)) * 4u);
  if (piece <= 0) return;
  // Only whole pieces are made: 10,000 bytes in pieces of 4,000 give two, and the last 2,000 bytes
  // belong to none.
  const int count = m_pSource->m_nSize / piece;
  for (int i = 0; i < count; ++i) {
    m_subBuffers.push_back(new CMemBuffer(m_pSource->m_pData + static_cast<std::size_t>(i) * piece, piece, 0));
  }
}

void CInstMemToMemArray::DestroyOld() { DestroyRecords(m_oldSubBuffers); }

// Receivers fetch the new pieces during Send, while the old records still exist, so they can let
// go of them before DestroyOld deletes them.
void CInstMemToMemArray::Rebuild(int id) {
  Split(id);
  Send(this, 0, id);
  DestroyOld();
}

// Does not leave the source's users: Deactivate has done so beforehand, and in ReleaseMemReference
// the source itself is letting go.
void CInstMemToMemArray::DropPieces() {
  m_oldSubBuffers.insert(m_oldSubBuffers.end(), m_subBuffers.begin(), m_subBuffers.end());
  m_subBuffers.clear();
  DestroyOld();
  m_pSource = nullptr;
}

void CInstMemToMemArray::L2R_TriggerId(int id, int /*k*/) { Rebuild(id); }

void CInstMemToMemArray::InitAfterLoad() { Rebuild(NewEventId()); }

void CInstMemToMemArray::Activate() {
  CInst::Activate();
  InitAfterLoad();
}

void CInstMemToMemArray::Deactivate() {
  CInst::Deactivate();
  if (m_pSource) m_pSource->RemoveUser(this);
  DropPieces();
}

void CInstMemToMemArray::ReleaseMemReference(CMemBuffer* buffer) {
  // The pieces point into the source's bytes, so they have to go with it. The null test keeps a
  // null argument from matching an unset source.
  if (buffer == m_pSource && buffer != nullptr) DropPieces();
}

kn::MemBufferVector* CInstMemToMemArray::R2L_GetMemArray(int /*id*/, int /*k*/) {
  // No pieces are reported as null, the same answer a reader handles for a missing array.
  return m_subBuffers.empty() ? nullptr : &m_subBuffers;
}

CString CInstMemToMemArray::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  return kn::MemArrayListing(m_subBuffers);
}

CString CInstMemToMemArray::GetName() { return "Mem to MemArray"; }
CString CInstMemToMemArray::GetHelpText() {
  return "Splits a Memory buffer into several memory buffers of an equal specified size";
}

// ---------------------------------------------------------------------------
// GetAt

void CInstMemArrayGetAt::L2R_TriggerId(int id, int /*k*/) { Send(this, 0, id); }

CMemBuffer* CInstMemArrayGetAt::R2L_GetMem(int id, int /*k*/) {
  const kn::MemBufferVector* array = InMemArray(this, 0, id);
  if (array == nullptr) return nullptr;
  const int index = InInt(this, 1, id);
  return index >= 0 && index < static_cast<int>(array->size()) ? (*array)[static_cast<std::size_t>(index)] : nullptr;
}

CString CInstMemArrayGetAt::GetName() { return "GetAt"; }
CString CInstMemArrayGetAt::GetHelpText() { return "Gets a memory buffer from an array of memory buffers"; }

// ---------------------------------------------------------------------------
// Mem Get At

CInstMemGetAt::~CInstMemGetAt() {
  if (m_pCached) m_pCached->RemoveUser(this);
}

void CInstMemGetAt::L2R_TriggerId(int /*id*/, int k) {
  const int input = kn::ConnIndex(k);
  // A new index on input 1 alone does not change the cached entry; it is read at the next trigger
  // on input 0 or 2.
  if (input != 0 && input != 2) return;
  const kn::MemBufferVector* array = InMemArray(this, 0, NewEventId());
  const int index = InInt(this, 1, NewEventId());
  CMemBuffer* entry = nullptr;
  if (array && index >= 0 && index < static_cast<int>(array->size())) entry = (*array)[static_cast<std::size_t>(index)];
  // The old buffer is left before the new one is joined, so picking the same entry again still
  // ends with one registration.
  if (m_pCached) m_pCached->RemoveUser(this);
  m_pCached = entry;
  if (m_pCached) m_pCached->AddUser(this);
  // The cache is updated before either trigger, so a receiver that asks during the first one
  // already gets the new entry.
  Send(this, 0, NewEventId());
  Send(this, 1, NewEventId());
}

void CInstMemGetAt::ReleaseMemReference(CMemBuffer* buffer) {
  // No trigger is sent; R2L_GetMem answers null until the next refresh.
  if (buffer == m_pCached) m_pCached = nullptr;
}

CString CInstMemGetAt::GetName() { return "Mem Get At"; }
CString CInstMemGetAt::GetHelpText() { return "Extracts a memory from an array of memories"; }
