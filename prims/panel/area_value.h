// CAreaValue: the value of Area connectors, a rectangle in grid units.
// R2L_GetArea answers a pointer to one, owned by the answering component and
// valid until its next answer.
#pragma once

#include "catalogue/symb_elements.h"

class CAreaValue : public CArea {
 public:
  CAreaValue() = default;
  CAreaValue(float ax, float ay, float aw, float ah) : x(ax), y(ay), width(aw), height(ah) {}

  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

namespace kn {

// The area behind an Area request's answer; null stays null.
inline CAreaValue* AsAreaValue(CArea* area) { return static_cast<CAreaValue*>(area); }

// True when (x, y) lies in the area, edges included; false without an area.
inline bool AreaContains(const CAreaValue* a, float x, float y) {
  return a != nullptr && x >= a->x && x <= a->x + a->width && y >= a->y && y <= a->y + a->height;
}

// The smallest rectangle enclosing both, taking x + width as the right edge
// as it comes (also when the width is negative).
inline CAreaValue UnionArea(const CAreaValue& a, const CAreaValue& b) {
  const float left = a.x < b.x ? a.x : b.x;
  const float top = a.y < b.y ? a.y : b.y;
  const float right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
  const float bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
  return CAreaValue(left, top, right - left, bottom - top);
}

}  // namespace kn
