// ActFileDialog: the undo step of a file chosen in a component's file
// dialog. It hands the component the new or the old path as a list of one
// text (a CString*) through its SetData.
#pragma once

#include "editing/action.h"
#include "platform/cstring.h"

class ActFileDialog : public ModifierAction {
 public:
  ActFileDialog(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                const CString& before, const CString& after, int flags);

  void Do() override;
  void Undo() override;

  CInstHandle m_inst;
  CString m_before;
  CString m_after;
  // What the dialog reported with its choice; kept with the step, no step
  // reads it.
  int m_nFlags;

 private:
  void Apply(CString text);
};
