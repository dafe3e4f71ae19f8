/*
 * Stands between a parent view and its content and translates between their coordinates. Walks
 * going down (draws, mouse messages, queries) have the origin subtracted, walks going up (window
 * areas, repaint regions) have it added. The size used for drawing is read from input 1 at each
 * draw, while mouse positions are checked against the stored m_viewRect. Two guards stop repeats:
 * KN_WALK_ONCE_SAID ends a walk that re-enters itself, and TakePass drops an id that was the last
 * one taken. Saving and loading must keep the same field order.
 */
#include "prims/panel/gui_object.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "core/connectors.h"
#include "core/link.h"
#include "core/mouse_msg.h"
#include "core/walk_cut.h"
#include "modules/inst_custom.h"
#include "platform/draw/gdiplus.h"

// The last id is shared by all the downward walks. Callers test it last, after m_bInParent and
// null checks, so a walk refused for those reasons does not use up its id. Without an engine a
// repeated id is accepted.
bool CInstGuiObject::TakePass(int id) {
  if (GetSynth() != nullptr && id == m_nLastPassId) return false;
  m_nLastPassId = id;
  return true;
}

CAreaValue CInstGuiObject::GetArea() {
  CInstInput* in = InputAt(1);
  const CAreaValue* a = in ? kn::AsAreaValue(in->R2L_GetArea(NewEventId(), 1)) : nullptr;
  if (a == nullptr) return CAreaValue();
  // Only the size comes from the input. The position is the stored origin, which L2R_TriggerId and
  // OffsetBy change, so the area's own x and y are ignored here.
  return CAreaValue(m_fOriginX, m_fOriginY, a->width, a->height);
}

kn::PanelRect CInstGuiObject::GetPanelArea() {
  const CAreaValue a = GetArea();
  return {a.x, a.y, a.width, a.height};
}

void CInstGuiObject::OffsetBy(float dx, float dy) {
  m_fOriginX += dx;
  m_fOriginY += dy;
  // The origin is already changed when the notices go out, so a receiver that reads outputs 1 and
  // 2 in response gets the new position.
  if (CInstOutput* out = OutputAt(0)) out->L2R_ViewAreaChanged(NewEventId(), 0);
  if (CInstOutput* out = OutputAt(1)) out->L2R_TriggerId(NewEventId(), 1);
  if (CInstOutput* out = OutputAt(2)) out->L2R_TriggerId(NewEventId(), 2);
}

void CInstGuiObject::SaveData(CArchive& ar) {
  ar << m_fOriginX << m_fOriginY << static_cast<LONG>(m_nAreaWidth)
     << static_cast<LONG>(m_nAreaHeight);
  // A hidden border sets the border bit; nothing clears it, so a design
  // saves back the bit it was loaded with.
  if (!IsBorderShown()) m_flags |= kBorderHidden;
  // The flags go before the rectangle because LoadData needs them to know whether four floats
  // follow. With all four edges anchored none are written, and loading works the rectangle out
  // from the area size.
  ar << m_flags;
  if ((m_flags & kAnchorAll) != kAnchorAll) {
    ar << m_viewRect.x << m_viewRect.y << m_viewRect.width << m_viewRect.height;
  }
  ar << static_cast<BYTE>(m_bInParent ? 1 : 0);
}

namespace {

constexpr LONG kMaxArea = CInstCustom::kMaxBodySize;

}  // namespace

void CInstGuiObject::LoadData(CArchive& ar, short version) {
  ar >> m_fOriginX >> m_fOriginY;
  // Each version step adds fields at the end: sizes from 53, flags and rectangle from 55,
  // m_bInParent from 56. Fields an older design lacks keep the values they had.
  if (version >= 53) {
    LONG w = 0;
    LONG h = 0;
    ar >> w >> h;
    // Bounded like the module's body sizes.
    m_nAreaWidth = std::clamp<LONG>(w, -kMaxArea, kMaxArea);
    m_nAreaHeight = std::clamp<LONG>(h, -kMaxArea, kMaxArea);
  }
  if (version >= 55) {
    ar >> m_flags;
    if ((m_flags & kAnchorAll) != kAnchorAll) {
      float rect[4];
      ar >> rect[0] >> rect[1] >> rect[2] >> rect[3];
      // Kept as stored, fractions too, so that a design saves back the
      // bytes it was loaded from; values beyond the area's bounds are held
      // at them, and a rectangle with a value that is not finite is
      // ignored (the default stays).
      if (std::all_of(std::begin(rect), std::end(rect), [](float v) { return std::isfinite(v); })) {
        for (float& v : rect) v = std::clamp(v, -static_cast<float>(kMaxArea), static_cast<float>(kMaxArea));
        m_viewRect = CAreaValue(rect[0], rect[1], rect[2], rect[3]);
      }
    } else if ((m_flags & kBorderHidden) != 0) {
      m_viewRect = CAreaValue(-1.0f, 0.0f, static_cast<float>(m_nAreaWidth),
                              static_cast<float>(m_nAreaHeight));
    } else {
      // Only the size is derived; x and y stay as they are. The default area of 6 by 3 gives 2 by
      // 1, the same as the default m_viewRect.
      m_viewRect.width = static_cast<float>(m_nAreaWidth - 4);
      m_viewRect.height = static_cast<float>(m_nAreaHeight - 2);
    }
  }
  if (version >= 56) {
    BYTE inParent = 1;
    ar >> inParent;
    m_bInParent = inParent != 0;
  }
}

bool CInstGuiObject::HitTestPanel(float x, float y) {
  // x and y are in the units of the body that holds m_viewRect, so its corner counts here, whereas
  // InView takes positions already relative to the view. Edges are included in both.
  return x >= m_viewRect.x && x <= m_viewRect.x + m_viewRect.width && y >= m_viewRect.y &&
         y <= m_viewRect.y + m_viewRect.height;
}

void CInstGuiObject::R2L_SetCapture(int id, CLink* path, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  // The link the request came over is kept so that L2R_MouseEvent can send drags and the end of
  // the capture straight back along it.
  m_pCaptureLink = path;
  if (CInstInput* in = InputAt(0)) in->R2L_SetCapture(id, nullptr, 0);
}

void CInstGuiObject::R2L_ReleaseCapture(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kCapture, void(), id);
  m_pCaptureLink = nullptr;
  if (CInstInput* in = InputAt(0)) in->R2L_ReleaseCapture(id, 0);
}

float CInstGuiObject::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: return m_fOriginX;
    case 2: return m_fOriginY;
    default: return 0.0f;
  }
}

void CInstGuiObject::R2L_Invalidate(int id, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (CInstInput* in = InputAt(0)) in->R2L_Invalidate(id, 0);
}

void CInstGuiObject::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  if (region == nullptr) return;
  // Moves the caller's own region, not a copy, from content to parent coordinates; the caller
  // finds it changed afterwards.
  region->Translate(m_fOriginX, m_fOriginY);
  if (CInstInput* in = InputAt(0)) in->R2L_InvalidateRegion(id, region, 0);
}

void CInstGuiObject::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  CInstInput* in = InputAt(1);
  const CAreaValue* a = in ? kn::AsAreaValue(in->R2L_GetArea(id, 1)) : nullptr;
  // A missing area leaves the origin alone. Unlike OffsetBy, a new position taken here sends no
  // notices.
  if (a == nullptr) return;
  m_fOriginX = a->x;
  m_fOriginY = a->y;
}

void CInstGuiObject::L2R_GetGuiInsts(int id, CObArray* list, int) {
  if (!m_bInParent || list == nullptr || !TakePass(id)) return;
  // The object lists itself and stops; the walk does not go on to its content.
  list->Add(this);
}

void CInstGuiObject::L2R_GetWirelessOuts(int id, CObArray* list, int) {
  KN_WALK_ONCE_SAID(kn::walks::kWirelessWalk, void(), id);
  // m_bInParent is not asked here, so wireless outputs are found inside an object that is not
  // shown in its parent too.
  if (!TakePass(id)) return;
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetWirelessOuts(id, list, 0);
}

void CInstGuiObject::L2R_MouseEvent(int id, CMouseMsg* msg, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  if (msg == nullptr || !m_bInParent || !TakePass(id)) return;
  // The message is shared with the caller, so it is shifted in place and shifted back at the end.
  // With an origin of 10, x = 12 reaches the content as 2 and leaves here as 12 again.
  msg->m_fX -= m_fOriginX;
  msg->m_fY -= m_fOriginY;
  CInstOutput* out = OutputAt(0);
  // Captured messages skip the bounds test, as a drag may leave the view, and go only to the link
  // that asked. MouseOver also passes when outside; the other kinds must lie in the view.
  if (msg->m_nKind == CMouseMsg::CaptureEnd || msg->m_nKind == CMouseMsg::MouseDrag) {
    if (m_pCaptureLink) m_pCaptureLink->L2R_MouseEvent(id, msg, 0);
  } else if (out && (msg->m_nKind == CMouseMsg::MouseOver || InView(msg->m_fX, msg->m_fY))) {
    out->L2R_MouseEvent(id, msg, 0);
  }
  msg->m_fX += m_fOriginX;
  msg->m_fY += m_fOriginY;
}

bool CInstGuiObject::L2R_MouseQuery(int query, int id, float x, float y, int) {
  KN_WALK_ONCE_SAID(kn::walks::kMouseQuery, false, id);
  if (!m_bInParent || !TakePass(id)) return false;
  // These are copies, so nothing has to be put back as in L2R_MouseEvent.
  x -= m_fOriginX;
  y -= m_fOriginY;
  if (!InView(x, y)) return false;
  CInstOutput* out = OutputAt(0);
  return out != nullptr && out->L2R_MouseQuery(query, id, x, y, 0);
}

int CInstGuiObject::L2R_GetMouseCursor(int id, int, float x, float y) {
  KN_WALK_ONCE_SAID(kn::walks::kCursor, -1, id);
  if (!m_bInParent || !TakePass(id)) return -1;
  x -= m_fOriginX;
  y -= m_fOriginY;
  if (!InView(x, y)) return -1;
  CInstOutput* out = OutputAt(0);
  return out ? out->L2R_GetMouseCursor(id, 0, x, y) : -1;
}

bool CInstGuiObject::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int) {
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id);
  CInstInput* in = InputAt(0);
  if (in == nullptr) return false;
  // Worked out in local copies, so that *x and *y stay untouched when the parent answers false; w
  // and h are handed on directly.
  float ax = *x + m_fOriginX;
  float ay = *y + m_fOriginY;
  if (!in->R2L_GetWndArea(id, &ax, &ay, w, h, 0)) return false;
  *x = ax;
  *y = ay;
  return true;
}

CArea* CInstGuiObject::R2L_GetViewArea(int, int) {
  // The content's coordinates start at its own corner, hence 0, 0. The answer points to a member
  // that the next call overwrites, and the caller does not own it.
  m_viewArea = CAreaValue(0.0f, 0.0f, m_viewRect.width, m_viewRect.height);
  return &m_viewArea;
}

void CInstGuiObject::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                              CInstReference* ref, const Gdiplus::RectF* clip) {
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  if (!m_bInParent || !TakePass(id)) return;
  const float ox = m_fOriginX * zoom;
  const float oy = m_fOriginY * zoom;
  // x and y are subtracted from scaled positions to give pixels, so moving the content right by ox
  // means lowering x by ox. With an origin of 3, a zoom of 10 and x = 0, xs is -30 and content
  // position 0 lands on pixel 30.
  const float xs = x - ox;
  const float ys = y - oy;
  const CAreaValue a = GetArea();
  const Gdiplus::RectF p(a.x * zoom, a.y * zoom, a.width * zoom, a.height * zoom);
  Gdiplus::RectF r;
  if (clip) {
    const float left = std::max(clip->X, p.X);
    const float top = std::max(clip->Y, p.Y);
    const float width = std::min(clip->X + clip->Width, p.X + p.Width) - left;
    const float height = std::min(clip->Y + clip->Height, p.Y + p.Height) - top;
    // No overlap means nothing to draw, and the content is not asked. Written with a negation so
    // that a width or height that is not a number also ends here.
    if (!(width > FLT_EPSILON) || !(height > FLT_EPSILON)) return;
    // The overlap is handed down in content coordinates. A clip from 0 to 50 over an area from 30
    // to 70 leaves 30 to 50, and with ox = 30 that becomes 0 to 20.
    r = Gdiplus::RectF(left - ox, top - oy, width, height);
  } else {
    r = Gdiplus::RectF(0.0f, 0.0f, p.Width, p.Height);
  }
  CInstOutput* out = OutputAt(0);
  // Without graphics there is no clip to set, but the request still has to reach the content.
  if (g == nullptr) {
    if (out) out->L2R_Draw(id, g, xs, ys, zoom, 0, ref, &r);
    return;
  }
  Gdiplus::RectF d(r.X - xs, r.Y - ys, r.Width, r.Height);
  if (zoom != kn::GetDefaultModuleZoom()) {
    // Away from the default zoom the clip gets a margin of one pixel on every side, and below one
    // more at the right and bottom: a width of 40 becomes 43, or 41 at the default zoom.
    d = Gdiplus::RectF(d.X - 1.0f, d.Y - 1.0f, d.Width + 2.0f, d.Height + 2.0f);
  }
  d.Width += 1.0f;
  d.Height += 1.0f;
  Gdiplus::Region saved;
  g->GetClip(&saved);
  g->IntersectClip(d);
  if (out) out->L2R_Draw(id, g, xs, ys, zoom, 0, ref, &r);
  // Puts back the caller's clip, so that whatever is drawn next on the same graphics is not cut to
  // this object's area.
  g->SetClip(&saved, Gdiplus::CombineModeReplace);
}
