/*
 * Changes one connector's kind under a kn::DesignChange and puts it back on Undo. The constructor
 * captures the kind and flags that Undo restores, so the action has to be built before the
 * connector changes. After a step, a wireless component is re-initialised and matched again from
 * the kind it has just left.
 */
#include "editing/connector_type_action.h"

#include "core/inst.h"
#include "editing/action_helpers.h"
#include "editing/design_change.h"
#include "modules/module_io.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace {

// The kind flags of a module input or output or of a wireless component;
// null for any other component.
BYTE* KindFlags(CInst* c) {
  if (BYTE* flags = kn::KindFlagsOf(c)) return flags;
  if (auto* out = dynamic_cast<CInstWirelessOut*>(c)) return &out->m_nTypeFlags;
  if (auto* in = dynamic_cast<CInstWirelessIn*>(c)) return &in->m_nTypeFlags;
  return nullptr;
}

}  // namespace

ActChangeConnectorType::ActChangeConnectorType(kn::ModifierServices* modifier, CInstHandle inst,
                                               int connector, int kind, bool joined)
    : ModifierAction(modifier, joined),
      m_inst(inst),
      m_nConnector(connector),
      m_nOldKind(inst.GetConnectorType(connector)),
      m_nNewKind(kind) {
  if (const BYTE* flags = KindFlags(inst.Inst())) {
    m_bHasKindFlags = true;
    m_nOldKindFlags = *flags;
  }
}

void ActChangeConnectorType::Do() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  m_inst.SetConnectorType(m_nConnector, m_nNewKind);
}

void ActChangeConnectorType::Undo() {
  kn::DesignChange change(kn::SynthOf({m_inst}));
  m_inst.SetConnectorType(m_nConnector, m_nOldKind);
  // The flags go in after SetConnectorType, because that call would overwrite them. They are
  // looked up again here, as the constructor kept their value and not their address.
  if (BYTE* flags = m_bHasKindFlags ? KindFlags(m_inst.Inst()) : nullptr) *flags = m_nOldKindFlags;
}

ModifierAction* ActChangeConnectorType::CloneForModule(CInstHandle source, CInstHandle target) {
  const CInstHandle mapped = m_inst.MapIntoModule(source, target);
  // Without a counterpart in target there is nothing to change, and the caller gets null.
  if (mapped.IsEmpty()) return nullptr;
  return new ActChangeConnectorType(m_pModifier, mapped, m_nConnector, m_nNewKind, m_bJoined != 0);
}

bool ActChangeConnectorType::NeedsAudioReset() {
  // Both kinds are tested, so the answer is the same for Do and for Undo.
  return kn::IsStreamSectionKind(m_nOldKind) || kn::IsStreamSectionKind(m_nNewKind);
}

bool ActChangeConnectorType::TouchesWireless() { return m_inst.IsWireless(); }

void ActChangeConnectorType::ReinitAfter(bool, bool, bool) {
  if (m_inst.IsWireless()) m_inst.ReInit();
}

bool ActChangeConnectorType::RelinkWirelessAfter(bool /*afterDo*/, bool /*afterRedo*/,
                                                 bool afterUndo) {
  if (m_inst.IsWireless()) {
    // With old kind 2 and new kind 5, Do and Redo pass 2 and Undo passes 5. The step leaves the
    // label alone, so the current one serves for both directions.
    m_inst.RelinkWireless(afterUndo ? m_nNewKind : m_nOldKind, m_inst.GetLabel());
  }
  return true;
}
