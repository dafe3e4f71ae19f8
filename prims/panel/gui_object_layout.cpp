// The layout of a GUI object: what a properties panel's item keeps of it,
// and the module's helpers that keep its view rectangle inside the body.
#include "prims/panel/gui_object.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/panel_root.h"

kn::GuiLayoutRecord CInstGuiObject::GetLayout() {
  kn::GuiLayoutRecord r;
  r.originX = m_fOriginX;
  r.originY = m_fOriginY;
  r.areaWidth = m_nAreaWidth;
  r.areaHeight = m_nAreaHeight;
  r.viewWidth = m_viewRect.width;
  r.viewHeight = m_viewRect.height;
  return r;
}

void CInstGuiObject::ApplyLayout(const kn::GuiLayoutRecord& record) {
  m_fOriginX = record.originX;
  m_fOriginY = record.originY;
  m_nAreaWidth = record.areaWidth;
  m_nAreaHeight = record.areaHeight;
  if (record.HasViewSize()) {
    m_viewRect.width = record.viewWidth;
    m_viewRect.height = record.viewHeight;
  }
}

// ---------------------------------------------------------------------------
// The view rectangle inside the module body

namespace {

// A body too small to hold one unit of view between its margins lo and hi
// leaves the view a single place, one unit at the first margin (true then);
// the clamping steps would move it back and forth at every pass, so that a
// design saved and loaded again would not keep its panel.
bool PlaceWithoutRoom(float& pos, float& size, float lo, float hi) {
  if (hi - lo >= 1.0f) return false;
  pos = lo;
  size = 1.0f;
  return true;
}

// The smallest x and y and the room kept at the right and bottom of the
// body, in grid units.
struct Margins {
  explicit Margins(bool borderShown)
      : left(borderShown ? 1.0f : -1.0f),
        top(borderShown ? 1.0f : 0.0f),
        right(borderShown ? 3.0f : 1.0f),
        bottom(borderShown ? 1.0f : 0.0f) {}
  float left, top, right, bottom;
};

}  // namespace

bool CInstGuiObject::IsBorderShown() {
  if (GetInputCount() < 4) return true;
  return !InputAt(3)->R2L_GetBoolean(NewEventId(), 3);
}

void CInstGuiObject::ClampViewArea(bool borderShown) {
  const Margins m(borderShown);
  const auto w = static_cast<float>(m_nAreaWidth);
  const auto h = static_cast<float>(m_nAreaHeight);
  CAreaValue& r = m_viewRect;
  // Each axis on its own.
  auto clamp = [](float& pos, float& size, float area, float before, float after) {
    if (PlaceWithoutRoom(pos, size, before, area - after)) return;
    if (pos < before) {
      size -= before - pos;
      pos = before;
    }
    pos = std::min(pos, area - size - after);
    size = std::max(1.0f, std::min(size, area - pos - after));
  };
  clamp(r.x, r.width, w, m.left, m.right);
  clamp(r.y, r.height, h, m.top, m.bottom);
}

namespace {

// One axis of the view rectangle between its margins lo and hi (whole
// numbers, so exact), in the result of two clamping passes. The two passes
// recompute the position from the size and the size from the position, and
// with fractions that float arithmetic does not always give back exactly:
// the next refit (the next load of the design) would move the view by a
// rounding step. Computed this way, a fitted axis is left exactly as it is
// by the next fit.
void FitAxis(float& pos, float& size, float lo, float hi) {
  if (PlaceWithoutRoom(pos, size, lo, hi)) return;
  if (pos < lo) {
    size -= lo - pos;
    pos = lo;
  }
  size = std::clamp(size, 1.0f, hi - lo);
  pos = std::min(pos, hi - size);
}

// An axis whose far edge is anchored at hi: two clamping passes after the
// size has run to hi keep the near edge where it is, within reach of one
// unit of view, and the size runs from there to hi. Fitted again, the near
// edge stays and the size is the same difference.
void AnchorAxis(float& pos, float& size, float lo, float hi) {
  if (PlaceWithoutRoom(pos, size, lo, hi)) return;
  pos = std::clamp(pos, lo, hi - 1.0f);
  size = hi - pos;
}

}  // namespace

void CInstGuiObject::FitViewArea(bool borderShown, bool anchorRight, bool anchorBottom) {
  const Margins m(borderShown);
  const float right = static_cast<float>(m_nAreaWidth) - m.right;
  const float bottom = static_cast<float>(m_nAreaHeight) - m.bottom;
  CAreaValue& r = m_viewRect;
  (anchorRight ? AnchorAxis : FitAxis)(r.x, r.width, m.left, right);
  (anchorBottom ? AnchorAxis : FitAxis)(r.y, r.height, m.top, bottom);
}

void CInstGuiObject::NotifyViewArea() {
  CSynth* synth = GetSynth();
  if (synth == nullptr || synth->m_bNoUpdate || GetOutputCount() < 3) return;
  OutputAt(0)->L2R_ViewAreaChanged(NewEventId(), 0);
  OutputAt(1)->L2R_TriggerId(NewEventId(), 1);
  OutputAt(2)->L2R_TriggerId(NewEventId(), 2);
}

void CInstGuiObject::SetArea(float x, float y, float width, float height, bool recomputeAnchors) {
  // std::round rounds halves away from zero.
  m_viewRect = CAreaValue(std::round(x), std::round(y), std::round(width), std::round(height));
  const bool border = IsBorderShown();
  FitViewArea(border, false, false);
  if (recomputeAnchors) {
    const Margins m(border);
    BYTE bits = 0;
    if (m_viewRect.x <= m.left) bits |= kAnchorLeft;
    if (m_viewRect.y <= m.top) bits |= kAnchorTop;
    if (m_viewRect.x + m_viewRect.width >= static_cast<float>(m_nAreaWidth) - m.right) {
      bits |= kAnchorRight;
    }
    if (m_viewRect.y + m_viewRect.height >= static_cast<float>(m_nAreaHeight) - m.bottom) {
      bits |= kAnchorBottom;
    }
    m_flags = static_cast<BYTE>((m_flags & ~kAnchorAll) | bits);
  }
  NotifyViewArea();
}

void CInstGuiObject::ApplyEdgeAnchors() {
  // An anchored right edge sets the width to reach the right margin, an
  // anchored bottom edge the height to reach the bottom margin; then the
  // rectangle is clamped into the body. Both in one step whose result the
  // next refit leaves exactly as it is, whole units or not, so that a
  // design that is loaded, refitted and saved loads to the same view.
  FitViewArea(IsBorderShown(), (m_flags & kAnchorRight) != 0, (m_flags & kAnchorBottom) != 0);
  NotifyViewArea();
}

void CInstGuiObject::SetViewSize(float width, float height) {
  m_nAreaWidth += static_cast<int>(width - m_viewRect.width);
  m_nAreaHeight += static_cast<int>(height - m_viewRect.height);
  m_viewRect.width = width;
  m_viewRect.height = height;
  CInstCustom* module = m_pParent ? kn::AsModule(m_pParent) : nullptr;
  if (module != nullptr && module->m_pPanel != nullptr && module->m_pPanel->Inst() == this) {
    module->RefreshPanelAndConnectors();
  } else {
    ApplyEdgeAnchors();
  }
}
