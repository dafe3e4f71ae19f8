/*
 * Sets a component's text to the stored new or old value, with Do and Undo sharing Apply.
 */
#include "editing/change_edit_action.h"

#include "core/inst.h"

ActChangeEdit::ActChangeEdit(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                             const CString& before, const CString& after)
    : ModifierAction(modifier, module, false), m_inst(inst), m_before(before), m_after(after) {}

void ActChangeEdit::Do() { Apply(m_after); }

void ActChangeEdit::Undo() { Apply(m_before); }

void ActChangeEdit::Apply(CString text) {
  CInst* inst = m_inst.Inst();
  if (inst == nullptr) return;
  CPtrArray data;
  // The list points at this by-value copy, which ends with the call.
  data.Add(&text);
  inst->SetData(&data);
}
