/*
 * Turns a pointer position into values kept within bounds, and draws the handle that shows them.
 * DragTo runs the same step for each axis, writing the clamped fraction both to the handle and to
 * the owner's bound value. The rounded rectangle reads the bound values back when it draws, while
 * its HitTest relies on the position the handle was last given.
 */
#include "prims/panel/drag_shapes.h"

#include <algorithm>
#include <cmath>

#include "prims/panel/round_rect.h"

namespace {

// The pointer's fraction of the control area, raised to the lowest value
// and lowered to the highest. A pointer outside the numbers (an infinite
// or undefined position) leaves the value as it was.
void DragValue(float pointer, float extent, float* minSource, float* min, float range, float* handle,
               float* bound) {
  if (bound == nullptr) return;
  if (minSource) *min = *minSource;
  const float v = pointer / extent;
  // A zero extent gives an infinity or a NaN and ends here, so the division needs no check of its
  // own. The minimum has already been refreshed by then.
  if (!std::isfinite(v)) return;
  // With pointer 30, extent 40, minimum 0.2 and range 0.5, the fraction 0.75 is lowered to 0.7.
  const float clamped = std::min(std::max(v, *min), *min + range);
  *handle = clamped;
  *bound = clamped;
}

}  // namespace

void CDragShape::Draw(Gdiplus::Graphics*, float, float, float) {}

bool CDragShape::HitTest(float, float, float, float) { return false; }

void CDragShape::DragTo(float x, float y, float w, float h) {
  DragValue(x, w, m_pXMinSource, &m_xMin, m_xRange, &m_x, m_pX);
  DragValue(y, h, m_pYMinSource, &m_yMin, m_yRange, &m_y, m_pY);
}

void CDragShape::SetXMinSource(float* source, float range) {
  m_pXMinSource = source;
  m_xRange = range;
}

void CDragShape::SetXRange(float min, float range) {
  m_xMin = min;
  m_xRange = range;
}

void CDragShape::SetYRange(float min, float range) {
  m_yMin = min;
  m_yRange = range;
}

void CDragShape::SetColour(ARGB colour) { m_colour = colour; }

CDragShapeFRRect::CDragShapeFRRect(int id, float x, float y, float w, float h, float* boundX, float* boundY) {
  m_nId = id;
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  m_pX = boundX;
  m_pY = boundY;
  if (m_pX) m_x = *m_pX;
  if (m_pY) m_y = *m_pY;
}

void CDragShapeFRRect::Draw(Gdiplus::Graphics* g, float z, float w, float h) {
  // Refreshed even without a graphics object, so that HitTest follows changes the owner made
  // itself.
  if (m_pX) m_x = *m_pX;
  if (m_pY) m_y = *m_pY;
  if (g == nullptr) return;
  const float sw = Width(w);
  const float sh = Height(h);
  const DWORD colour = m_colour;
  kn::panel::FillRoundRectColour(g, &colour, z * (w * m_x - sw / 2), z * (h * m_y - sh / 2), z * sw, z * sh, z);
}

bool CDragShapeFRRect::HitTest(float x, float y, float w, float h) {
  const float sw = Width(w);
  const float sh = Height(h);
  return w * m_x - sw / 2 <= x && x <= w * m_x + sw / 2 && h * m_y - sh / 2 <= y && y <= h * m_y + sh / 2;
}
