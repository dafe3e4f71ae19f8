// ActChangeEdit: the undo step of a text edited in place in a data edit box.
// It hands the component the new or the old text as a list of one text (a
// CString*) through its SetData, which parses it and passes the change on.
#pragma once

#include "editing/action.h"
#include "platform/cstring.h"

class ActChangeEdit : public ModifierAction {
 public:
  ActChangeEdit(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                const CString& before, const CString& after);

  void Do() override;
  void Undo() override;

  CInstHandle m_inst;
  CString m_before;
  CString m_after;

 private:
  void Apply(CString text);
};
