/*
 * Turns triggers on the inputs into changes of a design's program count, current program, names
 * and lock, and passes these on to the preset parameters through output 0. L2R_TriggerId drops a
 * repeated event id and picks one handler per input; a switch of program ends in ChangeProgram,
 * while loading and edits go through UpdatePrograms. Parameters need the count before the current
 * program, since they refuse an index beyond it. In the other direction a parameter's change
 * arrives at R2L_PresetChange and goes to the synth under the number that BuildParameterList gave
 * out.
 */
#include "prims/host/preset_manager.h"

#include <algorithm>
#include <set>

#include "core/helpers.h"
#include "core/link.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "platform/archive.h"
#include "prims/host/engine_quiet.h"
#include "prims/host/input_values.h"
#include "prims/host/preset_base.h"

using namespace kn::hostio;

namespace {

constexpr int kCountInput = 0, kProgramInput = 1, kNameInput = 2, kLockInput = 3, kSaveInput = 4,
              kNamesInput = 5;
constexpr int kPresetOutput = 0, kIndexOutput = 1, kNameOutput = 2, kListOutput = 3, kBeforeOutput = 4,
              kAfterOutput = 5;

CInstCustom* ParentModule(const CInst* inst) { return inst->m_pParent ? kn::AsModule(inst->m_pParent) : nullptr; }

}  // namespace

CInstPresetManager::CInstPresetManager(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  m_programNames.Add("Program 1");
  RegisterWithSynth();
  RegisterWithParent();
}

CInstPresetManager::~CInstPresetManager() {
  CInstPresetManager::UnregisterFromSynth();
  UnregisterFromParent();
}

CString CInstPresetManager::GetHelpText() {
  return "Drop this into a VST module to enable preset handling. You can set the number of presets and give "
         "each one a name.\nUse this component to control a set of Preset Parameter components";
}

// --- Registration ------------------------------------------------------------

void CInstPresetManager::RegisterWithSynth() {
  if (CInstCustom* module = ParentModule(this)) module->m_pPresetManager = this;
  if (CSynth* synth = GetSynth()) synth->AddPresetManager(this);
}

void CInstPresetManager::UnregisterFromSynth() {
  CInstCustom* module = ParentModule(this);
  // Cleared only while it still points here: another manager of the same module may have
  // registered since. A deactivated manager comes through here a second time from its destructor.
  if (module != nullptr && module->m_pPresetManager == this) module->m_pPresetManager = nullptr;
  if (CSynth* synth = GetSynth()) synth->RemovePresetManager(this);
}

void CInstPresetManager::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstPresetManager::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

// --- Stored data ----------------------------------------------------------------

// Every name of the list is stored, also those beyond the program count:
// a design of a version before 64 stores no count and loads with one
// program, and its other names must survive a save until the count is
// raised again (the list may be longer than the count at any time).
void CInstPresetManager::SaveData(CArchive& ar) {
  const int count = static_cast<int>(m_programNames.GetSize());
  ar << static_cast<LONG>(count);
  for (int i = 0; i < count; ++i) ar << m_programNames[i];
  ar << static_cast<BYTE>(m_bLocked ? 1 : 0);
  ar << static_cast<LONG>(m_nPrograms);
}

void CInstPresetManager::LoadData(CArchive& ar, short version) {
  LONG count = 0;
  ar >> count;
  // Every name takes at least its length byte.
  if (count < 0 || static_cast<ULONGLONG>(count) > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::badSchema);
  }
  // The names are read into a local list first, so a read that throws partway leaves
  // m_programNames as it was.
  CStringArray names;
  for (LONG i = 0; i < count; ++i) {
    CString name;
    ar >> name;
    names.Add(name);
  }
  m_programNames.RemoveAll();
  for (const CString& name : names) m_programNames.Add(name);
  // The lock is in the stream from version 24 on and the count from version 64 on; with an older
  // stream the member keeps its present value. The order must stay that of SaveData.
  if (version >= 24) {
    BYTE locked = 0;
    ar >> locked;
    m_bLocked = locked != 0;
  }
  if (version >= 64) {
    LONG programs = 0;
    ar >> programs;
    // A count outside the valid range is not taken.
    if (programs >= kMinPrograms && programs <= kMaxPrograms) m_nPrograms = programs;
  }
}

// --- Requests -----------------------------------------------------------------------

CString CInstPresetManager::ProgramName(int index) const {
  if (index >= 0 && index < m_programNames.GetSize() && !m_programNames[index].IsEmpty()) {
    return m_programNames[index];
  }
  return FormatString("Program %d", index + 1);
}

int CInstPresetManager::R2L_GetInt(int, int k) {
  return kn::ConnIndex(k) == kIndexOutput ? m_nCurrentProgram : 0;
}

CString CInstPresetManager::R2L_GetString(int, int k, CInstReference*) {
  switch (kn::ConnIndex(k)) {
    case kPresetOutput:
      if (m_nPrograms < 1) return "PRESET no programs";
      // With 8 programs and program 2 current this gives "PRESET prog=2/7 total=8": the second
      // number is the last index, not the count.
      return FormatString("PRESET prog=%d/%d total=%d", m_nCurrentProgram, m_nPrograms - 1, m_nPrograms);
    case kNameOutput:
      if (m_nCurrentProgram >= 0 && m_nCurrentProgram < m_programNames.GetSize()) {
        return m_programNames[m_nCurrentProgram];
      }
      return CString();
    case kListOutput: {
      CString list;
      for (int i = 0; i < m_nPrograms; ++i) {
        if (i > 0) list += "\r\n";
        list += ProgramName(i);
      }
      return list;
    }
    default:
      return CString();
  }
}

// The value passed in is not used: the number comes from GetParamIndex and the value is read back
// with GetParameter, so both refer to the same element. A parameter without a number (-1) is not
// reported.
void CInstPresetManager::R2L_PresetChange(float, CInstPresetBase* preset, int) {
  if (preset == nullptr) return;
  const int index = preset->GetParamIndex();
  CSynth* synth = GetSynth();
  if (index >= 0 && synth != nullptr) synth->HostParameterChanged(index, preset->GetParameter(index));
}

// Tells parameters that have just been linked the count and lock in force. The current program is
// not sent, so they keep their own until the next refresh or program change.
void CInstPresetManager::OutLinksChanged(int k) {
  CInst::OutLinksChanged(k);
  CInstOutput* out = OutputAt(kPresetOutput);
  if (out == nullptr || out->GetLinkCount() == 0) return;
  out->L2R_SetNProgs(m_nPrograms, kPresetOutput);
  out->L2R_SetLock(m_bLocked ? 1 : 0, kPresetOutput);
}

// --- Events to the parameters --------------------------------------------------------

void CInstPresetManager::SendToParameters(int count) {
  if (CInstOutput* out = OutputAt(kPresetOutput)) out->L2R_SetNProgs(count, kPresetOutput);
}

void CInstPresetManager::AnnounceNames() {
  TriggerNew(this, kNameOutput);
  TriggerNew(this, kListOutput);
}

void CInstPresetManager::SetProgramName(int index, const CString& name) {
  if (index < 0) return;
  while (m_programNames.GetSize() <= index) m_programNames.Add(CString());
  m_programNames[index] = name;
}

void CInstPresetManager::UpdatePrograms(bool keep) {
  if (GetSynth() == nullptr) return;
  const int id = NewEventId();
  // The count input is read only while the count is 1, so a larger count that was loaded is not
  // overwritten. A value below 1 counts as 1, and one above 9999 leaves the count at 1.
  if (m_nPrograms == 1) {
    const int count = std::max(InInt(this, kCountInput, id), kMinPrograms);
    if (count <= kMaxPrograms) m_nPrograms = count;
  }
  SendToParameters(m_nPrograms);
  // The index is kept inside the programs, so that a later name edit never
  // names a program that does not exist.
  m_nCurrentProgram = std::clamp(InInt(this, kProgramInput, id), 0, m_nPrograms - 1);
  // With keep set, force is false and a parameter skips an index that is already its current one.
  if (CInstOutput* out = OutputAt(kPresetOutput)) out->L2R_SetCurrentProg(m_nCurrentProgram, kPresetOutput, !keep);
}

// --- Triggers ------------------------------------------------------------------------

void CInstPresetManager::L2R_TriggerId(int id, int k) {
  // One event can reach several inputs or come back through the design's links; only its first
  // arrival is handled. ChangeProgram stores its own ids in this field, so its announcements are
  // dropped when they return here.
  if (id == m_nLastEventId) return;
  m_nLastEventId = id;
  const bool locked = InBool(this, kLockInput, id);
  switch (kn::ConnIndex(k)) {
    case kCountInput: OnProgramCount(id); break;
    case kProgramInput: OnProgram(id); break;
    case kNameInput: OnName(id, locked); break;
    case kLockInput: OnLock(id, locked); break;
    case kSaveInput: OnSave(id); break;
    case kNamesInput: OnNames(id); break;
    default: break;
  }
}

void CInstPresetManager::OnProgramCount(int id) {
  if (!HasLink(this, kCountInput)) return;
  const int count = InInt(this, kCountInput, id);
  // A count outside the valid range is not taken: the old one stays.
  if (count < kMinPrograms || count > kMaxPrograms || count == m_nPrograms) return;
  m_nPrograms = count;
  while (m_programNames.GetSize() < count) m_programNames.Add(CString());
  for (int i = 0; i < count; ++i) {
    if (m_programNames[i].IsEmpty()) m_programNames[i] = ProgramName(i);
  }
  const int previous = m_nCurrentProgram;
  // With 8 programs and program 6 current, a new count of 4 gives index 3. The parameters learn
  // the count first, and the full program change runs only when the index moved.
  m_nCurrentProgram = std::clamp(m_nCurrentProgram, 0, count - 1);
  SendToParameters(count);
  if (m_nCurrentProgram != previous) ChangeProgram(m_nCurrentProgram);
  TriggerNew(this, kIndexOutput);
  AnnounceNames();
  kn::NotifyHost(GetSynth(), 3);
}

void CInstPresetManager::OnProgram(int id) {
  if (!HasLink(this, kProgramInput)) return;
  const int index = InInt(this, kProgramInput, id);
  // ChangeProgram would force the parameters back to their stored values, so choosing the program
  // that is already current is skipped; otherwise a change made while locked would be lost.
  if (index >= 0 && index < m_nPrograms && index != m_nCurrentProgram) ChangeProgram(index);
  kn::NotifyHost(GetSynth(), 3);
}

void CInstPresetManager::OnName(int id, bool locked) {
  if (locked || !HasLink(this, kNameInput)) return;
  const CString name = InString(this, kNameInput, id).Left(kMaxNameLength);
  if (m_nCurrentProgram < 0) return;
  const bool differs = m_nCurrentProgram < m_programNames.GetSize() && m_programNames[m_nCurrentProgram] != name;
  SetProgramName(m_nCurrentProgram, name);
  if (!differs) return;
  AnnounceNames();
  kn::NotifyHost(GetSynth(), 3);
}

void CInstPresetManager::TakeNameFromInput(int id) {
  if (!HasLink(this, kNameInput)) return;
  SetProgramName(m_nCurrentProgram, InString(this, kNameInput, id));
  AnnounceNames();
}

// Only the step from locked to unlocked saves; any other call just passes the state on. m_bLocked
// changes last because the test needs the old state.
void CInstPresetManager::OnLock(int id, bool locked) {
  CInstOutput* out = OutputAt(kPresetOutput);
  if (!locked && m_bLocked) {
    // Unlocking: the parameters store their current values first.
    if (out != nullptr) out->L2R_SaveCurrentProg(kPresetOutput);
    // OnName ignores the name input while locked, so its text is picked up now.
    TakeNameFromInput(id);
  }
  if (out != nullptr) out->L2R_SetLock(locked ? 1 : 0, kPresetOutput);
  m_bLocked = locked;
}

void CInstPresetManager::OnSave(int id) {
  if (CInstOutput* out = OutputAt(kPresetOutput)) out->L2R_SaveCurrentProg(kPresetOutput);
  TakeNameFromInput(id);
}

void CInstPresetManager::OnNames(int id) {
  if (!HasLink(this, kNamesInput)) return;
  CStringArray parts;
  SplitStringList(InString(this, kNamesInput, id), &parts, ",");
  for (int i = 0; i < parts.GetSize(); ++i) SetProgramName(i, parts[i]);
  AnnounceNames();
  kn::NotifyHost(GetSynth(), 3);
}

// --- The program change --------------------------------------------------------------

void CInstPresetManager::ChangeProgram(int index) {
  if (index == -1) index = m_nCurrentProgram;
  index = std::clamp(index, 0, std::max(m_nPrograms - 1, 0));
  // Created before the index changes and finished after the last announcement, so the whole switch
  // of the parameters falls inside the pause of the audio.
  kn::EngineQuiet quiet(GetSynth(), true);
  m_nCurrentProgram = index;
  // Each of the four announcements gets an id of its own: a component that drops an id it has
  // already seen would otherwise react to the first one only.
  const auto announce = [this](int output) {
    const int id = NewEventId();
    m_nLastEventId = id;
    Trigger(this, output, id);
  };
  announce(kBeforeOutput);
  // Force is true so that parameters reload even when the index is already theirs, as when index
  // -1 asks for the current program again.
  if (CInstOutput* out = OutputAt(kPresetOutput)) out->L2R_SetCurrentProg(index, kPresetOutput, true);
  announce(kIndexOutput);
  announce(kNameOutput);
  quiet.AfterUnderLock([&] { announce(kAfterOutput); });
  quiet.Finish();
}

// --- Parameters ---------------------------------------------------------------------

std::vector<CInstPresetBase*> CInstPresetManager::CollectParameters() {
  CObArray collected;
  if (CInstOutput* out = OutputAt(kPresetOutput)) out->L2R_GetPresetInsts(&collected, kPresetOutput);
  std::vector<CInstPresetBase*> parameters;
  for (CObject* o : collected) {
    if (auto* p = dynamic_cast<CInstPresetBase*>(o)) parameters.push_back(p);
  }
  return parameters;
}

void CInstPresetManager::BuildParameterList() {
  m_presetTable.clear();
  m_automationTable.clear();
  struct Entry {
    CInstPresetBase* parameter;
    int order;
    CString name;
  };
  std::vector<Entry> entries;
  // The name is read once per parameter, before sorting, because GetParamName asks the design
  // through an input; the comparison then works on plain copies.
  for (CInstPresetBase* p : CollectParameters()) entries.push_back({p, p->m_nOrder, p->GetParamName(-1)});
  // Without an explicit place (-1) a parameter comes before every explicit
  // one; in host-plug-in mode after them.
  const bool unorderedLast = g_nHostMode != 0;
  // Orders -1, 0 and 5 sort as -1, 0, 5 when g_nHostMode is 0 and as 0, 5, -1 otherwise, as 2^40
  // lies above every int. Equal ranks are sorted by name.
  const auto rank = [unorderedLast](int order) -> long long {
    return order == -1 && unorderedLast ? (1LL << 40) : order;
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (rank(a.order) != rank(b.order)) return rank(a.order) < rank(b.order);
    return a.name.str() < b.name.str();
  });
  int slot = 0, index = 0;
  for (const Entry& e : entries) {
    CInstPresetBase* p = e.parameter;
    const int slots = std::max(p->GetSlotCount(), 0);
    const bool automated = p->CanBeAutomated();
    // An automated parameter takes preset slots even if it is not stored. Take A (stored,
    // automated, 1 slot), B (stored array of 4, not automated) and C (automated, 1 slot): their
    // preset indexes are 0, 1 and 5 with 6 table entries, and the automation indexes of A and C
    // are 0 and 1.
    if (p->IsStoredInPresets() || automated) {
      p->m_nPresetIndex = slot;
      m_presetTable.insert(m_presetTable.end(), static_cast<std::size_t>(slots), p);
      slot += slots;
    }
    if (automated) {
      p->m_nParamIndex = index;
      m_automationTable.insert(m_automationTable.end(), static_cast<std::size_t>(slots), p);
      index += slots;
    }
  }
}

int CInstPresetManager::CountAutomatedParameters() {
  int count = 0;
  for (CInstPresetBase* p : CollectParameters()) {
    if (p->CanBeAutomated()) count += std::max(p->GetSlotCount(), 0);
  }
  return count;
}

CInst* CInstPresetManager::GetLinkedPresetChildren() {
  CInstCustom* module = ParentModule(this);
  if (module == nullptr || module->m_pPresetChildren == nullptr) return nullptr;
  CInst* target = module->m_pPresetChildren;
  // Owners are marked when they are pushed, so links that form a loop cannot keep the search
  // running and no component is followed twice.
  std::set<const CInst*> visited{this};
  // Depth first from output 0 along the links to the linked inputs' owners
  // and on from their own output 0, inside the module only.
  std::vector<CInst*> stack{this};
  while (!stack.empty()) {
    CInst* inst = stack.back();
    stack.pop_back();
    CInstOutput* out = inst->OutputAt(0);
    for (int i = out ? out->GetLinkCount() - 1 : -1; i >= 0; --i) {
      CLink* link = out->GetLink(i);
      CInst* owner = link && link->m_pEnd ? link->m_pEnd->m_pOwner : nullptr;
      if (owner == nullptr || owner->m_pParent != m_pParent || !visited.insert(owner).second) continue;
      if (owner == target) return target;
      stack.push_back(owner);
    }
  }
  return nullptr;
}
