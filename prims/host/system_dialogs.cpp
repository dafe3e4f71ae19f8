/*
 * Runs two dialog components. The HTML one owns a modeless window that it keeps and reuses from
 * trigger to trigger. The custom one runs a modal dialog from the stack, and while it is open,
 * drawing, hit tests and mouse messages pass through the component to the panel at output 0, and
 * invalidations come back the same way.
 */
#include "prims/host/system_dialogs.h"

#include "core/synth.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

// --- DHtml Dialog --------------------------------------------------------------------------

CInstDHtmlDialog::~CInstDHtmlDialog() {
  // The window is destroyed while its dialog object still exists; the unique_ptr frees that object
  // afterwards.
  if (m_pDialog != nullptr && m_pDialog->m_hWnd != nullptr) m_pDialog->DestroyWindow();
}

void CInstDHtmlDialog::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1) return;
  const CString html = InString(this, 0, NewEventId());
  if (m_pDialog == nullptr) m_pDialog = std::make_unique<CKNDHtmlDialog>();
  // A null handle means no window yet or one that has since gone; the dialog object is reused and
  // only the window is made again.
  if (m_pDialog->m_hWnd == nullptr && !m_pDialog->Create(CKNDHtmlDialog::kTemplate)) return;
  m_pDialog->ShowWindow(SW_SHOW);
  m_pDialog->SetText(html);
}

// --- Custom Dialog -------------------------------------------------------------------------

CInstCustomDlg::~CInstCustomDlg() {
  // The synth and a running dialog hold plain pointers to this component, so both are cleared
  // here. The synth's is left alone when it names another component.
  if (CSynth* synth = GetSynth(); synth != nullptr && synth->m_pCustomDlg == this) synth->m_pCustomDlg = nullptr;
  if (m_pDialog != nullptr) m_pDialog->m_pOwner = nullptr;
}

void CInstCustomDlg::L2R_TriggerId(int, int k) {
  // Only "Show"; and not again while the dialog runs (its loop carries
  // triggers).
  if (kn::ConnIndex(k) != 3 || m_pDialog != nullptr) return;
  CKNCustomDlg dialog;
  dialog.m_pOwner = this;
  m_pDialog = &dialog;
  CSynth* synth = GetSynth();
  if (synth != nullptr) synth->m_pCustomDlg = this;
  dialog.DoModal();
  m_pDialog = nullptr;
  // Triggers run inside the modal loop, so another custom dialog may have taken the synth's
  // pointer meanwhile; it is cleared only if it is still this one.
  if (synth != nullptr && synth->m_pCustomDlg == this) synth->m_pCustomDlg = nullptr;
  if (dialog.m_hWnd != nullptr) dialog.DestroyWindow();
}

bool CInstCustomDlg::R2L_GetWndArea(int, float* x, float* y, float* w, float* h, int) {
  for (float* v : {x, y, w, h}) {
    // The area is scaled in place by the same kZoom that PaintView draws with; the two must change
    // together.
    if (v != nullptr) *v *= CKNCustomDlg::kZoom;
  }
  return true;
}

void CInstCustomDlg::R2L_Invalidate(int, int) { InvalidateAll(); }

void CInstCustomDlg::R2L_InvalidateRegion(int, Gdiplus::Region*, int) { InvalidateAll(); }

void CInstCustomDlg::InvalidateAll() {
  if (m_pDialog != nullptr && m_pDialog->m_hWnd != nullptr) m_pDialog->Invalidate(TRUE);
}

void CInstCustomDlg::PaintView(Gdiplus::Graphics* g) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_Draw(NewEventId(), g, 0.0f, 0.0f, CKNCustomDlg::kZoom, 0, nullptr, nullptr);
}

void CInstCustomDlg::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr) return;
  if (CInstOutput* out = OutputAt(0)) out->L2R_MouseEvent(NewEventId(), msg, 0);
}

bool CInstCustomDlg::HitTestBody(float x, float y) {
  CInstOutput* out = OutputAt(0);
  // With nothing at output 0 the point counts as a miss.
  return out != nullptr && out->L2R_MouseQuery(1, NewEventId(), x, y, 0);
}
