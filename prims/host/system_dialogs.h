// The system primitives with a window: "DHtml Dialog" (371) shows an HTML
// text in a modeless dialog, "Custom Dialog" (285) shows the panel linked to
// its View output in a modal dialog.
//
// The HTML dialog shows its page as a static document (the window layer's
// CKNDHtmlDialog): no scripts, nothing loaded, no navigation. Its window is
// made by the first trigger, so a component made where no window can exist
// (a program without a window layer) stays harmless.
//
// Thread rule: the user-interface thread.
#pragma once

#include <memory>

#include "core/inst.h"
#include "core/ui_services.h"
#include "prims/panel/custom_dialog.h"
#include "prims/panel/html_dialog.h"


class CInstDHtmlDialog final : public CInst {
 public:
  using CInst::CInst;
  ~CInstDHtmlDialog() override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "DHtml Dialog"; }
  CString GetHelpText() override { return "Displays a DHtml dialog using specified HTML"; }

  std::unique_ptr<CKNDHtmlDialog> m_pDialog;
};

class CInstCustomDlg final : public CInst, public CCustomDlgOwner, public kn::CustomDialogView {
 public:
  using CInst::CInst;
  ~CInstCustomDlg() override;
  void L2R_TriggerId(int id, int k) override;
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) override;
  void R2L_Invalidate(int id, int k) override;
  void R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) override;
  // The dialog's panel: drawing, hit tests and mouse messages go out of
  // output 0 (these also serve the dialog, CCustomDlgOwner).
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void PaintView(Gdiplus::Graphics* g) override;
  void InvalidateAll() override;
  CString GetName() override { return "Custom Dialog"; }
  CString GetHelpText() override { return "Used for creating a custom dialog box"; }

  // The dialog while it runs, else null.
  CKNCustomDlg* m_pDialog = nullptr;
};
