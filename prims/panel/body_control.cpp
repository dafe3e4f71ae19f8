/*
 * Lets the user drag handles in a control's body, draws the result and hooks the control into
 * voice starts. A press finds a handle through HandleAt and takes the engine's capture; drags then
 * pass through DragPointer, which moves the handle, lets the derived control update its values and
 * redraws; the capture end leads to EndDrag. m_pDragShape and the engine's m_pCaptureOwner
 * together describe a running drag and are given up together. Handles work in control-area units,
 * so positions lose the component's place and the one-unit border first.
 */
#include "prims/panel/body_control.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/panel/edit_base.h"
#include "prims/panel/pointer.h"
#include "prims/panel/round_rect.h"
#include "stream/poly_section.h"

using kn::panel::TruncInt;

namespace {

constexpr DWORD kBodyColour = 0xFF000000;
constexpr ARGB kFrameColour = 0x80FFFFFF;
constexpr ARGB kLineColour = 0xC8FFFF40;

}  // namespace

CInstBodyControl::CInstBodyControl(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   float width, float height)
    : CInstDynBase2(synth, parent, symbol, x, y), m_fWidth(width), m_fHeight(height) {}

CInstBodyControl::~CInstBodyControl() {
  // Without this the engine would keep a pointer to a destroyed component as its capture owner.
  if (m_pDragShape) GiveBackDrag();
}

// --- Geometry ----------------------------------------------------------------------

void CInstBodyControl::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  *x = TruncInt((m_x - 1.0f) * zoom);
  *y = TruncInt(m_y * zoom);
  *w = TruncInt(zoom * m_fWidth + 4.0f * zoom);
  *h = TruncInt(zoom * m_fHeight + 2.0f * zoom);
}

CDragShape* CInstBodyControl::HandleAt(float x, float y) {
  for (const auto& shape : m_shapes) {
    // The first match wins, so the order of m_shapes decides which of two overlapping handles a
    // press takes.
    if (shape->HitTest(x, y, m_fWidth, m_fHeight)) return shape.get();
  }
  return nullptr;
}

// The point is relative to the body's corner; subtracting 1 skips the border, so (1, 1) is the
// control area's corner.
bool CInstBodyControl::HitTestBody(float x, float y) { return HandleAt(x - 1.0f, y - 1.0f) != nullptr; }

void CInstBodyControl::PlaceOutput() {
  if (CInstOutput* out = OutputAt(0)) {
    out->m_outIndex = 0;
    // The body is two units wider than the control area. The widest stored extent, 240, gives 242,
    // which still fits the BYTE.
    out->m_xOffset = static_cast<BYTE>(TruncInt(m_fWidth + 2.0f));
  }
}

float CInstBodyControl::StoredExtent(float value, float fallback) {
  // The finite test comes first because std::clamp hands a NaN back unchanged. 300 becomes 240 and
  // 0.5 becomes 1, while an infinity gives the fallback, which is not clamped.
  return std::isfinite(value) ? std::clamp(value, 1.0f, kMaxExtent) : fallback;
}

// --- The mouse ---------------------------------------------------------------------

bool CInstBodyControl::HoldsDrag() {
  CSynth* synth = GetSynth();
  // Without an engine there is no other owner to compete with, so the drag counts as held.
  return synth == nullptr || synth->m_pCaptureOwner == this;
}

void CInstBodyControl::GiveBackDrag() {
  CSynth* synth = GetSynth();
  if (synth == nullptr || synth->m_pCaptureOwner != this) return;
  // Cleared before the release: if that reports a capture end back to this component, the nested
  // GiveBackDrag finds another owner value and returns.
  synth->m_pCaptureOwner = nullptr;
  kn::panel::GetPointer().ReleaseCapture();
}

void CInstBodyControl::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr) return;
  switch (msg->m_nKind) {
    case CMouseMsg::CaptureEnd:
      if (m_pDragShape) EndDrag(0, 0, msg->m_fZoom);
      return;
    case CMouseMsg::MouseDrag:
      if (m_pDragShape && HoldsDrag()) DragPointer(msg->m_fX, msg->m_fY, msg->m_pGraphics);
      return;
    case CMouseMsg::LButtonDown: {
      // A second press during a drag is ignored, and below so is one while any component owns the
      // capture. Only an accepted press is marked handled.
      if (IgnoresPresses() || m_pDragShape) return;
      CDragShape* hit = HandleAt(msg->m_fX - m_x - 1.0f, msg->m_fY - m_y - 1.0f);
      CSynth* synth = GetSynth();
      if (hit == nullptr || (synth && synth->m_pCaptureOwner != nullptr)) return;
      if (synth) {
        synth->CaptureMouse();
        synth->m_pCaptureOwner = this;
      }
      // Points into m_shapes, so the handle must stay there until EndDrag.
      m_pDragShape = hit;
      msg->m_bHandled = 1;
      return;
    }
    default: return;
  }
}

void CInstBodyControl::DragPointer(float x, float y, Gdiplus::Graphics* g) {
  if (m_pDragShape == nullptr) return;
  m_pDragShape->DragTo(x - m_x - 1.0f, y - m_y - 1.0f, m_fWidth, m_fHeight);
  // Runs before the drawing, so that values and lines derived from the handle are already up to
  // date in the picture.
  HandleMoved(m_pDragShape);
  CInstCustom* module = kn::AsModule(m_pParent);
  if (g == nullptr || module == nullptr) return;
  DrawValue(g, module->GetZoom(), TruncInt(module->m_fViewX), TruncInt(module->m_fViewY));
}

void CInstBodyControl::OnDrag(int x, int y, int /*dx*/, int /*dy*/) {
  CInstCustom* module = kn::AsModule(m_pParent);
  // Written as a negated comparison so that a NaN zoom is rejected along with zero, before the
  // division below.
  if (m_pDragShape == nullptr || module == nullptr || !(module->GetZoom() > 0.0f)) return;
  const float zoom = module->GetZoom();
  // Window pixels become module grid units: x = 110 with a view offset of 50 at zoom 2 gives 80.
  // Null graphics means nothing is drawn here; the invalidation below requests the redraw.
  DragPointer((static_cast<float>(x) + module->m_fViewX) / zoom, (static_cast<float>(y) + module->m_fViewY) / zoom,
              nullptr);
  if (CSynth* synth = GetSynth()) synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
}

void CInstBodyControl::EndDrag(int /*x*/, int /*y*/, float /*zoom*/) {
  // Cleared first, so a capture end arriving during the release finds no drag to end.
  m_pDragShape = nullptr;
  GiveBackDrag();
}

// --- Drawing -----------------------------------------------------------------------

void CInstBodyControl::DrawBodyAt(Gdiplus::Graphics* g, float x, float y, float zoom) {
  const DWORD black = kBodyColour;
  kn::panel::FillRoundRectColour(g, &black, x, y, zoom * (m_fWidth + 2.0f), zoom * (m_fHeight + 2.0f), zoom);
}

void CInstBodyControl::DrawFrame(Gdiplus::Graphics* g, float zoom) {
  const float p = 0.2f * zoom;
  Gdiplus::Pen pen(Gdiplus::Color(kFrameColour), p);
  // The size is reduced by the pen width because a stroke is centred on its path and would
  // otherwise be cut off at the right and bottom edges.
  kn::panel::DrawRoundRectPath(g, &pen, 0.0f, 0.0f, zoom * m_fWidth - p, zoom * m_fHeight - p, zoom);
}

void CInstBodyControl::DrawLine(Gdiplus::Graphics* g, float zoom, float x1, float y1, float x2, float y2) {
  Gdiplus::Pen pen(Gdiplus::Color(kLineColour), 0.3f * zoom);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  const float w = zoom * m_fWidth;
  const float h = zoom * m_fHeight;
  // Fractions count from the bottom and pixels from the top: in an area 100 pixels high, y = 0.25
  // lands on row 75.
  g->DrawLine(&pen, w * x1, h * (1.0f - y1), w * x2, h * (1.0f - y2));
}

void CInstBodyControl::DrawValue(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (g == nullptr || !(zoom > 0.0f)) return;
  const int w = TruncInt(zoom * m_fWidth);
  const int h = TruncInt(zoom * m_fHeight);
  // A small zoom can truncate a side to 0, and no picture can be made of that.
  if (w <= 0 || h <= 0) return;
  Gdiplus::Bitmap picture(w, h, PixelFormat32bppARGB);
  {
    // The block ends this Graphics, and with it any pending drawing, before the picture is used as
    // a source.
    Gdiplus::Graphics pg(&picture);
    pg.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    pg.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    pg.Clear(Gdiplus::Color(kBodyColour));
    DrawFrame(&pg, zoom);
    for (const auto& shape : m_shapes) shape->Draw(&pg, zoom, m_fWidth, m_fHeight);
    DrawLines(&pg, zoom);
  }
  // One grid unit inside the body; a component without an engine has no
  // place on a schematic and draws at the origin's unit.
  const int unit = TruncInt(zoom);
  // At zoom 2, with m_x = 10 and x = 5, the unit is 2 and the picture starts at 20 + 2 - 5 = 17.
  const int px = GetSynth() ? TruncInt(zoom * m_x + static_cast<float>(unit - x)) : unit;
  const int py = GetSynth() ? TruncInt(zoom * m_y + static_cast<float>(unit - y)) : unit;
  g->SetSmoothingMode(Gdiplus::SmoothingModeNone);
  g->DrawImage(&picture, static_cast<Gdiplus::REAL>(px), static_cast<Gdiplus::REAL>(py));
  // Leaves g in high-quality smoothing, whatever mode it arrived with.
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
}

// --- Voices ------------------------------------------------------------------------

void CInstBodyControl::R2L_InitSound(int id, CPolySection* section, int k) {
  // Compared before the base call, so the answer does not depend on what that call does with the
  // pass id.
  const bool firstVisit = id != m_nInitSoundPassId;
  CInstDynBase2::R2L_InitSound(id, section, k);
  if (!firstVisit || section == nullptr) return;
  CObArray& list = section->m_initEnvelopes;
  // The search keeps the control listed once per section, even when later passes bring the same
  // section again.
  if (std::find(list.begin(), list.end(), static_cast<CObject*>(this)) == list.end()) list.Add(this);
}

void CInstBodyControl::InitVoiceEnvelope(int id, CSoundProcess* process, int voice) {
  InitVoiceData(id, process, voice, 0);
}

