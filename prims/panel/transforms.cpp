/*
 * Shifts, turns, scales or clips whatever is drawn further down the link. With a Graphics at hand,
 * a DrawStep changes its transform or clip, calls DrawBelow and puts the saved state back. Mouse
 * events and queries also travel down through output 0, with the inverse change applied to the
 * point. Window areas and invalid regions travel up through input 0 with the forward change.
 * Messages and regions are altered in place for the call and set back afterwards, since the caller
 * still holds them.
 */
#include "prims/panel/transforms.h"

#include <cmath>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"

namespace kn::panel {

// Undoes a turn of angle degrees about (ox, oy) by way of polar coordinates. With the origin at
// (0, 0) and an angle of 90, the point (0, 5) lies at 90 degrees, comes out at 0 and becomes (5,
// 0).
void RotatePointBack(float ox, float oy, float angle, float* px, float* py) {
  const float dx = *px - ox;
  const float dy = *py - oy;
  const float r = std::sqrt(dx * dx + dy * dy);
  // Without this the division below would be 0 by 0. Written as a negation, the test also stops a
  // distance that is not a number.
  if (!(r > 0.0f)) return;  // at the origin
  constexpr double kPi = 3.14159265358979323846;
  double theta = std::acos(static_cast<double>(dx / r));
  // The arc cosine only covers 0 to 180 degrees, so the sign of dy picks the half of the circle.
  if (dy < 0.0f) theta = -theta;
  const float degrees = static_cast<float>(theta * 360.0 / (2.0 * kPi) - angle);
  const double phi = 2.0 * kPi * degrees / 360.0;
  *px = ox + static_cast<float>(r * std::cos(phi));
  *py = oy + static_cast<float>(r * std::sin(phi));
}

}  // namespace kn::panel

// Translate.

void CInstDrawTranslate::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                                  int, CInstReference* ref, const Gdiplus::RectF* clip) {
  const float tx = ReadFloat(NewEventId(), 1);
  const float ty = ReadFloat(NewEventId(), 2);
  Gdiplus::RectF moved;
  const Gdiplus::RectF* below = nullptr;
  if (clip) {
    // The clip moves against the shift, so that it covers the same part of the content as seen
    // from below: with tx 5 and zoom 4, a left edge at 100 becomes 80.
    moved = Gdiplus::RectF(clip->X - tx * zoom, clip->Y - ty * zoom, clip->Width, clip->Height);
    below = &moved;
  }
  // The pass still goes down without a Graphics; only the transform work is left out.
  if (g == nullptr) {
    DrawBelow(id, g, x, y, zoom, ref, below);
    return;
  }
  Gdiplus::Matrix saved;
  g->GetTransform(&saved);
  // The offset turned and scaled as the content is, without W's own shift.
  Gdiplus::PointF p(tx * zoom, ty * zoom);
  // Transforming as a vector leaves out the matrix's own translation. With a matrix that doubles
  // and shifts by 50, tx 5 at zoom 4 gives 20 and then 40, not 90.
  saved.TransformVectors(&p, 1);
  g->TranslateTransform(p.X, p.Y, Gdiplus::MatrixOrderAppend);
  DrawBelow(id, g, x, y, zoom, ref, below);
  g->SetTransform(&saved);
}

void CInstDrawTranslate::MouseEventStep(int id, CMouseMsg* msg, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr || msg == nullptr) return;
  const float tx = ReadFloat(NewEventId(), 1);
  const float ty = ReadFloat(NewEventId(), 2);
  const float x = msg->m_fX;
  const float y = msg->m_fY;
  // The inverse of the drawing shift: with tx 5, a press at 12 arrives below as 7.
  msg->m_fX = x - tx;
  msg->m_fY = y - ty;
  out->L2R_MouseEvent(id, msg, 0);
  // The saved values are written back, as adding the offset again could leave a rounding error.
  msg->m_fX = x;
  msg->m_fY = y;
}

bool CInstDrawTranslate::MouseQueryStep(int query, int id, float x, float y, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return false;
  const float tx = ReadFloat(NewEventId(), 1);
  const float ty = ReadFloat(NewEventId(), 2);
  // The point was passed by value, so there is nothing to set back.
  return out->L2R_MouseQuery(query, id, x - tx, y - ty, 0);
}

bool CInstDrawTranslate::WndAreaStep(int id, float* x, float* y, float* w, float* h, int) {
  CInstInput* in = InputAt(0);
  if (in == nullptr) return false;
  // The offset is added on the way up. Copies are used so that a refusal leaves the caller's x and
  // y alone; w and h are handed on directly.
  float ax = *x + ReadFloat(NewEventId(), 1);
  float ay = *y + ReadFloat(NewEventId(), 2);
  if (!in->R2L_GetWndArea(id, &ax, &ay, w, h, 0)) return false;
  *x = ax;
  *y = ay;
  return true;
}

void CInstDrawTranslate::InvalidateRegionStep(int id, Gdiplus::Region* region, int) {
  CInstInput* in = InputAt(0);
  if (in == nullptr || region == nullptr) return;
  const float tx = ReadFloat(NewEventId(), 1);
  const float ty = ReadFloat(NewEventId(), 2);
  // Moved by the plain offset, without the zoom that DrawStep applies.
  region->Translate(tx, ty);
  in->R2L_InvalidateRegion(id, region, 0);
  region->Translate(-tx, -ty);
}

// Rotate.

CInstDrawRotate::Params CInstDrawRotate::Read() {
  Params p{};
  p.ox = ReadFloat(NewEventId(), 1);
  p.oy = ReadFloat(NewEventId(), 2);
  p.angle = ReadFloat(NewEventId(), 3);
  return p;
}

void CInstDrawRotate::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                               CInstReference* ref, const Gdiplus::RectF* clip) {
  const Params p = Read();
  if (g == nullptr) {
    DrawBelow(id, g, x, y, zoom, ref, clip);
    return;
  }
  Gdiplus::Matrix saved;
  g->GetTransform(&saved);
  // The turn below is appended, so it acts after the current transform, and the pivot has to be
  // taken through that transform first.
  Gdiplus::PointF q(p.ox * zoom, p.oy * zoom);
  saved.TransformPoints(&q, 1);
  // The view offset is taken off as well: under an identity matrix, ox 10 at zoom 4 with x 8 gives
  // a pivot at 32.
  const float pivotX = q.X - x;
  const float pivotY = q.Y - y;
  // The order matters: the pivot is moved to the origin, the turn is made there, and the pivot is
  // moved back.
  g->TranslateTransform(-pivotX, -pivotY, Gdiplus::MatrixOrderAppend);
  g->RotateTransform(p.angle, Gdiplus::MatrixOrderAppend);
  g->TranslateTransform(pivotX, pivotY, Gdiplus::MatrixOrderAppend);
  DrawBelow(id, g, x, y, zoom, ref, clip);
  g->SetTransform(&saved);
}

void CInstDrawRotate::MouseEventStep(int id, CMouseMsg* msg, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr || msg == nullptr) return;
  const Params p = Read();
  const float x = msg->m_fX;
  const float y = msg->m_fY;
  // The content was drawn turned, so the point is turned back to match it.
  kn::panel::RotatePointBack(p.ox, p.oy, p.angle, &msg->m_fX, &msg->m_fY);
  out->L2R_MouseEvent(id, msg, 0);
  msg->m_fX = x;
  msg->m_fY = y;
}

bool CInstDrawRotate::MouseQueryStep(int query, int id, float x, float y, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return false;
  const Params p = Read();
  kn::panel::RotatePointBack(p.ox, p.oy, p.angle, &x, &y);
  return out->L2R_MouseQuery(query, id, x, y, 0);
}

void CInstDrawRotate::InvalidateRegionStep(int id, Gdiplus::Region* region, int) {
  CInstInput* in = InputAt(0);
  if (in == nullptr || region == nullptr) return;
  const Params p = Read();
  Gdiplus::Matrix forward;
  // The same three steps as in DrawStep, here about the unzoomed pivot.
  forward.Translate(-p.ox, -p.oy, Gdiplus::MatrixOrderAppend);
  forward.Rotate(p.angle, Gdiplus::MatrixOrderAppend);
  forward.Translate(p.ox, p.oy, Gdiplus::MatrixOrderAppend);
  region->Transform(&forward);
  in->R2L_InvalidateRegion(id, region, 0);
  Gdiplus::Matrix back;
  back.Translate(-p.ox, -p.oy, Gdiplus::MatrixOrderAppend);
  // The pivot is the fixed point of the turn, so the same two shifts with the opposite angle bring
  // the region back, up to rounding.
  back.Rotate(-p.angle, Gdiplus::MatrixOrderAppend);
  back.Translate(p.ox, p.oy, Gdiplus::MatrixOrderAppend);
  region->Transform(&back);
}

// Scale.

namespace {

// A factor that divides: 1 in place of 0.
float Divisor(float factor) { return factor == 0.0f ? 1.0f : factor; }

}  // namespace

void CInstDrawScale::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                              CInstReference* ref, const Gdiplus::RectF* clip) {
  const float sx = ReadFloat(NewEventId(), 1);
  const float sy = ReadFloat(NewEventId(), 2);
  // This also ends the pass that comes without a Graphics, so nothing below is reached.
  if (sx == 0.0f || sy == 0.0f) return;  // a flat scale shows nothing
  if (g == nullptr) {
    DrawBelow(id, g, x, y, zoom, ref, clip);
    return;
  }
  Gdiplus::Matrix saved;
  g->GetTransform(&saved);
  g->ScaleTransform(sx, sy, Gdiplus::MatrixOrderAppend);
  DrawBelow(id, g, x, y, zoom, ref, clip);
  g->SetTransform(&saved);
}

void CInstDrawScale::MouseEventStep(int id, CMouseMsg* msg, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr || msg == nullptr) return;
  // A factor of 0 draws nothing, yet mouse events still go down, with that axis treated as
  // unscaled. With a factor of 2, a press at 12 arrives as 6.
  const float sx = Divisor(ReadFloat(NewEventId(), 1));
  const float sy = Divisor(ReadFloat(NewEventId(), 2));
  const float x = msg->m_fX;
  const float y = msg->m_fY;
  msg->m_fX = x / sx;
  msg->m_fY = y / sy;
  out->L2R_MouseEvent(id, msg, 0);
  msg->m_fX = x;
  msg->m_fY = y;
}

bool CInstDrawScale::MouseQueryStep(int query, int id, float x, float y, int) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return false;
  const float sx = Divisor(ReadFloat(NewEventId(), 1));
  const float sy = Divisor(ReadFloat(NewEventId(), 2));
  return out->L2R_MouseQuery(query, id, x / sx, y / sy, 0);
}

void CInstDrawScale::InvalidateRegionStep(int id, Gdiplus::Region* region, int) {
  CInstInput* in = InputAt(0);
  if (in == nullptr || region == nullptr) return;
  // The substitute for 0 is used for the forward scale too: a region flattened by 0 could not be
  // scaled back, and the reciprocal below would not be finite.
  const float sx = Divisor(ReadFloat(NewEventId(), 1));
  const float sy = Divisor(ReadFloat(NewEventId(), 2));
  Gdiplus::Matrix forward;
  forward.Scale(sx, sy);
  region->Transform(&forward);
  in->R2L_InvalidateRegion(id, region, 0);
  Gdiplus::Matrix back;
  back.Scale(1.0f / sx, 1.0f / sy);
  region->Transform(&back);
}

// Clip.

void CInstDrawClip::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                             CInstReference* ref, const Gdiplus::RectF* clip) {
  const CAreaValue* area = kn::AsAreaValue(ReadArea(id, 1));
  const int mode = ReadInt(id, 2);
  // Without an area the content is drawn under the clip it already had.
  if (area == nullptr || g == nullptr) {
    DrawBelow(id, g, x, y, zoom, ref, clip);
    return;
  }
  // From grid units to pixels less the view offset: an area at 5 with zoom 4 and x 8 starts at 12.
  const Gdiplus::RectF d(area->x * zoom - x, area->y * zoom - y, area->width * zoom,
                         area->height * zoom);
  Gdiplus::CombineMode combine = Gdiplus::CombineModeIntersect;
  switch (mode) {
    case 1: combine = Gdiplus::CombineModeUnion; break;
    // Complement keeps the part of the new area outside the current clip; Exclude keeps the part
    // of the current clip outside the new area.
    case 2: combine = Gdiplus::CombineModeComplement; break;
    case 3: combine = Gdiplus::CombineModeExclude; break;
    default:
      // Modes of 4 and above all mean Xor, while 0 and negative ones stay with Intersect.
      if (mode >= 4) combine = Gdiplus::CombineModeXor;
      break;
  }
  Gdiplus::Region saved;
  g->GetClip(&saved);
  g->SetClip(d, combine);
  DrawBelow(id, g, x, y, zoom, ref, clip);
  // A clip region is read and set in world coordinates, so it fits again only if the transform is
  // what it was at GetClip. The transform steps above keep to that by restoring theirs.
  g->SetClip(&saved, Gdiplus::CombineModeReplace);
}
