/*
 * Passes the requests of the view road through a component, guarding each against running in a
 * circle. A public slot first notes the walk by its kind and id, then calls the virtual step,
 * which by default forwards to connector 0. Capture, repaint and area requests go up through the
 * input; drawing, mouse and collecting requests go down through the output. The id is handed on
 * unchanged, since it is what identifies a returning walk. A few helpers read further inputs for
 * subclasses.
 */
#include "prims/panel/draw_base.h"

#include "core/connectors.h"
#include "core/walk_cut.h"

// --- The slots: once per walk, then the step ---------------------------------------

void CInstDrawBase::R2L_SetCapture(int id, CLink* path, int k) {
  // The macro has to stand before the step: it returns from the slot when the walk is already
  // passing here. Its second argument is the answer given then, so it must suit the slot's return
  // type. Work a subclass does in its step is covered by the same note.
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  SetCaptureStep(id, path, k);
}

void CInstDrawBase::R2L_ReleaseCapture(int id, int k) {
  // Setting and releasing the capture are noted under one walk kind, as are the two repaint slots
  // below.
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  ReleaseCaptureStep(id, k);
}

void CInstDrawBase::R2L_Invalidate(int id, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  InvalidateStep(id, k);
}

void CInstDrawBase::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  InvalidateRegionStep(id, region, k);
}

bool CInstDrawBase::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id);
  return WndAreaStep(id, x, y, w, h, k);
}

CArea* CInstDrawBase::R2L_GetViewArea(int id, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kViewArea, nullptr, id);
  return ViewAreaStep(id, k);
}

void CInstDrawBase::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                             CInstReference* ref, const Gdiplus::RectF* clip) {
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  DrawStep(id, g, x, y, zoom, k, ref, clip);
}

void CInstDrawBase::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  MouseEventStep(id, msg, k);
}

bool CInstDrawBase::L2R_MouseQuery(int query, int id, float x, float y, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, id);
  return MouseQueryStep(query, id, x, y, k);
}

int CInstDrawBase::L2R_GetMouseCursor(int id, int k, float x, float y) {
  // The cut answers -1, the same value MouseCursorStep gives without an output, so callers see one
  // form of "no cursor".
  KN_WALK_ONCE_SAID(kn::walks::kCursor, -1, id);
  return MouseCursorStep(id, k, x, y);
}

void CInstDrawBase::L2R_GetGuiInsts(int id, CObArray* list, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kPanelWalk, void(), id);
  GuiInstsStep(id, list, k);
}

void CInstDrawBase::L2R_GetWirelessOuts(int id, CObArray* list, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kWirelessWalk, void(), id);
  WirelessOutsStep(id, list, k);
}

void CInstDrawBase::L2R_ViewAreaChanged(int id, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kViewAreaChange, void(), id);
  ViewAreaChangedStep(id, k);
}

// --- The steps: pass the walk on over connector 0 ----------------------------------

void CInstDrawBase::SetCaptureStep(int id, CLink* path, int) {
  // The connector index the request arrived with is dropped: the view road always continues on
  // connector 0, whichever k was passed. A missing connector ends the walk quietly.
  if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(id, path, 0);
}

void CInstDrawBase::ReleaseCaptureStep(int id, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(id, 0);
}

void CInstDrawBase::InvalidateStep(int id, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_Invalidate(id, 0);
}

void CInstDrawBase::InvalidateRegionStep(int id, Gdiplus::Region* region, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_InvalidateRegion(id, region, 0);
}

bool CInstDrawBase::WndAreaStep(int id, float* x, float* y, float* w, float* h, int) {
  CInstInput* in = InputAt(0);
  // When the input is missing, the four results keep what the caller put in them; only the
  // returned false tells that no area was found.
  return in != nullptr && in->R2L_GetWndArea(id, x, y, w, h, 0);
}

CArea* CInstDrawBase::ViewAreaStep(int id, int) {
  CInstInput* in = InputAt(0);
  return in ? in->R2L_GetViewArea(id, 0) : nullptr;
}

void CInstDrawBase::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                             CInstReference* ref, const Gdiplus::RectF* clip) {
  // Goes through DrawBelow, so that an override can change position, zoom or clip and forward the
  // result with the same helper.
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

void CInstDrawBase::MouseEventStep(int id, CMouseMsg* msg, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_MouseEvent(id, msg, 0);
}

bool CInstDrawBase::MouseQueryStep(int query, int id, float x, float y, int) {
  CInstOutput* out = OutputAt(0);
  return out != nullptr && out->L2R_MouseQuery(query, id, x, y, 0);
}

int CInstDrawBase::MouseCursorStep(int id, int, float x, float y) {
  CInstOutput* out = OutputAt(0);
  return out ? out->L2R_GetMouseCursor(id, 0, x, y) : -1;
}

void CInstDrawBase::GuiInstsStep(int id, CObArray* list, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetGuiInsts(id, list, 0);
}

void CInstDrawBase::WirelessOutsStep(int id, CObArray* list, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetWirelessOuts(id, list, 0);
}

void CInstDrawBase::ViewAreaChangedStep(int id, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_ViewAreaChanged(id, 0);
}

// --- Helpers -----------------------------------------------------------------------

float CInstDrawBase::ReadFloat(int id, int k) {
  // The caller's id is passed on instead of a new one, which keeps the read part of the same
  // event. A missing input gives 0, which the caller cannot tell from a real 0.
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetFloat(id, k) : 0.0f;
}

int CInstDrawBase::ReadInt(int id, int k) {
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetInt(id, k) : 0;
}

CArea* CInstDrawBase::ReadArea(int id, int k) {
  CInstInput* in = InputAt(k);
  return in ? in->R2L_GetArea(id, k) : nullptr;
}

void CInstDrawBase::DrawBelow(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                              CInstReference* ref, const Gdiplus::RectF* clip) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_Draw(id, g, x, y, zoom, 0, ref, clip);
}
