// CPointArray: the value of PointArray connectors. It has the layout of the
// graph value (core/helpers.h): `data` holds `count` points, each two floats,
// x then y, laid out as GDI+'s PointF; AllocPoints(n) makes n points at
// (0, 0). The component that answers R2L_GetPointArray owns the record; an
// unlinked input answers null.
#pragma once

#include "core/helpers.h"
#include "platform/draw/gdiplus.h"

using CPointArray = CFloatBuffer;

namespace kn {

static_assert(sizeof(Gdiplus::PointF) == 2 * sizeof(float), "a point is two floats");

inline const Gdiplus::PointF* PointsOf(const CPointArray& points) {
  return reinterpret_cast<const Gdiplus::PointF*>(points.data);
}
inline Gdiplus::PointF* PointsOf(CPointArray& points) {
  return reinterpret_cast<Gdiplus::PointF*>(points.data);
}

}  // namespace kn
