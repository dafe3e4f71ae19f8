/*
 * Sets a component's colour to the stored new or old value, with Do and Undo sharing Apply.
 */
#include "editing/colour_dialog_action.h"

#include <cstdint>

#include "core/inst.h"

ActColourDialog::ActColourDialog(CSchematicModifier* modifier, CInstHandle module,
                                 CInstHandle inst, COLORREF before, COLORREF after)
    : ModifierAction(modifier, module, false), m_inst(inst), m_before(before), m_after(after) {}

void ActColourDialog::Do() { Apply(m_after); }

void ActColourDialog::Undo() { Apply(m_before); }

void ActColourDialog::Apply(COLORREF colour) {
  CInst* inst = m_inst.Inst();
  if (inst == nullptr) return;
  CPtrArray data;
  // The slot holds the colour value itself, not an address, so it must not be dereferenced.
  data.Add(reinterpret_cast<void*>(static_cast<std::uintptr_t>(colour)));
  inst->SetData(&data);
}
