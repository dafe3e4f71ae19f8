/*
 * Applies a changed value or label to one component and builds the matching action for a
 * synchronised copy. Do and Undo of the value actions both end in the virtual Apply, which
 * ActChangeCode extends. A rename sets the label directly instead and, for a wireless component,
 * also reinitialises and relinks it.
 */
#include "editing/value_actions.h"

#include <cstdint>
#include <type_traits>

#include "core/inst.h"
#include "editing/design_change.h"

template <typename Value>
void ActSetData<Value>::Apply(Value value) {
  CInst* inst = m_inst.Inst();
  if (inst == nullptr) return;
  CPtrArray data;
  if constexpr (std::is_same_v<Value, CString>) {
    // The list points at this call's own parameter, which is gone once Apply returns.
    data.Add(&value);
  } else {
    data.Add(reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)));
  }
  inst->SetData(&data);
}

// Apply's body is visible only here, so another Value type needs its line here too.
template class ActSetData<CString>;
template class ActSetData<COLORREF>;

namespace {

// The copy of an action for the component at the same place in target;
// none when there is no such component.
template <typename Act, typename... Extra>
ModifierAction* CopyFor(const Act& act, CInstHandle source, CInstHandle target, Extra... extra) {
  const CInstHandle mapped = act.m_inst.MapIntoModule(source, target);
  if (mapped.IsEmpty()) return nullptr;
  // The copy takes over the source's m_before, so its Undo sets that value whatever the mapped
  // component held.
  auto* copy = new Act(act.m_pModifier, mapped, act.m_before, act.m_after, extra...);
  copy->m_bJoined = act.m_bJoined;
  return copy;
}

}  // namespace

ModifierAction* ActChangeEdit::CloneForModule(CInstHandle source, CInstHandle target) {
  return CopyFor(*this, source, target);
}

ModifierAction* ActChangeCode::CloneForModule(CInstHandle source, CInstHandle target) {
  return CopyFor(*this, source, target);
}

void ActChangeCode::Apply(CString text) {
  // Named, so it lasts until SetData has returned.
  kn::DesignChange change(m_inst.IsEmpty() ? nullptr : m_inst.Inst()->GetSynth());
  ActSetData::Apply(text);
}

ModifierAction* ActFileDialog::CloneForModule(CInstHandle source, CInstHandle target) {
  return CopyFor(*this, source, target, m_nFlags);
}

ModifierAction* ActColourDialog::CloneForModule(CInstHandle source, CInstHandle target) {
  return CopyFor(*this, source, target);
}

// ---------------------------------------------------------------------------
// ActRenameComponent

ActRenameComponent::ActRenameComponent(kn::ModifierServices* modifier, CInstHandle inst,
                                       const CString& name)
    : ModifierAction(modifier, false), m_inst(inst), m_sNew(name), m_sOld(inst.GetLabelText()) {}

ModifierAction* ActRenameComponent::CloneForModule(CInstHandle source, CInstHandle target) {
  const CInstHandle mapped = m_inst.MapIntoModule(source, target);
  if (mapped.IsEmpty()) return nullptr;
  // Unlike CopyFor, the constructor reads the mapped component's own label as the old one, so
  // build the copy before that label changes.
  auto* copy = new ActRenameComponent(m_pModifier, mapped, m_sNew);
  copy->m_bJoined = m_bJoined;
  return copy;
}

void ActRenameComponent::ReinitAfter(bool, bool, bool) {
  if (m_inst.IsWireless()) m_inst.ReInit();
}

bool ActRenameComponent::RelinkWirelessAfter(bool, bool, bool afterUndo) {
  if (m_inst.IsWireless()) {
    // Passes the name just given up: renaming A to B passes A after Do, B after Undo.
    m_inst.RelinkWireless(m_inst.GetConnectorType(0), afterUndo ? m_sNew : m_sOld);
  }
  return true;
}
