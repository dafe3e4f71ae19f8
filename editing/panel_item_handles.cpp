/*
 * Measures, changes, hit-tests and draws what a front panel holds. Areas are in grid units:
 * drawing and hit tests multiply them by the zoom, while moving and resizing divide pixels by it.
 * A view owner is reached by a cast to its area interface, and a group's order comes from the
 * output's list of matched inputs. Order queries on a group therefore need both of its parts, area
 * queries only the input.
 */
#include "editing/panel_item_handles.h"

#include <algorithm>
#include <vector>

#include "core/inst_container.h"
#include "modules/gui_area.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "canvas/drawing_helpers.h"

namespace {

// Null both for a null object and for a component that has no view area, so callers test the
// result once for both cases.
kn::GuiArea* AreaOf(CInst* object) { return dynamic_cast<kn::GuiArea*>(object); }

RectF Scaled(const kn::PanelRect& a, float zoom) {
  return RectF(a.x * zoom, a.y * zoom, a.width * zoom, a.height * zoom);
}

}  // namespace

// ---------------------------------------------------------------------------
// CGuiObjectHandle

kn::PanelRect CGuiObjectHandle::GetArea() const {
  kn::GuiArea* area = AreaOf(m_pObject);
  return area ? area->GetPanelArea() : kn::PanelRect();
}

RectF CGuiObjectHandle::GetPixelArea(float zoom) const { return Scaled(GetArea(), zoom); }

// The zoom must not be zero. Fractions are passed on unrounded: 12 pixels at zoom 8 ask for a move
// of 1.5 units.
void CGuiObjectHandle::OffsetBy(float dx, float dy, float zoom) const {
  if (kn::GuiArea* area = AreaOf(m_pObject)) area->OffsetBy(dx / zoom, dy / zoom);
}

void CGuiObjectHandle::ResizeTo(float w, float h, float zoom) const {
  kn::GuiArea* area = AreaOf(m_pObject);
  // One side that is too small cancels the whole resize: 80 by 4 pixels at zoom 8 is 10 by 0.5
  // units, so the width stays as well.
  if (area == nullptr || w / zoom < 1.0f || h / zoom < 1.0f) return;
  area->SetViewSize(w / zoom, h / zoom);
}

void CGuiObjectHandle::DrawFrame(Graphics* g, float zoom, bool selected, bool focused) const {
  if (m_pObject == nullptr || g == nullptr) return;
  kn::CHighQualityScope quality(g);
  const RectF r = GetPixelArea(zoom);
  if (!selected) {
    Pen dashed(Color(100, 255, 255, 255), 0.1875f * zoom);
    dashed.SetDashStyle(DashStyleDash);
    kn::DrawRoundedRect(g, &dashed, r.X, r.Y, r.Width, r.Height, zoom);
    return;
  }
  Pen solid(Color(255, 255, 255, 255), zoom / 4);
  kn::DrawRoundedRect(g, &solid, r.X, r.Y, r.Width, r.Height, zoom);
  if (!focused) return;
  const float right = r.GetRight();
  const float bottom = r.GetBottom();
  GraphicsPath grip;
  // The grip follows the bottom right corner as one stroke: down the right edge, a quarter circle,
  // then left along the bottom. With zoom 12, right 100 and bottom 50 it runs from (100, 42) to
  // (100, 44), curves to (94, 50) and ends at (92, 50).
  grip.AddLine(right, bottom - 2 * zoom / 3, right, bottom - zoom / 2);
  grip.AddArc(right - zoom, bottom - zoom, zoom, zoom, 0.0f, 90.0f);
  grip.AddLine(right - zoom / 2, bottom, right - 2 * zoom / 3, bottom);
  Pen gripPen(Color(150, 64, 100, 250), zoom / 4);
  g->DrawPath(&gripPen, &grip);
}

CString CGuiObjectHandle::GetModuleName() const {
  if (m_pObject == nullptr || m_pObject->m_pParent == nullptr) return CString();
  return m_pObject->m_pParent->m_sLabel;
}

// ---------------------------------------------------------------------------
// CWirelessItemHandle

WORD CWirelessItemHandle::GetPosition() const {
  if (IsEmpty()) return 0xFFFF;
  const auto& list = m_pOutput->MatchedInputs();
  const auto it = std::find(list.begin(), list.end(), m_pInput);
  // An input that the output does not list gets the same 0xFFFF as an empty handle.
  return it == list.end() ? 0xFFFF : static_cast<WORD>(it - list.begin());
}

int CWirelessItemHandle::GetLastPosition() const {
  if (IsEmpty()) return 0;
  // The count becomes an int before the subtraction, so an empty list gives -1 instead of wrapping
  // round.
  return static_cast<int>(m_pOutput->MatchedInputs().size()) - 1;
}

void CWirelessItemHandle::MoveTo(WORD position) const {
  if (!IsEmpty()) m_pOutput->MoveItem(m_pInput, static_cast<short>(position));
}

bool CWirelessItemHandle::CanMoveLater() const {
  return !IsEmpty() && !m_pOutput->IsLastItem(m_pInput);
}

bool CWirelessItemHandle::CanMoveEarlier() const {
  return !IsEmpty() && !m_pOutput->IsFirstItem(m_pInput);
}

bool CWirelessItemHandle::Contains(CInst* item) const {
  return m_pInput != nullptr && m_pInput->HasLinkedItem(item);
}

RectF CWirelessItemHandle::GetPixelBounds(float zoom) const {
  if (m_pInput == nullptr) return RectF();
  return Scaled(m_pInput->GetLinkedItemsBounds(), zoom);
}

// Tests each item's area, not the union, so a pixel in the gap between two items misses although
// GetPixelBounds covers it. Right and bottom edges are out, so items side by side do not both
// claim their common edge.
bool CWirelessItemHandle::HitTest(float x, float y, float zoom) const {
  if (m_pInput == nullptr) return false;
  std::vector<kn::PanelRect> areas;
  m_pInput->GetLinkedItemAreas(areas);
  return std::any_of(areas.begin(), areas.end(), [&](const kn::PanelRect& a) {
    const RectF r = Scaled(a, zoom);
    return x >= r.X && x < r.GetRight() && y >= r.Y && y < r.GetBottom();
  });
}

bool CWirelessItemHandle::HasSeveralAreas() const {
  if (m_pInput == nullptr) return false;
  std::vector<kn::PanelRect> areas;
  m_pInput->GetLinkedItemAreas(areas);
  return areas.size() > 1;
}

void CWirelessItemHandle::DrawFrame(Graphics* g, float zoom) const {
  if (g == nullptr || !HasSeveralAreas()) return;
  const RectF r = GetPixelBounds(zoom);
  kn::CHighQualityScope quality(g);
  Pen dotted(Color(75, 255, 255, 255), 0.1875f * zoom);
  dotted.SetDashStyle(DashStyleDot);
  kn::DrawRoundedRect(g, &dotted, r.X, r.Y, r.Width, r.Height, zoom);
}
