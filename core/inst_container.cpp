/*
 * Keeps a module's children and links in two ordered arrays and the list of components to notify.
 * Changes to the arrays are made under the design lock, which these methods take themselves. A
 * child's stored index mirrors its array position, so insertions and removals end by renumbering.
 * Removal hands the child back undestroyed with its old index, from which a later insertion
 * restores its place. Destroying the container destroys the contents, children before links.
 */
#include "core/inst_container.h"

#include <algorithm>

#include "core/design_lock.h"
#include "core/link.h"
#include "core/synth.h"
#include "core/taken_out.h"
#include "platform/msgbox.h"


// ---------------------------------------------------------------------------
// Contents

CInstCustomContents::~CInstCustomContents() {
  // Children first, in child order: deleting a child's connectors removes
  // their links from this list as it goes. An entry is emptied before its
  // child goes, so the array never holds a deleted child.
  const kn::DesignLock lock;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    CObject* child = m_children[i];
    m_children[i] = nullptr;
    delete child;
  }
  // The loop only emptied the slots, so that indexes stayed steady while children were being
  // deleted; the array itself shrinks here.
  m_children.RemoveAll();
  // Each link leaves the list before it is deleted, and the upper bound is read again every round,
  // so the loop stays correct if a deletion shortens the list further.
  while (!m_links.IsEmpty()) {
    CObject* link = m_links[m_links.GetUpperBound()];
    m_links.RemoveAt(m_links.GetUpperBound());
    delete link;
  }
}

CInst* CInstCustomContents::GetChild(int i) const {
  return i >= 0 && i < m_children.GetSize() ? static_cast<CInst*>(m_children[i]) : nullptr;
}

CLink* CInstCustomContents::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? static_cast<CLink*>(m_links[i]) : nullptr;
}

void CInstCustomContents::AddChild(CInst* child) {
  const kn::DesignLock lock;
  kn::ForgetTakenOut(child);
  // The size before the append is the index the child is about to get. Unlike InsertChild, this
  // path does not activate the child.
  child->m_nIndexInParent = static_cast<short>(m_children.GetSize());
  m_children.Add(child);
}

void CInstCustomContents::AddLink(CLink* link) {
  const kn::DesignLock lock;
  m_links.Add(link);
}

int CInstCustomContents::RemoveLink(CLink* link) {
  const kn::DesignLock lock;
  auto& v = m_links.vec();
  auto it = std::find(v.begin(), v.end(), link);
  if (it == v.end()) return -1;
  const int position = static_cast<int>(it - v.begin());
  v.erase(it);
  return position;
}

void CInstCustomContents::InsertLink(CLink* link, int position) {
  const kn::DesignLock lock;
  // A position equal to the size also appends, which restores a removed last link: taken from
  // index 2 of three, it returns to a list of two and lands at 2 again. RemoveLink's -1 appends
  // too.
  if (position < 0 || position >= m_links.GetSize()) {
    m_links.Add(link);
  } else {
    m_links.InsertAt(position, link);
  }
}

// Takes no lock of its own; the callers here already hold it. Empty slots still count, so a child
// behind a gap keeps its true array position.
void CInstCustomContents::RenumberChildren() {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (CInst* child = GetChild(i)) child->m_nIndexInParent = static_cast<short>(i);
  }
}

void CInstCustomContents::RemoveEmptySlots() {
  const kn::DesignLock lock;
  auto& v = m_children.vec();
  // Order is kept: child, empty, child becomes two entries, and the second child's index drops
  // from 2 to 1.
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
  RenumberChildren();
}

void CInstCustomContents::InsertChild(CInst* child) {
  const kn::DesignLock lock;
  // RemoveChild leaves the removed child's index as it was. With A, B, C, removing B renumbers C
  // to 1 while B keeps 1, so B goes back between them. The clamp covers a list that has shrunk
  // since.
  const int at = std::clamp<int>(child->m_nIndexInParent, 0, m_children.GetSize());
  m_children.InsertAt(at, child);
  kn::ForgetTakenOut(child);
  child->Activate();
  RenumberChildren();
}

bool CInstCustomContents::RemoveChild(CInst* child) {
  const kn::DesignLock lock;
  auto& v = m_children.vec();
  auto it = std::find(v.begin(), v.end(), child);
  if (it == v.end()) return false;
  // Erased before the deactivation, so the contents no longer list the child while it shuts down.
  // Links are not touched by this method.
  v.erase(it);
  // A module's deactivation reaches every component inside it, at every
  // depth: its threads, devices and timers stop with it
  // (modules/module_local_ops.cpp). The child is kept by whoever took it
  // out, until the engine closes (core/taken_out.h).
  child->Deactivate();
  kn::NoteTakenOut(child->GetSynth(), child);
  RenumberChildren();
  return true;
}

void CInstCustomContents::GetExtent(int* right, int* bottom) {
  *right = 0;
  *bottom = 0;
  // Edges start at 0, so an empty module yields 0, 0. Children at x 10 with width 5 and x 3 with
  // width 20 give a right edge of 23.
  for (CObject* o : m_children) {
    if (o == nullptr) continue;
    int x = 0, y = 0, w = 0, h = 0;
    static_cast<CInst*>(o)->GetRect(&x, &y, &w, &h, 1.0f);
    *right = std::max(*right, x + w);
    *bottom = std::max(*bottom, y + h);
  }
}

namespace {
template <typename Fn>
void ForEachChild(const CObArray& children, Fn fn) {
  // Walks by index and reads the size each round, so a callback that appends a child leaves no
  // stale iterator behind.
  for (int i = 0; i < children.GetSize(); ++i) {
    if (children[i]) fn(static_cast<CInst*>(children[i]));
  }
}
}  // namespace

void CInstCustomContents::NotifyChildrenLeave() {
  ForEachChild(m_children, [](CInst* c) { c->LeaveView(); });
}

void CInstCustomContents::NotifyChildrenEnter() {
  ForEachChild(m_children, [](CInst* c) { c->EnterView(); });
}

void CInstCustomContents::OpenChildWindows(CWnd* wnd, float zoom, int x, int y) {
  ForEachChild(m_children, [&](CInst* c) { c->CreateWnd(wnd, zoom, x, y); });
}

void CInstCustomContents::CloseChildWindows() {
  ForEachChild(m_children, [](CInst* c) { c->DestroyWnd(); });
}

CInst* CInstCustomContents::FindChildAccepting(int ctrlId) {
  for (CObject* o : m_children) {
    if (o && static_cast<CInst*>(o)->HasCtrlId(ctrlId)) return static_cast<CInst*>(o);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Class registry


// ---------------------------------------------------------------------------
// Container

CInstContainer::CInstContainer(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x,
                               BYTE y)
    : CInst(synth, parent, symbol, x, y),
      m_pSynth(synth),
      m_pContents(new CInstCustomContents(this)),
      m_nVersion(CSynth::GetSchematicVersion()) {}

CInstContainer::~CInstContainer() {
  // Runs while the notify list and engine pointer still exist, so children being destroyed can
  // still reach them. A derived class that deletes the contents earlier must null the pointer,
  // which makes this delete do nothing.
  delete m_pContents;
  m_pContents = nullptr;
}

bool CInstContainer::CanAddChild() {
  // Empty slots count towards the limit. AddChild does not test it, so ask here first.
  if (m_pContents->GetChildCount() < CInstCustomContents::kMaxChildren) return true;
  AfxMessageBox(FormatString("A module holds at most %d components; module %s is full.",
                             CInstCustomContents::kMaxChildren, NameForMessages().GetString()));
  return false;
}

CString CInstContainer::NameForMessages() {
  if (!m_sLabel.IsEmpty()) return m_sLabel;
  if (m_pParent == nullptr) return "(the top module)";
  const CString type = GetName();
  return FormatString("(a %s without a label)", type.IsEmpty() ? "module" : type.GetString());
}

void CInstContainer::AddToNotifyList(CInst* inst) { m_notifyList.push_back(inst); }

void CInstContainer::RemoveFromNotifyList(CInst* inst) {
  // Drops one entry per call; a component added twice must be removed twice. An absent one is
  // ignored.
  auto it = std::find(m_notifyList.begin(), m_notifyList.end(), inst);
  if (it != m_notifyList.end()) m_notifyList.erase(it);
}
