// "To Child MGUIs" (type 187, CInstViewChildren) and "To Parent MGUI"
// (type 188, CInstViewInParent): a module's panel joined into the panel of
// an enclosing module without a link across the module boundary.
//
// A "To Parent MGUI" inside module M feeds the View input of M's Module GUI.
// A "To Child MGUIs" inside an enclosing module A hangs below A's panel
// root; on its first pass it collects the "To Parent MGUI" components of
// A's child modules (CInstCustom::CollectViewInParents) and from then on
// passes draws, mouse messages, hit queries and GUI collections down their
// view outputs. Repaints, capture and window-area requests climb from a
// "To Parent MGUI" to the nearest "To Child MGUIs" above that A's panel
// reaches (CInstCustom::FindViewChildrenAbove). A walk that comes back to
// either before it has returned ends there, said once (core/walk_cut.h).
//
// Fields: written and read on the user-interface thread only (the view
// road, activation, loading and destruction), unguarded.
#pragma once

#include <vector>

#include "core/inst.h"
#include "modules/view_children.h"

class CInstCustom;
class CInstViewInParent;

// Input 0 View; no outputs.
class CInstViewChildren final : public CInst, public kn::ViewChildrenList {
 public:
  // Registers as its module's "To Child MGUIs".
  CInstViewChildren(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstViewChildren() override;

  CString GetName() override { return CString("To Child MGUIs"); }
  CString GetHelpText() override;
  void Activate() override;
  void Deactivate() override;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override;
  bool L2R_MouseQuery(int query, int id, float x, float y, int k) override;
  void L2R_GetGuiInsts(int id, CObArray* list, int k) override;

  // Forgets the collected panels; the next pass collects again.
  void ClearList() override;
  // A listed "To Parent MGUI" that goes away leaves the list.
  void Forget(CInstViewInParent* view);
  const std::vector<CInstViewInParent*>& ViewInParents() const { return m_viewInParents; }

 private:
  CInstCustom* Module() const;
  // Collects when the list is empty (an empty result is asked again at the
  // next pass).
  void EnsureList();

  // The "To Parent MGUI" components of the child modules, in the module's
  // collection order; not owned (each one tells this list when it goes).
  std::vector<CInstViewInParent*> m_viewInParents;
};

// No inputs; output 0 View, linked to the View input of its module's
// Module GUI.
class CInstViewInParent final : public CInst {
 public:
  using CInst::CInst;
  ~CInstViewInParent() override;

  CString GetName() override { return CString("To Parent MGUI"); }
  CString GetHelpText() override;
  bool IsViewInParent() override { return true; }
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  void R2L_SetCapture(int id, CLink* path, int k) override;
  void R2L_ReleaseCapture(int id, int k) override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;

 private:
  friend class CInstViewChildren;
  // The View input of the nearest "To Child MGUIs" above, found from the
  // module that holds this one's module; null when there is none.
  CInstInput* Above();

  // The "To Child MGUIs" lists that hold this component; not owned.
  std::vector<CInstViewChildren*> m_holders;
};
