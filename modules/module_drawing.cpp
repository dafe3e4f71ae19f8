// How a module looks among its siblings: the translucent body (filled around
// the view of a front panel with a border), the panel drawn by its root, the
// transmitter symbol, the properties button and the connector glyphs.
#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/schematic_services.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/wireless_out.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"

namespace {

using Gdiplus::Color;
using Gdiplus::GraphicsPath;
using Gdiplus::Pen;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;

constexpr DWORD kBodyColour = 0x80808080;
constexpr DWORD kCaptionColour = 0x80FFFFFF;
constexpr DWORD kButtonFill = 0xFF878787;
constexpr DWORD kButtonOutline = 0xFF606060;
constexpr DWORD kButtonFigure = 0xFFE6E6E6;
constexpr DWORD kPinFill = 0xFFD2D2D2;
constexpr DWORD kLinkedWaves = 0xFF96FF96;
constexpr DWORD kUnlinkedWaves = 0xFFD2D2D2;

// A rectangle with rounded corners of the given size.
void RoundRectPath(GraphicsPath& path, const RectF& r, float corner) {
  const float d = std::min({corner, r.Width, r.Height});
  if (!(d > 0.0f)) {
    path.AddRectangle(r);
    return;
  }
  path.AddArc(r.X, r.Y, d, d, 180.0f, 90.0f);
  path.AddArc(r.X + r.Width - d, r.Y, d, d, 270.0f, 90.0f);
  path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0.0f, 90.0f);
  path.AddArc(r.X, r.Y + r.Height - d, d, d, 90.0f, 90.0f);
  path.CloseFigure();
}

// The "Module Wireless Output" children: whether there is one, and whether
// one of them reaches an input.
void FindTransmitters(CInstCustom* module, bool* any, bool* linked) {
  *any = false;
  *linked = false;
  CInstCustomContents* contents = module->m_pContents;
  for (int i = 0; contents && i < contents->GetChildCount(); ++i) {
    CInst* c = contents->GetChild(i);
    if (c == nullptr || !c->IsWirelessOut()) continue;
    auto* out = dynamic_cast<CInstWirelessOut*>(c);
    if (out == nullptr || !out->IsModuleTransmitter()) continue;
    *any = true;
    if (!out->MatchedInputs().empty()) *linked = true;
  }
}

}  // namespace

void CInstCustom::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  if (g == nullptr) return;
  if (!g_bExportedBuild) DrawBody(g, zoom);
  if (m_pPanel) {
    const kn::PanelRect r = m_pPanel->GetViewRect();
    m_pPanel->DrawPanel(static_cast<float>(m_x) + r.x, static_cast<float>(m_y) + r.y, g, zoom,
                        nullptr, nullptr, true);
  }
  if (g_bExportedBuild) return;
  const float z = zoom;
  const auto left = static_cast<float>(m_x + m_nBodyOffsetX);
  const auto top = static_cast<float>(m_y + m_nBodyOffsetY);
  const auto w = static_cast<float>(GetBodyWidth());
  const auto h = static_cast<float>(GetBodyHeight());
  if (m_pPanel == nullptr || !m_pPanel->IsPropertiesPanel()) {
    bool any = false;
    bool linked = false;
    FindTransmitters(this, &any, &linked);
    if (any) {
      const float y = HasPropertiesPanel() ? z * top : z * (top + h - 2.0f);
      DrawTransmitterSymbol(g, z * (left + w - 2.0f), y, z, linked);
    }
  }
  if (HasPropertiesPanel()) DrawPropertiesButton(g, zoom);
  CInst::DrawConnectors(g, zoom);
}

void CInstCustom::DrawBody(Gdiplus::Graphics* g, float zoom) {
  const float z = zoom;
  DrawShadow(g, zoom);
  const RectF body(z * static_cast<float>(m_x + m_nBodyOffsetX),
                   z * static_cast<float>(m_y + m_nBodyOffsetY),
                   z * static_cast<float>(GetBodyWidth()), z * static_cast<float>(GetBodyHeight()));
  GraphicsPath path;
  RoundRectPath(path, body, z);
  SolidBrush brush{Color(kBodyColour)};
  if (m_pPanel == nullptr || m_pPanel->IsPropertiesPanel()) {
    g->FillPath(&brush, &path);
  } else if (IsPanelBorderShown()) {
    const kn::PanelRect r = m_pPanel->GetViewRect();
    Gdiplus::Region saved;
    g->GetClip(&saved);
    g->ExcludeClip(RectF(z * (static_cast<float>(m_x) + r.x), z * (static_cast<float>(m_y) + r.y),
                         z * r.width, z * r.height));
    g->FillPath(&brush, &path);
    g->SetClip(&saved, Gdiplus::CombineModeReplace);
  } else if (m_pPanel->Inst()->OutputAt(0) &&
             m_pPanel->Inst()->OutputAt(0)->GetLinkCount() == 0 && GetBodyWidth() > 2) {
    Pen pen(Color(kBodyColour), 0.125f * z);
    const float dashes[] = {4.0f, 1.0f};
    pen.SetDashPattern(dashes, 2);
    g->DrawPath(&pen, &path);
  }
  DrawCompBody(g, kCaptionColour, m_sLabel, z * (static_cast<float>(m_x) - 1.0f),
               z * (static_cast<float>(m_y) - 1.5f), 1.1f * z,
               static_cast<int>(z * static_cast<float>(GetBodyWidth())));
}

void CInstCustom::DrawTransmitterSymbol(Gdiplus::Graphics* g, float x, float y, float z,
                                        bool linked) {
  const Color colour(linked ? kLinkedWaves : kUnlinkedWaves);
  Pen pen(colour, 0.2f * z);
  g->DrawArc(&pen, x + 0.5f * z, y + 0.25f * z, z, 1.5f * z, 280.0f, 160.0f);
  g->DrawArc(&pen, x + 0.6f * z, y + 0.55f * z, 0.5f * z, 0.9f * z, 275.0f, 170.0f);
  SolidBrush dot(colour);
  g->FillEllipse(&dot, x + 0.59f * z, y + 0.865f * z, 0.27f * z, 0.27f * z);
}

void CInstCustom::DrawPropertiesButton(Gdiplus::Graphics* g, float zoom) {
  const float z = zoom;
  const float right = static_cast<float>(m_x + m_nBodyOffsetX + GetBodyWidth());
  const float bottom = static_cast<float>(m_y + m_nBodyOffsetY + GetBodyHeight());
  const RectF square(z * (right - 1.7f), z * (bottom - 1.7f), 1.4f * z, 1.4f * z);
  const float cx = square.X + 0.7f * z;
  const float cy = square.Y + 0.7f * z;
  SolidBrush fill{Color(kButtonFill)};
  g->FillEllipse(&fill, square);
  Pen figure(Color(kButtonFigure), 0.18f * z);
  if (IsShowingPropertiesPanel()) {
    if ((m_flags & 1) != 0 || !GetSettings()->m_bAutoCloseProperties) {
      // Pinned open.
      Pen outline(Color(kButtonOutline), 0.18f * z);
      g->DrawEllipse(&outline, square);
      Pen needle(Color(kButtonFigure), 0.125f * z);
      g->DrawLine(&needle, cx, cy, cx, cy + 0.45f * z);
      SolidBrush pin{Color(kPinFill)};
      g->FillRectangle(&pin, cx - 0.1875f * z, cy - 0.45f * z, 0.375f * z, 0.45f * z);
      g->FillRectangle(&pin, cx - 0.25f * z, cy - 0.45f * z, 0.5f * z, 0.135f * z);
      g->FillRectangle(&pin, cx - 0.25f * z, cy - 0.135f * z, 0.5f * z, 0.135f * z);
    } else {
      const float h = 0.325f * z;
      g->DrawLine(&figure, cx - h, cy - h, cx + h, cy + h);
      g->DrawLine(&figure, cx - h, cy + h, cx + h, cy - h);
    }
    return;
  }
  // The letter P.
  const float px = cx - 0.175f * z;
  const float py = cy - 0.35f * z;
  GraphicsPath p;
  p.AddLine(px, py + 0.75f * z, px, py);
  p.AddLine(px, py, px + 0.315f * z, py);
  p.AddArc(px + 0.21f * z, py, 0.21f * z, 0.375f * z, -90.0f, 180.0f);
  p.AddLine(px + 0.315f * z, py + 0.375f * z, px, py + 0.375f * z);
  g->DrawPath(&figure, &p);
}
