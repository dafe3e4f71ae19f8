/*
 * Applies, reverts and duplicates the undoable edits of front panels. The layout actions keep
 * their target with either the values before and after the edit or an offset to add and subtract,
 * and pass these to the handles. Old size and old position are read in the constructor, so those
 * actions must be built before the edit happens. The automatic panel actions keep no old state,
 * because a second toggle reverses the first.
 */
#include "editing/panel_actions.h"

#include "core/inst.h"
#include "editing/action_helpers.h"
#include "editing/design_change.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace {

CGuiObjectHandle MapItem(const CGuiObjectHandle& item, const CInstHandle& source,
                         const CInstHandle& target) {
  return CGuiObjectHandle(CInstHandle(item.Inst()).MapIntoModule(source, target).Inst());
}

}  // namespace

// ---------------------------------------------------------------------------
// ActOffsetGuiSelection

ActOffsetGuiSelection::ActOffsetGuiSelection(kn::ModifierServices* modifier,
                                             const std::vector<CGuiObjectHandle>& items, float dx,
                                             float dy)
    : ModifierAction(modifier, false),
      m_items(items),
      m_fDx(kn::PixelsToUnits(modifier, dx)),
      m_fDy(kn::PixelsToUnits(modifier, dy)) {}

// Undo comes here with the negated offset instead of saved positions, so items move back from
// wherever they now stand. An item listed twice moves twice in both directions.
void ActOffsetGuiSelection::Offset(float dx, float dy) {
  if (m_pModifier == nullptr) return;
  for (const CGuiObjectHandle& item : m_items) {
    // The offset is already in grid units; a zoom of 1 keeps OffsetBy's division from scaling it
    // again.
    item.OffsetBy(dx, dy, 1.0f);
    CInstHandle(item.Inst()).MarkPanelItemChanged();
  }
}

void ActOffsetGuiSelection::Do() { Offset(m_fDx, m_fDy); }
void ActOffsetGuiSelection::Undo() { Offset(-m_fDx, -m_fDy); }

ModifierAction* ActOffsetGuiSelection::CloneForModule(CInstHandle source, CInstHandle target) {
  std::vector<CGuiObjectHandle> items;
  for (const CGuiObjectHandle& item : m_items) items.push_back(MapItem(item, source, target));
  // The constructor takes pixels and would convert the stored grid units a second time, so it gets
  // zeros and the real offsets are assigned afterwards.
  auto* copy = new ActOffsetGuiSelection(m_pModifier, items, 0.0f, 0.0f);
  copy->m_fDx = m_fDx;
  copy->m_fDy = m_fDy;
  copy->m_bJoined = m_bJoined;
  return copy;
}

// ---------------------------------------------------------------------------
// ActResizeGuiObject

ActResizeGuiObject::ActResizeGuiObject(kn::ModifierServices* modifier, CGuiObjectHandle item,
                                       float width, float height)
    : ModifierAction(modifier, false),
      m_item(item),
      m_fNewWidth(width),
      m_fNewHeight(height),
      m_fOldWidth(item.GetArea().width),
      m_fOldHeight(item.GetArea().height) {}

void ActResizeGuiObject::Do() {
  if (m_pModifier) m_item.ResizeTo(m_fNewWidth, m_fNewHeight, 1.0f);
}

void ActResizeGuiObject::Undo() {
  if (m_pModifier) m_item.ResizeTo(m_fOldWidth, m_fOldHeight, 1.0f);
}

ModifierAction* ActResizeGuiObject::CloneForModule(CInstHandle source, CInstHandle target) {
  // The constructor reads the old size from the mapped item, so undoing the copy returns that item
  // to its own former size. The copy must therefore be made before the mapped item is resized.
  auto* copy = new ActResizeGuiObject(m_pModifier, MapItem(m_item, source, target), m_fNewWidth,
                                      m_fNewHeight);
  copy->m_bJoined = m_bJoined;
  return copy;
}

// ---------------------------------------------------------------------------
// ActResizeGuiClientArea

ActResizeGuiClientArea::ActResizeGuiClientArea(kn::ModifierServices* modifier, CInstHandle module,
                                               const RectF& before, const RectF& after)
    : ModifierAction(modifier, false),
      m_panelModule(module),
      m_before(kn::PixelsToUnits(modifier, before)),
      m_after(kn::PixelsToUnits(modifier, after)) {}

void ActResizeGuiClientArea::Do() {
  if (m_pModifier == nullptr) return;
  m_panelModule.SetPanelClientArea(m_after.X, m_after.Y, m_after.Width, m_after.Height, 1.0f);
}

void ActResizeGuiClientArea::Undo() {
  if (m_pModifier == nullptr) return;
  m_panelModule.SetPanelClientArea(m_before.X, m_before.Y, m_before.Width, m_before.Height, 1.0f);
}

ModifierAction* ActResizeGuiClientArea::CloneForModule(CInstHandle source, CInstHandle target) {
  // The kept rectangles are in grid units and must bypass the constructor's pixel conversion. Both
  // are copied, so undoing the copy sets the source's old rectangle, not one read from the target
  // module.
  auto* copy = new ActResizeGuiClientArea(m_pModifier, m_panelModule.MapIntoModule(source, target),
                                          RectF(), RectF());
  copy->m_before = m_before;
  copy->m_after = m_after;
  copy->m_bJoined = m_bJoined;
  return copy;
}

// ---------------------------------------------------------------------------
// ActReorderGuiItem

ActReorderGuiItem::ActReorderGuiItem(kn::ModifierServices* modifier, CWirelessItemHandle item,
                                     WORD position)
    : ModifierAction(modifier, false),
      m_item(item),
      m_nNewPosition(position),
      m_nOldPosition(item.GetPosition()) {}

// The change object is built before the list is touched and lives until the function returns, so
// the move and the repaint both fall within it.
void ActReorderGuiItem::MoveTo(WORD position) {
  if (m_pModifier == nullptr || m_item.IsEmpty()) return;
  kn::DesignChange change(m_pModifier->GetSynth());
  m_item.MoveTo(position);
  m_pModifier->RedrawViewsExcept(nullptr);
}

void ActReorderGuiItem::Do() { MoveTo(m_nNewPosition); }
void ActReorderGuiItem::Undo() { MoveTo(m_nOldPosition); }

ModifierAction* ActReorderGuiItem::CloneForModule(CInstHandle source, CInstHandle target) {
  // Either cast gives null when the mapping yields no component of that type; the new handle is
  // then empty and its moves do nothing.
  auto* input = dynamic_cast<CInstWirelessIn*>(
      CInstHandle(m_item.Input()).MapIntoModule(source, target).Inst());
  auto* output = dynamic_cast<CInstWirelessOut*>(
      CInstHandle(m_item.Output()).MapIntoModule(source, target).Inst());
  // The old position is looked up in the mapped group's own output list, so it can differ from the
  // source's.
  auto* copy = new ActReorderGuiItem(m_pModifier, CWirelessItemHandle(input, output),
                                     m_nNewPosition);
  copy->m_bJoined = m_bJoined;
  return copy;
}

// ---------------------------------------------------------------------------
// The automatic panels

void ActToggleAutoPanel::Do() {
  // Undo runs this too. An empty module handle has no component to ask for its synth, so null is
  // passed instead.
  kn::DesignChange change(m_panelModule.IsEmpty() ? nullptr : m_panelModule.Inst()->GetSynth());
  Toggle();
}

ModifierAction* ActToggleAutoGUI::CloneForModule(CInstHandle source, CInstHandle target) {
  auto* copy = new ActToggleAutoGUI(m_pModifier, m_panelModule.MapIntoModule(source, target));
  copy->m_bJoined = m_bJoined;
  return copy;
}

// The flags are ignored: doing, redoing and undoing relink alike. RelinkWirelessAfterChange
// follows the full relink here, a step the properties panel version does not have.
bool ActToggleAutoGUI::RelinkWirelessAfter(bool, bool, bool) {
  m_panelModule.RelinkAllWireless();
  m_panelModule.RelinkWirelessAfterChange();
  return true;
}

ModifierAction* ActToggleAutoPGUI::CloneForModule(CInstHandle source, CInstHandle target) {
  auto* copy = new ActToggleAutoPGUI(m_pModifier, m_panelModule.MapIntoModule(source, target));
  copy->m_bJoined = m_bJoined;
  return copy;
}

bool ActToggleAutoPGUI::RelinkWirelessAfter(bool, bool, bool) {
  m_panelModule.RelinkAllWireless();
  return true;
}
