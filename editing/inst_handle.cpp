#include "editing/inst_handle.h"

#include "core/connectors.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "schematic/draw/drawing_helpers.h"

namespace {
const char* const kModuleHelp =
    "Module component - these are built from low-level primitives and other modules. "
    "Double-click to go inside";
}  // namespace

bool CInstHandle::IsModule() const { return m_pInst && m_pInst->IsModule(); }

CInstCustom* CInstHandle::AsModule() const {
  return IsModule() ? static_cast<CInstCustom*>(m_pInst) : nullptr;
}

CInstHandle CInstHandle::GetParent() const {
  return CInstHandle(m_pInst ? static_cast<CInst*>(m_pInst->m_pParent) : nullptr);
}

bool CInstHandle::IsResizable() const { return m_pInst && m_pInst->IsResizable(); }

void CInstHandle::GetRect(int* x, int* y, int* w, int* h) const {
  *x = *y = *w = *h = 0;
  if (m_pInst) m_pInst->GetRect(x, y, w, h, 1.0f);
}

RectF CInstHandle::GetPixelRect(float zoom) const {
  int x, y, w, h;
  GetRect(&x, &y, &w, &h);
  return RectF(x * zoom, y * zoom, w * zoom, h * zoom);
}

RectF CInstHandle::GetPropertiesButtonRect(float zoom) const {
  const RectF r = GetPixelRect(zoom);
  return RectF(r.GetRight() - 3 * zoom, r.GetBottom() - 2 * zoom, 2 * zoom, 2 * zoom);
}

bool CInstHandle::HitTestPropertiesButton(float x, float y, float zoom) const {
  CInstCustom* m = AsModule();
  if (m == nullptr || !m->HasPropertiesPanel()) return false;
  const RectF button = GetPropertiesButtonRect(zoom);
  return x >= button.X && x < button.GetRight() && y >= button.Y && y < button.GetBottom();
}

float CInstHandle::GetZoom() const {
  CInstCustom* m = AsModule();
  return m ? m->GetZoom() : 0.0f;
}

void CInstHandle::SetZoom(float zoom) const {
  if (CInstCustom* m = AsModule()) m->SetZoom(zoom);
}

void CInstHandle::GetViewOrigin(float* x, float* y) const {
  *x = *y = 0.0f;
  if (CInstCustom* m = AsModule()) m->GetViewOffset(x, y);
}

void CInstHandle::SetViewOrigin(float x, float y) const {
  if (CInstCustom* m = AsModule()) m->SetViewOffset(x, y);
}

CString CInstHandle::GetLabel() const { return m_pInst ? m_pInst->m_sLabel : CString(); }

RectF CInstHandle::GetLabelRect(float zoom) const {
  if (m_pInst == nullptr) return RectF();
  const float width = m_pInst->m_pSymbol ? static_cast<float>(m_pInst->m_pSymbol->m_width) : 0.0f;
  return kn::MeasureLabelTag(nullptr, m_pInst->m_sLabel, zoom * m_pInst->m_x,
                             zoom * (m_pInst->m_y - 1.5f), 1.1f * zoom, zoom * width)
      .box;
}

bool CInstHandle::HitTestLabel(CWnd* /*wnd*/, int x, int y, float zoom) const {
  if (m_pInst == nullptr) return false;
  const RectF r = GetLabelRect(zoom);
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return fx >= r.X && fx <= r.GetRight() && fy >= r.Y && fy <= r.GetBottom();
}

bool CInstHandle::ClickBody(int x, int y, float zoom) const {
  if (m_pInst == nullptr || zoom <= 0.0f) return false;
  const float gx = static_cast<float>(x) / zoom - m_pInst->m_x;
  const float gy = static_cast<float>(y) / zoom - m_pInst->m_y;
  return m_pInst->HitTestBody(gx, gy);
}

int CInstHandle::GetBodyCursor(int x, int y) const {
  return m_pInst ? m_pInst->GetBodyCursor(x, y) : 0;
}

CString CInstHandle::GetHoverHelp() const {
  if (m_pInst == nullptr) return CString();
  if (m_pInst->IsModule()) return kModuleHelp;
  const CString help = m_pInst->GetHelpText();
  CString text = m_pInst->GetName();
  if (!help.IsEmpty()) text += CString(" - ") + help;
  return text;
}

int CInstHandle::GetInputCount() const { return m_pInst ? m_pInst->GetInputCount() : 0; }

int CInstHandle::GetOutputCount() const { return m_pInst ? m_pInst->GetOutputCount() : 0; }

PointF CInstHandle::GetConnectorCentre(int i, float zoom) const {
  if (IsInputIndex(i)) {
    const CInstInput* in = m_pInst->InputAt(i);
    if (in) return PointF(zoom * in->GetX(), zoom * in->GetY());
  } else if (IsOutputIndex(i)) {
    const CInstOutput* out = m_pInst->OutputAt(i - GetInputCount());
    if (out) return PointF(zoom * out->GetX(), zoom * out->GetY());
  }
  return PointF();
}

CString CInstHandle::GetConnectorName(int i) const {
  if (!IsInputIndex(i) && !IsOutputIndex(i)) return CString();
  if (CInstCustom* m = AsModule()) {
    const std::vector<CInst*>& comps = IsInputIndex(i) ? m->m_inComps : m->m_outComps;
    const size_t k = static_cast<size_t>(IsInputIndex(i) ? i : i - GetInputCount());
    return k < comps.size() && comps[k] ? comps[k]->m_sLabel : CString();
  }
  if (IsInputIndex(i)) {
    const CInstInput* in = m_pInst->InputAt(i);
    return in ? in->GetName() : CString();
  }
  const CInstOutput* out = m_pInst->OutputAt(i - GetInputCount());
  return out ? out->GetName() : CString();
}

BYTE CInstHandle::Send(int kind, int x, int y, float zoom, Graphics* g) const {
  if (m_pInst == nullptr) return 0;
  int pixel[2] = {x, y};
  CMouseMsg msg;
  msg.m_pGraphics = g;
  msg.m_pPixel = pixel;
  msg.m_fX = static_cast<float>(x) / zoom;
  msg.m_fY = static_cast<float>(y) / zoom;
  msg.m_fPanelX = msg.m_fX;
  msg.m_fPanelY = msg.m_fY;
  msg.m_fZoom = zoom;
  msg.m_bHandled = 0;
  msg.m_nKind = kind;
  m_pInst->OnBodyMouse(&msg);
  return msg.m_bHandled;
}

#define KN_SEND_OPERATION(NAME, KIND)                                  \
  BYTE CInstHandle::NAME(int x, int y, float zoom, Graphics* g) const { \
    return Send(CMouseMsg::KIND, x, y, zoom, g);                        \
  }
KN_SEND_OPERATION(SendLButtonDown, LButtonDown)
KN_SEND_OPERATION(SendLButtonUp, LButtonUp)
KN_SEND_OPERATION(SendCaptureEnd, CaptureEnd)
KN_SEND_OPERATION(SendMouseOver, MouseOver)
KN_SEND_OPERATION(SendMouseDrag, MouseDrag)
KN_SEND_OPERATION(SendRButtonDown, RButtonDown)
KN_SEND_OPERATION(SendRButtonUp, RButtonUp)
KN_SEND_OPERATION(SendLButtonDblClk, LButtonDblClk)
KN_SEND_OPERATION(SendRButtonDblClk, RButtonDblClk)
#undef KN_SEND_OPERATION

bool CInstHandle::CanEditInPlace() const { return m_pInst != nullptr && m_pInst->HasTextEdit(); }

void CInstHandle::BeginInPlaceEdit() const {
  // A component opens its in-place edit in its EndTextEdit slot.
  if (m_pInst) m_pInst->EndTextEdit();
}
