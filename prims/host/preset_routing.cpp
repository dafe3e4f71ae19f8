/*
 * Carries preset events down to parameters, and value changes back up, where no direct link
 * exists. Events going down leave at output 0, either of the component itself or of the components
 * collected from its module's tree. A changed value goes the opposite way: from the module around
 * the sender's own module it looks up a registered component and enters that one's input 0. The
 * upward way depends on the registration kept by CInstCustom, so it has to follow construction,
 * activation, deactivation and destruction.
 */
#include "prims/host/preset_routing.h"

#include "core/connectors.h"
#include "core/walk_cut.h"
#include "modules/inst_custom.h"

namespace {

CInstCustom* ParentModule(const CInst* inst) { return inst->m_pParent ? kn::AsModule(inst->m_pParent) : nullptr; }

CInstOutput* Out0(CInst* inst) { return inst->OutputAt(0); }

}  // namespace

// --- Preset Section ----------------------------------------------------------------

void CInstPresetSection::L2R_GetPresetInsts(CObArray* list, int) {
  // The guard has to stand ahead of the forwarding, because a section wired back to itself would
  // otherwise call itself without end.
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), list);
  if (CInstOutput* out = Out0(this)) out->L2R_GetPresetInsts(list, 0);
}

void CInstPresetSection::L2R_SetNProgs(int count, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), count);
  if (CInstOutput* out = Out0(this)) out->L2R_SetNProgs(count, 0);
}

void CInstPresetSection::L2R_SetCurrentProg(int index, int, bool force) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), index, force);
  if (CInstOutput* out = Out0(this)) out->L2R_SetCurrentProg(index, 0, force);
}

// --- To Child Presets ---------------------------------------------------------------

CInstPresetChildren::CInstPresetChildren(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  if (parent != nullptr) parent->SetPresetChildren(this);
}

CInstPresetChildren::~CInstPresetChildren() {
  // Without this the module could keep a pointer to a destroyed component. A component that was
  // deactivated first is cleared a second time here, so ClearPresetChildren has to accept one that
  // is no longer registered.
  if (CInstCustom* module = ParentModule(this)) module->ClearPresetChildren(this);
}

CString CInstPresetChildren::GetHelpText() {
  return "The Preset Manager component will automatically link to presets contained within child modules that "
         "are attached to a From Parent Manager component. The To Child Presets component is provided to allow "
         "you to control when those links are establised.\nThis is an advanced component and is not usually "
         "needed";
}

void CInstPresetChildren::Deactivate() {
  CInst::Deactivate();
  if (CInstCustom* module = ParentModule(this)) module->ClearPresetChildren(this);
}

void CInstPresetChildren::Activate() {
  CInst::Activate();
  // Puts back the registration that Deactivate took away, so that R2L_PresetChange can find this
  // component again.
  if (CInstCustom* module = ParentModule(this)) module->SetPresetChildren(this);
}

template <class Send>
void CInstPresetChildren::ToParentManagers(Send send) {
  CInstCustom* module = ParentModule(this);
  if (module == nullptr) return;
  CObArray targets;
  module->CollectPresetInParents(targets);
  // The targets are gathered in a local list before the first send, and the cast below relies on
  // that list holding nothing but CInst objects. A target without output 0 is passed over.
  for (CObject* o : targets) {
    if (CInstOutput* out = Out0(static_cast<CInst*>(o))) send(out);
  }
}

void CInstPresetChildren::L2R_GetPresetInsts(CObArray* list, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), list);
  // Capturing by reference holds because ToParentManagers calls the lambda before it returns.
  ToParentManagers([&](CInstOutput* out) { out->L2R_GetPresetInsts(list, 0); });
}

void CInstPresetChildren::L2R_SetNProgs(int count, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), count);
  ToParentManagers([&](CInstOutput* out) { out->L2R_SetNProgs(count, 0); });
}

void CInstPresetChildren::L2R_SetCurrentProg(int index, int, bool force) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), index, force);
  ToParentManagers([&](CInstOutput* out) { out->L2R_SetCurrentProg(index, 0, force); });
}

void CInstPresetChildren::L2R_SaveCurrentProg(int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), 0);
  ToParentManagers([&](CInstOutput* out) { out->L2R_SaveCurrentProg(0); });
}

void CInstPresetChildren::L2R_SetLock(int lock, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), lock);
  ToParentManagers([&](CInstOutput* out) { out->L2R_SetLock(lock, 0); });
}

void CInstPresetChildren::L2R_WritePresetText(PresetTextWriter* writer, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPreset, void(), writer);
  ToParentManagers([&](CInstOutput* out) { out->L2R_WritePresetText(writer, 0); });
}

// --- To Parent Manager -----------------------------------------------------------------

CString CInstPresetInParent::GetHelpText() {
  return "Attach this to the Preset input of a Preset Parameter component if you want to automatically link to "
         "the Preset Manager without having to create any links. This can be useful when you have many modules "
         "that make up your synth and you want to avoid cluttering your schematic by linking the Preset Manager "
         "to every module";
}

void CInstPresetInParent::R2L_PresetChange(float value, CInstPresetBase* preset, int) {
  // The search starts at the module that contains this component's module.
  CInstCustom* module = ParentModule(this);
  // For a component in module B inside module A, above is A. In a top-level module there is
  // nothing above and the change ends here.
  CInstCustom* above = module ? ParentModule(module) : nullptr;
  if (above == nullptr) return;
  CInst* children = above->FindPresetChildrenInParents();
  if (children == nullptr) return;
  if (CInstInput* in = children->InputAt(0)) in->R2L_PresetChange(value, preset, 0);
}
