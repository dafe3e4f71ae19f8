/*
 * Passes view calls across module boundaries where no link exists. Calls going down enter a
 * CInstViewChildren, which fills its list on the first pass and hands each call to the outputs of
 * the listed components. Calls going up enter a CInstViewInParent, which looks up its target
 * through Above for each request. The two classes hold unowned pointers to each other, in
 * m_viewInParents and m_holders, and whichever is destroyed first takes itself out of the other's
 * list.
 */
#include "prims/panel/module_view_links.h"

#include <algorithm>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/walk_cut.h"
#include "modules/inst_custom.h"

namespace {

// Removes every occurrence and keeps the order of the rest; an item that is not listed changes
// nothing.
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// "To Child MGUIs"

CInstViewChildren::CInstViewChildren(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                     BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  if (CInstCustom* module = Module()) module->SetViewChildren(this);
}

// The list is cleared first so that no listed component keeps this one in m_holders, where its
// destructor would call Forget on a destroyed object.
CInstViewChildren::~CInstViewChildren() {
  ClearList();
  if (CInstCustom* module = Module()) module->ClearViewChildren(this);
}

CString CInstViewChildren::GetHelpText() {
  return CString(
      "The Module GUI component will automatically link to child Module GUIs if these are "
      "attached to a From Parent MGUI component. The To Child MGUIs mponent is provided to allow "
      "you to control when those links are establised.\nThis is an advanced component and is not "
      "usually needed");
}

CInstCustom* CInstViewChildren::Module() const {
  return m_pParent ? kn::AsModule(m_pParent) : nullptr;
}

void CInstViewChildren::Activate() {
  CInst::Activate();
  if (CInstCustom* module = Module()) module->SetViewChildren(this);
}

// Clearing the list here also means that the first pass after a new Activate collects again.
void CInstViewChildren::Deactivate() {
  CInst::Deactivate();
  if (CInstCustom* module = Module()) module->ClearViewChildren(this);
  ClearList();
}

void CInstViewChildren::ClearList() {
  // The list is the only record of which components point back here, so their entries go before it
  // is cleared.
  for (CInstViewInParent* view : m_viewInParents) Erase(view->m_holders, this);
  m_viewInParents.clear();
}

// Leaves view->m_holders alone, because the caller is the view's destructor, which is looping over
// it.
void CInstViewChildren::Forget(CInstViewInParent* view) { Erase(m_viewInParents, view); }

void CInstViewChildren::EnsureList() {
  // A filled list is used as it stands, so a "To Parent MGUI" added later is not reached until the
  // list has been emptied.
  if (!m_viewInParents.empty()) return;
  CInstCustom* module = Module();
  if (module == nullptr) return;
  CObArray found;
  module->CollectViewInParents(found);
  for (int i = 0; i < found.GetSize(); ++i) {
    auto* view = dynamic_cast<CInstViewInParent*>(static_cast<CInst*>(found.GetAt(i)));
    if (view == nullptr) continue;
    // A component listed twice would be drawn twice and get each mouse message twice.
    if (std::find(m_viewInParents.begin(), m_viewInParents.end(), view) != m_viewInParents.end()) {
      continue;
    }
    m_viewInParents.push_back(view);
    // The back pointer lets the component take itself out of this list when it is destroyed.
    view->m_holders.push_back(this);
  }
}

// The walks index the live list, so an entry that goes away during a pass
// is never reached afterwards.

void CInstViewChildren::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                 CInstReference* ref, const Gdiplus::RectF* clip) {
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  EnsureList();
  for (size_t i = 0; i < m_viewInParents.size(); ++i) {
    if (CInstOutput* out = m_viewInParents[i]->OutputAt(0)) {
      out->L2R_Draw(id, g, x, y, zoom, 0, ref, clip);
    }
  }
}

void CInstViewChildren::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  EnsureList();
  // Last first, every one of them: the stop byte ends only the walk along
  // each one's own output.
  for (size_t i = m_viewInParents.size(); i-- > 0;) {
    // A handler may shorten the list during the walk. If it falls from three entries to one while
    // index 2 is served, index 1 is skipped and index 0 still gets the message.
    if (i >= m_viewInParents.size()) continue;
    if (CInstOutput* out = m_viewInParents[i]->OutputAt(0)) out->L2R_MouseEvent(id, msg, 0);
  }
}

bool CInstViewChildren::L2R_MouseQuery(int query, int id, float x, float y, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, id);
  EnsureList();
  for (size_t i = 0; i < m_viewInParents.size(); ++i) {
    CInstOutput* out = m_viewInParents[i]->OutputAt(0);
    // One taker settles the query, so the entries after it are not asked.
    if (out != nullptr && out->L2R_MouseQuery(query, id, x, y, 0)) return true;
  }
  return false;
}

void CInstViewChildren::L2R_GetGuiInsts(int id, CObArray* list, int) {
  KN_WALK_ONCE_SAID(kn::walks::kPanelWalk, void(), id);
  EnsureList();
  for (size_t i = 0; i < m_viewInParents.size(); ++i) {
    if (CInstOutput* out = m_viewInParents[i]->OutputAt(0)) out->L2R_GetGuiInsts(id, list, 0);
  }
}

// ---------------------------------------------------------------------------
// "To Parent MGUI"

CInstViewInParent::~CInstViewInParent() {
  // Runs while the holders are still alive, since a holder that goes first removes itself from
  // m_holders in ClearList.
  for (CInstViewChildren* holder : m_holders) holder->Forget(this);
}

CString CInstViewInParent::GetHelpText() {
  return CString(
      "Attach this to the View Input input of a Module GUI component if you want to "
      "automatically link to the next Module GUI above it in the schematic hierarchy without "
      "having to create any links.\nThis can be useful when you have many modules that make up "
      "your synth and you want to avoid cluttering your schematic by linking the front panel "
      "MGUI to every module.");
}

// Nothing is kept between calls, so a change in the nesting counts from the next request. Null
// means that the request ends at this component.
CInstInput* CInstViewInParent::Above() {
  CInstCustom* module = m_pParent ? kn::AsModule(m_pParent) : nullptr;
  if (module == nullptr || module->m_pParent == nullptr) return nullptr;
  CInst* found = kn::AsModule(module->m_pParent)->FindViewChildrenAbove();
  return found ? found->InputAt(0) : nullptr;
}

void CInstViewInParent::R2L_Invalidate(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (CInstInput* above = Above()) above->R2L_Invalidate(id, 0);
}

void CInstViewInParent::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (CInstInput* above = Above()) above->R2L_InvalidateRegion(id, region, 0);
}

void CInstViewInParent::R2L_SetCapture(int id, CLink*, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  // The caller's link is replaced by null, since no link joins this component to the one above.
  if (CInstInput* above = Above()) above->R2L_SetCapture(id, nullptr, 0);
}

// The release climbs the way the capture request did, so the marks and
// capture links above are cleared with the ones below.
void CInstViewInParent::R2L_ReleaseCapture(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  if (CInstInput* above = Above()) above->R2L_ReleaseCapture(id, 0);
}

bool CInstViewInParent::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int) {
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id);
  CInstInput* above = Above();
  // With nothing above, the answer is false and the four values are left as they came.
  return above != nullptr && above->R2L_GetWndArea(id, x, y, w, h, 0);
}
