// CGuiEditor: items, coordinates, hit tests, selection, snapping, grips and
// the readout. The overlay's drawing is in gui_editor_overlay.cpp.
#include "editing/gui_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/inst_container.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "platform/ui/wintypes.h"
#include "canvas/drawing_helpers.h"

namespace {

// GetItemsInRect takes a rectangle with a side no longer than this as empty.
constexpr float kEpsilon = 1.1920929e-7f;

// The left and top edges count as inside, the right and bottom ones do not, so a point on the
// border between two adjoining rectangles hits just one of them.
bool InRect(const RectF& r, float x, float y) {
  return x >= r.X && x < r.GetRight() && y >= r.Y && y < r.GetBottom();
}

// Halves away from zero.
float RoundHalfAway(float v) { return std::trunc(v + (v < 0 ? -0.5f : 0.5f)); }

}  // namespace

// Rebuilds the items and groups from the module's panel. A handle that is not a module leaves
// everything as it was, m_module included.
void CGuiEditor::CollectItems(const CInstHandle& module) {
  CInstCustom* m = module.AsModule();
  if (m == nullptr) return;
  m_items.clear();
  m_groups.clear();
  CObArray items;
  m->CollectPanelItems(items);
  for (CObject* o : items) m_items.emplace_back(static_cast<CInst*>(o));
  CObArray inputs;
  CInstWirelessOut* output = nullptr;
  m->CollectWirelessPanelItems(inputs, &output);
  for (CObject* o : inputs) {
    if (auto* input = dynamic_cast<CInstWirelessIn*>(static_cast<CInst*>(o))) {
      // Each wireless input becomes a group of its own, and all of them share the one output the
      // call reports.
      m_groups.emplace_back(input, output);
    }
  }
  // m_module still names the module collected last time. Collecting the same one again keeps the
  // selection, in its order, minus items that are gone; another module starts with nothing
  // selected.
  if (module == m_module) {
    std::vector<CGuiObjectHandle> kept;
    for (const CGuiObjectHandle& h : m_selection) {
      if (std::find(m_items.begin(), m_items.end(), h) != m_items.end()) kept.push_back(h);
    }
    m_selection = kept;
  } else {
    m_selection.clear();
  }
  m_module = module;
}

// ---------------------------------------------------------------------------
// Coordinates

PointF CGuiEditor::ClientOrigin(float zoom) const {
  const RectF body = m_module.GetPixelRect(zoom);
  const RectF client = m_module.GetPanelRect(zoom);
  const PointF origin = m_module.GetPanelOrigin(zoom);
  // Only the body position is rounded to a whole pixel; the panel offsets are added as they are.
  // With body.X 10.6, origin.X 4 and client.X 2 the result is 11 + 4 + 2 = 17.
  return PointF(std::floor(body.X + 0.5f) + origin.X + client.X,
                std::floor(body.Y + 0.5f) + origin.Y + client.Y);
}

CPoint CGuiEditor::PixelToPanel(int x, int y, float zoom) const {
  const PointF o = ClientOrigin(zoom);
  // The cast cuts toward zero and does not round down, so both 0.5 and -0.5 become 0.
  return CPoint(static_cast<int>(x - o.X), static_cast<int>(y - o.Y));
}

CPoint CGuiEditor::PanelToPixel(int x, int y, float zoom) const {
  const PointF o = ClientOrigin(zoom);
  return CPoint(static_cast<int>(x + o.X), static_cast<int>(y + o.Y));
}

// Keeps fractions and leaves the body position unrounded, so a result can differ slightly from
// that of PixelToPanel for the same point.
PointF CGuiEditor::PixelToPanelF(float x, float y, float zoom) const {
  const RectF body = m_module.GetPixelRect(zoom);
  const RectF client = m_module.GetPanelRect(zoom);
  const PointF origin = m_module.GetPanelOrigin(zoom);
  return PointF(x - body.X - origin.X - client.X, y - body.Y - origin.Y - client.Y);
}

RectF CGuiEditor::GetClientRect(float zoom) const {
  const RectF client = m_module.GetPanelRect(zoom);
  return RectF(0, 0, client.Width, client.Height);
}

// ---------------------------------------------------------------------------
// Hit tests

bool CGuiEditor::HitTestPanelArea(int x, int y, float zoom) const {
  if (!m_module.IsModule()) return false;
  RectF r = GetClientRect(zoom);
  // The margin of 3 pixels is the one GetPanelEdgeAt uses, so a point just outside the border
  // still counts as on the panel.
  r.Inflate(3, 3);
  const CPoint p = PixelToPanel(x, y, zoom);
  return InRect(r, static_cast<float>(p.x), static_cast<float>(p.y));
}

// Returns 0 for left, 1 for top, 2 for right, 3 for bottom and -1 for none. Near a corner the
// closer edge wins, and a tie goes to the top or bottom: in a 100 by 80 panel the point (1,2)
// gives 0, while (2,1) and (1,1) give 1.
int CGuiEditor::GetPanelEdgeAt(int x, int y, float zoom) const {
  if (!m_module.IsModule()) return -1;
  const RectF client = GetClientRect(zoom);
  RectF outer = client;
  outer.Inflate(3, 3);
  const CPoint p = PixelToPanel(x, y, zoom);
  const float px = static_cast<float>(p.x);
  const float py = static_cast<float>(p.y);
  if (!InRect(outer, px, py)) return -1;
  constexpr float kNear = 3.0f;
  const float dL = std::fabs(px - client.X);
  const float dT = std::fabs(py - client.Y);
  const float dR = std::fabs(px - client.GetRight());
  const float dB = std::fabs(py - client.GetBottom());
  // Called only when the top or bottom is at least as close as a side edge that is itself within
  // kNear. One of the two is therefore near, and if it is not the top it must be the bottom.
  auto topOrBottom = [&] { return dT < dB && dT < kNear ? 1 : 3; };
  if (dL < kNear) return dT > dL && dB > dL ? 0 : topOrBottom();
  if (dR < kNear) return dT > dR && dB > dR ? 2 : topOrBottom();
  if (dT < kNear) return 1;
  if (dB < kNear) return 3;
  return -1;
}

// Searches from the end of m_items, so the later of two overlapping items wins. Given `after`, it
// first tries the items before that one and then starts again from the end. With A, B and C all
// under the point, `after` C gives B and `after` A gives C; if only A is there, `after` A gives A
// again.
CGuiObjectHandle CGuiEditor::HitTestItem(int x, int y, float zoom,
                                         const CGuiObjectHandle& after) const {
  const CPoint p = PixelToPanel(x, y, zoom);
  auto under = [&](const CGuiObjectHandle& item) {
    return InRect(item.GetPixelArea(zoom), static_cast<float>(p.x), static_cast<float>(p.y));
  };
  const int count = static_cast<int>(m_items.size());
  int start = count - 1;
  if (!after.IsEmpty()) {
    const auto it = std::find(m_items.begin(), m_items.end(), after);
    if (it != m_items.end()) {
      for (int i = static_cast<int>(it - m_items.begin()) - 1; i >= 0; --i) {
        if (under(m_items[static_cast<size_t>(i)])) return m_items[static_cast<size_t>(i)];
      }
    }
  }
  for (int i = start; i >= 0; --i) {
    if (under(m_items[static_cast<size_t>(i)])) return m_items[static_cast<size_t>(i)];
  }
  return CGuiObjectHandle();
}

bool CGuiEditor::HitTestAnyItem(int x, int y, float zoom) const {
  return !HitTestItem(x, y, zoom).IsEmpty();
}

CWirelessItemHandle CGuiEditor::HitTestGroup(int x, int y, float zoom) const {
  const CPoint p = PixelToPanel(x, y, zoom);
  // Runs backwards like HitTestItem, so the last group in the list wins where several overlap.
  for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
    if (it->HitTest(static_cast<float>(p.x), static_cast<float>(p.y), zoom)) return *it;
  }
  return CWirelessItemHandle();
}

// ---------------------------------------------------------------------------
// Selection

bool CGuiEditor::IsSelected(const CGuiObjectHandle& item) const {
  return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
}

void CGuiEditor::ToggleSelected(const CGuiObjectHandle& item) {
  const auto it = std::find(m_selection.begin(), m_selection.end(), item);
  if (it != m_selection.end()) {
    m_selection.erase(it);
  } else {
    m_selection.push_back(item);
  }
}

// Items are toggled, not added: with keep, a selection of A and B and a list of B and C leaves A
// and C. An item listed twice would cancel itself out.
void CGuiEditor::SelectItems(const std::vector<CGuiObjectHandle>& list, bool keep) {
  if (!keep) m_selection.clear();
  for (const CGuiObjectHandle& item : list) ToggleSelected(item);
}

// Returns whether an item was hit; a miss leaves the selection alone, so clearing it is up to the
// caller.
bool CGuiEditor::ClickSelect(UINT keys, int x, int y, float zoom) {
  const CGuiObjectHandle item = HitTestItem(x, y, zoom);
  if (item.IsEmpty()) return false;
  if (keys & MK_SHIFT) {
    ToggleSelected(item);
    return true;
  }
  // A plain click on an item that is already selected falls through, which keeps a multiple
  // selection together.
  if (!IsSelected(item)) {
    m_selection.assign(1, item);
    return true;
  }
  // The mouse message flags have no bit for Alt, so the key state is asked for. Repeated Alt
  // clicks step down through overlapping items; with a single item under the point the search
  // comes round to it, and it alone stays selected.
  if (GetKeyState(VK_MENU) < 0) {
    const CGuiObjectHandle behind = HitTestItem(x, y, zoom, item);
    if (!behind.IsEmpty()) m_selection.assign(1, behind);
  }
  return true;
}

// Unlike ClickSelect, a miss clears the selection. A hit on a selected item keeps the others
// selected too.
bool CGuiEditor::ClickSelectSingle(int x, int y, float zoom) {
  const CGuiObjectHandle item = HitTestItem(x, y, zoom);
  if (item.IsEmpty()) {
    m_selection.clear();
    return false;
  }
  if (!IsSelected(item)) m_selection.assign(1, item);
  return true;
}

bool CGuiEditor::RightClickGroup(int x, int y, float zoom) {
  // The active group is replaced even on a miss, when it becomes empty, while the selection
  // changes only on a hit.
  m_activeGroup = HitTestGroup(x, y, zoom);
  if (m_activeGroup.IsEmpty()) return false;
  m_selection.clear();
  for (const CGuiObjectHandle& item : m_items) {
    if (m_activeGroup.Contains(item.Inst())) m_selection.push_back(item);
  }
  return true;
}

void CGuiEditor::BandSelectEnclosed(int x1, int y1, int x2, int y2, float zoom, bool keep) {
  const CPoint p = PixelToPanel(x1, y1, zoom);
  // Panel coordinates are shifted pixels at the same scale, so the size can come straight from the
  // pixel differences. The corners must be given as top left and bottom right: a negative side
  // finds no items, and without keep the selection then ends up empty.
  const RectF band(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(x2 - x1),
                   static_cast<float>(y2 - y1));
  SelectItems(GetItemsInRect(band, zoom, true), keep);
}

void CGuiEditor::BandSelectTouching(int x1, int y1, int x2, int y2, float zoom, bool keep) {
  const CPoint p = PixelToPanel(x1, y1, zoom);
  const RectF band(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(x2 - x1),
                   static_cast<float>(y2 - y1));
  SelectItems(GetItemsInRect(band, zoom, false), keep);
}

std::vector<CGuiObjectHandle> CGuiEditor::GetItemsInRect(const RectF& rect, float zoom,
                                                         bool enclose) const {
  std::vector<CGuiObjectHandle> found;
  // The negated comparisons turn away NaN sides along with zero and negative ones.
  if (!(rect.Width > kEpsilon) || !(rect.Height > kEpsilon)) return found;
  for (const CGuiObjectHandle& item : m_items) {
    const RectF r = item.GetPixelArea(zoom);
    // Enclosing allows shared borders, touching needs a real overlap. For a band from 10 to 50, an
    // item from 10 to 50 is enclosed, but one from 50 to 70 is not touched.
    const bool take = enclose ? r.X >= rect.X && r.Y >= rect.Y && r.GetRight() <= rect.GetRight() &&
                                    r.GetBottom() <= rect.GetBottom()
                              : r.X < rect.GetRight() && rect.X < r.GetRight() &&
                                    r.Y < rect.GetBottom() && rect.Y < r.GetBottom();
    if (take) found.push_back(item);
  }
  return found;
}

// ---------------------------------------------------------------------------
// Moving and resizing

RectF CGuiEditor::GetSelectionBounds(float zoom) const {
  RectF bounds;
  for (size_t i = 0; i < m_selection.size(); ++i) {
    const RectF r = m_selection[i].GetPixelArea(zoom);
    // The first item seeds the bounds, so the default rectangle never enters the union; it is
    // returned only for an empty selection.
    bounds = i == 0 ? r : kn::UnionRect(bounds, r);
  }
  return bounds;
}

// SnapPoint reads this stored corner and not the current bounds, so it has to be up to date for
// the selection and zoom before offsets are snapped.
void CGuiEditor::UpdateOrigin(float zoom) {
  const RectF bounds = GetSelectionBounds(zoom);
  m_fOriginX = bounds.X;
  m_fOriginY = bounds.Y;
}

PointF CGuiEditor::SnapPoint(float dx, float dy, float zoom, bool snap) const {
  if (!snap || !(zoom > 0.0f)) return PointF(dx, dy);
  const float g = zoom;
  dx = g * RoundHalfAway(dx / g);
  dy = g * RoundHalfAway(dy / g);
  // The offset is now a whole number of grid units, and this adds what brings the stored corner
  // onto the grid. With zoom 10, corner 23 and dx 14, dx becomes 10, the correction is 20 - 23 =
  // -3, and the result 7 moves the corner to 30.
  dx = g * RoundHalfAway(m_fOriginX / g) - m_fOriginX + dx;
  dy = g * RoundHalfAway(m_fOriginY / g) - m_fOriginY + dy;
  return PointF(dx, dy);
}

void CGuiEditor::OffsetItems(const std::vector<CGuiObjectHandle>& list, float dx, float dy,
                             float zoom) const {
  for (const CGuiObjectHandle& item : list) item.OffsetBy(dx, dy, zoom);
}

void CGuiEditor::ResizeSingleSelection(float w, float h, float zoom) const {
  if (m_selection.size() == 1) m_selection.front().ResizeTo(w, h, zoom);
}

RectF CGuiEditor::GetResizeGripRect(float zoom) const {
  if (m_selection.empty()) return RectF();
  const RectF b = GetSelectionBounds(zoom);
  // A square of half a grid unit centred on the bottom right corner: with zoom 16 and the corner
  // at (100,60) it spans 96 to 104 and 56 to 64.
  return RectF(b.GetRight() - zoom / 4, b.GetBottom() - zoom / 4, zoom / 2, zoom / 2);
}

bool CGuiEditor::HitTestResizeGrip(int x, int y, float zoom) const {
  if (m_selection.empty()) return false;
  const CPoint p = PixelToPanel(x, y, zoom);
  return InRect(GetResizeGripRect(zoom), static_cast<float>(p.x), static_cast<float>(p.y));
}

// ---------------------------------------------------------------------------
// Readout

RectF CGuiEditor::GetReadoutRect(float zoom) const {
  if (m_selection.empty()) return RectF();
  const RectF b = GetSelectionBounds(zoom);
  const float height = 1.4f * zoom;
  // The readout sits above the selection if it fits inside the panel there, otherwise below. At
  // zoom 10 it is 14 high, so a selection at Y 20 puts it at 6, while one at Y 8 puts it at the
  // selection's bottom edge.
  const float y = b.Y >= height ? b.Y - height : b.GetBottom();
  return RectF(b.X, y, 20 * zoom, height);
}

CString CGuiEditor::GetReadoutText(float zoom) const {
  if (m_selection.empty() || !(zoom > 0.0f)) return CString();
  CString text;
  for (size_t i = 0; i < m_selection.size(); ++i) {
    const CString name = m_selection[i].GetModuleName();
    if (name.IsEmpty()) continue;
    text += name;
    text += i + 1 == m_selection.size() ? " " : ", ";
  }
  const RectF b = GetSelectionBounds(zoom);
  auto twoDecimals = [](float v) { return RoundHalfAway(v * 100.0f) / 100.0f; };
  char position[64];
  const CAppSettings* settings = GetSettings();
  if (settings->m_bShowMeasurementsInPixels) {
    // Pixel positions are given as they would be at the default zoom, so they do not vary with the
    // current one. With default zoom 10, zoom 20 and b.X 50 this shows 25; the grid form below
    // shows 2.5.
    const float scale = settings->m_fDefaultZoom / zoom;
    std::snprintf(position, sizeof position, "(%.6g,%.6g) pxl", twoDecimals(b.X * scale),
                  twoDecimals(b.Y * scale));
  } else {
    std::snprintf(position, sizeof position, "(%.6g,%.6g) sqr", twoDecimals(b.X / zoom),
                  twoDecimals(b.Y / zoom));
  }
  return text + position;
}

bool CGuiEditor::HitTestReadout(int x, int y, float zoom, Graphics* g) const {
  if (m_selection.empty()) return false;
  const PointF p = PixelToPanelF(static_cast<float>(x), static_cast<float>(y), zoom);
  RectF r = GetReadoutRect(zoom);
  // GetReadoutRect has a fixed width of 20 grid units; the measured width takes its place so that
  // only the text itself can be hit.
  r.Width =
      kn::MeasureTextString(g, GetReadoutText(zoom), "Arial", 1.2f * zoom, FontStyleRegular, 1000.0f)
          .Width;
  return InRect(r, p.X, p.Y);
}

// ---------------------------------------------------------------------------
// Repaint areas

CRect CGuiEditor::GetSelectionPixelRect(float zoom, PointF scroll) const {
  const RectF b = GetSelectionBounds(zoom);
  // Both corners are rounded to the nearest pixel before the integer conversion, which would
  // otherwise cut the fraction off. The rounded scroll offset is then subtracted.
  const CPoint topLeft = PanelToPixel(static_cast<int>(std::floor(b.X + 0.5f)),
                                      static_cast<int>(std::floor(b.Y + 0.5f)), zoom);
  const CPoint bottomRight = PanelToPixel(static_cast<int>(std::floor(b.GetRight() + 0.5f)),
                                          static_cast<int>(std::floor(b.GetBottom() + 0.5f)), zoom);
  const int sx = static_cast<int>(std::floor(scroll.X + 0.5f));
  const int sy = static_cast<int>(std::floor(scroll.Y + 0.5f));
  return CRect(topLeft.x - sx, topLeft.y - sy, bottomRight.x - sx, bottomRight.y - sy);
}

RectF CGuiEditor::GetDragRect(float zoom) const {
  RectF r = GetSelectionBounds(zoom);
  r = kn::UnionRect(r, GetReadoutRect(zoom));
  for (const CWirelessItemHandle& group : m_groups) {
    // A group with several areas counts in full as soon as one selected item belongs to it, since
    // its bounds reach beyond that item.
    if (!group.HasSeveralAreas()) continue;
    const bool holdsSelected = std::any_of(m_selection.begin(), m_selection.end(),
                                           [&](const CGuiObjectHandle& item) {
                                             return group.Contains(item.Inst());
                                           });
    if (holdsSelected) r = kn::UnionRect(r, group.GetPixelBounds(zoom));
  }
  RectF inner = GetClientRect(zoom);
  inner.Inflate(-zoom, -zoom);
  const bool overlaps = r.X < inner.GetRight() && inner.X < r.GetRight() &&
                        r.Y < inner.GetBottom() && inner.Y < r.GetBottom();
  // If the rectangle misses the panel shrunk by one grid unit per side, as when the selection lies
  // wholly outside, it grows to take in that inner area.
  if (!overlaps) r = kn::UnionRect(r, inner);
  const PointF o = ClientOrigin(zoom);
  r.Offset(o.X, o.Y);
  // The margin is a whole number of pixels and at least 2: zoom 10 gives 2, zoom 30 gives 7.
  const float widen = static_cast<float>(static_cast<int>(std::max(2.0f, zoom / 4)));
  r.Inflate(widen, widen);
  return r;
}

// Gives an empty handle unless exactly one item is selected and its chain of parents ends at the
// engine's root module. A component that has been taken out of the design is thus not returned,
// even if the selection still holds it.
CGuiObjectHandle CGuiEditor::GetSingleSelectedItem() const {
  if (m_selection.size() != 1 || m_selection.front().IsEmpty()) return CGuiObjectHandle();
  CInst* top = m_selection.front().Inst();
  while (top->m_pParent != nullptr) top = top->m_pParent;
  CSynth* synth = top->GetSynth();
  if (synth == nullptr || top != synth->m_pRootModule) return CGuiObjectHandle();
  return m_selection.front();
}
