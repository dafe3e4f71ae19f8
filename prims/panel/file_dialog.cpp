/*
 * Runs a modal file dialog when triggered and keeps the chosen path. L2R_TriggerId reads the
 * inputs only at that moment, builds the dialog from them and ends by triggering an output for OK
 * or for Cancel. Without a window, the chosen path goes straight to SetData, the one place here
 * that stores it.
 */
#include "prims/panel/file_dialog.h"

#include "core/connectors.h"
#include "core/synth.h"
#include "platform/msgbox.h"
#include "platform/parse_path.h"
#include "platform/ui/controls.h"

namespace {

// Tells an unlinked input from a linked one that gives 0 or empty text; a true result also means
// that InputAt(k) is not null.
bool Linked(CInst* c, int k) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->GetLinkCount() > 0;
}

CString TextOf(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetString(id, k, nullptr) : CString();
}

void Trigger(CInst* c, int k) {
  if (CInstOutput* out = c->OutputAt(k)) out->L2R_TriggerId(c->NewEventId(), k);
}

}  // namespace

CString CInstFileDialog::InitialFolder(const CString& text, bool linked) {
  CParsePath folder(text, true);
  if (CSynth* synth = GetSynth()) {
    const CString base = synth->GetBaseFolder();
    if (folder.IsRelative()) folder.Parse(folder.GetAbsolutePath(base), true);
    if (linked && folder.GetDirectory().IsEmpty()) folder.Parse(base, true);
  }
  return folder.GetFullPath();
}

void CInstFileDialog::L2R_TriggerId(int id, int k) {
  if (k != 0) return;
  CString filter = TextOf(this, id, 1);
  const bool filterGiven = !filter.IsEmpty();
  if (!filterGiven) filter = "All files (*.*)|*.*||";
  const bool open = !Linked(this, 2) || InputAt(2)->R2L_GetInt(id, 2) != 0;
  const CString title = Linked(this, 3) ? TextOf(this, id, 3) : CString("Choose File");
  const bool folderLinked = Linked(this, 4);
  const CString folder = InitialFolder(folderLinked ? TextOf(this, id, 4) : CString(), folderLinked);
  CString name = "filename";
  if (filterGiven) {
    const int dot = filter.Find('.');
    // Takes the first dot and the three characters after it: "Text (*.txt)|*.txt||" gives
    // "filename.txt".
    if (dot >= 0) name += filter.Mid(dot, 4);
  }
  if (Linked(this, 5)) name = TextOf(this, id, 5);
  const CString ext = Linked(this, 6) ? TextOf(this, id, 6) : CString();

  CFileDialog dialog(open ? TRUE : FALSE, Linked(this, 6) ? ext.GetString() : nullptr, name.GetString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING, filter.GetString(), nullptr);
  // m_ofn holds bare pointers, so title and folder must stay alive and unchanged until DoModal
  // returns.
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  CSynth* synth = GetSynth();
  if (dialog.DoModal() == IDOK) {
    const CString chosen = dialog.GetPathName();
    if (synth != nullptr && synth->m_pSchematicWnd != nullptr) {
      synth->m_pSchematicWnd->RecordFileChoice(this, m_sPath, chosen, 1);
    } else {
      // No window to keep the edit: the choice is applied as the edit would.
      CString path = chosen;
      CPtrArray data;
      // The list holds the address of a local, which works because SetData copies the string
      // before it returns.
      data.Add(&path);
      SetData(&data);
    }
    Trigger(this, 1);
  } else {
    Trigger(this, 2);
  }
  if (synth != nullptr) synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, false);
}

CString CInstFileDialog::R2L_GetString(int, int, CInstReference*) { return m_sPath; }

void CInstFileDialog::SetData(CPtrArray* data) {
  if (data == nullptr || data->GetSize() == 0) return;
  // Stored before the trigger, so a component that reads output 0 in response gets the new path.
  m_sPath = *static_cast<CString*>(data->GetAt(0));
  Trigger(this, 0);
}
