/*
 * Measures the clock ticks that the compiled code of its inputs takes, and keeps a local date and
 * time. For the first, the compile walk puts a counter reading before and after the inputs' code;
 * a later trigger subtracts the two, puts the result in a ring and sends triggers on, and an int
 * request averages that ring. For the second, a trigger takes a new time, which requests read
 * field by field and which is stored with the component.
 */
#include "prims/data/clock_time.h"

#include <chrono>
#include <ctime>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/walk_guard.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/low_arena.h"

namespace kn::data {

// ---------------------------------------------------------------------------
// Clock Cycles

void CInstClockCycles::EmitReadCounter(CString* buffer, int* position, const std::uint64_t* cell) {
  // The cell's address goes into the code lowest byte first, 0x12345678 as 78 56 34 12, so the
  // cell must stay where it is while that code can run.
  const std::uint32_t a = kn::Addr32(cell);
  const BYTE bytes[] = {0x53, 0x0F, 0x31, 0xBB, static_cast<BYTE>(a), static_cast<BYTE>(a >> 8),
                        static_cast<BYTE>(a >> 16), static_cast<BYTE>(a >> 24), 0x89, 0x03, 0x89, 0x53, 0x04,
                        0x5B};
  // Bytes overwrite what the buffer holds at the position, and a shorter buffer is first padded
  // with zeros; the position ends just past the last byte.
  for (BYTE b : bytes) {
    while (buffer->GetLength() <= *position) *buffer += '\0';
    buffer->SetAt(*position, static_cast<char>(b));
    ++*position;
  }
}

void CInstClockCycles::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int) {
  // Each stage keeps its own pass id, so a walk that reaches the component again in the same stage
  // adds its code only once.
  if (stage < 0 || stage > 3 || buffer == nullptr || position == nullptr || id == m_passIds[stage]) return;
  m_passIds[stage] = id;
  // The inputs write their stage 1 code between the two readings; that order makes the difference
  // cover it.
  if (stage == 1) EmitReadCounter(buffer, position, &m_nStartTicks);
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_Compile(id, code, stage, buffer, position, 0);
  if (stage == 1) EmitReadCounter(buffer, position, &m_nEndTicks);
}

// The component passes its input's cell on unchanged. Its pass marks end a
// walk that comes back through its own output (its poly output fed to its
// poly input), and an offset asked through such a loop, which no primitive
// feeds, is the zero cell.
int CInstClockCycles::R2L_GetOffset(int) {
  CInstInput* in = InputAt(0);
  // This request carries no pass id, so a flag marks that it is under way.
  if (in == nullptr || m_bAskingOffset) return 0;
  m_bAskingOffset = true;
  const int offset = in->R2L_GetOffset(0);
  m_bAskingOffset = false;
  return offset;
}

void CInstClockCycles::R2L_AllocateOffsets(int id, int* offset, int) {
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_AllocateOffsets(id, offset, 0);
}

void CInstClockCycles::R2L_InitSound(int id, CPolySection* section, int) {
  if (id == m_nInitSoundPassId) return;
  m_nInitSoundPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_InitSound(id, section, 0);
}

void CInstClockCycles::R2L_InitData(int id, CSoundProcess* process, int voice, int) {
  KN_WALK_ONCE(, id, process, voice);
  if (CInstInput* in = InputAt(0)) in->R2L_InitData(id, process, voice, 0);
}

void CInstClockCycles::L2R_GetCompileInsts(int id, CObArray* list, int) {
  if (id == m_nCompileInstsPassId) return;
  m_nCompileInstsPassId = id;
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetCompileInsts(id, list, 0);
}

void CInstClockCycles::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1 || GetSynth() == nullptr) return;
  {
    kn::AudioLock lock;
    // Unsigned subtraction of the low 32 bits stays right across a wrap: start 0xFFFFFFF0 and end
    // 0x10 give 32.
    m_nLastCycles = static_cast<int>(static_cast<std::uint32_t>(m_nEndTicks) - static_cast<std::uint32_t>(m_nStartTicks));
  }
  m_cycleRing[m_nRingPos] = m_nLastCycles;
  m_nRingPos = (m_nRingPos + 1) % kRingSize;
  Send(NewEventId(), 1);
  Send(NewEventId(), 2);
}

int CInstClockCycles::R2L_GetInt(int, int) {
  // Divides by the whole ring size even before the ring has filled once; the sum is wider than int
  // so that large counts can be added.
  long long sum = 0;
  for (int cycles : m_cycleRing) sum += cycles;
  return static_cast<int>(sum / kRingSize);
}

// ---------------------------------------------------------------------------
// Time

CInstSystemTime::LocalTime CInstSystemTime::ReadLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  LocalTime t;
  t.year = static_cast<WORD>(local.tm_year + 1900);
  t.month = static_cast<WORD>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<WORD>(local.tm_wday);
  t.day = static_cast<WORD>(local.tm_mday);
  t.hour = static_cast<WORD>(local.tm_hour);
  t.minute = static_cast<WORD>(local.tm_min);
  // A leap second, 60, is kept as 59.
  t.second = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // The remainder is negative for times before 1970: -250 becomes 750.
  t.millisecond = static_cast<WORD>(ms < 0 ? ms + 1000 : ms);
  return t;
}

CInstSystemTime::CInstSystemTime(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y), m_time(ReadLocalTime()) {}

void CInstSystemTime::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0 || id == m_nLastTriggerId) return;
  // Noted before sending, so a trigger that loops back with the same id stops here.
  m_nLastTriggerId = id;
  m_time = ReadLocalTime();
  for (int out = 0; out < GetOutputCount(); ++out) Send(id, out);
}

int CInstSystemTime::R2L_GetInt(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return m_time.dayOfWeek;
    case 1: return m_time.day;
    case 2: return m_time.month;
    case 3: return m_time.year;
    case 4: return m_time.hour;
    case 5: return m_time.minute;
    case 6: return m_time.second;
    case 7: return m_time.millisecond;
    default: return 0;
  }
}

void CInstSystemTime::SaveData(CArchive& ar) {
  // LoadData reads the fields in this same order, so a change here must be made there too.
  ar << m_time.dayOfWeek << m_time.day << m_time.month << m_time.year << m_time.hour << m_time.minute
     << m_time.second << m_time.millisecond;
}

void CInstSystemTime::LoadData(CArchive& ar, short) {
  ar >> m_time.dayOfWeek >> m_time.day >> m_time.month >> m_time.year >> m_time.hour >> m_time.minute >>
      m_time.second >> m_time.millisecond;
}

}  // namespace kn::data
