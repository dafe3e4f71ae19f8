/*
 * Plays samples out of an array of waves with generated assembly that looks up each lane's wave at
 * run time. Binding copies the array's buffer list, joins the buffers as a user and fills two
 * parallel tables, one of data addresses and one of largest sample indexes. The code fetches the
 * table pointers afresh on each run, so another array needs no new code unless the channel form
 * changes. A zero address marks an empty slot, and a null table pointer means there is no array.
 * Binding and leaving change the tables under the audio lock.
 */
#include "stream/wave_array_readers.h"

#include <cmath>

#include "core/audio_lock.h"
#include "core/synth.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"
#include "stream/mem_links.h"
#include "stream/wave_readers.h"

namespace {

// The zero fill matters: a slot that is not written afterwards reads as "no wave". The memory
// comes from the low arena because the generated code handles addresses as 32-bit numbers.
template <typename T>
T* NewTable(std::size_t n) {
  return static_cast<T*>(kn::LowAllocZeroed(n * sizeof(T)));
}

}  // namespace

CInstMemArrayReaderBase::CInstMemArrayReaderBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                                 BYTE y, bool adaptive)
    : CInstDynBase2(synth, parent, symbol, x, y), m_bAdaptive(adaptive) {
  // These are the addresses of the pointer members, not of the tables. The code goes through them
  // on each run, so it finds a replaced table by itself, but the component must stay at one place
  // in memory.
  m_pMaxTableRef = kn::Addr32(&m_pMaxTable);
  m_pBaseTableRef = kn::Addr32(&m_pBaseTable);
}

CInstMemArrayReaderBase::~CInstMemArrayReaderBase() {
  for (CMemBuffer* buffer : m_arrayCopy) {
    if (buffer) buffer->RemoveUser(this);
  }
  FreeTables();
}

// BuildTemplate is pure virtual here, so the derived constructors call this and the base
// constructor must not.
void CInstMemArrayReaderBase::BuildCode() {
  m_sCode = BuildTemplate();
  Recompile();
}

// The pointers are set to null because the generated code tests the address table and jumps to its
// end when there is none. Once the code can run, callers must hold the audio lock.
void CInstMemArrayReaderBase::FreeTables() {
  kn::LowFree(m_pMaxTable);
  kn::LowFree(m_pBaseTable);
  m_pMaxTable = nullptr;
  m_pBaseTable = nullptr;
}

// The array must not be empty: n - 1 is unsigned and would wrap for 0. BindMemArray checks this
// before it calls.
void CInstMemArrayReaderBase::InstallTables(const kn::MemBufferVector& array) {
  const std::size_t n = array.size();
  for (float& lane : m_maxWave) lane = static_cast<float>(n - 1);
  // The channel count first (the last buffer that has one), so that every
  // wave's largest index counts in the form the code reads.
  if (m_bAdaptive) {
    // The search stops at the last buffer that is not null. If that one has no channel count, or
    // the count already in use, the code is kept. The choice comes before the tables because the
    // frame size below depends on it.
    for (auto it = array.rbegin(); it != array.rend(); ++it) {
      if (*it == nullptr) continue;
      if ((*it)->m_nChannels > 0 && (*it)->m_nChannels != m_nChannels) {
        m_nChannels = (*it)->m_nChannels;
        BuildCode();
        if (CSynth* synth = GetSynth()) synth->Recompile(true);
      }
      break;
    }
  }
  const int frameBytes = m_nChannels == 2 ? 8 : 4;
  auto* maxTable = NewTable<float>(n);
  auto* baseTable = NewTable<std::uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    CMemBuffer* buffer = array[i];
    if (buffer == nullptr) continue;
    // Joined even if the buffer turns out too small to play, because leaving calls RemoveUser for
    // each buffer still listed in m_arrayCopy.
    buffer->AddUser(this);
    // A stereo buffer of 800 bytes gives 800 / 8 - 1 = 99. One of 4 bytes gives 0 - 1 = -1 and
    // keeps its zero entries.
    const std::int64_t largest = buffer->m_nSize / frameBytes - 1;
    if (largest < 0) continue;  // not one element: an empty slot
    maxTable[i] = kn::FloatIndexBelow(largest);
    baseTable[i] = kn::Addr32(buffer->m_pData);
  }
  FreeTables();
  m_pMaxTable = maxTable;
  m_pBaseTable = baseTable;
}

// 1. The array of input 0 (a new event id). 2. The buffers bound so far are
// left. 3. The array is copied. 4.-7. Under the audio lock the tables are
// made for it, or dropped for no array or an empty one.
void CInstMemArrayReaderBase::BindMemArray() {
  const kn::MemBufferVector* array = kn::mem::InMemArray(this, 0, NewEventId());
  for (CMemBuffer* buffer : m_arrayCopy) {
    if (buffer) buffer->RemoveUser(this);
  }
  kn::AudioLock lock;
  if (array) {
    // A copy of the list, so that leaving later reaches the buffers that were joined even if the
    // source has changed its own list since.
    m_arrayCopy = *array;
    m_pArray = &m_arrayCopy;
  } else {
    m_arrayCopy.clear();
    m_pArray = nullptr;
  }
  if (!m_arrayCopy.empty()) {
    InstallTables(m_arrayCopy);
  } else {
    for (float& lane : m_maxWave) lane = 0.0f;
    FreeTables();
  }
}

// The buffer is going away by itself, so it is not left with RemoveUser. Clearing its address
// makes the code skip the slot, and the null in m_arrayCopy keeps later unbinding from touching
// it.
void CInstMemArrayReaderBase::ReleaseMemReference(CMemBuffer* buffer) {
  if (m_pArray == nullptr || buffer == nullptr) return;
  kn::AudioLock lock;
  for (std::size_t i = 0; i < m_arrayCopy.size(); ++i) {
    if (m_arrayCopy[i] != buffer) continue;
    if (m_pMaxTable) m_pMaxTable[i] = 0.0f;
    if (m_pBaseTable) m_pBaseTable[i] = 0;
    m_arrayCopy[i] = nullptr;
    break;
  }
}

// The tables and the length of m_arrayCopy stay; just the entries are cleared, so the code keeps
// running and skips those waves. Built-in waves are not in m_arrayCopy and remain playable.
void CInstMemArrayReaderBase::LeaveAll() {
  kn::AudioLock lock;
  for (std::size_t i = 0; i < m_arrayCopy.size(); ++i) {
    if (m_arrayCopy[i] == nullptr) continue;
    m_arrayCopy[i]->RemoveUser(this);
    if (m_pMaxTable) m_pMaxTable[i] = 0.0f;
    if (m_pBaseTable) m_pBaseTable[i] = 0;
    m_arrayCopy[i] = nullptr;
  }
  m_pArray = nullptr;
}

void CInstMemArrayReaderBase::L2R_TriggerId(int /*id*/, int k) {
  if (kn::ConnIndex(k) == 0) BindMemArray();
}

void CInstMemArrayReaderBase::InLinksChanged(int k) {
  if (kn::ConnIndex(k) == 0) BindMemArray();
}

void CInstMemArrayReaderBase::Activate() {
  CInstDynBase2::Activate();
  BindMemArray();
}

void CInstMemArrayReaderBase::Deactivate() {
  CInstDynBase2::Deactivate();
  LeaveAll();
}

// Each lane's wave address into base[lane] and its largest sample index
// into max[lane], from the lane's rounded wave index. The address is copied
// as an integer, so every address stays exact.
CString CInstMemArrayReaderBase::TableLookups() const {
  CString text;
  // The index is turned from float to integer in place, with the rounding mode of the x87 unit; by
  // default 2.6 becomes 3.
  for (int lane = 0; lane < 4; ++lane) text.AppendFormat("fld waveindex[%d];\r\nfistp waveindex[%d];\r\n", lane, lane);
  for (int lane = 0; lane < 4; ++lane) {
    // Table entries are 4 bytes, so wave 3 lies at byte offset 12. The offset is kept in ebx and
    // serves both tables.
    text.AppendFormat("mov eax,waveindex[%d];\r\nshl eax,2;\r\nmov ebx,eax;\r\n", lane);
    text.AppendFormat("mov eax,%d;\r\nmov eax,[eax];\r\nadd eax,ebx;\r\nmov eax,[eax];\r\nmov base[%d],eax;\r\n",
                      kn::CodeAddress(m_pBaseTableRef), lane);
    text.AppendFormat("mov eax,%d;\r\nmov eax,[eax];\r\nadd eax,ebx;\r\nfld [eax];\r\nfstp max[%d];\r\n",
                      kn::CodeAddress(m_pMaxTableRef), lane);
  }
  return text;
}

CString CInstMemArrayReaderBase::SampleClamp() const {
  // The limit differs per lane, since lanes can play waves of different lengths. With a largest
  // index of 99, 120 becomes 99 and -3 becomes 0. An empty slot has limit 0.
  CString text = "movaps xmm0,in2;\r\nminps xmm0,max;\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\n";
  for (int lane = 0; lane < 4; ++lane) text.AppendFormat("fld protected[%d];\r\nfistp offset[%d];\r\n", lane, lane);
  return text;
}

namespace {

CString TableTest(std::uint32_t baseTableRef) {
  // Both registers are pushed before the test, so the two pops at the end label balance on the
  // early jump as well.
  return FormatString("push eax;\r\npush ebx;\r\nmov eax,%d;\r\nmov eax,[eax];\r\ncmp eax,0;\r\njz end;",
                      kn::CodeAddress(baseTableRef));
}

CString WaveClamp(const float* maxWave) {
  // Leaves eax pointing at the largest wave indexes. The stereo template reads [eax] again
  // straight after this part, so nothing that changes eax may come between them.
  return FormatString("mov eax,%d;\r\n", kn::CodeAddress(maxWave)) +
         "movaps xmm0,in1;\r\nminps xmm0,[eax];\r\nmaxps xmm0,zero;\r\nmovaps waveindex,xmm0;\r\n";
}

// Lane `lane`'s sample: skipped (the outputs keep their values) when its
// wave has no data.
CString LaneRead(int lane, bool stereo, int outputs, const char* beforeSkip) {
  CString text = FormatString("mov eax,base[%d];\r\ncmp eax,0;\r\njz skip%d;mov ebx,eax;\r\nmov eax,offset[%d];\r\n",
                              lane, lane, lane);
  // Turns the sample index into bytes: 8 per stereo frame, 4 per mono sample. Index 10 becomes 80
  // or 40.
  text += stereo ? "shl eax,3;\r\n" : "shl eax,2;\r\n";
  text += "add eax,ebx;\r\nfld [eax];\r\n" + kn::FloatLaneOutputs(lane, stereo, outputs);
  return text + beforeSkip + FormatString("skip%d:", lane);
}

}  // namespace

// ---------------------------------------------------------------------------
// "Wave Array Mono Read"

CInstMemArrayToStream::CInstMemArrayToStream(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstMemArrayReaderBase(synth, parent, symbol, x, y, false) {
  // The ramp runs from 0 to 255/256; the half sine rises from 0 to about 1 at sample 128 and falls
  // back towards 0.
  for (int i = 0; i < kBuiltinLength; ++i) {
    m_ramp[i] = static_cast<float>(i) / 256.0f;
    m_halfSine[i] = static_cast<float>(std::sin(i / 256.0 * 3.1415));
  }
  for (float& lane : m_maxWave) lane = 1.0f;
  // Two waves, so the largest wave index is 1. The tables point into this object's own arrays;
  // FreeTables releases the tables and leaves the waves alone.
  m_pMaxTable = NewTable<float>(2);
  m_pBaseTable = NewTable<std::uint32_t>(2);
  m_pMaxTable[0] = kBuiltinLength - 1;
  m_pMaxTable[1] = 128.0f;
  m_pBaseTable[0] = kn::Addr32(m_ramp);
  m_pBaseTable[1] = kn::Addr32(m_halfSine);
  BuildCode();
}

CString CInstMemArrayToStream::BuildTemplate() const {
  CString text = "float waveindex=0;\r\nfloat base=0;\r\nfloat offset=0;\r\nfloat max=0;\r\nfloat protected=0;\r\n"
                 "float zero=0;\r\n";
  // The order is fixed: the clamped wave index feeds the lookups, their limits feed the sample
  // clamp, and the lane reads need both the address and the offset.
  text += TableTest(m_pBaseTableRef) + WaveClamp(m_maxWave) + TableLookups() + SampleClamp();
  for (int lane = 0; lane < 4; ++lane) text += LaneRead(lane, false, 1, "");
  return text + "end:pop ebx;\r\npop eax;\r\n";
}

CString CInstMemArrayToStream::GetName() { return "Wave Array Mono Read"; }
CString CInstMemArrayToStream::GetHelpText() { return "Reads samples from an array of mono waves."; }

// ---------------------------------------------------------------------------
// "Wave Array Read"

CInstMemArrayToStream2::CInstMemArrayToStream2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstMemArrayReaderBase(synth, parent, symbol, x, y, true) {
  // The stereo form is built first; InstallTables rebuilds the code when a bound array has another
  // channel count.
  m_nChannels = 2;
  BuildCode();
}

CString CInstMemArrayToStream2::BuildTemplate() const {
  const bool stereo = m_nChannels == 2;
  CString text = "float waveindex=0;\r\nfloat base=0;\r\nfloat offset=0;\r\nfloat max=0;\r\nfloat protected=0;\r\n"
                 "float zero=0;\r\nfloat malc=0;\r\n";
  text += TableTest(m_pBaseTableRef) + WaveClamp(m_maxWave);
  // The lanes whose wave index lies outside the array, before clamping.
  text += "movaps xmm1,in1;\r\nmovaps xmm3,[eax];\r\nmovaps malc,xmm3;\r\ncmpps xmm1,malc,2;\r\n"
          "movaps xmm2,in1;\r\ncmpps xmm2,zero,5;\r\nandps xmm1,xmm2;\r\n";
  // xmm1 now has its bits set for lanes whose wave index lies between 0 and the largest one. It is
  // used again after lane 3, so these two parts must leave it alone; they work in xmm0.
  text += TableLookups() + SampleClamp();
  for (int lane = 0; lane < 3; ++lane) text += LaneRead(lane, stereo, 2, "");
  text += LaneRead(3, stereo, 2,
                   "movaps xmm4,out0;\r\nmovaps xmm5,out1;\r\nandps xmm4,xmm1;\r\nandps xmm5,xmm1;\r\n"
                   "movaps out0,xmm4;\r\nmovaps out1,xmm5;\r\n");
  return text + "end:pop ebx;\r\npop eax;\r\n";
}

CString CInstMemArrayToStream2::GetName() { return "Wave Array Read"; }
CString CInstMemArrayToStream2::GetHelpText() {
  return "Reads samples from a wave array. You can specify the index of the wave as well as the sample index within "
         "that wave.";
}
