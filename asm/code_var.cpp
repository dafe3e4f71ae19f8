/*
 * Holds the variables of assembled code: their start values, the code positions that refer to
 * them, and their binary and text forms. Each concrete type saves a type byte, its name and its
 * value, then the address and relocations through the shared tail; loading starts after the type
 * byte, so the caller must already have read it and chosen the class. Wave-table integers need a
 * second step after loading, which turns the stored kind into an address. Random array contents
 * come from one process-wide generator behind a mutex.
 */
#include "asm/code_var.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "asm/wave_table_addresses.h"
#include "platform/file.h"

namespace kn {

// Kinds 1 to 3 are written into saved records, so their numbers must not change; 0 means that the
// name is no wave table.
int WaveTableKind(std::string_view name) {
  if (name == "sine") return 1;
  if (name == "sawtooth") return 2;
  if (name == "triangle") return 3;
  return 0;
}

std::uint32_t WaveTableKindAddress(int kind) {
  switch (kind) {
    case 1: return WaveTableAddress(WaveTable::Sine);
    case 2: return WaveTableAddress(WaveTable::Saw);
    case 3: return WaveTableAddress(WaveTable::Triangle);
    default: return 0;
  }
}

namespace {

struct VarRandom {
  std::mutex mutex;
  bool seeded = false;
  std::uint32_t state = 0;
};

VarRandom& Random() {
  static VarRandom random;
  return random;
}

// Milliseconds, seconds and minutes fill separate decimal digits: at 34 minutes 56.789 seconds
// past the hour the seed is 789 + 56000 + 3400000 = 3456789. The hour is left out, so seeds repeat
// from hour to hour.
std::uint32_t ClockSeed() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const auto seconds = ms / 1000;
  return static_cast<std::uint32_t>(ms % 1000 + 1000 * (seconds % 60) + 100000 * ((seconds / 60) % 60));
}

}  // namespace

// A linear congruential step whose unsigned arithmetic wraps at 32 bits; the result is bits 16 to
// 30, so 0 to 32767. From state 1 the new state is 2745024 and the answer 41.
int NextVarRandom() {
  VarRandom& r = Random();
  std::lock_guard lock(r.mutex);
  // The clock seeds only the first draw, and not even that one when SeedVarRandom ran before it.
  if (!r.seeded) {
    r.state = ClockSeed();
    r.seeded = true;
  }
  r.state = r.state * 214013u + 2531011u;
  return static_cast<int>((r.state >> 16) & 0x7FFF);
}

void SeedVarRandom(std::uint32_t seed) {
  VarRandom& r = Random();
  std::lock_guard lock(r.mutex);
  r.state = seed;
  r.seeded = true;
}

}  // namespace kn

namespace {

[[noreturn]] void BadRecord() { throw CArchiveException(CArchiveException::badSchema); }

template <typename T>
void Store(BYTE* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

// ---- CVar ----

CString CVar::GetString() const { return "CVar::GetString\r\n"; }

void CVar::InitData(BYTE*, int) const {}

void CVar::SaveBin(CArchive&) const {}

void CVar::LoadBin(CArchive&, int) {}

// The first kInlineRelocs entries live in the object and later ones in the vector, in the order
// added. Element comes before stage here, unlike in the text and stored forms; both are WORDs, so
// swapped arguments would still compile.
void CVar::AddReloc(DWORD offset, WORD element, WORD stage) {
  const Reloc reloc{offset, element, stage};
  if (m_nRelocs < kInlineRelocs) {
    m_firstRelocs[m_nRelocs] = reloc;
  } else {
    m_moreRelocs.push_back(reloc);
  }
  ++m_nRelocs;
}

// Reads "stage:offset:element" in decimal. Missing parts become 0: "2:40" gives stage 2, offset
// 40, element 0. Nothing is checked against the code's length here.
void CVar::ParseReloc(const CString& text) {
  int first = text.Find(':');
  CString stage = first < 0 ? text : text.Left(first);
  CString rest = first < 0 ? CString() : text.Mid(first + 1);
  int second = rest.Find(':');
  CString offset = second < 0 ? rest : rest.Left(second);
  CString element = second < 0 ? CString() : rest.Mid(second + 1);
  AddReloc(static_cast<DWORD>(std::strtoul(offset, nullptr, 10)), static_cast<WORD>(std::atoi(element)),
           static_cast<WORD>(std::atoi(stage)));
}

// Copies what all variable types share except the name, which each Clone passes to the constructor
// with the value. The clone gets its own relocation list and starts with the same data offset.
CVar* CVar::CopyBaseInto(CVar* clone) const {
  clone->m_nAddress = m_nAddress;
  std::copy(std::begin(m_firstRelocs), std::end(m_firstRelocs), std::begin(clone->m_firstRelocs));
  clone->m_moreRelocs = m_moreRelocs;
  clone->m_nRelocs = m_nRelocs;
  return clone;
}

void CVar::SaveTail(CArchive& ar) const {
  // The stored count is 16 bits, read back as signed.
  if (GetRelocCount() > 0x7FFF) throw CArchiveException(CArchiveException::badSchema);
  ar << static_cast<LONG>(m_nAddress) << static_cast<WORD>(GetRelocCount());
  for (int i = 0; i < GetRelocCount(); ++i) {
    // Six bytes a relocation: a 4-byte offset, then one byte each for stage and element. LoadTail
    // must read them in this order.
    ar << static_cast<DWORD>(GetRelocOffset(i)) << static_cast<BYTE>(GetRelocStage(i))
       << static_cast<BYTE>(GetRelocElement(i));
  }
}

void CVar::LoadTail(CArchive& ar, int version) {
  LONG address = 0;
  short count = 0;
  ar >> address >> count;
  if (count < 0) BadRecord();
  m_nAddress = address;
  // AddReloc appends, so the old list has to go first for a load to replace it.
  m_moreRelocs.clear();
  m_nRelocs = 0;
  for (int i = 0; i < count; ++i) {
    DWORD offset = 0;
    // Records before version 39 hold 16-bit offsets, which makes an entry four bytes instead of
    // six.
    if (version >= 39) {
      ar >> offset;
    } else {
      WORD offset16 = 0;
      ar >> offset16;
      offset = offset16;
    }
    BYTE stage = 0;
    BYTE element = 0;
    ar >> stage >> element;
    AddReloc(offset, element, stage);
  }
}

CString CVar::RelocDumpText() const {
  if (GetRelocCount() == 0) return CString();
  CString text("  ");
  for (int i = 0; i < GetRelocCount(); ++i) {
    text.AppendFormat("%d.%d,", GetRelocStage(i), static_cast<int>(GetRelocOffset(i)));
  }
  return text + "\r\n";
}

// Writes each entry in the form ParseReloc reads, with a comma after every one, the last included.
CString CVar::RelocExportText() const {
  CString text;
  for (int i = 0; i < GetRelocCount(); ++i) {
    text.AppendFormat("%d:%d:%d,", GetRelocStage(i), static_cast<int>(GetRelocOffset(i)), GetRelocElement(i));
  }
  return text;
}

// ---- CVarFloat ----

CString CVarFloat::GetString() const {
  return FormatString("%s=%f\r\n", m_sName.GetString(), m_fValue) + RelocDumpText();
}

// A lane is one 4-byte cell of the slot, so lane 2 starts at byte 8.
void CVarFloat::InitData(BYTE* slot, int lane) const { Store(slot + 4 * lane, m_fValue); }

void CVarFloat::SaveBin(CArchive& ar) const {
  ar << static_cast<BYTE>(typeFloat) << m_sName << m_fValue;
  SaveTail(ar);
}

void CVarFloat::LoadBin(CArchive& ar, int version) {
  ar >> m_sName >> m_fValue;
  LoadTail(ar, version);
}

CVar* CVarFloat::Clone() const { return CopyBaseInto(new CVarFloat(m_sName, m_fValue)); }

CString CVarFloat::GetSVar() const {
  return FormatString("\t\t\tsVar=\"%s,%f,", m_sName.GetString(), m_fValue) + RelocExportText() + "\";\r\n";
}

// ---- CVarInt ----

CString CVarInt::GetString() const {
  return FormatString("%s=%d\r\n", m_sName.GetString(), m_nValue) + RelocDumpText();
}

void CVarInt::InitData(BYTE* slot, int lane) const { Store(slot + 4 * lane, m_nValue); }

void CVarInt::SaveBin(CArchive& ar) const {
  // A table variable is stored by kind, because its value is an address that means nothing in
  // another process.
  if (m_nTableKind != 0) {
    ar << static_cast<BYTE>(kStoredTypeTableInt) << m_sName << static_cast<LONG>(m_nTableKind);
  } else {
    ar << static_cast<BYTE>(typeInt) << m_sName << static_cast<LONG>(m_nValue);
  }
  SaveTail(ar);
}

// Plain and table integers share this layout. After a table record the value holds the kind and
// m_nTableKind is 0 until LoadTableKind runs.
void CVarInt::LoadBin(CArchive& ar, int version) {
  LONG value = 0;
  ar >> m_sName >> value;
  m_nValue = value;
  m_nTableKind = 0;
  LoadTail(ar, version);
}

void CVarInt::SetTable(int kind) {
  m_nTableKind = kind;
  m_nValue = static_cast<std::int32_t>(kn::WaveTableKindAddress(kind));
}

// Call it once, after LoadBin and only for a table record: it replaces the kind in m_nValue with
// the address, so a second call would test that address as a kind.
void CVarInt::LoadTableKind() {
  if (m_nValue < 1 || m_nValue > 3) BadRecord();
  SetTable(m_nValue);
}

CVar* CVarInt::Clone() const {
  auto* clone = new CVarInt(m_sName, m_nValue);
  // The constructor takes only the value; without the kind, the clone would be saved as a plain
  // integer holding this process's address.
  clone->m_nTableKind = m_nTableKind;
  return CopyBaseInto(clone);
}

CString CVarInt::GetSVar() const {
  return FormatString("\t\t\tsVar=\"%s,%d,", m_sName.GetString(), m_nValue) + RelocExportText() + "\";\r\n";
}

// ---- CVarDouble ----

CString CVarDouble::GetString() const {
  return FormatString("%s=%f\r\n", m_sName.GetString(), m_dValue) + RelocDumpText();
}

// Lane k of a double slot is its k-th 8-byte cell.
void CVarDouble::InitData(BYTE* slot, int lane) const { Store(slot + 8 * lane, m_dValue); }

void CVarDouble::SaveBin(CArchive& ar) const {
  ar << static_cast<BYTE>(typeDouble) << m_sName << m_dValue;
  SaveTail(ar);
}

void CVarDouble::LoadBin(CArchive& ar, int version) {
  ar >> m_sName >> m_dValue;
  LoadTail(ar, version);
}

CVar* CVarDouble::Clone() const { return CopyBaseInto(new CVarDouble(m_sName, m_dValue)); }

CString CVarDouble::GetSVar() const {
  return FormatString("\t\t\tsVar=\"%s,%f,", m_sName.GetString(), m_dValue) + RelocExportText() + "\";\r\n";
}

// ---- CVarFloatArray ----

CString CVarFloatArray::GetString() const {
  CString text = FormatString("%s[%d]", m_sName.GetString(), m_nCount);
  switch (m_nInitMode) {
    case initZero: text += "=Zero\r\n"; break;
    case initValue: text.AppendFormat("=%f\r\n", m_fValue); break;
    case initRandom: text.AppendFormat("=rand(%f,%f)\r\n", m_fMin, m_fMax); break;
    default: break;
  }
  return text + RelocDumpText();
}

// Each element takes 16 bytes, four lanes of 4: element 2 in lane 1 lies at byte 36. In random
// mode every element of every call draws anew, so lanes get separate values.
void CVarFloatArray::InitData(BYTE* slot, int lane) const {
  for (int k = 0; k < m_nCount; ++k) {
    float value;
    switch (m_nInitMode) {
      case initZero: value = 0.0f; break;
      case initValue: value = m_fValue; break;
      case initRandom:
        // The draw is divided by its largest value, so both ends of the range can occur: with -1
        // and 1, a draw of 0 gives -1 and 32767 gives 1.
        value = m_fMin + (m_fMax - m_fMin) * static_cast<float>(kn::NextVarRandom()) / 32767.0f;
        break;
      default: return;
    }
    Store(slot + 16 * k + 4 * lane, value);
  }
}

void CVarFloatArray::SaveBin(CArchive& ar) const {
  ar << static_cast<BYTE>(typeFloatArray) << m_sName << static_cast<LONG>(m_nCount);
  SaveTail(ar);
  // The mode follows the tail, and only the values that mode uses are written; LoadBin has to make
  // the same choice or it loses its place in the archive.
  ar << static_cast<BYTE>(m_nInitMode);
  if (m_nInitMode == initValue) ar << m_fValue;
  if (m_nInitMode == initRandom) ar << m_fMin << m_fMax;
}

void CVarFloatArray::LoadBin(CArchive& ar, int version) {
  LONG count = 0;
  ar >> m_sName >> count;
  // Checked before it is kept, since InitData writes across 16 bytes for each counted element.
  if (count < 1 || count > kMaxFloatArrayCount) BadRecord();
  m_nCount = count;
  LoadTail(ar, version);
  // Records before version 38 carry no mode, so their arrays start as zeros.
  m_nInitMode = initZero;
  if (version >= 38) {
    BYTE mode = 0;
    ar >> mode;
    m_nInitMode = mode;
    if (mode == initValue) ar >> m_fValue;
    if (mode == initRandom) ar >> m_fMin >> m_fMax;
  }
}

CVar* CVarFloatArray::Clone() const {
  auto* clone = new CVarFloatArray(m_sName, m_nCount);
  clone->m_nInitMode = m_nInitMode;
  clone->m_fValue = m_fValue;
  clone->m_fMin = m_fMin;
  clone->m_fMax = m_fMax;
  return CopyBaseInto(clone);
}

CString CVarFloatArray::GetSVar() const {
  return FormatString("\t\t\tsVar[\"%s,%d],", m_sName.GetString(), m_nCount) + RelocExportText() + "\";\r\n";
}
