/*
 * Makes buffers from a size or an array, reports their address and size, reads and writes single
 * bytes, and reduces sample data to minimum and maximum arrays. Control arrives as a trigger or a
 * link change; the component then pulls its inputs through InInt, InMem or the array getters,
 * updates its fields and triggers its outputs, and receivers pull the result through the R2L
 * getters. The components that make buffers hold them in an OwnedMem, whose Replace keeps the old
 * buffer alive until the trigger has returned. Results must therefore be complete before Send
 * runs, since receivers may read them during that call.
 */
#include "stream/mem_buffers.h"

#include <cmath>
#include <cstring>

#include "core/conn_kinds.h"
#include "platform/archive.h"
#include "platform/low_arena.h"

using kn::mem::InInt;
using kn::mem::InMem;
using kn::mem::OwnedMem;
using kn::mem::Send;

// ---------------------------------------------------------------------------
// Mem Create

void CInstMemCreate::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: {
      const int size = InInt(this, 0, id);
      BYTE* bytes = nullptr;
      // A size of zero or less, which is also what an unlinked input gives, leaves bytes null.
      // Record then returns null, so Create drops the held buffer and still triggers the output.
      if (size > 0) {
        bytes = kn::AllocMemBytes(size, "Mem Create");
        if (bytes == nullptr) return;  // refused: the buffer held stays
      }
      // Receivers that pull the buffer during this trigger already get the new record, while the
      // old one stays valid for users that have not let go of it yet.
      m_mem.Replace(OwnedMem::Record(bytes, size, 0), bytes, [&] { Send(this, 0, id); });
      break;
    }
    case 2: m_mem.Replace(nullptr, nullptr, [&] { Send(this, 0, id); }); break;
    default: break;
  }
}

void CInstMemCreate::SaveData(CArchive& ar) {
  const CMemBuffer* buffer = m_mem.m_pBuffer;
  const LONG size = buffer ? buffer->m_nSize : 0;
  // The byte count goes first, and is 0 without a buffer, because LoadData needs it to know how
  // many bytes follow.
  ar << size;
  if (size > 0) ar.Write(buffer->m_pData, static_cast<UINT>(size));
}

void CInstMemCreate::LoadData(CArchive& ar, short /*version*/) {
  LONG size = 0;
  ar >> size;
  BYTE* bytes = kn::LoadMemBytes(ar, size, "Mem Create");
  // Null bytes give a null record, so a failed load leaves the component without a buffer. Set
  // sends no trigger.
  m_mem.Set(OwnedMem::Record(bytes, size, 0), bytes);
}

CString CInstMemCreate::GetName() { return "Mem Create"; }
CString CInstMemCreate::GetHelpText() {
  return "Creates a memory buffer of a specified size.\nThe size is specified in bytes so for storing floats the "
         "buffer must be size*4 bytes";
}

// ---------------------------------------------------------------------------
// Float Array to Mem / Int Array to Mem

void CInstArrayToMemBase::Install(BYTE* bytes, std::size_t n, int id) {
  // n counts elements of 4 bytes, while the record holds its size in bytes: 100 floats give a size
  // of 400.
  m_mem.Replace(OwnedMem::Record(bytes, static_cast<int>(n * 4), 1), bytes, [&] { Send(this, 0, id); });
}

bool CInstFloatArrayToMem::FloatInput() {
  // The type of the input decides which of the two components this object acts as, for its
  // conversion as well as for its name and help text. Without an input it counts as the int
  // variant.
  const CInstInput* in = InputAt(0);
  return in && in->GetType() == kKindFloatArray;
}

void CInstFloatArrayToMem::L2R_TriggerId(int id, int /*k*/) {
  CInstInput* in = InputAt(0);
  if (in == nullptr) return;
  const bool floats = FloatInput();
  const kn::FloatVector* fa = floats ? in->R2L_GetFloatArray(id, 0) : nullptr;
  const kn::IntVector* ia = floats ? nullptr : in->R2L_GetIntArray(id, 0);
  const std::size_t n = floats ? (fa ? fa->size() : 0) : (ia ? ia->size() : 0);
  // A missing or empty array leaves the present buffer installed and sends no trigger.
  if (n == 0) return;
  // The count is widened to 64 bits before the multiplication, so a large array cannot wrap to a
  // small size before AllocMemBytes sees it.
  BYTE* bytes = kn::AllocMemBytes(static_cast<std::int64_t>(n) * 4, GetName());
  if (bytes == nullptr) return;
  auto* out = reinterpret_cast<float*>(bytes);
  if (floats) {
    std::memcpy(out, fa->data(), n * 4);
  } else {
    // The values are converted, not reinterpreted: 3 becomes 3.0f. Beyond 2^24 a float can no
    // longer hold every int, so large values are rounded.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>((*ia)[i]);
  }
  Install(bytes, n, id);
}

CString CInstFloatArrayToMem::GetName() { return FloatInput() ? "Float Array to Mem" : "Int Array to Mem"; }
CString CInstFloatArrayToMem::GetHelpText() {
  return FloatInput() ? "Converts a float Array to a Mem which can be then read at sampling rate"
                      : "Converts an Int Array to a Mem which can be then read at sampling rate";
}

// ---------------------------------------------------------------------------
// Int Array to Int Mem

void CInstIntArrayToMem::L2R_TriggerId(int id, int /*k*/) {
  CInstInput* in = InputAt(0);
  const kn::IntVector* ia = in ? in->R2L_GetIntArray(id, 0) : nullptr;
  if (ia == nullptr || ia->empty()) return;
  const std::size_t n = ia->size();
  BYTE* bytes = kn::AllocMemBytes(static_cast<std::int64_t>(n) * 4, "Int Array to Int Mem");
  if (bytes == nullptr) return;
  // The bit patterns are copied as they are, so a reader has to treat the samples as ints; read as
  // floats they would be different numbers.
  std::memcpy(bytes, ia->data(), n * 4);
  Install(bytes, n, id);
}

CString CInstIntArrayToMem::GetName() { return "Int Array to Int Mem"; }
CString CInstIntArrayToMem::GetHelpText() {
  return "Converts an Int Array to a Mem (consisting of ints) which can be then read at sampling rate";
}

// ---------------------------------------------------------------------------
// Mem to Integer

void CInstMemToInt::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  const CMemBuffer* buffer = InMem(this, 0, id);
  if (buffer == nullptr) return;
  // Address and size are copies taken at the trigger. Both are stored before either output fires,
  // so a receiver of one output can pull the other and get a matching pair.
  m_nAddress = static_cast<int>(kn::Addr32(buffer->m_pData));
  m_nSize = buffer->m_nSize;
  Send(this, 0, id);
  Send(this, 1, id);
}

int CInstMemToInt::R2L_GetInt(int /*id*/, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_nAddress;
    case 1: return m_nSize;
    default: return 0;
  }
}

CString CInstMemToInt::GetName() { return "Mem to Integer"; }
CString CInstMemToInt::GetHelpText() { return "Converts a Mem to Address and Size"; }

// ---------------------------------------------------------------------------
// ReadB and WriteB

void CInstMemReadByte::L2R_TriggerId(int id, int /*k*/) { Send(this, 0, id); }

int CInstMemReadByte::R2L_GetInt(int id, int k) {
  if (kn::ConnIndex(k) != 0) return kNoBuffer;
  // Both inputs are pulled at each read and nothing is cached. The two error values lie outside 0
  // to 255, so they cannot be mistaken for a byte.
  const int index = InInt(this, 1, id);
  const CMemBuffer* buffer = InMem(this, 0, id);
  if (buffer == nullptr) return kNoBuffer;
  if (index < 0 || index >= buffer->m_nSize) return kOutside;
  return buffer->m_pData[index];
}

CString CInstMemReadByte::GetName() { return "ReadB"; }
CString CInstMemReadByte::GetHelpText() { return "Reads a byte from memory"; }

void CInstMemWriteByte::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 3) return;
  CMemBuffer* buffer = InMem(this, 0, id);
  const int index = InInt(this, 1, id);
  const int value = InInt(this, 2, id);
  // The cast keeps the value modulo 256: 300 is stored as 44 and -1 as 255. A missing buffer or an
  // index outside it makes the write do nothing, and no output is triggered.
  if (buffer && index >= 0 && index < buffer->m_nSize) buffer->m_pData[index] = static_cast<BYTE>(value);
}

CString CInstMemWriteByte::GetName() { return "WriteB"; }

// ---------------------------------------------------------------------------
// Mem to Float Array Min/Max

void CInstMemStereoToFloatArray::L2R_TriggerId(int id, int k) {
  const int input = kn::ConnIndex(k);
  if (input != 0 && input != 1) return;
  // Clearing first means that a missing buffer, or a step of zero or less, ends with empty arrays
  // and a count of 0, which are still sent so that receivers drop old data.
  for (kn::FloatVector* a : {&m_leftMin, &m_leftMax, &m_rightMin, &m_rightMax}) a->clear();
  const CMemBuffer* buffer = InMem(this, 0, id);
  int step = buffer ? InInt(this, 1, id) : 0;
  if (buffer && step > 0) {
    const bool mono = buffer->m_nChannels == 1;
    // A mono frame is one 4-byte float; with any other channel count, including the 0 of "Mem
    // Create", a frame is an interleaved left and right pair of 8 bytes. 4000 bytes are 1000 mono
    // frames or 500 pairs, and a partial frame at the end is ignored.
    const int frames = buffer->m_nSize / (mono ? 4 : 8);
    if (frames > 0) {
      if (frames < step) step = frames;
      // The last group may be short: 1000 frames at step 300 give ceil(3.33) = 4 points, the
      // fourth covering frames 900 to 999.
      const auto points = static_cast<std::size_t>(std::ceil(static_cast<float>(frames) / static_cast<float>(step)));
      for (kn::FloatVector* a : {&m_leftMin, &m_leftMax, &m_rightMin, &m_rightMax}) a->assign(points, 0.0f);
      const auto* samples = reinterpret_cast<const float*>(buffer->m_pData);
      float lMin = 0, lMax = 0, rMin = 0, rMax = 0;
      std::size_t group = 0;
      for (int f = 0; f < frames; ++f) {
        const float l = mono ? samples[f] : samples[2 * f];
        const float r = mono ? l : samples[2 * f + 1];
        // The first frame of a group seeds the extremes; starting from 0 would give a wrong
        // minimum for a group of positive samples only.
        if (f % step == 0) {
          lMin = lMax = l;
          rMin = rMax = r;
        }
        if (l < lMin) lMin = l;
        if (l > lMax) lMax = l;
        if (r < rMin) rMin = r;
        if (r > rMax) rMax = r;
        if (f % step == step - 1 || f == frames - 1) {
          // The point count comes from float arithmetic and can be too low for long buffers:
          // 16777217 frames at step 1 round to 16777216 points. Growing the arrays here keeps the
          // writes below in range.
          if (group >= m_leftMin.size()) {
            for (kn::FloatVector* a : {&m_leftMin, &m_leftMax, &m_rightMin, &m_rightMax}) a->resize(group + 1);
          }
          m_leftMin[group] = lMin;
          m_leftMax[group] = lMax;
          m_rightMin[group] = rMin;
          m_rightMax[group] = rMax;
          ++group;
        }
      }
    }
  }
  m_nPoints = static_cast<int>(m_leftMin.size());
  for (int out = 0; out < 5; ++out) Send(this, out, NewEventId());
}

// A changed link on the buffer or step input recomputes at once; L2R_TriggerId ignores the other
// inputs.
void CInstMemStereoToFloatArray::InLinksChanged(int k) { L2R_TriggerId(NewEventId(), k); }

int CInstMemStereoToFloatArray::R2L_GetInt(int /*id*/, int k) { return kn::ConnIndex(k) == 4 ? m_nPoints : 0; }

// The pointers lead to the members themselves, whose contents change with the next recomputation.
kn::FloatVector* CInstMemStereoToFloatArray::R2L_GetFloatArray(int /*id*/, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return &m_leftMin;
    case 1: return &m_leftMax;
    case 2: return &m_rightMin;
    case 3: return &m_rightMax;
    default: return nullptr;
  }
}

CString CInstMemStereoToFloatArray::GetName() { return "Mem to Float Array Min/Max"; }
CString CInstMemStereoToFloatArray::GetHelpText() {
  return "Converts a buffer to arrays of floats by finding the min and max values over groups of samples. The size "
         "of each group of samples is defined by the Step input.\nIf the Mem contains mono data then the left and "
         "right arrays will return the same data";
}
