/*
 * Saves or loads preset parameters as text when a trigger reaches input 1 or 2. Both directions
 * gather the parameters by a walk out of output 0, hand them to the table functions and send the
 * before and after triggers around that work. A load keeps the names it found in a field before it
 * triggers the names output, because R2L_GetString answers from that field.
 */
#include "prims/host/preset_text_file.h"

#include <string>

#include "core/helpers.h"
#include "platform/msgbox.h"
#include "platform/text_files.h"
#include "prims/host/engine_quiet.h"
#include "prims/host/file_paths.h"
#include "prims/host/input_values.h"
#include "prims/host/preset_base.h"
#include "prims/host/preset_table.h"

using namespace kn::hostio;

namespace {

constexpr int kPathInput = 0, kSaveInput = 1, kLoadInput = 2, kCurrentInput = 3, kOrderInput = 4, kNamesInput = 5;
constexpr int kPresetOutput = 0, kNamesOutput = 1, kBeforeOutput = 2, kAfterOutput = 3;

// The parameters reached from output 0, each with its own name; only those
// stored in presets when `storedOnly`.
std::vector<kn::PresetFileEntry> CollectParameters(CInst* inst, bool storedOnly) {
  CObArray collected;
  if (CInstOutput* out = inst->OutputAt(kPresetOutput)) out->L2R_GetPresetInsts(&collected, kPresetOutput);
  std::vector<kn::PresetFileEntry> entries;
  for (CObject* o : collected) {
    auto* p = dynamic_cast<CInstPresetBase*>(o);
    // Only saving asks for storedOnly. Loading takes every preset parameter reached, so a file can
    // also set one that Save would leave out.
    if (p == nullptr || (storedOnly && !p->IsStoredInPresets())) continue;
    entries.push_back({p, p->GetParamName(-1)});
  }
  return entries;
}

}  // namespace

CString CInstPresetSave::R2L_GetString(int, int k, CInstReference*) {
  return kn::ConnIndex(k) == kNamesOutput ? m_sLoadedNames : CString();
}

void CInstPresetSave::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case kSaveInput: Save(id); break;
    case kLoadInput: Load(id); break;
    default: break;
  }
}

CString CInstPresetSave::FilePath(int id) { return kn::ComponentFilePath(this, InString(this, kPathInput, id)); }

void CInstPresetSave::Save(int id) {
  // The new file is made beside the old one first; the old one stays whole
  // until everything has been written.
  kn::FileReplacement file;
  // A failed open ends the save before any trigger is sent, and only a refused path is told to the
  // user.
  if (!file.Open(FilePath(id))) {
    if (file.Failure().refused) AfxMessageBox(CString("Preset Text File: ") + file.Failure().message.c_str());
    return;
  }
  const std::vector<kn::PresetFileEntry> parameters = CollectParameters(this, true);
  m_programNames.RemoveAll();
  if (HasLink(this, kNamesInput)) SplitStringList(InString(this, kNamesInput, id), &m_programNames, ",");
  m_bOrder = InBool(this, kOrderInput, id);
  // With no parameters Commit is not reached, and neither trigger is sent.
  if (parameters.empty()) return;
  m_bCurrentOnly = InBool(this, kCurrentInput, id);
  TriggerNew(this, kBeforeOutput);
  if (file.Commit(kn::WritePresetTable(parameters, m_programNames, m_bCurrentOnly, m_bOrder))) {
    TriggerNew(this, kAfterOutput);
  }
}

void CInstPresetSave::Load(int id) {
  std::string bytes;
  const CString path = FilePath(id);
  if (!kn::ReadWholeFile(path, &bytes, kMaxFileBytes)) return;
  // Quieting starts only once the file has been read, so an unreadable file does not disturb the
  // engine.
  kn::EngineQuiet quiet(GetSynth(), false);
  TriggerNew(this, kBeforeOutput);
  m_bOrder = InBool(this, kOrderInput, id);
  m_bCurrentOnly = InBool(this, kCurrentInput, id);
  kn::TextLines lines(bytes);
  const kn::PresetTableRead read =
      kn::ReadPresetTable(lines, CollectParameters(this, false), m_bCurrentOnly, m_bOrder);
  m_sLoadedNames = read.loadedNames;
  m_bFileHasOrder = read.fileHasOrder;
  if (!m_sLoadedNames.IsEmpty()) Trigger(this, kNamesOutput, id);
  quiet.AfterUnderLock([this] { TriggerNew(this, kAfterOutput); });
  // Called here rather than left to the end of the scope, ahead of the message box, which waits
  // for the user.
  quiet.Finish();
  if (read.damagedEntries > 0) {
    AfxMessageBox(FormatString("Preset Text File: %d damaged entries in %s (not a number, or out of range) were not "
                               "loaded; they keep their values",
                               read.damagedEntries, path.GetString()));
  }
}
