#include "prims/panel/draw_base.h"

#include "core/connectors.h"

void CInstDrawBase::R2L_SetCapture(int id, CLink* path, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(id, path, 0);
}

void CInstDrawBase::R2L_ReleaseCapture(int id, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(id, 0);
}

void CInstDrawBase::R2L_Invalidate(int id, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_Invalidate(id, 0);
}

void CInstDrawBase::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int) {
  if (CInstInput* in = InputAt(0)) in->R2L_InvalidateRegion(id, region, 0);
}

bool CInstDrawBase::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int) {
  CInstInput* in = InputAt(0);
  return in != nullptr && in->R2L_GetWndArea(id, x, y, w, h, 0);
}

CArea* CInstDrawBase::R2L_GetViewArea(int id, int) {
  CInstInput* in = InputAt(0);
  return in ? in->R2L_GetViewArea(id, 0) : nullptr;
}

void CInstDrawBase::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                             CInstReference* ref, const Gdiplus::RectF* clip) {
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

void CInstDrawBase::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_MouseEvent(id, msg, 0);
}

bool CInstDrawBase::L2R_MouseQuery(int query, int id, float x, float y, int) {
  CInstOutput* out = OutputAt(0);
  return out != nullptr && out->L2R_MouseQuery(query, id, x, y, 0);
}

int CInstDrawBase::L2R_GetMouseCursor(int id, int, float x, float y) {
  CInstOutput* out = OutputAt(0);
  return out ? out->L2R_GetMouseCursor(id, 0, x, y) : -1;
}

void CInstDrawBase::L2R_GetGuiInsts(int id, CObArray* list, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetGuiInsts(id, list, 0);
}

void CInstDrawBase::L2R_GetWirelessOuts(int id, CObArray* list, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetWirelessOuts(id, list, 0);
}

void CInstDrawBase::L2R_ViewAreaChanged(int id, int) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_ViewAreaChanged(id, 0);
}

float CInstDrawBase::ReadFloat(int id, int k) {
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
