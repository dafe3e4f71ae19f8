/*
 * Do and Undo both run through Apply, which hands the component the later or the earlier path.
 */
#include "editing/file_dialog_action.h"

#include "core/inst.h"

ActFileDialog::ActFileDialog(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                             const CString& before, const CString& after, int flags)
    : ModifierAction(modifier, module, false),
      m_inst(inst),
      m_before(before),
      m_after(after),
      m_nFlags(flags) {}

void ActFileDialog::Do() { Apply(m_after); }

void ActFileDialog::Undo() { Apply(m_before); }

void ActFileDialog::Apply(CString text) {
  CInst* inst = m_inst.Inst();
  if (inst == nullptr) return;
  CPtrArray data;
  // The list holds the address of the by-value parameter, which lives only until Apply returns.
  data.Add(&text);
  inst->SetData(&data);
}
