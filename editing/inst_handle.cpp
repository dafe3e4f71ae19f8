// CInstHandle: identity, connectors, geometry, hit tests, mouse messages,
// changes and the text-edit hooks.
#include "editing/inst_handle.h"

#include <algorithm>
#include <cmath>

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/design_lock.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "canvas/drawing_helpers.h"

namespace {

// The half-open test means that two rectangles sharing an edge never both hold the same point.
// With X 10 and Width 2, x = 10 is in and x = 12 is out. A zero-sized rectangle holds no point, so
// the empty RectF that GetLabelRect answers for an empty handle is never hit.
bool InRect(const RectF& r, float x, float y) {
  return x >= r.X && x < r.GetRight() && y >= r.Y && y < r.GetBottom();
}

}  // namespace

// ---------------------------------------------------------------------------
// Identity and type

bool CInstHandle::IsModule() const { return m_pInst && m_pInst->IsModule(); }

// The static_cast has no run-time check; IsModule is the only thing that makes it valid. Callers
// use the null answer as their test for both an empty handle and an ordinary component.
CInstCustom* CInstHandle::AsModule() const {
  return IsModule() ? static_cast<CInstCustom*>(m_pInst) : nullptr;
}

bool CInstHandle::IsReference() const { return m_pInst && m_pInst->IsReference(); }

// IsModule is asked before the symbol is read, so a module answers 1 whatever its symbol says. The
// -1 for a missing symbol matches no wireless type, so IsWireless and IsWirelessOutput need no
// symbol test of their own.
short CInstHandle::GetTypeNumber() const {
  if (m_pInst == nullptr) return -1;
  if (m_pInst->IsModule()) return 1;
  return m_pInst->m_pSymbol ? m_pInst->m_pSymbol->m_nType : -1;
}

bool CInstHandle::IsWireless() const {
  if (m_pInst == nullptr || m_pInst->IsModule()) return false;
  const short type = GetTypeNumber();
  return type == CInstWirelessOut::kType || type == CInstWirelessOut::kModuleTransmitterType ||
         type == CInstWirelessIn::kType;
}

bool CInstHandle::IsWirelessOutput() const {
  if (m_pInst == nullptr || m_pInst->IsModule()) return false;
  const short type = GetTypeNumber();
  return type == CInstWirelessOut::kType || type == CInstWirelessOut::kModuleTransmitterType;
}

CInstHandle CInstHandle::GetParent() const {
  return CInstHandle(m_pInst ? static_cast<CInst*>(m_pInst->m_pParent) : nullptr);
}

// Orders by x first and by y only when x is equal: (3, 9) comes before (4, 1), which comes before
// (4, 2). Two components at the same position are not before each other, so the order is strict,
// as a sort predicate must be.
bool CInstHandle::IsBefore(const CInstHandle& other) const {
  int x, y, w, h, ox, oy, ow, oh;
  GetRect(&x, &y, &w, &h);
  other.GetRect(&ox, &oy, &ow, &oh);
  return x < ox || (x == ox && y < oy);
}

void CInstHandle::DeleteComponent() const {
  // A thread that sends into the design may still walk a component out of it
  // (one of a deleted module's own).
  const kn::DesignLock lock;
  // Deleting null does nothing, so an empty handle needs no test. The pointer is not cleared, here
  // or in other handles to the same component, so any list holding such a copy must drop it.
  delete m_pInst;
}

CInstHandle CInstHandle::CloneInto(const CInstHandle& target) const {
  CInstCustom* module = target.AsModule();
  if (m_pInst == nullptr || module == nullptr) return CInstHandle();
  return CInstHandle(m_pInst->Clone(module));
}

// The root has no parent, so the target handle is empty and CloneInto answers an empty handle.
CInstHandle CInstHandle::Duplicate() const { return CloneInto(GetParent()); }

std::vector<CInstHandle> CInstHandle::CopyAll(const std::vector<CInstHandle>& items, const CInstHandle& target) {
  const kn::OutOfRoomNotice notice;
  std::vector<CInstHandle> copies;
  for (const CInstHandle& item : items) {
    const CInstHandle copy = item.CloneInto(target.IsEmpty() ? item.GetParent() : target);
    if (!copy.IsEmpty()) copies.push_back(copy);
    // Asked after the push, so a copy that was still made when room ran out is already in the list
    // and is undone with the rest.
    if (notice.Refused()) break;
  }
  if (!notice.Refused()) return copies;
  // Nothing half made: the design stays as it was.
  for (const CInstHandle& copy : copies) {
    // RemoveFromParent works on the living component and its parent, so it has to come before the
    // deletion.
    copy.RemoveFromParent();
    copy.DeleteComponent();
  }
  return {};
}

void CInstHandle::ReInit() const {
  if (m_pInst) m_pInst->ReInit();
}

// ---------------------------------------------------------------------------
// Counts and connectors

int CInstHandle::GetInputCount() const { return m_pInst ? m_pInst->GetInputCount() : 0; }

int CInstHandle::GetOutputCount() const { return m_pInst ? m_pInst->GetOutputCount() : 0; }

// IsInputIndex is also the null test: an empty handle counts 0 inputs and 0 outputs, so no index
// passes and m_pInst is not touched. The other methods that take a connector index rely on the
// same guard.
bool CInstHandle::IsInputLinked(int i) const {
  return IsInputIndex(i) && m_pInst->InputAt(i)->GetLinkCount() > 0;
}

bool CInstHandle::IsConnectorLinked(int k) const {
  if (IsInputIndex(k)) return m_pInst->InputAt(k)->GetLinkCount() > 0;
  // Connector indices run on from the inputs, while OutputAt wants the plain output index. With 3
  // inputs and 2 outputs, k = 4 is output 1 and k = 5 names nothing.
  if (IsOutputIndex(k)) return m_pInst->OutputAt(k - GetInputCount())->GetLinkCount() > 0;
  return false;
}

int CInstHandle::GetConnectorType(int k) const {
  if (IsInputIndex(k)) return m_pInst->InputAt(k)->GetType();
  if (IsOutputIndex(k)) return m_pInst->OutputAt(k - GetInputCount())->GetType();
  return 0;
}

int CInstHandle::GetInputType(int k) const {
  return IsInputIndex(k) ? m_pInst->InputAt(k)->GetType() : 0;
}

int CInstHandle::GetOutputType(int k) const {
  return IsOutputIndex(k) ? m_pInst->OutputAt(k - GetInputCount())->GetType() : 0;
}

void CInstHandle::SetConnectorType(int k, int kind) const {
  if (IsInputIndex(k)) {
    m_pInst->SetInType(k, kind);
  } else if (IsOutputIndex(k)) {
    m_pInst->SetOutType(k - GetInputCount(), kind);
  }
}

bool CInstHandle::IsTemplateConnector(int k) const {
  if (IsInputIndex(k)) return m_pInst->IsInTemplate(k);
  if (IsOutputIndex(k)) return m_pInst->IsOutTemplate(k - GetInputCount());
  return false;
}

bool CInstHandle::IsStreamConnector(int k) const {
  if (IsInputIndex(k)) return m_pInst->IsInStream(k);
  if (IsOutputIndex(k)) return m_pInst->IsOutStream(k - GetInputCount());
  return false;
}

bool CInstHandle::HasSeveralTemplateConnectors() const {
  if (m_pInst == nullptr) return false;
  int found = 0;
  for (int i = 0; i < GetInputCount(); ++i) {
    // The count is raised only for a template connector, because && stops before ++found
    // otherwise. It carries on into the output loop, so one template input and one template output
    // are enough for true.
    if (m_pInst->IsInTemplate(i) && ++found == 2) return true;
  }
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (m_pInst->IsOutTemplate(i) && ++found == 2) return true;
  }
  return false;
}

// Both loops add to one count, so a boundary input together with a boundary output gives 2 and the
// answer is false, just as for none.
bool CInstHandle::HasOneBoundaryConnector() const {
  if (m_pInst == nullptr) return false;
  int count = 0;
  for (int i = 0; i < GetInputCount(); ++i) count += m_pInst->IsOutBoundary(i) ? 1 : 0;
  for (int i = 0; i < GetOutputCount(); ++i) count += m_pInst->IsInBoundary(i) ? 1 : 0;
  return count == 1;
}

ARGB CInstHandle::GetOutputColour(int k) const {
  constexpr ARGB kNoColour = 0x80000000;
  if (!IsOutputIndex(k)) return kNoColour;
  int a = 0, r = 0, g = 0, b = 0;
  if (!m_pInst->OutputAt(k - GetInputCount())->GetColour(&a, &r, &g, &b)) return kNoColour;
  // The masks keep each part inside its own byte, so a value above 255 wraps instead of spilling
  // into its neighbour: 256 becomes 0. The casts come before the shifts because shifting a large
  // alpha by 24 would not fit a signed int. Parts 255, 16, 32, 48 give 0xFF102030.
  return (static_cast<ARGB>(a & 0xFF) << 24) | (static_cast<ARGB>(r & 0xFF) << 16) |
         (static_cast<ARGB>(g & 0xFF) << 8) | static_cast<ARGB>(b & 0xFF);
}

// ---------------------------------------------------------------------------
// Geometry

void CInstHandle::GetRect(int* x, int* y, int* w, int* h) const {
  *x = *y = *w = *h = 0;
  // The zeros stored first are the answer for an empty handle. IsBefore and GetPixelRect pass
  // uninitialised ints and depend on that.
  if (m_pInst) m_pInst->GetRect(x, y, w, h, 1.0f);
}

RectF CInstHandle::GetPixelRect(float zoom) const {
  int x, y, w, h;
  GetRect(&x, &y, &w, &h);
  return RectF(x * zoom, y * zoom, w * zoom, h * zoom);
}

RectF CInstHandle::GetPanelViewRect(float zoom) const {
  RectF r = GetPixelRect(zoom);
  // IsModule is asked first, so IsPanelShown is reached only for modules. At zoom 10 a 200 by 100
  // rectangle shrinks to 170 by 90; its top-left corner stays.
  if (IsModule() && IsPanelShown()) {
    r.Width -= 3 * zoom;
    r.Height -= zoom;
  }
  return r;
}

RectF CInstHandle::GetConnectorRect(int k, float zoom) const {
  int gx = 0, gy = 0;
  if (IsInputIndex(k)) {
    const CInstInput* in = m_pInst->InputAt(k);
    gx = in->GetGridX();
    gy = in->GetGridY();
  } else if (IsOutputIndex(k)) {
    const CInstOutput* out = m_pInst->OutputAt(k - GetInputCount());
    gx = out->GetGridX();
    gy = out->GetGridY();
  } else {
    return RectF();
  }
  // The grid point is the centre of the square, not its corner. At zoom 10 a connector at (5, 3)
  // gives 40 to 60 across and 20 to 40 down, so GetConnectorCentre answers (50, 30).
  return RectF(zoom * gx - zoom, zoom * gy - zoom, 2 * zoom, 2 * zoom);
}

// An index that names no connector gives (0, 0), which looks like a real point, so check the index
// first where that matters.
PointF CInstHandle::GetConnectorCentre(int k, float zoom) const {
  const RectF r = GetConnectorRect(k, zoom);
  return PointF(r.X + r.Width / 2, r.Y + r.Height / 2);
}

RectF CInstHandle::GetLastLinkSourceRect(int i, float zoom) const {
  // Also guarantees at least one link, so the index of the last link below cannot be -1.
  if (!IsInputLinked(i)) return RectF();
  const CInstInput* in = m_pInst->InputAt(i);
  const CLink* last = in->GetLink(in->GetLinkCount() - 1);
  if (last == nullptr || last->m_pStart == nullptr || last->m_pStart->m_pOwner == nullptr) {
    return RectF();
  }
  CInstHandle source(last->m_pStart->m_pOwner);
  // m_outIndex counts outputs only, so the source's own input count is added to make it the
  // connector index that GetConnectorRect expects.
  return source.GetConnectorRect(source.GetInputCount() + last->m_pStart->m_outIndex, zoom);
}

// ---------------------------------------------------------------------------
// Hit tests

int CInstHandle::HitTestConnector(int x, int y, float zoom) const {
  if (m_pInst == nullptr) return -1;
  if (CInstInput* in = m_pInst->HitTestInputs(x, y, zoom)) return in->m_inIndex;
  if (CInstOutput* out = m_pInst->HitTestOutputs(x, y, zoom)) {
    return GetInputCount() + out->m_outIndex;
  }
  return -1;
}

bool CInstHandle::ClickBody(int x, int y, float zoom) const {
  if (m_pInst == nullptr) return false;
  // Pixels become grid units relative to the component's corner. At zoom 10, with the component at
  // grid x 4, pixel 65 gives (65 - 40) / 10 = 2.5. HitTestGui converts in the same way.
  return m_pInst->HitTestBody((x - zoom * m_pInst->m_x) / zoom, (y - zoom * m_pInst->m_y) / zoom);
}

bool CInstHandle::HitTestGui(int x, int y, float zoom) const {
  if (m_pInst == nullptr) return false;
  return m_pInst->HitTestPanel((x - zoom * m_pInst->m_x) / zoom, (y - zoom * m_pInst->m_y) / zoom);
}

bool CInstHandle::HitTestResizeGrip(int x, int y, float zoom) const {
  if (m_pInst == nullptr || !m_pInst->IsResizable()) return false;
  const RectF r = GetPixelRect(zoom);
  // The extra pixel takes in the edge that InRect leaves out. With the right edge at 200 and zoom
  // 10 the grip holds x from 190 up to, but not including, 201, so pixel 200 still counts.
  const RectF grip(r.GetRight() - zoom, r.GetBottom() - zoom, zoom + 1, zoom + 1);
  return InRect(grip, static_cast<float>(x), static_cast<float>(y));
}

// Computed for any handle, even one without a button; HitTestPropertiesButton is what checks for a
// module with a properties panel. With the bottom-right corner at (200, 100) and zoom 10, the
// square spans 170 to 190 and 80 to 100.
RectF CInstHandle::GetPropertiesButtonRect(float zoom) const {
  const RectF r = GetPixelRect(zoom);
  return RectF(r.GetRight() - 3 * zoom, r.GetBottom() - 2 * zoom, 2 * zoom, 2 * zoom);
}

bool CInstHandle::HitTestPropertiesButton(float x, float y, float zoom) const {
  CInstCustom* m = AsModule();
  if (m == nullptr || !m->HasPropertiesPanel()) return false;
  return InRect(GetPropertiesButtonRect(zoom), x, y);
}

// The label's strip: one and a half grid units and three tenths of a text
// line above the grid position, 1.4 lines high; as wide as the body less
// two grid units, or as the label (plus 0.6 line) centred over a narrower
// body.
RectF CInstHandle::GetLabelRect(CWnd* /*window*/, float zoom) const {
  if (m_pInst == nullptr) return RectF();
  const float size = zoom * 1.1f;
  // A fixed word is measured, so the strip's height and vertical place do not depend on the label,
  // even when it is empty or has several lines.
  const float lineHeight =
      kn::MeasureTextString(nullptr, CString("Dummy"), "Arial", size, FontStyleRegular, 1000.0f)
          .Height;
  const RectF body = GetPixelRect(zoom);
  CInstCustom* module = AsModule();
  const float m = module ? 1.0f : 0.0f;
  // For a component at grid y 10, zoom 10 and a line height of 12, the top is 85 - 3.6 = 81.4 and
  // the height 16.8, so the strip ends at 98.2, just above the body's edge at 100. A module's
  // strip starts one grid unit further left.
  RectF r(zoom * (m_pInst->m_x - m), zoom * (m_pInst->m_y - 1.5f) - 0.3f * lineHeight,
          body.Width - 2 * zoom, 1.4f * lineHeight);
  if (!m_pInst->m_sLabel.IsEmpty()) {
    const RectF label =
        kn::MeasureTextString(nullptr, m_pInst->m_sLabel, "Arial", size, FontStyleRegular, 1000.0f);
    const float w = module ? module->GetBodyWidth() * zoom : body.Width;
    // Only a label wider than the body is centred; a shorter one keeps its left edge. A label 80
    // wide over a body of 60 moves left by 10, and with a label height of 12 the strip becomes
    // 87.2 wide.
    if (w < label.Width) r.X -= (label.Width - w) / 2;
    r.Width = label.Width + 0.6f * label.Height;
  }
  return r;
}

bool CInstHandle::HitTestLabel(CWnd* window, int x, int y, float zoom) const {
  if (m_pInst == nullptr) return false;
  return InRect(GetLabelRect(window, zoom), static_cast<float>(x), static_cast<float>(y));
}

int CInstHandle::GetBodyCursorId(int x, int y) const {
  if (m_pInst == nullptr) return 0;
  // Only the answer 1 selects the text cursor; any other value gives the body cursor.
  return m_pInst->GetBodyCursor(x, y) == 1 ? kCursorText : kCursorBody;
}

// ---------------------------------------------------------------------------
// Mouse messages

bool CInstHandle::Send(int kind, int x, int y, float zoom, Graphics* g) const {
  if (m_pInst == nullptr) return false;
  // The message points to this local array, so a component must copy the pixel position if it
  // needs it after OnBodyMouse returns.
  int pixel[2] = {x, y};
  CMouseMsg msg;
  msg.m_pGraphics = g;
  msg.m_pPixel = pixel;
  msg.m_fX = static_cast<float>(x) / zoom;
  msg.m_fY = static_cast<float>(y) / zoom;
  // The panel position starts out equal to the schematic position; no panel offset is applied
  // here.
  msg.m_fPanelX = msg.m_fX;
  msg.m_fPanelY = msg.m_fY;
  msg.m_fZoom = zoom;
  msg.m_bHandled = 0;
  msg.m_nKind = kind;
  m_pInst->OnBodyMouse(&msg);
  return msg.m_bHandled != 0;
}

// Each use defines one public Send method that differs only in its message kind. A further kind
// needs a line here, a declaration in the class and an enumerator in CMouseMsg.
#define KN_SEND_OPERATION(NAME, KIND)                                  \
  bool CInstHandle::NAME(int x, int y, float zoom, Graphics* g) const { \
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

// ---------------------------------------------------------------------------
// Changes

void CInstHandle::MoveBy(int dx, int dy, float zoom) const {
  if (m_pInst == nullptr) return;
  // The change is made between LeaveView and EnterView, as in ResizeBy and SetSize. Keep the two
  // paired: an early return between them would leave the component out of the view.
  m_pInst->LeaveView();
  m_pInst->MoveBy(dx, dy, zoom);
  m_pInst->EnterView();
}

void CInstHandle::ResizeBy(float dw, float dh) const {
  if (m_pInst == nullptr) return;
  int x, y, w, h;
  GetRect(&x, &y, &w, &h);
  // Adding 0.5 and truncating rounds halves up, and the minimum of 2 is applied first. From a
  // width of 10, a change of 0.4 gives 10, 0.5 gives 11 and -9.2 gives 2. Each call starts from
  // the whole units of GetRect, so a drag must pass its total change rather than small fractions,
  // which would be lost.
  const float width = std::trunc(std::max(2.0f, w + dw + 0.5f));
  const float height = std::trunc(std::max(2.0f, h + dh + 0.5f));
  m_pInst->LeaveView();
  m_pInst->Resize(width, height);
  m_pInst->EnterView();
}

void CInstHandle::SetSize(int /*x*/, int /*y*/, int w, int h) const {
  if (m_pInst == nullptr) return;
  m_pInst->LeaveView();
  m_pInst->Resize(static_cast<float>(std::max(2, w)), static_cast<float>(std::max(2, h)));
  m_pInst->EnterView();
}

bool CInstHandle::IsResizable() const { return m_pInst->IsResizable(); }

void CInstHandle::DrawBody(Graphics* g, float zoom, float dx, float dy) const {
  if (m_pInst == nullptr || g == nullptr) return;
  kn::CHighQualityScope quality(g);
  // The shift is prepended, so it acts in the caller's coordinates before any transform already
  // set. The opposite shift after drawing cancels it, provided Draw leaves the transform as it
  // found it.
  g->TranslateTransform(-dx, -dy, MatrixOrderPrepend);
  m_pInst->Draw(g, zoom, 0, 0);
  g->TranslateTransform(dx, dy, MatrixOrderPrepend);
}

// ---------------------------------------------------------------------------
// Text editing

bool CInstHandle::CanEditInPlace() const { return m_pInst != nullptr && m_pInst->HasTextEdit(); }

// CanEditInPlace is not asked here, so a component without a text edit gets the call too; callers
// that care must ask first.
void CInstHandle::BeginInPlaceEdit() const {
  // A component opens its in-place edit in its EndTextEdit slot.
  if (m_pInst) m_pInst->EndTextEdit();
}

bool CInstHandle::ReservedQuery() const {
  return m_pInst != nullptr && m_pInst->IsTextEditReadOnly();
}
