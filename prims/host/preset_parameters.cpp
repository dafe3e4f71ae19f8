/*
 * Holds the values of single and array parameters twice: as the current value the design reads,
 * and as a stored copy per program. New values come from a linked input through L2R_TriggerId or
 * from the host through SetParameter, and go into the current program too unless locked; a program
 * change by the manager copies the other way. Input and host changes are announced as Before,
 * value, After. m_nLastEventId drops an event that returns, and m_bSending keeps a change from
 * being sent or reported again while it is still going out. Array elements are found from the
 * host's index only after the manager has numbered the parameter.
 */
#include "prims/host/preset_parameters.h"

#include <algorithm>

#include "core/midi_message.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "prims/host/engine_quiet.h"
#include "prims/host/input_values.h"
#include "prims/host/preset_manager.h"

using namespace kn::hostio;

namespace {

// Redraws asked for during a change from the host's automation wait for
// the redraw ticker, as during MIDI input; the flag is put back afterwards.
class DeferRedraws {
 public:
  // Fetching the old value in the same step as setting 1 lets the destructor put back 1 when the
  // flag was already set.
  DeferRedraws() : m_previous(g_bMidiInActive.exchange(1)) {}
  ~DeferRedraws() { g_bMidiInActive.store(m_previous); }
  DeferRedraws(const DeferRedraws&) = delete;
  DeferRedraws& operator=(const DeferRedraws&) = delete;

 private:
  BYTE m_previous;
};

// An optional Boolean input: true while unlinked.
bool OptionalFlag(CInst* inst, int k) { return !HasLink(inst, k) || InBool(inst, k, inst->NewEventId()); }

bool ValidProgramCount(int count) {
  return count >= CInstPresetManager::kMinPrograms && count <= CInstPresetManager::kMaxPrograms;
}

// Refuses a stored count whose values cannot all lie in what remains of the
// stream.
void CheckStoredCount(CArchive& ar, long long values) {
  // A stored float takes 4 bytes, so a count of 100 needs at least 400 bytes left. The check comes
  // before the values are allocated, so a damaged count throws and does not ask for a huge vector.
  if (values < 0 || static_cast<ULONGLONG>(values) * 4 > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::badSchema);
  }
}

}  // namespace

// ===== VST Parameter ===================================================================

namespace {
constexpr int kValueInput = 1, kNameInput = 2, kDisplayInput = 3, kLabelInput = 4, kAutoInput = 5,
              kPresetInput = 6, kDefaultInput = 7, kRecordInput = 8;
constexpr int kValueOutput = 0, kBeforeOutput = 1, kAfterOutput = 2;
}  // namespace

CInstPreset::CInstPreset(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPresetBase(synth, parent, symbol, x, y), m_values(1, 0.0f) {}

// The limit is m_nPrograms, not the length of m_values, which stays longer after the count was
// lowered. A program outside it reads as 0 and is not written.
float CInstPreset::ProgramValue(int program) const {
  return program >= 0 && program < m_nPrograms ? m_values[static_cast<std::size_t>(program)] : 0.0f;
}

void CInstPreset::SetProgramValue(int program, float value) {
  if (program >= 0 && program < m_nPrograms) m_values[static_cast<std::size_t>(program)] = value;
}

void CInstPreset::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_nPrograms);
  // Only the programs in use are written; values kept beyond a lowered count do not survive a save
  // and load.
  for (int i = 0; i < m_nPrograms; ++i) ar << m_values[static_cast<std::size_t>(i)];
  ar << static_cast<BYTE>(m_bLocked ? 1 : 0);
  ar << m_fValue.load();
  ar << static_cast<LONG>(m_nOrder);
}

void CInstPreset::LoadData(CArchive& ar, short version) {
  LONG count = 0;
  ar >> count;
  CheckStoredCount(ar, count);
  std::vector<float> values(static_cast<std::size_t>(count));
  for (float& v : values) ar >> v;
  if (version >= 23) {
    BYTE locked = 0;
    ar >> locked;
    m_bLocked = locked != 0;
  }
  // Streams before version 72 hold no current value, so program 0's value stands in, or 0 when
  // there are no programs.
  float current = values.empty() ? 0.0f : values[0];
  if (version >= 72) ar >> current;
  if (version >= 83) {
    LONG order = -1;
    ar >> order;
    m_nOrder = order;
  }
  m_values = std::move(values);
  m_nCapacity = count;
  m_nPrograms = count;
  m_fValue = current;
}

void CInstPreset::InitAfterLoad() { m_bRecord = InBool(this, kRecordInput, NewEventId()); }

float CInstPreset::R2L_GetFloat(int, int) { return CurrentProgramExists() ? m_fValue.load() : 0.0f; }

void CInstPreset::L2R_GetPresetInsts(CObArray* list, int) {
  if (list != nullptr) list->Add(this);
}

void CInstPreset::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case kValueInput: {
      if (id == m_nLastEventId) return;
      m_nLastEventId = id;
      if (!CurrentProgramExists()) return;
      Trigger(this, kBeforeOutput, id);
      m_fValue = InFloat(this, kValueInput, id);
      if (!m_bLocked && m_nPrograms > 0) SetProgramValue(m_nCurrentProgram, m_fValue);
      // While a change is already going out, a nested one through the design's links still updates
      // the value and its program but does not trigger the value output again, which ends the
      // loop.
      if (!m_bSending) {
        Sending guard(m_bSending);
        Trigger(this, kValueOutput, id);
      }
      Trigger(this, kAfterOutput, id);
      // The guard above has ended here, so the flag is set only if an outer change is in progress.
      // During SetParameter that is the case, so the host is not sent back the value it has just
      // given.
      if (CanBeAutomated() && !m_bSending) {
        Sending guard(m_bSending);
        ReportToManager(m_fValue);
      }
      break;
    }
    case kRecordInput:
      m_bRecord = InBool(this, kRecordInput, id);
      kn::NotifyHost(GetSynth(), 2);
      break;
    default:
      break;
  }
}

void CInstPreset::L2R_SetNProgs(int count, int) {
  // A count outside the valid range would only reallocate without bound.
  if (!IsStoredInPresets() || !ValidProgramCount(count)) return;
  // Storage only grows. Going from 4 programs to 8 fills programs 4 to 7 with the default input;
  // going back to 4 and again to 8 brings back what they held, since the capacity is still 8 and
  // nothing is filled.
  if (m_nCapacity < count) {
    m_values.resize(static_cast<std::size_t>(count), InFloat(this, kDefaultInput, NewEventId()));
    m_nCapacity = count;
  }
  m_nPrograms = count;
}

void CInstPreset::L2R_SetCurrentProg(int index, int, bool force) {
  if (!IsStoredInPresets() || index < 0 || index >= m_nPrograms) return;
  if (!force && index == m_nCurrentProgram) return;
  m_nCurrentProgram = index;
  // Replaces the current value without storing it: one changed while locked is lost unless
  // L2R_SaveCurrentProg ran before. Only the value output is triggered, as the manager announces
  // before and after for the whole program change.
  m_fValue = ProgramValue(index);
  if (GetSynth() != nullptr) Trigger(this, kValueOutput, NewEventId());
}

// Does not look at the lock, because the manager calls it on unlocking, before it passes on the
// new lock state.
void CInstPreset::L2R_SaveCurrentProg(int) {
  if (IsStoredInPresets()) SetProgramValue(m_nCurrentProgram, m_fValue);
}

void CInstPreset::SetParameter(int, float value) {
  // The host's value is ignored while this parameter is sending, while the record input is on, and
  // when nothing would change. The last test keeps a host that repeats the same value from setting
  // off the design's triggers each time.
  if (m_bSending || m_bRecord || value == m_fValue.load()) return;
  Sending guard(m_bSending);
  DeferRedraws defer;
  const int id = NewEventId();
  m_nLastEventId = id;
  Trigger(this, kBeforeOutput, id);
  m_fValue = value;
  if (!m_bLocked && m_nPrograms > 0) SetProgramValue(m_nCurrentProgram, value);
  Trigger(this, kValueOutput, id);
  Trigger(this, kAfterOutput, id);
}

CString CInstPreset::GetParamName(int) { return InString(this, kNameInput, NewEventId()); }
CString CInstPreset::GetParamDisplay(int) { return InString(this, kDisplayInput, NewEventId()); }
CString CInstPreset::GetParamLabel(int) { return InString(this, kLabelInput, NewEventId()); }
bool CInstPreset::IsStoredInPresets() { return OptionalFlag(this, kPresetInput); }
bool CInstPreset::CanBeAutomated() { return OptionalFlag(this, kAutoInput); }

// Reads the program's value between Before and After and does not report it to the manager. A call
// that comes in while the parameter is sending is ignored.
void CInstPreset::ApplyCurrentProgram() {
  if (m_bSending) return;
  Sending guard(m_bSending);
  const int id = NewEventId();
  m_nLastEventId = id;
  Trigger(this, kBeforeOutput, id);
  if (CurrentProgramExists()) m_fValue = ProgramValue(m_nCurrentProgram);
  Trigger(this, kValueOutput, id);
  Trigger(this, kAfterOutput, id);
}

// ===== VST Parameter Array ==============================================================

namespace {
constexpr int kCountInput = 1, kIndexInput = 2, kArrayValueInput = 3, kArrayNameInput = 4, kArrayDisplayInput = 5,
              kArrayLabelInput = 6, kArrayAutoInput = 7, kArrayPresetInput = 8, kArrayDefaultInput = 9,
              kArrayInput = 10, kResetInput = 11, kArrayRecordInput = 12;
constexpr int kArrayOutput = 0, kElementOutput = 1, kIndexOutput = 2, kArrayBeforeOutput = 3,
              kArrayAfterOutput = 4;
}  // namespace

CInstPresetArray::CInstPresetArray(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstPresetBase(synth, parent, symbol, x, y) {
  ResizePrograms(1, 0);
}

float CInstPresetArray::DefaultValue(int id) { return InFloat(this, kArrayDefaultInput, id); }

void CInstPresetArray::SetEntryCount(int n) {
  if (m_programs.empty()) return;
  // The limit applies to all programs together: with 100 lists each may hold at most kMaxValues /
  // 100 elements, and a larger n is cut down, not refused. The return above also keeps this
  // division from a zero size.
  const long long perList = kMaxValues / static_cast<long long>(m_programs.size());
  n = static_cast<int>(std::clamp<long long>(n, 0, std::min<long long>(kMaxEntries, perList)));
  const float fill = DefaultValue(NewEventId());
  for (auto& list : m_programs) list.resize(static_cast<std::size_t>(n), fill);
  m_current.resize(static_cast<std::size_t>(n), fill);
  // A shorter array keeps the index inside it.
  m_nIndex = std::clamp(m_nIndex, 0, std::max(n - 1, 0));
}

void CInstPresetArray::ResizePrograms(int p, int e) {
  if (p < 0 || e < 0 || static_cast<long long>(p) * e > kMaxValues) return;
  // Lists are added but not removed. With 8 lists and a new count of 3, m_nPrograms becomes 3
  // while lists 3 to 7 keep their values for a later increase. A total above kMaxValues is refused
  // before anything changes.
  if (p > GetProgramListCount()) {
    m_programs.resize(static_cast<std::size_t>(p),
                      std::vector<float>(static_cast<std::size_t>(e), DefaultValue(NewEventId())));
  }
  if (e != GetEntryCount()) SetEntryCount(e);
  m_nPrograms = p;
}

void CInstPresetArray::SetProgramValue(int program, int element, float value) {
  if (program < 0 || program >= GetProgramListCount()) return;
  auto& list = m_programs[static_cast<std::size_t>(program)];
  if (element >= 0 && element < static_cast<int>(list.size())) list[static_cast<std::size_t>(element)] = value;
}

float CInstPresetArray::ProgramValue(int program, int element) const {
  if (program < 0 || program >= GetProgramListCount()) return 0.0f;
  const auto& list = m_programs[static_cast<std::size_t>(program)];
  return element >= 0 && element < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(element)] : 0.0f;
}

void CInstPresetArray::SaveData(CArchive& ar) {
  const int p = GetProgramListCount();
  const int e = GetEntryCount();
  ar << static_cast<LONG>(p) << static_cast<LONG>(e);
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < e; ++j) ar << ProgramValue(i, j);
  }
  ar << static_cast<BYTE>(m_bLocked ? 1 : 0);
  // Exactly e values, as many as loading reads.
  for (int j = 0; j < e; ++j) ar << (j < static_cast<int>(m_current.size()) ? m_current[static_cast<std::size_t>(j)] : 0.0f);
  ar << static_cast<LONG>(m_nOrder);
}

void CInstPresetArray::LoadData(CArchive& ar, short version) {
  LONG p = 0, e = 0;
  ar >> p >> e;
  // From version 72 on the current values follow as one more list. With p = 2 and e = 3 that makes
  // 3 * 3 = 9 floats, so 36 bytes must remain; an older stream needs 24.
  const long long lists = static_cast<long long>(p) + (version >= 72 ? 1 : 0);
  if (p < 0 || e < 0) throw CArchiveException(CArchiveException::badSchema);
  CheckStoredCount(ar, lists * e);
  if (p > GetProgramListCount()) {
    m_programs.resize(static_cast<std::size_t>(p), std::vector<float>(static_cast<std::size_t>(e), 0.0f));
  }
  for (auto& list : m_programs) list.resize(static_cast<std::size_t>(e), 0.0f);
  m_current.resize(static_cast<std::size_t>(e), 0.0f);
  for (LONG i = 0; i < p; ++i) {
    for (LONG j = 0; j < e; ++j) ar >> m_programs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  BYTE locked = 0;
  ar >> locked;
  m_bLocked = locked != 0;
  // Serves streams before version 72, which hold no current values; later ones overwrite it just
  // below.
  if (p >= 1) m_current = m_programs[0];
  if (version >= 72) {
    for (float& v : m_current) ar >> v;
  }
  if (version >= 83) {
    LONG order = -1;
    ar >> order;
    m_nOrder = order;
  }
  m_nPrograms = p;
  m_nIndex = std::clamp(m_nIndex, 0, std::max(static_cast<int>(e) - 1, 0));
}

void CInstPresetArray::InitAfterLoad() {
  const int id = NewEventId();
  m_bRecord = InBool(this, kArrayRecordInput, id);
  UpdateIndex(id);
  m_nLastEventId = NewEventId();
  SendValueTriggers(m_nLastEventId);
}

float CInstPresetArray::R2L_GetFloat(int, int k) {
  // The index needs this check although UpdateIndex clamps it, because ElementText sets it for a
  // moment from a host index without clamping.
  if (kn::ConnIndex(k) != kElementOutput || m_nIndex < 0 || m_nIndex >= static_cast<int>(m_current.size())) {
    return 0.0f;
  }
  return m_current[static_cast<std::size_t>(m_nIndex)];
}

int CInstPresetArray::R2L_GetInt(int, int k) { return kn::ConnIndex(k) == kIndexOutput ? m_nIndex : 0; }

// Hands out the vector itself, not a copy, so its contents change with the next value, count or
// program change.
kn::FloatVector* CInstPresetArray::R2L_GetFloatArray(int, int) { return &m_current; }

void CInstPresetArray::L2R_GetPresetInsts(CObArray* list, int) {
  if (list != nullptr) list->Add(this);
}

void CInstPresetArray::UpdateIndex(int id) {
  m_nIndex = std::clamp(InInt(this, kIndexInput, id), 0, std::max(GetEntryCount() - 1, 0));
}

void CInstPresetArray::SendValueTriggers(int id) {
  if (GetSynth() == nullptr) return;
  Trigger(this, kArrayOutput, id);
  Trigger(this, kElementOutput, id);
}

void CInstPresetArray::StoreCurrent() {
  if (!m_bLocked && CurrentProgramExists()) m_programs[static_cast<std::size_t>(m_nCurrentProgram)] = m_current;
}

void CInstPresetArray::ReportAllElements() {
  // ReportToManager passes the value and the object but no element number, so m_nIndex is moved to
  // each element for its report and put back afterwards. The flag stops changes that come back
  // meanwhile from being reported again.
  Sending guard(m_bSending);
  const int saved = m_nIndex;
  for (int i = 0; i < static_cast<int>(m_current.size()); ++i) {
    m_nIndex = i;
    ReportToManager(m_current[static_cast<std::size_t>(i)]);
  }
  m_nIndex = saved;
}

void CInstPresetArray::L2R_TriggerId(int id, int k) {
  k = kn::ConnIndex(k);
  // Index events have an id field of their own. If event 7 reaches the index input and then the
  // value input, both are handled; with a shared field the value would be dropped as a repeat.
  if (k == kIndexInput) {
    if (id == m_nLastIndexEventId) return;
    m_nLastIndexEventId = id;
    UpdateIndex(id);
    Trigger(this, kIndexOutput, id);
    return;
  }
  if (id == m_nLastEventId) return;
  m_nLastEventId = id;
  switch (k) {
    case kCountInput:
      Trigger(this, kArrayBeforeOutput, id);
      SetEntryCount(InInt(this, kCountInput, id));
      SendValueTriggers(id);
      Trigger(this, kArrayAfterOutput, id);
      break;
    case kArrayValueInput: OnValue(id); break;
    case kArrayInput: OnArray(id); break;
    case kResetInput: OnReset(id); break;
    case kArrayRecordInput:
      m_bRecord = InBool(this, kArrayRecordInput, id);
      kn::NotifyHost(GetSynth(), 2);
      break;
    default:
      break;
  }
}

void CInstPresetArray::OnValue(int id) {
  if (!CurrentProgramExists() || GetEntryCount() <= 0) return;
  Trigger(this, kArrayBeforeOutput, id);
  const float value = InFloat(this, kArrayValueInput, id);
  if (m_nIndex >= 0 && m_nIndex < static_cast<int>(m_current.size())) {
    m_current[static_cast<std::size_t>(m_nIndex)] = value;
    if (!m_bLocked) SetProgramValue(m_nCurrentProgram, m_nIndex, value);
  }
  if (!m_bSending) {
    Sending guard(m_bSending);
    SendValueTriggers(id);
  }
  Trigger(this, kArrayAfterOutput, id);
  if (CanBeAutomated() && !m_bSending) {
    Sending guard(m_bSending);
    ReportToManager(value);
  }
}

void CInstPresetArray::OnArray(int id) {
  if (!CurrentProgramExists() || GetEntryCount() <= 0) return;
  Trigger(this, kArrayBeforeOutput, id);
  const kn::FloatVector* source = InFloatArray(this, kArrayInput, id);
  if (source == nullptr || source->empty()) return;
  // Works on a copy because the source vector is not this component's to resize. The element count
  // stays: with 4 elements, a source of 2 is filled up with two defaults and a source of 6 loses
  // its last two.
  kn::FloatVector values(*source);
  values.resize(static_cast<std::size_t>(GetEntryCount()), DefaultValue(id));
  m_current = std::move(values);
  StoreCurrent();
  SendValueTriggers(id);
  Trigger(this, kArrayAfterOutput, id);
  if (CanBeAutomated() && !m_bSending) ReportAllElements();
}

void CInstPresetArray::OnReset(int id) {
  if (!CurrentProgramExists() || GetEntryCount() <= 0) return;
  Trigger(this, kArrayBeforeOutput, id);
  std::fill(m_current.begin(), m_current.end(), DefaultValue(id));
  StoreCurrent();
  SendValueTriggers(id);
  Trigger(this, kArrayAfterOutput, id);
  if (CanBeAutomated() && !m_bSending) ReportAllElements();
}

void CInstPresetArray::L2R_SetNProgs(int count, int) {
  if (IsStoredInPresets() && ValidProgramCount(count)) ResizePrograms(count, GetEntryCount());
}

void CInstPresetArray::L2R_SetCurrentProg(int index, int, bool force) {
  if (!IsStoredInPresets() || index < 0 || index >= GetProgramListCount()) return;
  if (!force && index == m_nCurrentProgram) return;
  m_nCurrentProgram = index;
  // A copy of the whole list, so later edits of m_current reach the program only when they are
  // stored explicitly.
  m_current = m_programs[static_cast<std::size_t>(index)];
  SendValueTriggers(NewEventId());
}

void CInstPresetArray::L2R_SaveCurrentProg(int) {
  if (CurrentProgramExists()) m_programs[static_cast<std::size_t>(m_nCurrentProgram)] = m_current;
}

void CInstPresetArray::SetParameter(int index, float value) {
  if (m_bSending || m_bRecord) return;
  Sending guard(m_bSending);
  DeferRedraws defer;
  const int id = NewEventId();
  m_nLastEventId = id;
  Trigger(this, kArrayBeforeOutput, id);
  // With m_nParamIndex 5, host index 7 means element 2. m_nIndex stays as it is, so the element
  // chosen in the design does not move with the host's automation.
  const int element = index - m_nParamIndex;
  if (element >= 0 && element < static_cast<int>(m_current.size())) {
    m_current[static_cast<std::size_t>(element)] = value;
    if (!m_bLocked) SetProgramValue(m_nCurrentProgram, element, value);
  }
  SendValueTriggers(id);
  Trigger(this, kArrayAfterOutput, id);
}

float CInstPresetArray::GetParameter(int index) {
  const int element = index - m_nParamIndex;
  return element >= 0 && element < static_cast<int>(m_current.size()) ? m_current[static_cast<std::size_t>(element)]
                                                                         : 0.0f;
}

CString CInstPresetArray::ElementText(int input, int index) {
  const int saved = m_nIndex;
  // The text inputs depend on what the design links to them, which may follow the index output. So
  // the index is set to the wanted element and announced before the text is read: with
  // m_nParamIndex 5, host index 7 asks for the text of element 2. The old index is put back
  // afterwards.
  m_nIndex = index - m_nParamIndex;
  TriggerNew(this, kIndexOutput);
  const CString text = InString(this, input, NewEventId());
  m_nIndex = saved;
  return text;
}

CString CInstPresetArray::GetParamName(int index) {
  // BuildParameterList sorts by this plain name before the parameter has its number, so it must
  // not depend on m_nParamIndex.
  if (index == -1) return InString(this, kArrayNameInput, NewEventId());
  // The suffix counts from 1: with m_nParamIndex 5 and index 7, a name "Level" becomes "Level-3".
  return ElementText(kArrayNameInput, index) + FormatString("-%d", index - m_nParamIndex + 1);
}

CString CInstPresetArray::GetParamDisplay(int index) { return ElementText(kArrayDisplayInput, index); }
CString CInstPresetArray::GetParamLabel(int index) { return ElementText(kArrayLabelInput, index); }
bool CInstPresetArray::IsStoredInPresets() { return OptionalFlag(this, kArrayPresetInput); }
bool CInstPresetArray::CanBeAutomated() { return OptionalFlag(this, kArrayAutoInput); }

// Takes the program's whole list as the current values and announces it once, not once per
// element; nothing goes to the manager.
void CInstPresetArray::ApplyCurrentProgram() {
  if (m_bSending) return;
  Sending guard(m_bSending);
  const int id = NewEventId();
  m_nLastEventId = id;
  Trigger(this, kArrayBeforeOutput, id);
  if (CurrentProgramExists()) m_current = m_programs[static_cast<std::size_t>(m_nCurrentProgram)];
  SendValueTriggers(id);
  Trigger(this, kArrayAfterOutput, id);
}
