/*
 * Holds the editing state of a schematic view, namely selection, path and bookmarks, and links the
 * window to the engine. Zoom and view origin are not kept here but read from and written to the
 * module the engine currently shows, so changing modules also changes the view. Navigation goes
 * through ShowThroughEngine, after which the selection is cleared and the path brought up to date.
 * Hit tests and rectangles use schematic pixels: grid units times zoom, with the origin added to
 * window coordinates. Most methods accept a missing engine, module or window and then do nothing
 * or return an empty result.
 */
#include "schematic/schematic_modifier.h"

#include <algorithm>
#include <cstdio>

#include "platform/app_settings.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/statics.h"
#include "core/synth.h"
#include "editing/action.h"
#include "modules/contents_order.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui/keys.h"
#include "editing/link_handle.h"
#include "editing/selection_links.h"
#include "canvas/drawing_helpers.h"
#include "schematic/navigator_bar.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"

// ---------------------------------------------------------------------------
// Engine and shown module

void CSchematicModifier::SetSynth(CSynth* synth) {
  // Must be set before RebuildPath, which finds the shown module through it.
  m_pSynth = synth;
  m_path.clear();
  RebuildPath();
}

// Asks the engine on every call instead of keeping a copy, so the answer is right straight after a
// module change. It is null without an engine or a shown module, and callers have to test for
// that.
CInstCustom* CSchematicModifier::GetCurrentModulePtr() const {
  return m_pSynth ? kn::AsModule(m_pSynth->m_pCurrentModule) : nullptr;
}

CInstHandle CSchematicModifier::GetCurrentModule() const {
  return CInstHandle(reinterpret_cast<CInst*>(GetCurrentModulePtr()));
}

// Gives 0 when no module is shown. Code that divides by the zoom has to rule that out first, as
// GetVisibleGridRect and DrawGrid do.
float CSchematicModifier::GetZoom() const {
  CInstCustom* m = GetCurrentModulePtr();
  return m ? m->GetZoom() : 0.0f;
}

void CSchematicModifier::SetZoom(float zoom) {
  if (CInstCustom* m = GetCurrentModulePtr()) m->SetZoom(zoom);
}

// Both results are zeroed first, so callers may pass uninitialised floats and get a valid origin
// even when no module is shown.
void CSchematicModifier::GetViewOrigin(float* x, float* y) const {
  *x = *y = 0.0f;
  if (CInstCustom* m = GetCurrentModulePtr()) m->GetViewOffset(x, y);
}

void CSchematicModifier::SetViewOrigin(float x, float y) {
  if (CInstCustom* m = GetCurrentModulePtr()) m->SetViewOffset(x, y);
}

// ---------------------------------------------------------------------------
// Coordinates

PointF CSchematicModifier::ScreenToSchematic(int x, int y) const {
  return OffsetByOrigin(static_cast<float>(x), static_cast<float>(y));
}

// Only shifts by the origin and doesn't divide by the zoom. With an origin of 300, window position
// 40 becomes schematic pixel 340, and SchematicToScreen turns 340 back into 40.
PointF CSchematicModifier::OffsetByOrigin(float x, float y) const {
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  return PointF(x + ox, y + oy);
}

PointF CSchematicModifier::SchematicToScreen(float x, float y) const {
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  return PointF(x - ox, y - oy);
}

// The size passes through unchanged because both sides use zoomed pixels; only the corner moves.
RectF CSchematicModifier::SchematicToScreenRect(float x, float y, float w, float h) const {
  const PointF p = SchematicToScreen(x, y);
  return RectF(p.X, p.Y, w, h);
}

RectF CSchematicModifier::ScreenToSchematicRect(int left, int top, int right, int bottom) const {
  const PointF p = ScreenToSchematic(left, top);
  return RectF(p.X, p.Y, static_cast<float>(right - left), static_cast<float>(bottom - top));
}

// The visible part of the module in grid units. With zoom 10, origin 300 and a client width of 800
// it starts at 30 and is 80 wide. Without a live window or a positive zoom the rectangle is empty.
RectF CSchematicModifier::GetVisibleGridRect() const {
  const float z = GetZoom();
  if (m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr || z <= 0.0f) return RectF();
  CRect client;
  m_pWnd->GetClientRect(&client);
  const RectF r = ScreenToSchematicRect(client.left, client.top, client.right, client.bottom);
  return RectF(r.X / z, r.Y / z, r.Width / z, r.Height / z);
}

// The origin stops at 0, so the view can't move left of or above the module area: from 30, a dx of
// -50 gives 0. There is no limit on the other side here.
void CSchematicModifier::ScrollBy(float dx, float dy) {
  float x, y;
  GetViewOrigin(&x, &y);
  SetViewOrigin(std::max(0.0f, x + dx), std::max(0.0f, y + dy));
}

// A locked schematic takes the default zoom too, but keeps its origin and sends no notification.
void CSchematicModifier::ResetZoom() {
  SetZoom(GetSettings()->m_fDefaultZoom);
  if (m_pSynth && !m_pSynth->m_bLocked) {
    SetViewOrigin(0.0f, 0.0f);
    NotifyZoomChanged();
  }
}

// Zooms below 1 are raised to 1. Unlike SetZoom, this also repaints the window and brings the
// navigator up to date, and on request the zoom control.
void CSchematicModifier::ChangeZoom(float zoom, bool updateControl) {
  zoom = std::max(zoom, 1.0f);
  // Read before SetZoom replaces it, since the window needs both values to zoom about its centre.
  const float old = GetZoom();
  SetZoom(zoom);
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) {
    // The centre is held only when the old zoom was at least the default. With a default of 10,
    // going from 12 to 15 keeps the centre, while going from 8 to 12 only repaints.
    if (!(GetSettings()->m_fDefaultZoom > old)) {
      m_pWnd->ZoomAboutCentre(old, zoom);
    } else {
      m_pWnd->Refresh();
    }
  }
  UpdateNavigator(true);
  if (updateControl && m_pZoomCtrl) m_pZoomCtrl->SetZoom(zoom);
}

// Stores the zoom as given, without the lower limit that ChangeZoom applies.
void CSchematicModifier::SetZoomAndOrigin(float x, float y, float zoom) {
  SetZoom(zoom);
  SetViewOrigin(x, y);
  if (m_pSynth && !m_pSynth->m_bLocked) NotifyZoomChanged();
}

void CSchematicModifier::PlaceChildWindows(CWnd* window) {
  if (m_pSynth == nullptr) return;
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  // Adding a half before the cast rounds to the nearest pixel, so 12.6 becomes 13. That holds for
  // origins of zero or more, which ScrollBy ensures for scrolling.
  m_pSynth->OpenCurrentModuleWindows(window, GetZoom(), static_cast<int>(ox + 0.5f),
                                     static_cast<int>(oy + 0.5f));
}

// ---------------------------------------------------------------------------
// Path and bookmarks

void CSchematicModifier::RebuildPath() {
  m_path.clear();
  // Climbs from the shown module through its parents and inserts each at the front, so the path
  // runs from the outermost module to the shown one. The navigator gets the last index as the
  // current place, or -1 for an empty path.
  for (CInstCustom* m = GetCurrentModulePtr(); m != nullptr; m = kn::AsModule(m->m_pParent)) {
    m_path.insert(m_path.begin(), m);
  }
  if (m_pNavigator) m_pNavigator->SetPath(m_path, static_cast<int>(m_path.size()) - 1);
}

// Shows either a module or, when reference is given, whatever that component refers to; module is
// then ignored. The caller must have checked m_pSynth. The present zoom and origin, rounded to
// whole pixels, go along to the engine. With a navigator bar the caller has to update the path
// itself.
void CSchematicModifier::ShowThroughEngine(CInstCustom* module, CInst* reference) {
  float ox, oy;
  GetViewOrigin(&ox, &oy);
  const float zoom = GetZoom();
  const int x = static_cast<int>(ox + 0.5f);
  const int y = static_cast<int>(oy + 0.5f);
  if (reference != nullptr) {
    m_pSynth->ShowModuleOf(reference, m_pWnd, zoom, x, y);
  } else {
    m_pSynth->ShowModule(module, m_pWnd, zoom, x, y);
  }
  // Without a navigator bar the path simply follows the shown module.
  if (m_pNavigator == nullptr) RebuildPath();
}

// Does nothing for the module already shown. The selection is emptied after the change because it
// names components of the module just left.
void CSchematicModifier::EnterModule(CInstHandle handle) {
  CInstCustom* module = handle.AsModule();
  if (m_pSynth == nullptr || module == nullptr || module == GetCurrentModulePtr()) return;
  ShowThroughEngine(module, nullptr);
  FollowEnteredModule(module);
  m_selection.clear();
  if (m_pWnd) m_pWnd->Refresh();
}

// Returns true only if another module came into view. A module is shown directly and a reference
// through the engine; other components are refused with the selection untouched.
bool CSchematicModifier::EnterSelected(CInstHandle handle) {
  if (m_pSynth == nullptr || handle.IsEmpty()) return false;
  if (CInstCustom* module = handle.AsModule()) {
    ShowThroughEngine(module, nullptr);
  } else if (handle.Inst()->IsReference()) {
    // The engine gives no result for a reference, so the shown module is compared before and after
    // the call to see whether it led anywhere.
    CInstContainer* before = m_pSynth->m_pCurrentModule;
    ShowThroughEngine(nullptr, handle.Inst());
    if (m_pSynth->m_pCurrentModule == before) return false;  // it shows no module
  } else {
    return false;
  }
  // Passing false leaves properties panels as they are instead of closing them automatically.
  ClearSelection(false);
  PushEnteredModule();
  return true;
}

bool CSchematicModifier::GoToParent() {
  CInstCustom* shown = GetCurrentModulePtr();
  if (m_pSynth == nullptr || shown == nullptr || shown->m_pParent == nullptr) return false;
  // The module being left was stored in shown beforehand, as the current module changes with this
  // call. It then becomes the selection in the parent, so the user can see where they came from.
  ShowThroughEngine(kn::AsModule(shown->m_pParent), nullptr);
  ClearSelection(false);
  m_selection.push_back(CInstHandle(shown));
  if (m_pNavigator) m_pNavigator->Back(true);
  return true;
}

void CSchematicModifier::GoToBookmark(int key) {
  auto found = m_bookmarks.find(key);
  if (found == m_bookmarks.end()) return;
  CInstHandle target = found->second;
  const CInstHandle shown = GetCurrentModule();
  // Using the key of the module already shown goes back to the one before. From A, the key for B
  // shows B and remembers A; the same key again shows A and remembers B.
  if (target == shown && !m_previousModule.IsEmpty()) target = m_previousModule;
  m_previousModule = shown;
  EnterModule(target);
}

// Keeps the bookmarks one to one: a key names one module and a module has at most one key. Giving
// a module a second key therefore removes its first.
void CSchematicModifier::SetBookmark(int key, CInstHandle module) {
  auto found = m_bookmarks.find(key);
  if (found != m_bookmarks.end()) {
    const bool same = found->second == module;
    m_bookmarks.erase(found);
    if (same) return;  // storing a key again on the same module removes it
  }
  // The module may still sit under another key. The first match is enough, since no module is
  // stored twice.
  for (auto it = m_bookmarks.begin(); it != m_bookmarks.end(); ++it) {
    if (it->second == module) {
      m_bookmarks.erase(it);
      break;
    }
  }
  m_bookmarks[key] = module;
}

// Returns the key less 111, so key 112 gives 1. Zero stands for no bookmark, and a module without
// any components also reports 0 even if it has one.
int CSchematicModifier::GetBookmarkNumber(CInstHandle handle) const {
  CInstCustom* m = handle.AsModule();
  if (m && m->m_pContents->GetChildCount() == 0) return 0;
  for (const auto& [key, module] : m_bookmarks) {
    if (module == handle) return key - 111;
  }
  return 0;
}

// Removes the bookmarks on the module and on everything nested inside it. Each bookmark is
// followed upwards through m_pParent, so the modules and their parent pointers must still be valid
// when this is called.
void CSchematicModifier::DropBookmarksOf(CInstHandle module) {
  for (auto it = m_bookmarks.begin(); it != m_bookmarks.end();) {
    bool inside = false;
    for (CInst* m = it->second.Inst(); m != nullptr; m = m->m_pParent) {
      if (m == module.Inst()) {
        inside = true;
        break;
      }
    }
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    it = inside ? m_bookmarks.erase(it) : std::next(it);
  }
}

// ---------------------------------------------------------------------------
// Selection

bool CSchematicModifier::IsSelected(CInstHandle handle) const {
  return std::find(m_selection.begin(), m_selection.end(), handle) != m_selection.end();
}

// Setting a state that already holds changes nothing, so a component isn't entered twice. New ones
// go to the end, which keeps the selection in the order it was made.
void CSchematicModifier::SetSelected(CInstHandle handle, bool on) {
  auto it = std::find(m_selection.begin(), m_selection.end(), handle);
  if (on && it == m_selection.end()) m_selection.push_back(handle);
  if (!on && it != m_selection.end()) m_selection.erase(it);
}

void CSchematicModifier::ToggleSelected(CInstHandle handle) {
  SetSelected(handle, !IsSelected(handle));
}

void CSchematicModifier::SelectList(const std::vector<CInstHandle>& list, bool add) {
  if (!add) ClearSelection(true);
  // Toggles instead of adding: with add true, listed components that were already selected become
  // unselected. A component listed twice cancels itself out.
  for (const CInstHandle& h : list) ToggleSelected(h);
}

// Takes schematic pixels, as HitTest does. A miss returns false and leaves the selection as it
// was.
bool CSchematicModifier::SelectAt(int x, int y, bool toggle) {
  CInstHandle hit;
  if (!HitTest(x, y, &hit)) return false;
  if (toggle) {
    ToggleSelected(hit);
  } else {
    ClearSelection(true);
    m_selection.push_back(hit);
  }
  return true;
}

std::vector<CInstHandle> CSchematicModifier::FindComponentsInRect(const RectF& rect,
                                                                  bool enclose) const {
  std::vector<CInstHandle> found;
  CInstCustom* module = GetCurrentModulePtr();
  if (module == nullptr) return found;
  const float z = GetZoom();
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* child = module->m_pContents->GetChild(i);
    if (child == nullptr) continue;
    const RectF r = CInstHandle(child).GetPixelRect(z);
    // Enclosing needs all four edges inside, and shared edges count. For a rectangle from 0 to
    // 100, a component from 80 to 110 is not enclosed, but the intersection test takes it.
    const bool take = enclose ? (r.X >= rect.X && r.Y >= rect.Y && r.GetRight() <= rect.GetRight() &&
                                 r.GetBottom() <= rect.GetBottom())
                              : kn::RectFIntersects(r, rect);
    if (take) found.emplace_back(child);
  }
  return found;
}

void CSchematicModifier::SelectEnclosed(int left, int top, int right, int bottom, bool add) {
  SelectList(FindComponentsInRect(RectF(float(left), float(top), float(right - left),
                                        float(bottom - top)),
                                  true),
             add);
}

void CSchematicModifier::SelectTouching(int left, int top, int right, int bottom, bool add) {
  SelectList(FindComponentsInRect(RectF(float(left), float(top), float(right - left),
                                        float(bottom - top)),
                                  false),
             add);
}

void CSchematicModifier::ClearSelection(bool autoClose) {
  // The overlay stays plain while panels close, since a repaint in the middle would otherwise draw
  // outlines and buttons for a selection that is about to go.
  m_bPlainOverlay = 1;
  if (autoClose && GetSettings()->m_bAutoCloseProperties) {
    // A toggle may repaint (the panel change is animated): walk a copy.
    const std::vector<CInstHandle> selected = m_selection;
    for (const CInstHandle& h : selected) {
      CInstCustom* m = h.AsModule();
      // Bit 0 of m_flags, which SetPropertiesOpen sets, keeps a module's panel open when the
      // selection is cleared.
      if (m && m->IsShowingPropertiesPanel() && (m->m_flags & 1) == 0) m->TogglePropertiesPanel();
    }
  }
  m_bPlainOverlay = 0;
  m_selection.clear();
  if (m_pWnd) m_pWnd->m_guiEditor = CGuiEditor();  // works on no module now
}

namespace {

// The first selected component that edits in place; empty when none.
CInstHandle FirstSelectedEditor(const std::vector<CInstHandle>& selection) {
  for (const CInstHandle& h : selection) {
    if (h.CanEditInPlace()) return h;
  }
  return CInstHandle();
}

}  // namespace

// With an empty component this starts editing: a selected component that edits in place comes
// first, otherwise the search runs over the module. With a component it moves on to the next
// editable one in order.
void CSchematicModifier::EditNext(CInstHandle component) {
  if (m_pSynth == nullptr) return;
  CInstHandle candidate;
  if (component.IsEmpty()) candidate = FirstSelectedEditor(m_selection);
  if (candidate.IsEmpty()) {
    CInstCustom* module = GetCurrentModulePtr();
    if (module == nullptr) return;
    candidate = CInstHandle(kn::GetNextInst(module->m_pContents, component.Inst(), true));
    // The search came back to where it began, so there is no other editor. The candidate is
    // emptied, OpenEditOn then does nothing, and only the view is refreshed.
    if (!component.IsEmpty() && candidate == component) {
      candidate = CInstHandle();
      if (m_pWnd) m_pWnd->Refresh();
      UpdateNavigator(true);
    }
  }
  OpenEditOn(candidate, component.IsEmpty());
}

void CSchematicModifier::EditPrevious(CInstHandle component) {
  if (m_pSynth == nullptr) return;
  CInstHandle candidate;
  if (component.IsEmpty()) candidate = FirstSelectedEditor(m_selection);
  if (candidate.IsEmpty()) {
    CInstCustom* module = GetCurrentModulePtr();
    if (module == nullptr) return;
    if (component.IsEmpty()) {
      // Without a starting component, going backwards begins at the last entry of the ordered
      // list.
      const std::vector<CInst*> list = kn::BuildOrderedList(module->m_pContents, true);
      if (!list.empty()) candidate = CInstHandle(list.back());
    } else {
      candidate = CInstHandle(kn::GetPrevInst(module->m_pContents, component.Inst(), true));
    }
  }
  OpenEditOn(candidate, component.IsEmpty());
}

void CSchematicModifier::OpenEditOn(CInstHandle candidate, bool repaint) {
  if (candidate.IsEmpty()) return;
  // A candidate that is already selected keeps the rest of the selection; any other becomes the
  // only one. Selecting and repainting come before the edit starts, so the editor opens over the
  // finished picture.
  if (!IsSelected(candidate)) {
    ClearSelection(true);
    m_selection.push_back(candidate);
  }
  if (repaint) {
    if (m_pWnd) m_pWnd->Refresh();
    UpdateNavigator(true);
  }
  candidate.BeginInPlaceEdit();
}

void CSchematicModifier::SetSelection(const std::vector<CInstHandle>& list) {
  // Empties m_selection before list is copied, so list must not be a reference to m_selection
  // itself.
  ClearSelection(true);
  m_selection = list;
}

void CSchematicModifier::CopySelectionToArray(CPtrArray* array) const {
  for (const CInstHandle& h : m_selection) array->Add(h.Inst());
}

CInstHandle CSchematicModifier::GetNextComponent(CInstHandle component) const {
  CInstCustom* module = GetCurrentModulePtr();
  if (module == nullptr) return CInstHandle();
  CInst* next = kn::GetNextInst(module->m_pContents, component.Inst(), false);
  // Getting the same component back means there is no other one, which is reported as an empty
  // handle. Unlike EditNext, the search passes false and so isn't the one used for editing.
  return next == component.Inst() ? CInstHandle() : CInstHandle(next);
}

CInstHandle CSchematicModifier::GetPrevComponent(CInstHandle component) const {
  CInstCustom* module = GetCurrentModulePtr();
  if (module == nullptr) return CInstHandle();
  CInst* prev = kn::GetPrevInst(module->m_pContents, component.Inst(), false);
  return prev == component.Inst() ? CInstHandle() : CInstHandle(prev);
}

bool CSchematicModifier::AnySelectedHasModuleGui() const {
  return std::any_of(m_selection.begin(), m_selection.end(), [](const CInstHandle& h) {
    CInstCustom* m = h.AsModule();
    return m != nullptr && m->FindFrontPanel() != nullptr;
  });
}

bool CSchematicModifier::AnySelectedShownInParent() const {
  return std::any_of(m_selection.begin(), m_selection.end(), [](const CInstHandle& h) {
    CInstCustom* m = h.AsModule();
    return m != nullptr && m->IsPanelInParent();
  });
}

bool CSchematicModifier::IsSinglePropertiesModule() const {
  if (m_selection.size() != 1) return false;
  CInstCustom* m = m_selection.front().AsModule();
  return m != nullptr && m->IsShowingPropertiesPanel();
}

void CSchematicModifier::TogglePropertiesPanels() {
  // Walks a copy, because toggling a panel may repaint and reach code that changes the selection.
  const std::vector<CInstHandle> selected = m_selection;
  for (const CInstHandle& h : selected) {
    CInstCustom* m = h.AsModule();
    if (m && m->HasPropertiesPanel()) m->TogglePropertiesPanel();
  }
}

// Changes only bit 0 of m_flags, not the panel's visibility: flags of 6 become 7 when open is true
// and 6 again when it is false. ClearSelection reads that bit.
void CSchematicModifier::SetPropertiesOpen(bool open) {
  for (const CInstHandle& h : m_selection) {
    CInstCustom* m = h.AsModule();
    if (m == nullptr || !m->HasPropertiesPanel()) continue;
    m->m_flags = static_cast<BYTE>(open ? (m->m_flags | 1) : (m->m_flags & ~1));
  }
}

bool CSchematicModifier::AnySelectedIsModule() const {
  return std::any_of(m_selection.begin(), m_selection.end(),
                     [](const CInstHandle& h) { return h.IsModule(); });
}

// Also true for an empty selection, so callers that need at least one module must check for that
// separately.
bool CSchematicModifier::AllSelectedAreModules() const {
  return std::all_of(m_selection.begin(), m_selection.end(),
                     [](const CInstHandle& h) { return h.IsModule(); });
}

// Returns a new vector in selection order. Drawing filters keep only a pointer to it, so the
// caller has to hold it in a variable while it draws.
std::vector<CInst*> CSchematicModifier::SelectionInsts() const {
  std::vector<CInst*> out;
  out.reserve(m_selection.size());
  for (const CInstHandle& h : m_selection) out.push_back(h.Inst());
  return out;
}

// ---------------------------------------------------------------------------
// Hit tests and rectangles

bool CSchematicModifier::HitTest(int x, int y, CInstHandle* out) const {
  // Takes schematic pixels. Selected components are tried first, from the last selected back, as
  // the overlay paints them over the others; then the module's children from last to first.
  CInstCustom* module = GetCurrentModulePtr();
  if (m_pSynth == nullptr || module == nullptr) return false;
  const float z = GetZoom();
  const bool locked = IsLocked();
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  auto hits = [&](CInst* inst) {
    if (inst == nullptr) return false;
    const CInstHandle h(inst);
    const RectF r = h.GetPixelRect(z);
    // Right and bottom edges don't count, so a point on the border between two adjoining
    // components belongs to one of them. In a locked schematic only modules can be hit by their
    // body.
    if (fx >= r.X && fx < r.GetRight() && fy >= r.Y && fy < r.GetBottom() &&
        (!locked || h.IsModule())) {
      return true;
    }
    // An empty label is tested only while Ctrl is held.
    if (!inst->m_sLabel.IsEmpty() || ctrl) return h.HitTestLabel(m_pWnd, x, y, z);
    return false;
  };
  for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
    if (hits(it->Inst())) {
      *out = *it;
      return true;
    }
  }
  for (int i = module->m_pContents->GetChildCount() - 1; i >= 0; --i) {
    CInst* child = module->m_pContents->GetChild(i);
    if (hits(child)) {
      *out = CInstHandle(child);
      return true;
    }
  }
  return false;
}


RectF CSchematicModifier::GetComponentsRect(const std::vector<CInstHandle>& list, bool withLinks,
                                            bool withLabels) const {
  RectF out;
  bool any = false;
  const float z = GetZoom();
  auto add = [&](const RectF& r) {
    // The first rectangle is taken as it is. Joining it to the empty start value could stretch the
    // result to 0, 0.
    out = any ? kn::UnionRect(out, r) : r;
    any = true;
  };
  for (const CInstHandle& h : list) {
    add(h.GetPixelRect(z));
    if (withLabels && !h.GetLabel().IsEmpty()) add(h.GetLabelRect(m_pWnd, z));
  }
  if (withLinks) {
    for (const CLinkHandle& link : kn::CollectSelectionLinks(list)) add(link.GetBounds(z));
  }
  return out;
}

std::vector<CLink*> CSchematicModifier::LinksOf(const std::vector<CInstHandle>& list) const {
  return kn::LinksOf(list);
}

std::vector<CLink*> CSchematicModifier::GetModuleLinks() const {
  std::vector<CLink*> links;
  CInstCustom* module = GetCurrentModulePtr();
  if (module == nullptr) return links;
  for (int i = 0; i < module->m_pContents->GetLinkCount(); ++i) {
    if (CLink* link = module->m_pContents->GetLink(i)) links.push_back(link);
  }
  return links;
}

// Covers everything the overlay may paint: components, labels, links, the button bar and, for a
// single component, its connector labels. DrawSelectionOverlay skips its work when this misses the
// painted area, so new decorations outside it need adding here.
RectF CSchematicModifier::GetSelectionDrawRect(bool withLinks) const {
  if (m_selection.empty()) return RectF();
  const float z = GetZoom();
  RectF r = GetComponentsRect(m_selection, true, true);
  // The button bar hangs from the selection rectangle, where it is drawn.
  const RectF s = GetSelectionRect(true);
  r = kn::UnionRect(r, GetButtonBarRect(static_cast<int>(s.X), static_cast<int>(s.GetBottom())));
  if (withLinks) {
    for (CLink* link : kn::LinksOf(m_selection)) r = kn::UnionRect(r, CLinkHandle(link).GetBounds(z));
  }
  if (m_selection.size() == 1) {
    constexpr float kEpsilon = 1.1920929e-7f;
    for (const RectF& labels : {GetInputLabelsRect(m_selection.front()),
                                GetOutputLabelsRect(m_selection.front())}) {
      // Connector label rectangles without a real size are skipped, so they can't pull the result
      // towards their position.
      if (labels.Width > kEpsilon && labels.Height > kEpsilon) r = kn::UnionRect(r, labels);
    }
  }
  // Leaves room for outline widths, with more on the right and below. At zoom 12 the rectangle
  // grows by 3 on the left and top, 9 on the right and 6 at the bottom.
  r.Inflate(z / 4, z / 4);
  r.Width += z / 2;
  r.Height += z / 4;
  return r;
}

// ---------------------------------------------------------------------------
// Engine pass-through

void CSchematicModifier::SetModifiedFlag(int modified) {
  if (m_pSynth) m_pSynth->SetModifiedFlag(static_cast<BYTE>(modified ? 1 : 0));
}

void CSchematicModifier::ForwardKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_pSynth) m_pSynth->OnKeyDown(key, repeat, flags);
}

void CSchematicModifier::ForwardKeyUp(UINT key, UINT repeat, UINT flags) {
  if (m_pSynth) m_pSynth->OnKeyUp(key, repeat, flags);
}

bool CSchematicModifier::IsPcKeyboardOn() const { return m_pSynth && m_pSynth->HasPcKeyboard(); }

void CSchematicModifier::TogglePcKeyboard() {
  if (m_pSynth) m_pSynth->TogglePcKeyboard();
}

void CSchematicModifier::ReleaseAllCaptures() {
  if (m_pSynth == nullptr) return;
  // A component may change the list while it releases: walk a copy.
  const std::vector<CInst*> holders = m_pSynth->m_captureInsts;
  for (CInst* inst : holders) {
    CInstInput* in = inst->InputAt(0);
    if (in == nullptr) continue;
    // Each holder is told through its first input, with a fresh event id of its own. Holders
    // without inputs are passed over.
    in->R2L_ReleaseCapture(inst->NewEventId(), 0);
  }
  // Cleared after the walk whatever the holders did. The window's right-button release reads this
  // owner to decide whether a press is still held.
  m_pSynth->m_pCaptureOwner = nullptr;
  m_pSynth->m_captureInsts.clear();
}

void CSchematicModifier::OnChangeEdit(int id) {
  CInstCustom* module = GetCurrentModulePtr();
  // Finds the component that accepts the control id and passes the change on to it. If none does,
  // or no module is shown, the user gets a message with the id.
  CInst* owner = module ? module->m_pContents->FindChildAccepting(id) : nullptr;
  if (owner) {
    owner->OnChangeEdit();
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, "CSchematicModifier::OnChangeEdit> could not find wintctrl with id=%d",
                id);
  AfxMessageBox(text, MB_OK);
}

bool CSchematicModifier::IsLocked() const {
  // Tested first, so without an engine even an exported build counts as unlocked.
  if (m_pSynth == nullptr) return false;
  return g_bExportedBuild || m_pSynth->m_bLocked != 0;
}

void CSchematicModifier::RedrawViewsExcept(const void* view) {
  if (m_pWnd && view != m_pWnd && m_pWnd->GetSafeHwnd()) m_pWnd->Refresh();
}

// Blinks the selection once by marking its first component, repainting, waiting and repainting
// again. The wait blocks the calling thread for kFlashMs; m_sleep, when set, takes the place of
// Sleep.
void CSchematicModifier::FlashSelection() {
  if (m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr || m_selection.empty()) return;
  m_pWnd->RedrawAll();
  m_selection.front().m_bFlag = 1;
  m_pWnd->RedrawSelection();
  if (m_sleep) {
    m_sleep(kFlashMs);
  } else {
    Sleep(kFlashMs);
  }
  // The blink may have emptied or changed the selection (a repaint reached
  // a component that did); only a mark still set is cleared.
  for (CInstHandle& h : m_selection) h.m_bFlag = 0;
  m_pWnd->Refresh();
}

// ---------------------------------------------------------------------------
// Synchronised copies

std::vector<ModifierAction*> CSchematicModifier::CollectSyncedCopies(ModifierAction* action,
                                                                     CInstHandle source) {
  // Clones an action for each other module in the whole tree that has the source's module id. It
  // returns nothing unless source is a module with a positive m_nSyncId. The clones come back as
  // raw pointers and nothing here deletes them, so they pass to the caller.
  std::vector<ModifierAction*> copies;
  CInstCustom* src = source.AsModule();
  if (action == nullptr || src == nullptr || src->m_nSyncId <= 0 || m_pSynth == nullptr) {
    return copies;
  }
  // A lambda can't name itself, so it receives itself as a parameter to recurse.
  auto walk = [&](auto&& self, CInstCustom* module) -> void {
    for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
      CInst* child = module->m_pContents->GetChild(i);
      // Skipping the source also skips everything inside it.
      if (child == nullptr || !child->IsModule() || child == src) continue;
      auto* m = static_cast<CInstCustom*>(child);
      if (CInstHandle(m).IsSameModuleId(source)) {
        if (ModifierAction* copy = action->CloneForModule(source, CInstHandle(m))) {
          copy->m_bJoined = 1;
          copies.push_back(copy);
        }
      }
      // Descends into matching modules too, so a copy nested inside another module is found at any
      // depth. The root itself is never compared, only what it contains.
      self(self, m);
    }
  };
  if (m_pSynth->m_pRootModule) walk(walk, kn::AsModule(m_pSynth->m_pRootModule));
  return copies;
}
