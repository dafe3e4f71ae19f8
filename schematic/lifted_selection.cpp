/*
 * Draws the selection overlay from a kept picture while the selection only moves, instead of
 * drawing its components again. Draw first turns away the cases a picture cannot reproduce, then
 * asks MakeKey whether the look is unchanged and Shift whether all components moved together by
 * whole pixels. If both hold, the picture is reused at an offset; if not, Make renders a new one.
 * The selection's links are drawn afresh beneath it each time. Where no picture can serve, the
 * overlay is drawn directly and the old picture is dropped.
 */
#include "schematic/lifted_selection.h"

#include <algorithm>
#include <cmath>

#include "core/inst_container.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_modifier.h"
#include "schematic/schematic_wnd.h"

namespace {

// Allows for float error: 12.0004 counts as whole, 12.25 does not. A picture placed at a fraction
// of a pixel would be resampled and blurred.
bool Whole(double v) { return std::fabs(v - std::round(v)) < 1e-3; }

// A picture may hold this many times the window's pixels (at least a
// million), so that a selection far larger than the view is drawn directly.
constexpr double kPictureBudget = 4.0;
constexpr double kPictureFloor = 1 << 20;

}  // namespace

// Gathers what changes the overlay's look, but not its position, which Shift judges. The link and
// child counts reveal components or links added to or removed from the current module.
CLiftedSelection::Key CLiftedSelection::MakeKey(CSchematicModifier& modifier, bool frames,
                                                bool modulesApart) const {
  Key key;
  key.selection.reserve(modifier.m_selection.size());
  for (const CInstHandle& h : modifier.m_selection) key.selection.push_back(h.Inst());
  CInstCustom* module = modifier.GetCurrentModulePtr();
  key.module = module;
  if (module != nullptr && module->m_pContents != nullptr) {
    key.links = module->m_pContents->GetLinkCount();
    key.children = module->m_pContents->GetChildCount();
  }
  key.zoom = modifier.GetZoom();
  key.frames = frames;
  key.modulesApart = modulesApart;
  key.plain = modifier.m_bPlainOverlay != 0;
  key.white = modifier.m_pWnd != nullptr && modifier.m_pWnd->m_bWhiteBackground;
  key.blink = modifier.m_selection.size() == 1 && modifier.m_selection.front().m_bFlag != 0;
  return key;
}

bool CLiftedSelection::Make(CSchematicModifier& modifier, const RectF& client, bool frames,
                            bool modulesApart) {
  // Dropping first means that a failure below leaves no outdated picture or key behind.
  Drop();
  const float z = modifier.GetZoom();
  float ox, oy;
  modifier.GetViewOrigin(&ox, &oy);
  // What the overlay draws lies in the selection's drawing rectangle; a
  // margin of two grid units keeps the outlines' and marks' edges.
  RectF area = modifier.GetSelectionDrawRect(true);
  area.Offset(-ox, -oy);
  area.Inflate(2 * z, 2 * z);
  const int left = static_cast<int>(std::floor(area.X));
  const int top = static_cast<int>(std::floor(area.Y));
  const int right = static_cast<int>(std::ceil(area.GetRight()));
  const int bottom = static_cast<int>(std::ceil(area.GetBottom()));
  const double pixels = static_cast<double>(right - left) * (bottom - top);
  // A client of 1000 by 800 allows 3,200,000 pixels; one of 400 by 300 would allow only 480,000,
  // so the floor of 1,048,576 applies.
  const double budget =
      std::max(kPictureFloor, kPictureBudget * static_cast<double>(client.Width) * client.Height);
  if (right <= left || bottom <= top || pixels > budget) return false;
  auto picture = std::make_unique<Bitmap>(right - left, bottom - top, PixelFormat32bppPARGB);
  if (picture->GetLastStatus() != Ok) return false;
  {
    Graphics pg(static_cast<Image*>(picture.get()));
    // Window coordinates are moved so that the area's corner (left, top) falls on the picture's
    // pixel (0, 0).
    pg.TranslateTransform(static_cast<REAL>(-left), static_cast<REAL>(-top));
    modifier.DrawSelectionOverlay(&pg, client, frames, modulesApart, false, false);
  }
  m_pPicture = std::move(picture);
  ++m_nMade;
  m_nLeft = left;
  m_nTop = top;
  // The places are kept relative to the window, with the view origin taken off. Scrolling
  // therefore counts as a move too: 30 pixels to the right gives a shift of -30, and the picture
  // is still usable.
  m_places.clear();
  m_places.reserve(modifier.m_selection.size());
  for (const CInstHandle& h : modifier.m_selection) {
    RectF r = h.GetPixelRect(z);
    r.Offset(-ox, -oy);
    m_places.push_back(r);
  }
  m_key = MakeKey(modifier, frames, modulesApart);
  return true;
}

// Takes the first component's move as the measure and requires the same of the others, with sizes
// unchanged. If the first goes from 100 to 112, one at 250 must now be at 262, giving dx 12; at
// 263 the picture is refused.
bool CLiftedSelection::Shift(CSchematicModifier& modifier, int* dx, int* dy) const {
  const std::vector<CInstHandle>& selection = modifier.m_selection;
  if (selection.empty() || selection.size() != m_places.size()) return false;
  const float z = modifier.GetZoom();
  float ox, oy;
  modifier.GetViewOrigin(&ox, &oy);
  RectF first = selection.front().GetPixelRect(z);
  first.Offset(-ox, -oy);
  const float sx = first.X - m_places.front().X;
  const float sy = first.Y - m_places.front().Y;
  if (!Whole(sx) || !Whole(sy)) return false;
  for (size_t i = 0; i < selection.size(); ++i) {
    RectF r = selection[i].GetPixelRect(z);
    r.Offset(-ox, -oy);
    const RectF& then = m_places[i];
    if (std::fabs(r.X - then.X - sx) > 1e-3f || std::fabs(r.Y - then.Y - sy) > 1e-3f ||
        r.Width != then.Width || r.Height != then.Height) {
      return false;
    }
  }
  *dx = static_cast<int>(std::lround(sx));
  *dy = static_cast<int>(std::lround(sy));
  return true;
}

void CLiftedSelection::Draw(Graphics* g, CSchematicModifier& modifier, const RectF& client,
                            bool frames, bool modulesApart) {
  auto direct = [&] {
    Drop();
    modifier.DrawSelectionOverlay(g, client, frames, modulesApart, false);
  };
  CSynth* synth = modifier.GetSynth();
  CInstCustom* module = modifier.GetCurrentModulePtr();
  if (synth == nullptr || module == nullptr || modifier.m_selection.empty()) return direct();
  // Links drawn over the components, and the text a shown reference writes
  // at the window's corner with every drawing of the contents, would not
  // lie where a picture puts them.
  if (GetSettings()->m_bLinksOnTop) return direct();
  if (synth->m_pShownFrom != nullptr && synth->m_pShownFrom->IsReference()) return direct();
  Matrix world;
  g->GetTransform(&world);
  const QTransform& t = world.transform();
  // Only a shift by whole pixels keeps the picture's pixels exact; a scaled or rotated target is
  // drawn directly.
  if (t.type() > QTransform::TxTranslate || !Whole(t.dx()) || !Whole(t.dy())) return direct();
  float ox, oy;
  modifier.GetViewOrigin(&ox, &oy);
  const RectF schematicClient(client.X + ox, client.Y + oy, client.Width, client.Height);
  if (!kn::RectFIntersects(modifier.GetSelectionDrawRect(true), schematicClient)) return direct();

  int dx = 0, dy = 0;
  // Shift writes dx and dy only when it succeeds, so after a new Make they are still 0, which is
  // right for a picture just made at the current place.
  if (m_pPicture == nullptr || !(MakeKey(modifier, frames, modulesApart) == m_key) ||
      !Shift(modifier, &dx, &dy)) {
    if (!Make(modifier, client, frames, modulesApart)) return direct();
  }
  modifier.DrawSelectionLinks(g);
  const REAL w = static_cast<REAL>(m_pPicture->GetWidth());
  const REAL h = static_cast<REAL>(m_pPicture->GetHeight());
  // A picture made at left 90 and shifted by 12 is drawn at 102, in its own size.
  g->DrawImage(m_pPicture.get(), RectF(static_cast<REAL>(m_nLeft + dx), static_cast<REAL>(m_nTop + dy), w, h),
               0.0f, 0.0f, w, h, UnitPixel);
}

void CLiftedSelection::Drop() {
  m_pPicture.reset();
  m_places.clear();
  m_key = Key();
}
