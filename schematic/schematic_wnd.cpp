// The window core: construction, the paint path with its two back buffers,
// the direct repaint of one component, focus, destruction and the popup-menu
// command hook.
#include "schematic/schematic_wnd.h"

#include <algorithm>
#include <cmath>

#include "platform/app_settings.h"
#include "core/audio_lock.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "schematic/delivery_graphics.h"
#include "schematic/design_gate.h"
#include "schematic/drag_image.h"
#include "canvas/drawing_helpers.h"
#include "schematic/focus_services.h"
#include "schematic/module_drawing.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_colours.h"
#include "schematic/schematic_painter.h"
#include "schematic/toolbox_item_window.h"

namespace {

// The window that had the focus last; user-interface thread only.
CSchematicWnd* g_pActiveSchematicWnd = nullptr;
// Not owned here. It stays null until SetFocusServices is called, so OnSetFocus tests it before
// use.
kn::FocusServices* g_pFocusServices = nullptr;

// Widths and heights up to this value count as empty when PaintToBuffer decides what to draw.
constexpr float kEpsilon = 1.1920929e-7f;

}  // namespace

namespace kn {
void SetFocusServices(FocusServices* services) { g_pFocusServices = services; }
FocusServices* GetFocusServices() { return g_pFocusServices; }
}  // namespace kn

// Null before the first window takes the focus and after the active window is destroyed.
CSchematicWnd* CSchematicWnd::GetActiveWindow() { return g_pActiveSchematicWnd; }

// The painter, the poster and the cursors install themselves once, so a second window can be built
// without repeating that work.
CSchematicWnd::CSchematicWnd()
    : m_modifier(this), m_connectorHighlight(this), m_targetHighlight(this) {
  kn::InstallSchematicPainter();
  kn::InstallUiPoster();
  kn::InstallDesignGate();
  kn::RegisterSchematicCursors();
  m_toolTip.m_nAutoPop = kTipDisplayMs;
}

// Undoes the window's ties in order: undo steps first, then the pointers others hold to this
// window, and the window handle last.
CSchematicWnd::~CSchematicWnd() {
  CSynth* synth = m_modifier.GetSynth();
  {
    kn::AudioLock lock;
    // The flag is put back to its former value, not to 0, so a teardown already under way stays
    // marked. Both changes and the clearing happen under one hold of the audio lock.
    const BYTE saved = synth ? synth->m_bTearingDown : 0;
    if (synth) synth->m_bTearingDown = 1;
    m_undoStack.Clear();
    if (synth) synth->m_bTearingDown = saved;
  }
  if (g_pActiveSchematicWnd == this) g_pActiveSchematicWnd = nullptr;
  // The engine's repaint path must not reach a window that is gone.
  if (synth && synth->m_pSchematicWnd == this) synth->m_pSchematicWnd = nullptr;
  if (m_pToolboxWnd) m_pToolboxWnd->ForgetSchematicWnd();
  m_pToolboxWnd = nullptr;
  // Done here while the members still exist: OnDestroy uses m_toolTip, which is gone by the time
  // the base class destructor runs.
  if (m_hWnd) DestroyWindow();
}

// ---------------------------------------------------------------------------
// Messages of the core

int CSchematicWnd::OnCreate(LPCREATESTRUCT cs) {
  const int result = CWnd::OnCreate(cs);
  // An exported build or a hosted editor runs no CPU timer. Where it does run, OnSetFocus later
  // moves it to whichever window becomes active.
  if (!g_bExportedBuild && g_nHostMode == 0 && m_nTimerId == 0) {
    m_nTimerId = SetTimer(kCpuTimer, kCpuTimerMs);
  }
  m_toolTip.Create(this);
  return result;
}

void CSchematicWnd::OnDestroy() {
  HideTip();
  if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
  CWnd::OnDestroy();
}

// OnPaint covers the client area from the front buffer, so erasing first would just make the
// window flicker.
BOOL CSchematicWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void CSchematicWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  m_frontBuffer.SetSize(cx, cy);
  // A locked view gets no background buffer, because PaintToBuffer then draws the schematic
  // straight into its target.
  if (m_modifier.IsLocked()) {
    m_backgroundBuffer.SetSize(0, 0);
  } else {
    m_backgroundBuffer.SetSize(cx, cy);
  }
  CSynth* synth = m_modifier.GetSynth();
  if (synth == nullptr || !synth->m_bLocked) m_modifier.UpdateNavigator(false);
}

// While this holds, OnPaint leaves the screen alone unless m_bForcePaint is set. A selection drag
// counts until m_bSelectionLifted is set; after that, painting goes on as usual.
bool CSchematicWnd::AnyGestureSuppressesPaint() const {
  return (m_bSelectionDrag && !m_bSelectionLifted) || m_bResizeDrag || m_bLinkDrag ||
         m_bRubberBand || m_bBendDrag || m_bPressed || m_bPanelGesture || m_bPanelKeyMove;
}

// During these gestures PaintToBuffer copies the background buffer as it stands instead of having
// it redrawn. The list differs from the one above: a panel band counts here, while presses and the
// other panel gestures do not.
bool CSchematicWnd::InBackgroundGesture() const {
  return (m_bSelectionDrag && !m_bSelectionLifted) || m_bResizeDrag || m_bLinkDrag ||
         m_bRubberBand || m_bBendDrag || m_bPanelBand;
}

// A pending forced paint outranks a running gesture, as in OnPaint, but here the flag is read
// without being cleared.
bool CSchematicWnd::IsIdle() const {
  if (m_bForcePaint) return true;
  return !AnyGestureSuppressesPaint();
}

void CSchematicWnd::OnPaint() {
  // Constructed before the early return because it validates the update region; without it Windows
  // would keep sending WM_PAINT during a gesture.
  CPaintDC dc(this);
  if (!m_bForcePaint && AnyGestureSuppressesPaint()) return;
  m_bForcePaint = false;
  Graphics g(dc.GetSurface());
  // A picture that cannot be drawn is made again once; a second failure
  // leaves the screen as it is.
  for (int attempt = 0; attempt < 3 && !m_frontBuffer.DrawCached(&g); ++attempt) {
    // This fills the buffer, not the screen; the DrawCached call of the next pass shows the
    // result.
    if (Graphics* back = m_frontBuffer.GetGraphics()) PaintToBuffer(back, nullptr);
  }
}

namespace {

// Holds a graphics' drawing inside a rectangle of the device for a scope.
class DeviceLimitScope {
 public:
  // A null rectangle means no limit. m_g then stays null, and the destructor leaves the graphics
  // untouched.
  DeviceLimitScope(Graphics* g, const CRect* rect) : m_g(rect ? g : nullptr) {
    if (m_g == nullptr) return;
    const Rect r(rect->left, rect->top, rect->Width(), rect->Height());
    m_g->LimitToDeviceRect(&r);
  }
  ~DeviceLimitScope() {
    // The graphics belongs to a buffer that outlives this scope, so a limit left behind would clip
    // the next full repaint.
    if (m_g) m_g->LimitToDeviceRect(nullptr);
  }
  DeviceLimitScope(const DeviceLimitScope&) = delete;
  DeviceLimitScope& operator=(const DeviceLimitScope&) = delete;

 private:
  Graphics* m_g;
};

}  // namespace

// Builds the picture from back to front: schematic, selection overlay, button strip, highlight
// rings, dragged link, band, then hover marks and hints. A null clip paints the whole client area.
// Drawing uses client coordinates, so positions held in schematic pixels have the view origin
// subtracted.
void CSchematicWnd::PaintToBuffer(Graphics* g, const CRect* clip) {
  CRect client;
  GetClientRect(&client);
  // A partial repaint changes nothing outside its rectangle: what is drawn
  // over the picture there (the selection overlay) is already in it.
  const DeviceLimitScope limit(g, clip);
  const RectF clientF(0, 0, static_cast<REAL>(client.Width()), static_cast<REAL>(client.Height()));
  const float zoom = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);

  if (m_bPanSnapshot && m_pPanSnapshot) {
    SolidBrush grey{Color(kn::kPanGrey)};
    g->FillRectangle(&grey, clientF);
    const float sw = static_cast<float>(m_pPanSnapshot->GetWidth());
    const float sh = static_cast<float>(m_pPanSnapshot->GetHeight());
    // Cuts out the part of the snapshot inside the view; the grey fill shows wherever the snapshot
    // ends. With origin 100, client width 800 and a snapshot 600 wide, l is 100 and r is min(900,
    // 600) = 600, so 500 pixels are drawn and the remaining 300 stay grey.
    const float l = std::max(ox, 0.0f), t = std::max(oy, 0.0f);
    const float r = std::min(ox + clientF.Width, sw), b = std::min(oy + clientF.Height, sh);
    if (r > l && b > t) {
      std::unique_ptr<Bitmap> part(m_pPanSnapshot->Clone(RectF(l, t, r - l, b - t),
                                                         PixelFormat32bppPARGB));
      if (part) g->DrawImage(part.get(), 0.0f, 0.0f);
    }
    // Selection, rings, links and bands are left out while panning.
    return;
  }

  // Background layer.
  if (InBackgroundGesture()) {
    m_backgroundBuffer.DrawArea(g, clip ? clip : &client);
  } else if (m_modifier.IsLocked()) {
    m_modifier.DrawSchematic(g, clientF, false);
  } else {
    // If the cached layer cannot be drawn, it is painted into its buffer and tried again on the
    // next pass. A valid buffer is copied without asking the modifier to draw the schematic.
    for (int attempt = 0; attempt < 3 && !m_backgroundBuffer.DrawCached(g); ++attempt) {
      if (Graphics* back = m_backgroundBuffer.GetGraphics()) {
        m_modifier.DrawSchematic(back, clientF, false);
      }
    }
  }

  CSynth* synth = m_modifier.GetSynth();
  const bool dragPainting = m_bSelectionDrag && synth;
  // Raised just around the overlay drawing and lowered again below, so the engine does not see it
  // set outside a drag's paint.
  if (dragPainting) synth->m_bDragPainting = 1;
  if (m_bRubberBand) m_modifier.DrawComponentsHighlighted(g, m_bandBase);
  // An empty strip rectangle is how the hidden state is stored; there is no separate flag.
  const bool stripShown = m_rcButtonStrip.Width > kEpsilon && m_rcButtonStrip.Height > kEpsilon;
  const bool stripPreview = stripShown && m_nHoverButton == 3 && !m_modifier.AllSelectedAreModules();
  if (m_bSelectionDrag && !m_bSelectionLifted) {
    m_liftedSelection.Draw(g, m_modifier, clientF, !m_bRubberBand, stripPreview);
  } else {
    m_liftedSelection.Drop();
    m_modifier.DrawSelectionOverlay(g, clientF, !m_bRubberBand, stripPreview, !m_bSelectionDrag);
  }
  if (dragPainting) synth->m_bDragPainting = 0;

  if (stripShown) {
    kn::CHighQualityScope hq(g);
    SolidBrush fill{Color(kn::kHoverButtonFill)};
    Pen outline(Color(kn::kHoverButtonOutline), zoom * 0.125f);
    const RectF& s = m_rcButtonStrip;
    kn::FillRoundedRect(g, &fill, s.X, s.Y, s.Width, s.Height, zoom * 0.25f);
    kn::DrawRoundedRect(g, &outline, s.X, s.Y, s.Width, s.Height, zoom * 0.25f);
  }
  for (const CHighlightBox* box : {&m_connectorHighlight, &m_targetHighlight}) {
    if (!box->IsActive()) continue;
    RectF r = box->GetRect();
    // The ring is smaller than its box. At zoom 16 a box 48 wide shrinks by 16 on each side to 16,
    // then the ellipse grows by e = 4 on each side to 24. A box of two zoom units or less has
    // nothing left and is skipped.
    r.Inflate(-zoom, -zoom);
    if (r.Width <= kEpsilon || r.Height <= kEpsilon) continue;
    kn::CHighQualityScope hq(g);
    const float e = zoom * 0.25f;
    Pen ring(Color(kn::kHighlightRing), e);
    g->DrawEllipse(&ring, r.X - e, r.Y - e, r.Width + 2 * e, r.Height + 2 * e);
  }
  if (m_bLinkDrag) DrawDraggedLink(g);
  if (m_bRubberBand || m_bPanelBand) {
    kn::CHighQualityScope hq(g);
    Pen band(Color(kn::kDragLine), 1.3f);
    const REAL dashes[2] = {zoom * 0.5f, zoom * 0.25f};
    band.SetDashPattern(dashes, 2);
    // m_rcBand is kept in schematic pixels, so the view origin is taken off to place it in the
    // client area.
    g->DrawRectangle(&band, m_rcBand.left - ox, m_rcBand.top - oy,
                     static_cast<REAL>(m_rcBand.Width()), static_cast<REAL>(m_rcBand.Height()));
  }
  if (m_bLinkHover) DrawLinkHover(g);
  if (m_bLabelHover) DrawLabelFrame(g, false);
  DrawAutoLinkHints(g);
}

// Repaints one client rectangle in the front buffer and copies the same area to the window, so
// both stay in step. The background buffer is not freed, so in an unlocked view changed module
// contents need Refresh instead.
void CSchematicWnd::RedrawRect(const CRect& rect) {
  Graphics* back = m_frontBuffer.GetGraphics();
  if (back == nullptr || m_hWnd == nullptr) return;
  PaintToBuffer(back, &rect);
  kn::schematic::DrawOnWindow(this, [&](Graphics* g) { m_frontBuffer.DrawArea(g, &rect); });
}

// Rebuilds both buffers without touching the screen; the new picture appears when the front buffer
// is next drawn on the window.
void CSchematicWnd::RedrawAll() {
  if (m_frontBuffer.GetWidth() < 1 || m_frontBuffer.GetHeight() < 1) return;
  m_frontBuffer.Free();
  m_backgroundBuffer.Free();
  if (Graphics* back = m_frontBuffer.Recreate()) PaintToBuffer(back, nullptr);
}

void CSchematicWnd::Refresh() {
  if (m_hWnd == nullptr) return;
  // While a pan snapshot is held, the view is repainted from it and both buffers are kept, which
  // spares a full schematic drawing on each pan step.
  if (m_bPanSnapshot) {
    CRect client;
    GetClientRect(&client);
    RedrawRect(client);
    return;
  }
  m_frontBuffer.Free();
  m_backgroundBuffer.Free();
  // Draws at once instead of waiting for WM_PAINT, so the gesture check in OnPaint does not apply
  // here. Having just been freed, the front buffer is painted on the first pass and shown on the
  // next.
  kn::schematic::DrawOnWindow(this, [&](Graphics* g) {
    for (int attempt = 0; attempt < 3 && !m_frontBuffer.DrawCached(g); ++attempt) {
      if (Graphics* back = m_frontBuffer.GetGraphics()) PaintToBuffer(back, nullptr);
    }
  });
}

bool CSchematicWnd::IsVisible() { return m_hWnd != nullptr && IsWindowVisible(); }

void CSchematicWnd::CaptureMouse() {
  if (m_hWnd != nullptr) SetCapture();
}

bool CSchematicWnd::HasKeyboardFocus() {
  // Climbs from the focused window through its parents, so focus in a child control of this window
  // counts as well.
  CWnd* focus = CWnd::GetFocus();
  while (focus != nullptr && focus != this) focus = focus->GetParent();
  return focus != nullptr;
}

void CSchematicWnd::TakeFocus() {
  if (m_hWnd == nullptr) return;
  SetForegroundWindow();
  SetFocus();
}

bool CSchematicWnd::GetClientSize(int* width, int* height) {
  // On failure the two outputs are left unwritten, so callers must check the result.
  if (m_hWnd == nullptr) return false;
  CRect client;
  GetClientRect(&client);
  *width = client.Width();
  *height = client.Height();
  return true;
}

int CSchematicWnd::NavigatorMode() { return GetSettings()->m_nNavigatorUpdates; }

void CSchematicWnd::PaintDirect(const CRect& r, CInstHandle inst) {
  // The component is drawn off screen first and reaches the window in a single step. The rectangle
  // must not be empty; both callers check this.
  Bitmap picture(r.Width(), r.Height(), PixelFormat32bppPARGB);
  {
    Graphics pg(static_cast<Image*>(&picture));
    // Shifts the drawing so that client coordinates can be used unchanged on a bitmap whose corner
    // is r.left, r.top.
    pg.TranslateTransform(static_cast<REAL>(-r.left), static_cast<REAL>(-r.top));
    m_modifier.RedrawComponentArea(&pg, RectF(REAL(r.left), REAL(r.top), REAL(r.Width()),
                                              REAL(r.Height())),
                                   inst);
  }
  // Asked for while a mouse delivery holds the surface: through its
  // graphics.
  kn::schematic::DrawOnWindow(
      this, [&](Graphics* g) { g->DrawImage(&picture, static_cast<REAL>(r.left), static_cast<REAL>(r.top)); });
}

int CSchematicWnd::RedrawInst(CInstHandle inst) {
  // During these gestures a direct repaint would draw over the gesture's own picture, so nothing
  // is painted and 0 is returned. A result of 1 means the component was painted.
  if (inst.IsEmpty() || m_bSelectionDrag || m_bResizeDrag || m_bLinkDrag || m_bRubberBand ||
      m_bHandPan || m_bBendDrag || m_bNoDirectRedraw || m_hWnd == nullptr) {
    return 0;
  }
  const float zoom = m_modifier.GetZoom();
  RectF r = inst.GetPixelRect(zoom);
  // Leaves room around the component, more on the right. At zoom 16 the rectangle gains 4 pixels
  // on every side and then 8 more on the right, 12 in all there.
  r.Inflate(zoom * 0.25f, zoom * 0.25f);
  r.Width += zoom * 0.5f;
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  r.Offset(-ox, -oy);
  const CRect rect = kn::RectFToRect(r);
  if (rect.IsRectEmpty()) return 0;
  PaintDirect(rect, inst);
  return 1;
}

// Repaints part of a component. The rectangle is in client coordinates, since it is intersected
// with the component's own area after the view origin has been taken off.
int CSchematicWnd::RedrawInstRect(CInstHandle inst, const CRect& rect) {
  if (inst.IsEmpty() || m_bSelectionDrag || m_bResizeDrag || m_bLinkDrag || m_bRubberBand ||
      m_bHandPan || m_bBendDrag || m_bNoDirectRedraw || m_hWnd == nullptr) {
    return 0;
  }
  const float zoom = m_modifier.GetZoom();
  // The margin grows with the zoom but never falls below one pixel: zoom 16 gives 2, while zoom 4
  // gives 0.5, which truncates to 0 and is raised to 1.
  const int d = std::max(1, static_cast<int>(zoom * 0.125f));
  CRect r(rect.left - d, rect.top - d, rect.right + d, rect.bottom + d);
  RectF own = inst.GetPixelRect(zoom);
  CInstCustom* m = inst.AsModule();
  if (m && m->FindFrontPanel() && kn::IsPanelShown(m)) {
    // For a module showing its panel, a strip on the right and one at the bottom are kept out of
    // the repaint; at zoom 16 they are 48 and 16 pixels.
    own.Width -= 3 * zoom;
    own.Height -= zoom;
  }
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  own.Offset(-ox, -oy);
  const CRect area = kn::RectFToRect(own);
  // Intersects the widened rectangle with the component's area, so neighbours are not painted
  // over. No overlap gives an empty rectangle and a result of 0.
  r = CRect(std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
            std::min(r.bottom, area.bottom));
  if (r.IsRectEmpty()) return 0;
  PaintDirect(r, inst);
  return 1;
}

CRect CSchematicWnd::GetSelectionRect() const { return GetSelectionRect(true); }

void CSchematicWnd::RedrawSelection() {
  const CRect r = GetSelectionRect();
  if (!r.IsRectEmpty()) RedrawRect(r);
}

void CSchematicWnd::ZoomAboutCentre(float a, float b) {
  // a is the divisor below, so zero or a negative value ends the call before anything moves.
  if (m_hWnd == nullptr || a <= 0.0f) return;
  CRect client;
  GetClientRect(&client);
  const PointF c(client.Width() / 2, client.Height() / 2);
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  const PointF p(ox + c.X, oy + c.Y);
  PointF shift;
  if (m_modifier.HasSelection()) {
    const PointF centre = kn::RectFCentre(m_modifier.GetSelectionRect(true));
    // Added to the origin, this puts the selection's centre in the middle of the client area.
    shift = PointF(centre.X - p.X, centre.Y - p.Y);
  } else {
    // Keeps the schematic point at the window's centre in place. With origin 100, client width
    // 800, a = 10 and b = 20, p is 500 and the shift is 500; the new origin 600 shows the scaled
    // point 1000 at 400, the centre again.
    shift = PointF(p.X * b / a - p.X, p.Y * b / a - p.Y);
  }
  // The schematic's full side in pixels at scale b, for example 5100 at b = 20. If it is smaller
  // than the client area, the origin goes to 0; otherwise the origin is just kept from going
  // negative.
  const int extent = static_cast<int>(255.0f * b + 0.5f);
  auto place = [extent](float origin, int clientSize) {
    return extent < clientSize ? 0.0f : std::max(0.0f, origin);
  };
  m_modifier.SetViewOrigin(place(ox + shift.X, client.Width()), place(oy + shift.Y, client.Height()));
  Refresh();
}

void CSchematicWnd::OpenChildWindows() {
  CInstCustom* module = m_modifier.GetCurrentModulePtr();
  if (module == nullptr) return;
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  module->m_pContents->OpenChildWindows(this, m_modifier.GetZoom(), static_cast<int>(ox + 0.5f),
                                        static_cast<int>(oy + 0.5f));
}

// ---------------------------------------------------------------------------
// Hand panning (the editor's; nothing in panel mode)

void CSchematicWnd::BeginHandPan(bool capture) {
  if (!m_bEditable) return;
  if (capture) SetCapture();
  m_bHandPan = true;
  const float zoom = m_modifier.GetZoom();
  // Above zoom 20 no snapshot is taken and panning repaints normally. The bitmap is 257 * zoom
  // pixels square: at zoom 20 that is 5140 on a side, about 106 MB at four bytes a pixel.
  if (!m_bPanSnapshot && zoom <= 20.0f) {
    m_bPanSnapshot = true;
    m_modifier.GetViewOrigin(&m_panOrigin.X, &m_panOrigin.Y);
    const int side = static_cast<int>(zoom * 255 + 2 * zoom);
    m_pPanSnapshot = std::make_unique<Bitmap>(side, side, PixelFormat32bppPARGB);
    Graphics g(static_cast<Image*>(m_pPanSnapshot.get()));
    g.SetSmoothingMode(SmoothingModeHighSpeed);
    m_modifier.DrawModuleImage(&g, true);
  }
}

void CSchematicWnd::EndHandPan() {
  // The snapshot must be switched off before the Refresh below, which would otherwise paint from
  // it again.
  if (m_bPanSnapshot && m_modifier.GetZoom() <= 20.0f) {
    m_bPanSnapshot = false;
    m_pPanSnapshot.reset();
  }
  // OnKillFocus calls this whether or not a pan is running; without one there is no rounding and
  // no repaint.
  if (m_bHandPan) {
    m_bHandPan = false;
    float ox, oy;
    m_modifier.GetViewOrigin(&ox, &oy);
    // A pan can leave a fractional origin, so it is rounded to whole pixels: 12.6 becomes 13.
    m_modifier.SetViewOrigin(static_cast<float>(static_cast<int>(ox + 0.5f)),
                             static_cast<float>(static_cast<int>(oy + 0.5f)));
    Refresh();
  }
}

// ---------------------------------------------------------------------------
// Popup-menu hook

LRESULT CSchematicWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // With a menu callback set, the next WM_COMMAND goes through normal handling first and is then
  // reported to the callback as an index counted from kMenuCommandBase.
  if (message == WM_COMMAND && m_pfnMenuCallback && m_pMenuContext) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    MenuCallback callback = m_pfnMenuCallback;
    void* context = m_pMenuContext;
    // Cleared before the call, so the callback fires once and may itself set up another menu
    // without having it wiped afterwards.
    m_pfnMenuCallback = nullptr;
    m_pMenuContext = nullptr;
    callback(context, static_cast<int>(LOWORD(wParam)) - kMenuCommandBase);
    return result;
  }
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  // The tooltip hears of the pointer after the hover handling has set its tip.
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
      message == WM_MBUTTONDOWN) {
    RelayToTip(message, wParam, lParam);
  }
  return result;
}

BOOL CSchematicWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Edit-control notifications of the components' own windows.
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == EN_CHANGE && id >= 1024 && id <= 6024) {
    m_modifier.OnChangeEdit(static_cast<int>(id));
    return TRUE;
  }
  // A zero high word marks a menu choice rather than a control notification. Link commands are
  // tried even when the window is not editable; the two groups below need m_bEditable. The first
  // handler to return true ends the search.
  if (HIWORD(wParam) == 0 && RunLinkCommand(id)) return TRUE;
  if (m_bEditable && RunPanelOrderCommand(id)) return TRUE;
  if (m_bEditable && HIWORD(wParam) == 0 && RunEditorMenuCommand(id)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

void CSchematicWnd::SetMenuCallback(MenuCallback callback, void* context) {
  m_pfnMenuCallback = callback;
  m_pMenuContext = context;
  // The press is forgotten and the mouse released, so a button press that led to the menu is not
  // carried on once the menu closes.
  m_bLButtonDown = false;
  m_bPressed = false;
  m_pressed = CInstHandle();
  ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Focus

void CSchematicWnd::OnSetFocus(CWnd* oldWnd) {
  CSynth* synth = m_modifier.GetSynth();
  const bool locked = synth && synth->m_bLocked;
  // Remembers who had the focus before, so that a locked window can hand it back.
  if (!locked && m_pFocusWnd == nullptr && !g_bStandalone) m_pFocusWnd = oldWnd;
  // A locked engine or view refuses the focus and returns before this window becomes the active
  // one, leaving the timer, the active engine and the MIDI devices alone.
  if (m_pFocusWnd && (locked || (m_modifier.IsLocked() && !g_bStandalone))) {
    m_pFocusWnd->SetFocus();
    return;
  }
  bool becameActive = false;
  {
    kn::AudioLock lock;
    if (g_pActiveSchematicWnd != this) {
      if (!g_bExportedBuild && g_nHostMode == 0) {
        if (g_pActiveSchematicWnd && g_pActiveSchematicWnd->m_hWnd) {
          // One window at a time runs the CPU timer. The former active window's id is zeroed with
          // it, so that window does not appear to still own a timer.
          g_pActiveSchematicWnd->KillTimer(kCpuTimer);
          g_pActiveSchematicWnd->m_nTimerId = 0;
        }
        m_nTimerId = SetTimer(kCpuTimer, kCpuTimerMs);
      }
      g_pActiveSchematicWnd = this;
      becameActive = true;
    }
  }
  // The remembered window follows each accepted focus change, so the focus goes back to its most
  // recent holder.
  if (!(oldWnd == m_pFocusWnd && !g_bStandalone) && !locked) m_pFocusWnd = oldWnd;
  CWnd::OnSetFocus(oldWnd);
  kn::FocusServices* services = kn::GetFocusServices();
  if (services && synth) {
    if (g_nHostMode == 0) services->SetActiveEngine(synth);
    // The devices are opened for this engine when it becomes the active one;
    // focus coming back to the same window leaves every device as it is.
    if (!locked && becameActive) services->ReopenMidiDevices(synth);
  }
  RedrawToolboxWnd();
}

void CSchematicWnd::RedrawToolboxWnd() {
  if (m_pToolboxWnd && m_pToolboxWnd->m_hWnd) {
    // RDW_UPDATENOW repaints the toolbox before the call returns instead of leaving it to a later
    // paint message.
    m_pToolboxWnd->RedrawWindow(nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
}

void CSchematicWnd::OnKillFocus(CWnd* newWnd) {
  CWnd::OnKillFocus(newWnd);
  // Gestures end before the picture is rebuilt further down, so their marks do not remain in the
  // buffers.
  EndGestureOnLoss();
  StopAutoLinking();
  if (m_bPressed) {
    const CPoint p = SchematicPixel(m_ptLast);
    CClientDC dc(this);
    Graphics g(dc.GetSurface());
    // The pressed component must hear that its capture is over, as the button release may now go
    // to another window. It gets the last pointer position in schematic pixels.
    m_pressed.SendCaptureEnd(p.x, p.y, m_modifier.GetZoom(), &g);
    m_bPressed = false;
  }
  EndHandPan();
  m_bLinkHover = false;
  m_bLButtonDown = false;
  m_dragged.clear();
  // A window that has not been sized yet has an empty front buffer and nothing to rebuild.
  if (m_frontBuffer.GetWidth() > 0 && m_frontBuffer.GetHeight() > 0) {
    m_frontBuffer.Free();
    m_backgroundBuffer.Free();
    if (Graphics* back = m_frontBuffer.Recreate()) PaintToBuffer(back, nullptr);
  }
  // Makes the next OnPaint draw even if a gesture flag is still set.
  m_bForcePaint = true;
  if (g_bStandalone) Notify(1, kNotifyFocusLost);
}

// ---------------------------------------------------------------------------
// Owner notifications

void CSchematicWnd::Notify(WPARAM code, int value) {
  CWnd* owner = GetOwner();
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return;
  std::int32_t v = value;
  // SendMessage returns after the owner has handled the message, so the address of a local is
  // valid for that long; the owner must copy the value if it needs it later. lParam points to a
  // 32-bit integer here, not to the usual NMHDR.
  owner->SendMessage(WM_NOTIFY, code, reinterpret_cast<LPARAM>(&v));
}

void CSchematicWnd::NotifyOwnerChanging() { Notify(1, kNotifyBeforeChange); }

void CSchematicWnd::NotifyHostButton() {
  // The owner hears of this button just when the editor runs inside a host.
  if (g_nHostMode != 0) Notify(kHostButtonNotify, 1);
}

void CSchematicWnd::EndSyncPainter() {
  m_bSyncPainter = false;
  m_syncPainterModule = CInstHandle();
}

CPoint CSchematicWnd::SchematicPixel(CPoint client) const {
  const PointF p = m_modifier.ScreenToSchematic(client.x, client.y);
  // The casts cut the fraction off toward zero: 10.9 becomes 10.
  return CPoint(static_cast<int>(p.X), static_cast<int>(p.Y));
}
