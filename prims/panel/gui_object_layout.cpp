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
  // Each axis on its own. A body too small to hold one unit of view between
  // its margins leaves the view a single place, one unit at the first
  // margin; the steps below would move it back and forth at every pass, so
  // that a design saved and loaded again would not keep its panel.
  auto clamp = [](float& pos, float& size, float area, float before, float after) {
    if (area - before - after < 1.0f) {
      pos = before;
      size = 1.0f;
      return;
    }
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
  ClampViewArea(border);
  ClampViewArea(border);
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
  const bool border = IsBorderShown();
  const Margins m(border);
  if (m_flags & kAnchorRight) {
    m_viewRect.width = static_cast<float>(m_nAreaWidth) - m_viewRect.x - m.right;
  }
  if (m_flags & kAnchorBottom) {
    m_viewRect.height = static_cast<float>(m_nAreaHeight) - m_viewRect.y - m.bottom;
  }
  // Two passes, as SetArea does: one pass leaves a view wider than the body
  // (or narrower than one unit) outside, and the next refit (the next load
  // of the design) would move it again.
  ClampViewArea(border);
  ClampViewArea(border);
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
