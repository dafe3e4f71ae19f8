/*
 * Holds the code bytes of the init stage and the numbered stages, together with the variables and
 * wave-table references whose addresses are written into them. Code arrives through LoadBin,
 * through AddSVar and AddSCode from text, through TakeCompiled or as a copy by Instantiate;
 * SetVarAddress and RepointTables then patch 32-bit words at recorded offsets. AddVar keeps the
 * owning list and the name index in step, and the first variable of a name stands in for its
 * duplicates. A process-wide counter rises as code, variables or addresses change, so the holder
 * of an earlier count can notice it.
 */
#include "asm/code.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/file.h"
#include "platform/ui/clipboard.h"

namespace {

[[noreturn]] void BadRecord() { throw CArchiveException(CArchiveException::badSchema); }

// Whether the 32-bit word at `offset` lies inside `length` bytes of code.
bool WordFits(DWORD offset, std::int32_t length) {
  // The sum is made in 64 bits so that an offset near 0xFFFFFFFF cannot wrap round and seem to
  // fit. With 8 bytes of code, offset 4 passes and offset 5 does not.
  return static_cast<std::int64_t>(offset) + 4 <= static_cast<std::int64_t>(length);
}

// Writes a word of stage code; a word that changes counts as an edit of it.
void PutWord(BYTE* at, std::uint32_t value) {
  // Copied with memcpy because a patched word may lie at an odd address inside the code. Writing
  // an equal value returns early, so repeated binding to the same address leaves the edit counter
  // alone.
  std::uint32_t old = 0;
  std::memcpy(&old, at, sizeof old);
  if (old == value) return;
  std::memcpy(at, &value, sizeof value);
  kn::NoteStageCodeEdit();
}

// The caller owns the result. A stored table integer is held as an ordinary CVarInt; LoadBin calls
// LoadTableKind on it once its record has been read.
CVar* NewVarOfStoredType(int type) {
  switch (type) {
    case CVar::typeFloat: return new CVarFloat(CString(), 0.0f);
    case CVar::typeFloatArray: return new CVarFloatArray(CString(), 0);
    case CVar::typeInt:
    case kStoredTypeTableInt: return new CVarInt(CString(), 0);
    case CVar::typeDouble: return new CVarDouble(CString(), 0.0);
    default: BadRecord();
  }
}

// The stored lists hold at most 255 entries (8-bit counts) with 16-bit offsets.
constexpr int kMaxStoredTableRefs = 255;
constexpr DWORD kMaxStoredTableOffset = 0xFFFF;

}  // namespace

CCode::CCode(CInst* owner, int initSize, int size1, int size2, int size3) : m_pOwner(owner) {
  const int sizes[kStageCount] = {initSize, size1, size2, size3};
  // One zero byte beyond the requested size keeps each buffer non-empty even for size 0, and a
  // negative size counts as 0. The length in use is kept apart in m_nStageLen.
  for (int s = 0; s < kStageCount; ++s) m_pStage[s].assign(static_cast<size_t>(std::max(sizes[s], 0)) + 1, 0);
}

namespace kn {
namespace {
std::atomic<std::uint32_t> g_stageCodeEdits{0};
}  // namespace

std::uint32_t StageCodeEdits() { return g_stageCodeEdits.load(std::memory_order_relaxed); }
// Relaxed order suffices for counting, but the counter publishes no other memory: a thread that
// sees a new count has no guarantee of seeing the changed code.
void NoteStageCodeEdit() { g_stageCodeEdits.fetch_add(1, std::memory_order_relaxed); }

}  // namespace kn

CCode::~CCode() {
  kn::NoteStageCodeEdit();
  DeleteVars();
}

void CCode::DeleteVars() {
  // The index points at the same variables as the list, so it is emptied before they are deleted.
  m_varsByName.clear();
  for (CVar* var : m_vars) delete var;
  m_vars.RemoveAll();
}

namespace kn {

CVar::NameKind ConnectorNameKind(std::string_view name, int* index) {
  if (index) *index = -1;
  CVar::NameKind kind = CVar::namePlain;
  std::string_view digits;
  if (name.starts_with("in")) {
    kind = CVar::nameInput;
    digits = name.substr(2);
  } else if (name.starts_with("out")) {
    kind = CVar::nameOutput;
    digits = name.substr(3);
  }
  if (kind == CVar::namePlain || digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return CVar::namePlain;
  }
  // The index is set only for a number in its plain form: "in12" gives 12 and "in0" gives 0, while
  // "in07" is still an input but keeps -1. Nine digits are the most that surely fit an int, so a
  // longer number keeps -1 too.
  if (index && (digits.size() == 1 || digits.front() != '0') && digits.size() <= 9) {
    std::from_chars(digits.data(), digits.data() + digits.size(), *index);
  }
  return kind;
}

}  // namespace kn

void CCode::AddVar(CVar* var) {
  kn::NoteStageCodeEdit();
  m_vars.Add(var);
  // The object takes ownership of var, whose name must already be set. emplace does not replace an
  // existing key, so a second variable of the same name joins the list but not the index, and its
  // flag becomes false.
  var->m_bFirstOfName = m_varsByName.emplace(var->m_sName.view(), var).second;
  int index = -1;
  var->m_nameKind = kn::ConnectorNameKind(var->m_sName.view(), &index);
  // A duplicate keeps its name kind but gets no connector index, so two variables never claim the
  // same connector number.
  var->m_nConnectorIndex = var->m_bFirstOfName ? index : -1;
}

CVar* CCode::FindVar(std::string_view name) const {
  const auto found = m_varsByName.find(name);
  return found == m_varsByName.end() ? nullptr : found->second;
}

void CCode::SetVarAddress(std::string_view name, std::int32_t offset) { SetVarAddress(FindVar(name), offset); }

void CCode::SetVarAddress(CVar* var, std::int32_t offset) {
  // A duplicate is replaced by the first variable of its name, which is the one whose address and
  // relocations count.
  if (var != nullptr && !var->m_bFirstOfName) var = FindVar(var->m_sName.view());
  if (!var) return;
  if (var->m_nAddress != offset) {
    var->m_nAddress = offset;
    kn::NoteStageCodeEdit();
  }
  // The words are patched even when the address was already right, since the code bytes may still
  // hold another value; PutWord notes an edit just for those that differ.
  for (int i = 0; i < var->GetRelocCount(); ++i) {
    DWORD at = 0;
    const int stage = RelocStage(*var, i, &at);
    if (stage >= 0) PutWord(&m_pStage[stage][at], RelocValue(*var, i, offset));
  }
}

int CCode::RelocStage(const CVar& var, int i, DWORD* at) const {
  const int stage = var.GetRelocStage(i);
  *at = var.GetRelocOffset(i);
  // The result -1 tells both callers to skip the relocation, because its stage does not exist or
  // its word would reach past the stage's code.
  return stage >= 0 && stage < kStageCount && WordFits(*at, m_nStageLen[stage]) ? stage : -1;
}

std::uint32_t CCode::RelocValue(const CVar& var, int i, std::int32_t offset) {
  // Elements are 4 bytes apart: a variable at offset 100 with a relocation to element 3 gives 112.
  return static_cast<std::uint32_t>(offset + 4 * var.GetRelocElement(i));
}

// True exactly when SetVarAddress with the same arguments would change nothing. An unknown
// variable therefore counts as bound, and relocations that would be skipped there are skipped
// here.
bool CCode::VarBoundAt(const CVar* var, std::int32_t offset) const {
  if (var != nullptr && !var->m_bFirstOfName) var = FindVar(var->m_sName.view());
  if (!var) return true;
  if (var->m_nAddress != offset) return false;
  for (int i = 0; i < var->GetRelocCount(); ++i) {
    DWORD at = 0;
    const int stage = RelocStage(*var, i, &at);
    if (stage < 0) continue;
    std::uint32_t word = 0;
    std::memcpy(&word, &m_pStage[stage][at], sizeof word);
    if (word != RelocValue(*var, i, offset)) return false;
  }
  return true;
}

bool CCode::AddTableRef(std::string_view tableName, DWORD offset, int stage) {
  CWordArray& kinds = stage == stageInit ? m_tableKindsInit : m_tableKinds1;
  // The limits come from the stored form, so a reference that SaveBin could not write is refused
  // here with nothing added. The init list and the list for the other stages are counted
  // separately, 255 each.
  if (offset > kMaxStoredTableOffset || kinds.GetSize() >= kMaxStoredTableRefs) return false;
  const WORD kind = static_cast<WORD>(kn::WaveTableKind(tableName));
  if (stage == stageInit) {
    m_tableKindsInit.Add(kind);
    m_tableOffsetsInit.Add(offset);
  } else {
    m_tableKinds1.Add(kind);
    m_tableOffsets1.Add(offset);
    // This list serves several stages, so the stage is kept beside the kind and offset; the three
    // arrays must grow together, as they are read by one index.
    m_tableStages1.Add(static_cast<WORD>(stage));
  }
  return true;
}

void CCode::RepointTables() {
  auto repoint = [this](int stage, int kind, DWORD offset) {
    const std::uint32_t address = kn::WaveTableKindAddress(kind);
    // References of a kind outside 1 to 3, or whose word does not fit the stage, are passed over
    // and leave the code as it is.
    if (kind >= 1 && kind <= 3 && stage >= 0 && stage < kStageCount && WordFits(offset, m_nStageLen[stage])) {
      PutWord(&m_pStage[stage][offset], address);
    }
  };
  for (int k = 0; k < m_tableKinds1.GetSize(); ++k) repoint(m_tableStages1[k], m_tableKinds1[k], m_tableOffsets1[k]);
  for (int k = 0; k < m_tableKindsInit.GetSize(); ++k) repoint(stageInit, m_tableKindsInit[k], m_tableOffsetsInit[k]);
}

CCode* CCode::Instantiate(CInst* owner) const {
  auto* copy = new CCode();
  copy->m_pOwner = owner;
  copy->m_inNames.Copy(m_inNames);
  copy->m_inTypes.Copy(m_inTypes);
  copy->m_outNames.Copy(m_outNames);
  copy->m_outTypes.Copy(m_outTypes);
  // Going through AddVar in list order builds the copy's own index and gives the same variable of
  // each name first place.
  for (const CVar* var : m_vars) copy->AddVar(var->Clone());
  for (int s = 0; s < kStageCount; ++s) {
    copy->m_nStageLen[s] = m_nStageLen[s];
    copy->m_pStage[s].assign(m_pStage[s].begin(), m_pStage[s].begin() + m_nStageLen[s]);
  }
  // The instance's code holds the same table addresses, so it keeps the
  // references that let a stored instance be re-pointed in another process.
  copy->m_tableKinds1.Copy(m_tableKinds1);
  copy->m_tableOffsets1.Copy(m_tableOffsets1);
  copy->m_tableStages1.Copy(m_tableStages1);
  copy->m_tableKindsInit.Copy(m_tableKindsInit);
  copy->m_tableOffsetsInit.Copy(m_tableOffsetsInit);
  return copy;
}

// ---- storage ----

void CCode::SaveBin(CArchive& ar) const {
  auto saveConnectors = [&ar](const CStringArray& names, const CWordArray& types) {
    // Throws instead of cutting the count down to a byte: 256 names would be stored as 0 and the
    // reader would take the names for the next field.
    if (names.GetSize() > 255) BadRecord();
    ar << static_cast<BYTE>(names.GetSize());
    for (int i = 0; i < names.GetSize(); ++i) ar << static_cast<BYTE>(types[i]) << names[i];
  };
  saveConnectors(m_inNames, m_inTypes);
  saveConnectors(m_outNames, m_outTypes);
  // LoadBin reads this count as a signed short and rejects negative values, hence the limit of
  // 0x7FFF and not 0xFFFF.
  if (m_vars.GetSize() > 0x7FFF) BadRecord();
  ar << static_cast<WORD>(m_vars.GetSize());
  for (const CVar* var : m_vars) var->SaveBin(ar);
  for (int s = 0; s < kStageCount; ++s) {
    ar << static_cast<LONG>(m_nStageLen[s]);
    if (m_nStageLen[s] > 0) ar.Write(m_pStage[s].data(), static_cast<UINT>(m_nStageLen[s]));
  }
  ar << static_cast<BYTE>(m_tableKinds1.GetSize());
  for (int k = 0; k < m_tableKinds1.GetSize(); ++k) {
    const int stage = m_tableStages1[k];
    // The stage goes into the high four bits, with 0 for stage 1, and the kind into the low four.
    // Kind 2 in stage 3 is stored as 48 + 2 = 50, or 0x32.
    const int marker = stage == stage1 ? 0 : 16 * stage;
    ar << static_cast<BYTE>(m_tableKinds1[k] + marker) << static_cast<WORD>(m_tableOffsets1[k]);
  }
  ar << static_cast<BYTE>(m_tableKindsInit.GetSize());
  for (int k = 0; k < m_tableKindsInit.GetSize(); ++k) {
    ar << static_cast<BYTE>(m_tableKindsInit[k]) << static_cast<WORD>(m_tableOffsetsInit[k]);
  }
}

void CCode::LoadBin(CArchive& ar, int version) {
  // Everything is read into a separate object and handed over at the end, so an exception on a bad
  // or short record leaves this object's code and variables as they were.
  CCode loaded;
  auto loadConnectors = [&ar](CStringArray& names, CWordArray& types) {
    BYTE count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
      BYTE kind = 0;
      CString name;
      ar >> kind >> name;
      types.Add(kind);
      names.Add(name);
    }
  };
  loadConnectors(loaded.m_inNames, loaded.m_inTypes);
  loadConnectors(loaded.m_outNames, loaded.m_outTypes);

  short varCount = 0;
  ar >> varCount;
  if (varCount < 0) BadRecord();
  for (int i = 0; i < varCount; ++i) {
    // Records before version 36 carry no type byte, and their variables are read as floats.
    int type = CVar::typeFloat;
    if (version >= 36) {
      BYTE stored = 0;
      ar >> stored;
      type = stored;
    }
    // Named by its record before it joins the index.
    std::unique_ptr<CVar> var(NewVarOfStoredType(type));
    var->LoadBin(ar, version);
    if (type == kStoredTypeTableInt) static_cast<CVarInt*>(var.get())->LoadTableKind();
    loaded.AddVar(var.release());
  }

  auto loadStage = [&ar, &loaded](int stage) {
    LONG length = 0;
    ar >> length;
    // Checked against the bytes left in the archive before the buffer is sized, so a damaged
    // length cannot cause a huge allocation.
    if (length < 0 || static_cast<ULONGLONG>(length) > ar.GetRemaining()) BadRecord();
    loaded.m_pStage[stage].assign(static_cast<size_t>(length) + 1, 0);
    if (length > 0) ar.ReadExact(loaded.m_pStage[stage].data(), static_cast<UINT>(length));
    loaded.m_nStageLen[stage] = length;
  };
  if (version >= 37) {
    loadStage(stageInit);
  } else {
    // Before version 37 no init code is stored and the present one stays. It is copied, not moved,
    // because a later throw must leave this object whole.
    loaded.m_pStage[stageInit] = m_pStage[stageInit];
    loaded.m_nStageLen[stageInit] = m_nStageLen[stageInit];
  }
  for (int s = stage1; s <= stage3; ++s) loadStage(s);

  if (version >= 26) {
    BYTE count = 0;
    ar >> count;
    for (int k = 0; k < count; ++k) {
      BYTE kindByte = 0;
      WORD offset = 0;
      ar >> kindByte >> offset;
      // Undoes the packing in SaveBin: 0x32 gives marker 3 and kind 2. A marker of 1 is rejected,
      // since stage 1 is written as 0.
      const int marker = kindByte >> 4;
      const int kind = kindByte & 0x0F;
      if (kind > 3 || (marker != 0 && marker != stage2 && marker != stage3)) BadRecord();
      loaded.m_tableKinds1.Add(static_cast<WORD>(kind));
      loaded.m_tableOffsets1.Add(offset);
      loaded.m_tableStages1.Add(static_cast<WORD>(marker == 0 ? stage1 : marker));
    }
  }
  if (version >= 92) {
    BYTE count = 0;
    ar >> count;
    for (int k = 0; k < count; ++k) {
      BYTE kind = 0;
      WORD offset = 0;
      ar >> kind >> offset;
      if (kind > 3) BadRecord();
      loaded.m_tableKindsInit.Add(kind);
      loaded.m_tableOffsetsInit.Add(offset);
    }
  }

  // Validation comes before re-pointing, so a reference that does not fit raises an error instead
  // of being silently skipped by RepointTables.
  loaded.Validate();
  loaded.RepointTables();
  TakeCompiled(loaded);
}

void CCode::Validate() const {
  for (const CVar* var : m_vars) {
    for (int i = 0; i < var->GetRelocCount(); ++i) {
      const int stage = var->GetRelocStage(i);
      // A relocation of another stage number is never patched.
      if (stage < kStageCount && !WordFits(var->GetRelocOffset(i), m_nStageLen[stage])) BadRecord();
    }
  }
  for (int k = 0; k < m_tableOffsets1.GetSize(); ++k) {
    if (!WordFits(m_tableOffsets1[k], m_nStageLen[m_tableStages1[k]])) BadRecord();
  }
  for (int k = 0; k < m_tableOffsetsInit.GetSize(); ++k) {
    if (!WordFits(m_tableOffsetsInit[k], m_nStageLen[stageInit])) BadRecord();
  }
}

void CCode::TakeCompiled(CCode& other) {
  kn::NoteStageCodeEdit();
  // Deleting the old variables first means that other receives an empty list in the swap, and its
  // destructor has nothing of this object's to delete. The owner is not taken over.
  DeleteVars();
  std::swap(m_vars, other.m_vars);
  std::swap(m_varsByName, other.m_varsByName);
  std::swap(m_inNames, other.m_inNames);
  std::swap(m_inTypes, other.m_inTypes);
  std::swap(m_outNames, other.m_outNames);
  std::swap(m_outTypes, other.m_outTypes);
  for (int s = 0; s < kStageCount; ++s) {
    std::swap(m_pStage[s], other.m_pStage[s]);
    // Lengths are copied while buffers are swapped, so other's lengths no longer describe its
    // buffers; it should be destroyed afterwards, not used.
    m_nStageLen[s] = other.m_nStageLen[s];
  }
  std::swap(m_tableKinds1, other.m_tableKinds1);
  std::swap(m_tableOffsets1, other.m_tableOffsets1);
  std::swap(m_tableStages1, other.m_tableStages1);
  std::swap(m_tableKindsInit, other.m_tableKindsInit);
  std::swap(m_tableOffsetsInit, other.m_tableOffsetsInit);
  m_bFailed = false;
  m_sFailure.Empty();
}

// ---- text forms ----

CString CCode::StageDumpText(int stage) const {
  CString text;
  for (int a = 0; a < m_nStageLen[stage]; ++a) {
    // Each row shows ten bytes after the decimal offset of its first one, as in "010--" for the
    // second row.
    if (a % 10 == 0) text.AppendFormat("\r\n%.3d--", a);
    text.AppendFormat("%.2X ", m_pStage[stage][a]);
  }
  return text;
}

CString CCode::DumpText() const {
  CString text("----- inputs -----\r\n");
  for (int i = 0; i < m_inNames.GetSize(); ++i) {
    text.AppendFormat("type=%d name=%s\r\n", m_inTypes[i], m_inNames[i].GetString());
  }
  text += "----- outputs -----\r\n";
  for (int i = 0; i < m_outNames.GetSize(); ++i) {
    text.AppendFormat("type=%d name=%s\r\n", m_outTypes[i], m_outNames[i].GetString());
  }
  text += "----- vars -----\r\n";
  for (const CVar* var : m_vars) text += var->GetString();
  text.AppendFormat("----- stageInit -----\r\nsize=%d", m_nStageLen[stageInit]);
  text += StageDumpText(stageInit);
  text.AppendFormat("\r\n----- stage1 -----\r\nsize=%d", m_nStageLen[stage1]);
  text += StageDumpText(stage1);
  text.AppendFormat("\r\n----- stage2 -----\r\nsize2=%d", m_nStageLen[stage2]);
  text += StageDumpText(stage2);
  text.AppendFormat("\r\n----- stage3 -----\r\nsize3=%d", m_nStageLen[stage3]);
  text += StageDumpText(stage3);
  return text;
}

CString CCode::StageExportText(int stage) const {
  CString text = FormatString("\t\t\tCString sCode%d=\"", stage);
  for (int l = 0; l < m_nStageLen[stage]; ++l) {
    // At l = 0 this closes the still empty first literal, so the bytes stand in rows of 40, each
    // appended by a "+=" statement of its own.
    if (l % 40 == 0) text.AppendFormat("\";\r\n\t\t\tsCode%d+=\"", stage);
    text.AppendFormat("%.2X", m_pStage[stage][l]);
  }
  text.AppendFormat("\";\r\n\t\t\tm_pStaticCode->AddSCode%d(sCode%d);\r\n", stage, stage);
  return text;
}

CString CCode::ExportCpp(const CString& title) const {
  CString text = FormatString("//----- %s -----\r\n", title.GetString());
  text += "\t\t\tm_pStaticCode=new CCode();\r\n";
  text += "\t\t\tCString sInputs=\"";
  for (int i = 0; i < m_inNames.GetSize(); ++i) text.AppendFormat("%d:%s,", m_inTypes[i], m_inNames[i].GetString());
  text += "\";\r\n\t\t\tCString sOutputs=\"";
  for (int i = 0; i < m_outNames.GetSize(); ++i) text.AppendFormat("%d:%s,", m_outTypes[i], m_outNames[i].GetString());
  text += "\";\r\n\t\t\tCString sVar;\r\n";
  for (const CVar* var : m_vars) text += var->GetSVar() + "\t\t\tm_pStaticCode->AddSVar(sVar);\r\n";
  // The init stage is left out of this text form; DumpText shows it. The finished text is also
  // placed on the clipboard as a side effect.
  for (int s = stage1; s <= stage3; ++s) text += StageExportText(s);
  CopyToClipboard(text);
  return text;
}

void CCode::CopyToClipboard(const CString& text) {
  if (!text.IsEmpty()) kn::ui::SetClipboardText(text);
}

void CCode::AddSVar(const CString& line) {
  // Splits off the text before the next comma; without one, takes it all.
  auto next = [](CString& rest) {
    // The comma itself is dropped. Once the text runs out, further calls return empty strings, so
    // a line holding just a name gives the value 0.
    const int comma = rest.Find(',');
    CString piece = comma < 0 ? rest : rest.Left(comma);
    rest = comma < 0 ? CString() : rest.Mid(comma + 1);
    return piece;
  };
  CString rest = line;
  const CString name = next(rest);
  const CString value = next(rest);
  auto* var = new CVarFloat(name, static_cast<float>(std::atof(value)));
  var->m_nAddress = 0;
  for (int i = 0; i < 1000; ++i) {
    // A relocation counts only when a comma follows it, which is why text after the last comma is
    // not parsed.
    const int comma = rest.Find(',');
    if (comma < 0) break;
    var->ParseReloc(rest.Left(comma));
    rest = rest.Mid(comma + 1);
  }
  // Added last because AddVar files the variable under its name and takes ownership.
  AddVar(var);
}

void CCode::AddSCode(int stage, const CString& text) {
  kn::NoteStageCodeEdit();
  // Two hex digits make one byte: "8BFF" gives 0x8B and 0xFF, and an odd digit at the end is
  // ignored. The stage must be a valid index, as it is not checked here.
  const int length = text.GetLength() / 2;
  m_pStage[stage].assign(static_cast<size_t>(length) + 1, 0);
  m_nStageLen[stage] = length;
  for (int i = 0; i < length; ++i) {
    const char pair[3] = {text[2 * i], text[2 * i + 1], 0};
    m_pStage[stage][i] = static_cast<BYTE>(std::strtoul(pair, nullptr, 16));
  }
}
