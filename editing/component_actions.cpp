/*
 * Carries out and reverts the edits that move, delete, drop, group and resize components. A
 * constructor captures the components and the offsets or rectangles, and Do and Undo then work on
 * those same components through the modifier or their handles, doing nothing when the modifier is
 * null. Removed components stay whole, so that Undo or Redo can put the same objects back, and a
 * destructor frees those still outside the design, choosing the list by m_bDone. CloneForModule
 * builds the same edit for another module, with its components mapped or copied there.
 */
#include "editing/component_actions.h"

#include "core/inst.h"
#include "core/inst_container.h"
#include "editing/action_helpers.h"
#include "editing/design_change.h"
#include "editing/selection_links.h"

namespace {

// The component is not among its module's children: a step took it out.
bool IsOut(const CInstHandle& h) {
  CInst* c = h.Inst();
  // A handle without a component counts as not out, so DeleteOut leaves it alone.
  if (c == nullptr) return false;
  if (c->m_pParent == nullptr) return true;
  // A set parent pointer does not settle it: the component is in the design only if the parent's
  // child list holds it.
  const CObArray& children = c->m_pParent->m_pContents->m_children;
  for (CObject* o : children) {
    if (o == c) return false;
  }
  return true;
}

// Deletes the components that are out of the design.
void DeleteOut(const std::vector<CInstHandle>& list) {
  for (const CInstHandle& h : list) {
    if (IsOut(h)) h.DeleteComponent();
  }
}

// Takes the engine from the modifier, unlike the kn overloads, which search a list of handles.
CSynth* SynthOf(kn::ModifierServices* modifier) { return modifier ? modifier->GetSynth() : nullptr; }

// The copy of an action for a synchronised module: its list of components
// mapped into target.
template <typename Act>
ModifierAction* WithMappedList(Act* copy, std::vector<CInstHandle> Act::*list, const Act& from,
                               const CInstHandle& source, const CInstHandle& target) {
  // Replaces the selection that the copy's constructor took from the modifier, which belongs to
  // the source edit. The joined flag is copied too, because these constructors start it as false.
  copy->*list = kn::MapAll(from.*list, source, target);
  copy->m_bJoined = from.m_bJoined;
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// ActOffsetSelected

ActOffsetSelected::ActOffsetSelected(kn::ModifierServices* modifier, float dx, float dy)
    : ModifierAction(modifier, false),
      m_fDx(static_cast<float>(kn::PixelsToWholeUnits(modifier, dx))),
      m_fDy(static_cast<float>(kn::PixelsToWholeUnits(modifier, dy))),
      m_selection(modifier ? modifier->GetSelection() : std::vector<CInstHandle>()) {}

void ActOffsetSelected::Do() {
  if (m_pModifier == nullptr) return;
  // This object lives until the method returns, so it spans the whole edit.
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->MoveComponentsByUnits(m_selection, static_cast<int>(m_fDx), static_cast<int>(m_fDy));
}

void ActOffsetSelected::Undo() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  // The offsets were truncated to whole units at construction, so the casts lose nothing and the
  // negated move is the exact reverse of Do.
  m_pModifier->MoveComponentsByUnits(m_selection, -static_cast<int>(m_fDx), -static_cast<int>(m_fDy));
}

ModifierAction* ActOffsetSelected::CloneForModule(CInstHandle source, CInstHandle target) {
  // The constructor expects pixels, so it gets zeros and the unit offsets are assigned afterwards.
  // Passing 6 units through it at zoom 2 would shrink them to 3.
  auto* copy = new ActOffsetSelected(m_pModifier, 0.0f, 0.0f);
  copy->m_fDx = m_fDx;
  copy->m_fDy = m_fDy;
  return WithMappedList(copy, &ActOffsetSelected::m_selection, *this, source, target);
}

// ---------------------------------------------------------------------------
// ActDeleteSelected

ActDeleteSelected::ActDeleteSelected(kn::ModifierServices* modifier)
    : ModifierAction(modifier, false),
      m_selection(modifier ? modifier->GetSelection() : std::vector<CInstHandle>()) {}

ActDeleteSelected::~ActDeleteSelected() {
  // While the deletion is in effect the action owns the detached components. After an Undo they
  // belong to the design again and must not be freed.
  if (m_bDone) DeleteOut(m_selection);
}

void ActDeleteSelected::Do() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->DeleteComponents(m_selection);
}

void ActDeleteSelected::Undo() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->RestoreComponents(m_selection);
}

ModifierAction* ActDeleteSelected::CloneForModule(CInstHandle source, CInstHandle target) {
  return WithMappedList(new ActDeleteSelected(m_pModifier), &ActDeleteSelected::m_selection, *this,
                        source, target);
}

void ActDeleteSelected::ReinitAfter(bool, bool, bool afterUndo) {
  // Only an Undo brings these components back; after Do or Redo they are detached.
  if (!afterUndo) return;
  for (const CInstHandle& h : m_selection) h.ReInit();
}

bool ActDeleteSelected::RelinkWirelessAfter(bool, bool, bool afterUndo) {
  // The restored components need their own wireless links made again, including those inside a
  // restored module. After Do or Redo they are out of the design, so only the boundary links below
  // are handled.
  if (afterUndo) {
    for (const CInstHandle& h : m_selection) {
      if (h.IsModule()) h.RelinkAllWireless();
      if ((h.IsModule() && h.HasModuleWirelessOutput()) || h.IsWirelessOutput()) {
        h.RelinkWirelessAfterChange();
      }
    }
  }
  // Runs after Do, Redo and Undo alike: links crossing the edge of the selection can end at
  // wireless components outside it, which are affected in both directions.
  for (const CLinkHandle& link : kn::CollectBoundaryLinks(m_selection)) {
    CInstHandle start, end;
    link.GetComponents(&start, &end);
    if (start.IsWireless()) start.RelinkWirelessAfterChange();
    if (end.IsWireless()) end.RelinkWirelessAfterChange();
  }
  return true;
}

// ---------------------------------------------------------------------------
// ActDropItems

ActDropItems::ActDropItems(kn::ModifierServices* modifier, const std::vector<CInstHandle>& items,
                           int dx, int dy)
    : ModifierAction(modifier, false),
      m_nDx(kn::PixelsToWholeUnits(modifier, static_cast<float>(dx))),
      m_nDy(kn::PixelsToWholeUnits(modifier, static_cast<float>(dy))),
      m_items(items) {}

ActDropItems::~ActDropItems() {
  // The reverse of the delete action: dropped items are out of the design when the edit is not
  // done. Items still among their module's children are kept by DeleteOut's own check.
  if (!m_bDone) DeleteOut(m_items);
}

void ActDropItems::Do() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  // Applied again after an Undo: the items come back first.
  if (m_bOut) m_pModifier->RestoreComponents(m_items);
  m_bOut = false;
  m_pModifier->MoveComponentsByUnits(m_items, m_nDx, m_nDy);
}

void ActDropItems::Undo() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->DeleteComponents(m_items);
  // Tells a later Do that the items are detached and must be restored before they can be moved.
  m_bOut = true;
}

void ActDropItems::Redo() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  // Undo detaches the items without reversing their move, so no offset is applied here.
  m_pModifier->RestoreComponents(m_items);
  m_bOut = false;
}

ModifierAction* ActDropItems::CloneForModule(CInstHandle source, CInstHandle target) {
  // The items are copied rather than mapped, so the new action has components of its own to
  // restore or free. If the shown module has no counterpart in target, the list is empty.
  const CInstHandle module = m_module.MapIntoModule(source, target);
  auto* copy = new ActDropItems(m_pModifier, module.IsEmpty() ? std::vector<CInstHandle>()
                                                              : CInstHandle::CopyAll(m_items, module));
  // Assigned directly because these are already grid units, not the pixels the constructor
  // converts.
  copy->m_nDx = m_nDx;
  copy->m_nDy = m_nDy;
  copy->m_bJoined = m_bJoined;
  return copy;
}

bool ActDropItems::TouchesWireless() {
  for (const CInstHandle& h : m_items) {
    if ((h.IsModule() && h.HasModuleWirelessOutput()) || h.IsWireless()) return true;
  }
  return false;
}

void ActDropItems::ReinitAfter(bool afterDo, bool afterRedo, bool) {
  // After an Undo the items are out of the design, so there is nothing to initialise.
  if (!afterDo && !afterRedo) return;
  for (const CInstHandle& h : m_items) h.ReInit();
}

bool ActDropItems::RelinkWirelessAfter(bool afterDo, bool afterRedo, bool) {
  if (afterDo || afterRedo) {
    for (const CInstHandle& h : m_items) {
      if (h.IsModule()) h.RelinkAllWireless();
      h.RelinkWirelessAfterChange();
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// ActmakeModule

ActmakeModule::ActmakeModule(kn::ModifierServices* modifier)
    : ModifierAction(modifier, false),
      m_chosen(modifier ? modifier->GetSelection() : std::vector<CInstHandle>()) {}

ActmakeModule::~ActmakeModule() {
  // Exactly one side of the exchange should be detached: the chosen components when done, the new
  // module when undone. If MakeModule gave nothing, the chosen components never left, and
  // DeleteOut skips them.
  if (m_bDone) {
    DeleteOut(m_chosen);
  } else {
    DeleteOut(m_newModules);
  }
}

void ActmakeModule::Do() {
  if (m_pModifier == nullptr) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  // The list is filled at most once and survives Undo, so the module is made a single time and
  // later passes reuse the same object.
  if (m_newModules.empty()) {
    const CInstHandle module = m_pModifier->MakeModule(m_chosen);
    if (!module.IsEmpty()) m_newModules.push_back(module);
  } else {
    // Applied again after an Undo: the module made the first time returns.
    m_pModifier->RestoreComponents(m_newModules);
  }
  // Without a new module the chosen components stay where they are.
  if (!m_newModules.empty()) m_pModifier->DeleteComponents(m_chosen);
}

void ActmakeModule::Undo() {
  // An empty list means Do made no module and left the chosen components in place, so there is
  // nothing to exchange.
  if (m_pModifier == nullptr || m_newModules.empty()) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->RestoreComponents(m_chosen);
  m_pModifier->DeleteComponents(m_newModules);
}

void ActmakeModule::Redo() {
  if (m_pModifier == nullptr || m_newModules.empty()) return;
  kn::DesignChange change(SynthOf(m_pModifier));
  m_pModifier->RestoreComponents(m_newModules);
  m_pModifier->DeleteComponents(m_chosen);
}

ModifierAction* ActmakeModule::CloneForModule(CInstHandle source, CInstHandle target) {
  // Only the chosen components are carried over; the copy's first Do makes a module of its own in
  // target.
  return WithMappedList(new ActmakeModule(m_pModifier), &ActmakeModule::m_chosen, *this, source,
                        target);
}

void ActmakeModule::ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) {
  // Initialises whichever side has just entered the design: the new module after Do or Redo, the
  // chosen components after Undo.
  if (afterDo || afterRedo) {
    for (const CInstHandle& h : m_newModules) h.ReInit();
  } else if (afterUndo) {
    for (const CInstHandle& h : m_chosen) h.ReInit();
  }
}

bool ActmakeModule::RelinkWirelessAfter(bool afterDo, bool, bool) {
  if (afterDo && !m_newModules.empty()) {
    // Do adds at most one module, so the front element is the whole list.
    m_newModules.front().RelinkAllWireless();
    m_newModules.front().RelinkWirelessAfterChange();
  }
  return true;
}

// ---------------------------------------------------------------------------
// ActResizeSelected

ActResizeSelected::ActResizeSelected(kn::ModifierServices* modifier, const GridRect& before,
                                     const GridRect& after)
    : ModifierAction(modifier, false),
      m_before(before),
      m_after(after),
      m_selection(modifier ? modifier->GetSelection() : std::vector<CInstHandle>()) {}

void ActResizeSelected::Do() {
  if (m_pModifier == nullptr || m_selection.empty()) return;
  // Only the first selected component is resized. The rectangle is absolute, position included, so
  // applying it twice gives the same result as once.
  m_selection.front().SetSize(m_after.x, m_after.y, m_after.w, m_after.h);
}

void ActResizeSelected::Undo() {
  if (m_pModifier == nullptr || m_selection.empty()) return;
  m_selection.front().SetSize(m_before.x, m_before.y, m_before.w, m_before.h);
}

ModifierAction* ActResizeSelected::CloneForModule(CInstHandle source, CInstHandle target) {
  // Both rectangles pass unchanged, so the counterpart in target gets the same position and size
  // as the original.
  return WithMappedList(new ActResizeSelected(m_pModifier, m_before, m_after),
                        &ActResizeSelected::m_selection, *this, source, target);
}
