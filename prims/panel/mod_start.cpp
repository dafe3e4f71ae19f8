/*
 * Connects a module's body with the GUI components that hang below output 0 of its panel root.
 * Mouse messages, queries, draws and collections go down that output under a new event id. Repaint
 * requests climb the other way: they go through the base class, and for a panel on show also to
 * the synth's window, shifted by the corner of m_viewRect. The rendered panel is kept in
 * m_pCachedImage, which cached draws and repaints of the shown panel replace. The root is known to
 * its module from construction or Activate until Deactivate or destruction.
 */
#include "prims/panel/mod_start.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/link.h"
#include "core/mouse_msg.h"
#include "core/repaint_merge.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "core/walk_cut.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"

namespace {

// The records before this version hold nothing of the root.
constexpr short kFirstDataVersion = 10;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and registration

CInstModStart::CInstModStart(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstModStart(synth, parent, symbol, x, y, true) {}

// The flag exists for derived classes: while this constructor runs, virtual calls still reach
// CInstModStart, so IsPropertiesPanel would answer false for a properties panel registered here.
CInstModStart::CInstModStart(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                             bool registerWithParent)
    : CInstGuiObject(synth, parent, symbol, x, y) {
  m_nAreaWidth = 6;
  m_nAreaHeight = 3;
  m_viewRect = CAreaValue(1.0f, 1.0f, 2.0f, 1.0f);
  m_flags = CInstGuiObject::kAnchorAll;
  if (registerWithParent && parent != nullptr) parent->AddFrontPanel(this);
}

CInstModStartProps::CInstModStartProps(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                       BYTE y)
    : CInstModStart(synth, parent, symbol, x, y, false) {
  // Replaces the 6 by 3 that the base constructor has just set, before the module is handed the
  // panel.
  m_nAreaWidth = 20;
  m_nAreaHeight = 8;
  // Registered only now, so that the module sees a properties panel.
  if (parent != nullptr) parent->AddFrontPanel(this);
}

// The module must still be alive here. After a Deactivate this is the second RemoveFrontPanel call
// for the same root.
CInstModStart::~CInstModStart() {
  if (CInstCustom* module = Module()) module->RemoveFrontPanel(this);
}

// Null for a root without a parent, so callers test the result before using it.
CInstCustom* CInstModStart::Module() const {
  return m_pParent ? kn::AsModule(m_pParent) : nullptr;
}

void CInstModStart::Deactivate() {
  CInst::Deactivate();
  if (CInstCustom* module = Module()) module->RemoveFrontPanel(this);
}

// Puts back the registration that Deactivate took away; the base class is activated first.
void CInstModStart::Activate() {
  CInst::Activate();
  if (CInstCustom* module = Module()) module->AddFrontPanel(this);
}

CString CInstModStart::GetHelpText() {
  return CString(
      "Place one of these inside a module and connect GUI components to create a front panel");
}

CString CInstModStartProps::GetHelpText() {
  return CString(
      "Place one of these inside a module and connect GUI components to create a properties "
      "panel");
}

// ---------------------------------------------------------------------------
// Record

void CInstModStart::LoadData(CArchive& ar, short version) {
  // Returning before the archive is touched leaves its position for whatever follows the record,
  // and the values set by the constructor stand.
  if (version < kFirstDataVersion) return;
  CInstGuiObject::LoadData(ar, version);
}

void CInstModStart::SaveData(CArchive& ar) { CInstGuiObject::SaveData(ar); }

// ---------------------------------------------------------------------------
// Client rectangle

kn::PanelRect CInstModStart::GetViewRect() {
  return {m_viewRect.x, m_viewRect.y, m_viewRect.width, m_viewRect.height};
}

// The answer is the border state alone; no bitmap is looked at.
bool CInstModStart::HasNoBitmapInput() { return IsBorderShown(); }

// Both bases offer this call. The override sends it to CInstGuiObject, so a caller holding only a
// kn::PanelRoot reaches the same code.
void CInstModStart::SetArea(float x, float y, float width, float height, bool recomputeAnchors) {
  CInstGuiObject::SetArea(x, y, width, height, recomputeAnchors);
}

void CInstModStart::ApplyEdgeAnchors() { CInstGuiObject::ApplyEdgeAnchors(); }

// The position comes from the origin that inputs 1 and 2 set, the size from the client rectangle.
// A root without a parent gives a default area.
CAreaValue CInstModStart::GetArea() {
  if (m_pParent == nullptr) return CAreaValue();
  return CAreaValue(m_fOriginX, m_fOriginY, m_viewRect.width, m_viewRect.height);
}

// Moves the origin only; m_viewRect, the panel's place inside the body, stays as it is.
void CInstModStart::OffsetBy(float dx, float dy) {
  m_fOriginX += dx;
  m_fOriginY += dy;
}

// ---------------------------------------------------------------------------
// Values and triggers

float CInstModStart::R2L_GetFloat(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 1: return m_viewRect.width;
    case 2: return m_viewRect.height;
    default: return 0.0f;
  }
}

// A trigger on x or y pulls that input's value under the trigger's own id and stores it as the
// origin. Triggers on the other inputs change nothing.
void CInstModStart::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index == 1) {
    m_fOriginX = InputAt(1)->R2L_GetFloat(id, 1);
  } else if (index == 2) {
    m_fOriginY = InputAt(2)->R2L_GetFloat(id, 2);
  }
}

// ---------------------------------------------------------------------------
// Mouse

bool CInstModStart::MouseMovesEnabled() {
  // A properties panel has no "Hide border" input, so its "mouse" input sits one place earlier.
  const int k = IsPropertiesPanel() ? 3 : 4;
  CInstInput* in = InputAt(k);
  // A linked input decides even when it reads false; the default counts only without a link.
  if (in == nullptr || in->GetLinkCount() == 0) return m_bMouseMovesDefault;
  return in->R2L_GetBoolean(NewEventId(), k);
}

void CInstModStart::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr) return;
  // Unwanted moves are dropped before the shift below, so the caller gets its message back
  // unchanged.
  if (msg->m_nKind == CMouseMsg::MouseOver && !MouseMovesEnabled()) return;
  CInstCustom* module = Module();
  // The offset from the frame holding the module to the panel's own frame. With the module at 10
  // and the client rectangle at 1, a message at 13.5 arrives below as 2.5.
  const float dx = (module ? static_cast<float>(module->m_x) : 0.0f) + m_viewRect.x;
  const float dy = (module ? static_cast<float>(module->m_y) : 0.0f) + m_viewRect.y;
  msg->m_fX -= dx;
  msg->m_fY -= dy;
  msg->m_fPanelX -= dx;
  msg->m_fPanelY -= dy;
  msg->m_pPanelRoot = this;
  if (CInstOutput* out = OutputAt(0)) out->L2R_MouseEvent(NewEventId(), msg, 0);
  // The caller goes on with the same message object, so the shift is undone. Adding the offset
  // back, instead of restoring a copy, keeps what the components below wrote into it, such as the
  // stop mark.
  msg->m_fX += dx;
  msg->m_fY += dy;
  msg->m_fPanelX += dx;
  msg->m_fPanelY += dy;
}

// Takes messages that arrive through the View input, which count only while the panel is marked as
// in its parent. A message carrying the id in m_nLastPassId is dropped.
void CInstModStart::L2R_MouseEvent(int id, CMouseMsg* msg, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kMouse, void(), id);
  if (msg == nullptr || !m_bInParent || id == m_nLastPassId) return;
  if (msg->m_nKind == CMouseMsg::MouseOver && !MouseMovesEnabled()) return;
  CInstGuiObject::L2R_MouseEvent(id, msg, k);
}

bool CInstModStart::QueryMouse(float x, float y) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return false;
  CInstCustom* module = Module();
  // A root without a module counts as not being edited.
  const bool notEditing = module == nullptr || module->m_bEditPanel == 0;
  return out->L2R_MouseQuery(notEditing ? 1 : 0, NewEventId(), x, y, 0);
}

// The answer -1 means that no cursor was chosen, and a missing output gives the same.
int CInstModStart::GetMouseCursorAt(float x, float y) {
  CInstOutput* out = OutputAt(0);
  return out ? out->L2R_GetMouseCursor(NewEventId(), 0, x, y) : -1;
}

// ---------------------------------------------------------------------------
// Collection

bool CInstModStart::CollectGuiInsts(CObArray& collector) {
  if (GetSynth() == nullptr) return false;
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetGuiInsts(NewEventId(), &collector, 0);
  // The whole collector is counted, so entries the caller had already put in make this true as
  // well.
  return collector.GetSize() > 0;
}

bool CInstModStart::CollectGuiInstsViaWireless(CObArray& collector, CInstWirelessOut** output) {
  if (output) *output = nullptr;
  if (GetSynth() == nullptr) return false;
  CObArray outs;
  if (CInstOutput* out = OutputAt(0)) out->L2R_GetWirelessOuts(NewEventId(), &outs, 0);
  // Only a single wireless output is followed. With none, or with two or more, nothing is added
  // and *output stays null.
  if (outs.GetSize() == 1) {
    auto* wireless = static_cast<CInstWirelessOut*>(static_cast<CInst*>(outs.GetAt(0)));
    if (output) *output = wireless;
    for (CInstWirelessIn* in : wireless->MatchedInputs()) collector.Add(in);
  }
  return collector.GetSize() > 0;
}

bool CInstModStart::IsViewOutputUnlinked() {
  CInstOutput* out = OutputAt(0);
  return out == nullptr || out->GetLinkCount() == 0;
}

CInst* CInstModStart::FindViewChildren() {
  CInstCustom* module = Module();
  if (module == nullptr || module->m_pViewChildren == nullptr) return nullptr;
  return kn::HasLinkFromFirstOutputOf(this, module->m_pViewChildren, this)
             ? module->m_pViewChildren
             : nullptr;
}


// ---------------------------------------------------------------------------
// Repaint and window area

void CInstModStart::R2L_Invalidate(int id, int k) {
  // The rectangle starts at 0, 0 because regions here are in the panel's own frame;
  // R2L_InvalidateRegion adds the corner of the client rectangle for the window.
  Gdiplus::Region region(Gdiplus::RectF(0.0f, 0.0f, m_viewRect.width, m_viewRect.height));
  R2L_InvalidateRegion(id, &region, k);
}

void CInstModStart::R2L_InvalidateRegion(int id, Gdiplus::Region* region, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kRepaint, void(), id);
  CSynth* synth = GetSynth();
  if (region == nullptr || synth == nullptr) return;
  if (!kn::OnUiThreadOrNone()) {
    // Asked on a sending thread (a Redraw that draws on demand): the panel
    // is neither rendered nor measured here, while the window's thread may
    // be drawing its picture. The whole panel is asked for again there,
    // merged with what waits.
    kn::OtherThreadRepaints().Ask(kn::RepaintRequest{synth, this, false, CRect(), false, false, true});
    return;
  }
  {
    // The base class works on its own clone, so nothing it does to the region can affect the one
    // cloned again below for the window.
    std::unique_ptr<Gdiplus::Region> up(region->Clone());
    CInstGuiObject::R2L_InvalidateRegion(id, up.get(), k);
  }
  CInstCustom* module = Module();
  // The window is asked only when the module lies directly in the module on show, the synth is not
  // busy and this root is the module's m_pPanel. Another root, such as a properties panel, has
  // finished after the base call.
  if (synth->m_pSchematicWnd == nullptr || module == nullptr || module->m_pParent == nullptr) return;
  if (module->m_pParent != synth->m_pCurrentModule || synth->m_nBusy > 0) return;
  if (module->m_pPanel != this) return;
  std::unique_ptr<Gdiplus::Region> copy(region->Clone());
  // From the panel's frame to the module's: with the client rectangle at 1, 1 a region from 0, 0
  // to 2, 1 becomes 1, 1 to 3, 2.
  copy->Translate(m_viewRect.x, m_viewRect.y);
  // The window's repaint of one component draws panels from their kept
  // pictures; this panel asks because its picture changed, so it is made
  // again first (drawn as the module draws it: no reference, no clip).
  RenderCachedImage(kn::AsModule(module->m_pParent)->GetZoom(), nullptr, nullptr);
  synth->InvalidateInstRegion(module, copy.get());
}

bool CInstModStart::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) {
  CSynth* synth = GetSynth();
  CInstCustom* module = Module();
  // A pressed module gets a window area even when its parent is not the module on show.
  const bool pressed = synth && module && synth->m_pPressedModule == module;
  const bool shown = synth && module && module->m_pParent &&
                     module->m_pParent == synth->m_pCurrentModule;
  if (module == nullptr || module->m_pParent == nullptr || !(pressed || shown)) {
    // Otherwise the base class answers, with the values still unscaled.
    return CInstGuiObject::R2L_GetWndArea(id, x, y, w, h, k);
  }
  CInstCustom* parent = kn::AsModule(module->m_pParent);
  const float z = parent->GetZoom();
  float vx = 0.0f;
  float vy = 0.0f;
  // Turns the area into window pixels in place. With the module at 10, the client rectangle at 1,
  // zoom 8 and view offset 20, an x of 2 becomes 11 * 8 - 20 + 2 * 8 = 84, and a width of 3
  // becomes 24.
  parent->GetViewOffset(&vx, &vy);
  *x = ((static_cast<float>(module->m_x) + m_viewRect.x) * z - vx) + *x * z;
  *y = ((static_cast<float>(module->m_y) + m_viewRect.y) * z - vy) + *y * z;
  *w *= z;
  *h *= z;
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

void CInstModStart::DrawPanel(float x, float y, Gdiplus::Graphics* g, float zoom,
                              CInstReference* ref, const Gdiplus::RectF* clip, bool useCache) {
  if (g == nullptr) return;
  if (!useCache) {
    Gdiplus::Region saved;
    g->GetClip(&saved);
    // Keeps the components from painting outside the panel. This replaces the caller's clip for
    // the length of the draw, which is why it was saved first.
    g->SetClip(Gdiplus::RectF(x * zoom, y * zoom, m_viewRect.width * zoom,
                              m_viewRect.height * zoom));
    if (CInstOutput* out = OutputAt(0)) {
      out->L2R_Draw(NewEventId(), g, -x * zoom, -y * zoom, zoom, 0, ref, clip);
    }
    g->SetClip(&saved, Gdiplus::CombineModeReplace);
    return;
  }
  // A cached draw renders again each time, except during drag painting, when the kept picture is
  // reused. If no picture could be made, nothing is drawn.
  RenderCachedImage(zoom, ref, clip);
  if (m_pCachedImage) g->DrawImage(m_pCachedImage.get(), x * zoom, y * zoom);
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  CInstCustom* module = Module();
  const bool parentShown = module != nullptr && module->m_pParent == synth->m_pCurrentModule;
  // Trades speed for memory: the picture of a panel whose module is not on show is dropped right
  // after use and made again by the next cached draw.
  if (GetSettings()->m_bMemoryOverSpeed && !synth->m_bDragPainting && !parentShown) {
    m_pCachedImage.reset();
  }
}

void CInstModStart::RenderCachedImage(float zoom, CInstReference* ref, const Gdiplus::RectF* clip) {
  CSynth* synth = GetSynth();
  if (synth != nullptr && synth->m_bDragPainting) return;
  // Dropped before the size and allocation checks, so a failure leaves no picture instead of an
  // outdated one.
  m_pCachedImage.reset();
  // The cast cuts off the fraction and the added 1 covers it: a width of 2.5 at zoom 7 is 17.5 and
  // gives 18 pixels. A width of 0 still gives 1.
  const int w = static_cast<int>(m_viewRect.width * zoom) + 1;
  const int h = static_cast<int>(m_viewRect.height * zoom) + 1;
  if (w <= 0 || h <= 0) return;
  auto image = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppPARGB);
  if (image->GetLastStatus() != Gdiplus::Ok) return;
  {
    // The inner block ends the Graphics before the bitmap is handed over and drawn from. The
    // bitmap begins at the panel's corner, so the components are drawn with offset 0.
    Gdiplus::Graphics bg(image.get());
    bg.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    bg.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const int id = synth ? NewEventId() : 1;
    if (CInstOutput* out = OutputAt(0)) out->L2R_Draw(id, &bg, 0.0f, 0.0f, zoom, 0, ref, clip);
  }
  m_pCachedImage = std::move(image);
}
