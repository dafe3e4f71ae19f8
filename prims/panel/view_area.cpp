/*
 * Answers requests for areas and sizes by asking the inputs and computing on what they return, and
 * passes triggers on to the outputs. Values are pulled through the R2L calls, while triggers are
 * pushed through the L2R ones. A component that computes an area returns a pointer to its own
 * m_area, which its next request overwrites, so a caller that needs the value longer must copy it.
 */
#include "prims/panel/view_area.h"

#include "core/connectors.h"
#include "modules/inst_custom.h"

namespace {

float GridSize() { return kn::GetDefaultModuleZoom(); }

CAreaValue* AreaAt(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? kn::AsAreaValue(in->R2L_GetArea(id, k)) : nullptr;
}

float FloatAt(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetFloat(id, k) : 0.0f;
}

void Send(CInst* c, int id, int out) {
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

}  // namespace

void CInstAreaForward::L2R_TriggerId(int id, int) {
  if (id == m_nLastForwarded) return;
  // Stored before sending, so a trigger that loops back here during Send meets its own id and
  // stops.
  m_nLastForwarded = id;
  Send(this, id, 0);
}

CArea* CInstViewArea::R2L_GetArea(int id, int) {
  CInstInput* in = InputAt(0);
  return in ? in->R2L_GetViewArea(id, 0) : nullptr;
}

void CInstViewArea::L2R_ViewAreaChanged(int, int) { Send(this, NewEventId(), 0); }

float CInstViewSize::R2L_GetFloat(int id, int k) {
  CInstInput* in = InputAt(0);
  const CAreaValue* view = in ? kn::AsAreaValue(in->R2L_GetViewArea(id, 0)) : nullptr;
  if (view == nullptr) return 0.0f;
  return kn::ConnIndex(k) == 0 ? view->width : view->height;
}

void CInstViewSize::L2R_ViewAreaChanged(int, int) {
  // Two different ids, so a component linked to both outputs that drops a repeated id still passes
  // both triggers on.
  Send(this, NewEventId(), 0);
  Send(this, NewEventId(), 1);
}

float CInstGridToPixel::R2L_GetFloat(int id, int) { return FloatAt(this, id, 0) * GridSize(); }

float CInstPixelToGrid::R2L_GetFloat(int id, int) {
  const float v = FloatAt(this, id, 0);
  const float g = GridSize();
  // A zero grid size converts nothing rather than dividing by it.
  return g == 0.0f ? v : v / g;
}

CArea* CInstGridToPixelArea::R2L_GetArea(int id, int) {
  const float g = GridSize();
  const CAreaValue* a = AreaAt(this, id, 0);
  m_area = a ? CAreaValue(a->x * g, a->y * g, a->width * g, a->height * g) : CAreaValue();
  return &m_area;
}

CArea* CInstPixelToGridArea::R2L_GetArea(int id, int) {
  const float g = GridSize();
  // The factor 1 for a zero grid size leaves the area unchanged; with g = 8 the factor is 0.125
  // and a width of 40 becomes 5.
  const float r = g == 0.0f ? 1.0f : 1.0f / g;
  const CAreaValue* a = AreaAt(this, id, 0);
  m_area = a ? CAreaValue(a->x * r, a->y * r, a->width * r, a->height * r) : CAreaValue();
  return &m_area;
}

CArea* CInstFloatToArea::R2L_GetArea(int id, int) {
  m_area = CAreaValue(FloatAt(this, id, 0), FloatAt(this, id, 1), FloatAt(this, id, 2),
                      FloatAt(this, id, 3));
  return &m_area;
}

void CInstFloatToArea::L2R_TriggerId(int id, int) { Send(this, id, 0); }

void CInstAreaToFloat::Refresh(int id) {
  if (const CAreaValue* a = AreaAt(this, id, 0)) m_area = *a;
}

float CInstAreaToFloat::R2L_GetFloat(int id, int k) {
  Refresh(id);
  switch (kn::ConnIndex(k)) {
    case 0: return m_area.x;
    case 1: return m_area.y;
    case 2: return m_area.width;
    case 3: return m_area.height;
    default: return 0.0f;
  }
}

void CInstAreaToFloat::L2R_TriggerId(int id, int) {
  Refresh(id);
  // The four outputs share one id, so a CInstAreaForward linked to several of them passes the
  // trigger on once.
  for (int out = 0; out < 4; ++out) Send(this, id, out);
}

CArea* CInstAreaAdd::R2L_GetArea(int id, int) {
  CAreaValue* a = AreaAt(this, id, 0);
  CAreaValue* b = AreaAt(this, id, 1);
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  m_area = kn::UnionArea(*a, *b);
  return &m_area;
}
