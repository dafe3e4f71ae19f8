// CInstFileDialog, "File Dialog" (103): a trigger on input 0 opens the
// platform's open or save dialog; OK hands the chosen path to the component
// (through the panel window's undo history when there is one) and triggers
// output 0 (the path) and then output 1, Cancel triggers output 2. The path
// is kept exactly as the dialog gives it; nothing expands or resolves it.
// Inputs: 1 filters, 2 type (0 save, else open), 3 title, 4 start folder
// (relative folders resolve against the base folder), 5 file name, 6 the
// default extension. Nothing is stored with the design.
//
// Fields: user-interface thread only.
#pragma once

#include "core/inst.h"

class CInstFileDialog final : public CInst {
 public:
  using CInst::CInst;

  void L2R_TriggerId(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  // The first text of the list becomes the path; output 0 triggers.
  void SetData(CPtrArray* data) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return "File Dialog"; }
  CString GetHelpText() override {
    return "Shows the standard file dialog. When a trigger is received the dialog is diplayed. File "
           "type filters can be provided but are optional\nThe complete path for the selected file is "
           "sent to the first output. The other two outputs trigger depending on whether the OK or "
           "Cancel buttons are pressed";
  }

  // The folder the dialog opens in for the start-folder text (empty: the
  // platform's default): the text as a folder, made absolute against the
  // base folder when relative; with a linked input whose folder is empty,
  // the base folder itself.
  CString InitialFolder(const CString& text, bool linked);

  CString m_sPath;  // the chosen path
};
