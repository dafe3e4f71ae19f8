// The schematic drawing of Bus Create and Bus Extract: the shadowed body,
// one grey tag per channel connector with its name (shortened with "..."
// when too long), the connectors, and the white title bar.
#include <algorithm>

#include "core/connectors.h"
#include "core/schematic_services.h"
#include "platform/draw/gdiplus.h"
#include "stream/bus_components.h"

namespace {

constexpr DWORD kShadowColour = 0x80808080;
constexpr DWORD kBodyColour = 0xFF606060;
constexpr DWORD kTagColour = 0xFF808080;
constexpr DWORD kCaptionColour = 0x80FFFFFF;

enum class Round { All, Right, Left };

// A rectangle with arcs of diameter d on the chosen corners.
void FillRounded(Gdiplus::Graphics* g, DWORD argb, float x, float y, float w, float h, float d,
                 Round round) {
  // The outline runs clockwise from the left side. GDI+ links the end of each piece to the start
  // of the next, so the order of the pieces matters.
  Gdiplus::GraphicsPath path;
  const bool left = round != Round::Right, right = round != Round::Left;
  // Arcs larger than the rectangle would cross, so d is cut to the shorter side. With d equal to
  // h, as in the channel tags, the two arcs of a side meet as a half circle.
  d = std::min({d, w, h});
  if (left) {
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
  } else {
    path.AddLine(x, y + h, x, y);
  }
  if (right) {
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
  } else {
    path.AddLine(x, y, x + w, y);
    path.AddLine(x + w, y, x + w, y + h);
  }
  if (left) {
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
  } else {
    path.AddLine(x + w, y + h, x, y + h);
  }
  path.CloseFigure();
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  g->FillPath(&brush, &path);
}

float TextWidth(Gdiplus::Graphics* g, const CString& text, const Gdiplus::Font& font) {
  Gdiplus::RectF bounds;
  // The layout box is far larger than a tag, so that a name is measured unwrapped.
  g->MeasureString(text.GetString(), -1, &font, Gdiplus::RectF(0, 0, 100000.0f, 100000.0f),
                   Gdiplus::StringFormat::GenericTypographic(), &bounds);
  return bounds.Width;
}

// Tags of the channel connectors: inputs from 1 on (create) or outputs from
// 0 on (extract).
void DrawChannelTags(Gdiplus::Graphics* g, CInst* inst, bool create, int channels, float width,
                     float x, float y, float z) {
  const int count = create ? inst->GetInputCount() - 1 : inst->GetOutputCount();
  const Gdiplus::Font font("Arial", 0.8f * z, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  for (int i = 0; i < count; ++i) {
    CString text;
    if (i >= channels) {
      text = "*n/a";
    } else {
      text = create ? inst->InputAt(i + 1)->GetName() : inst->OutputAt(i)->GetName();
    }
    // A channel without a name gets no tag, but its row stays free because ty depends on i alone.
    if (text.IsEmpty()) continue;
    const float tx = create ? x + 0.7f * z : x + 1.2f * z;
    const float tw = create ? width * z - 1.7f * z : width * z - 1.9f * z;
    // Rows are 2 units apart and a tag is 1.6 high: with z = 10, tag 0 covers y + 22 to y + 38 and
    // tag 1 starts at y + 42.
    const float ty = y + (2.0f * i + 2.2f) * z;
    const float th = 1.6f * z;
    FillRounded(g, kTagColour, tx, ty, tw, th, 1.6f * z, create ? Round::Right : Round::Left);
    // The text starts 0.4 units in, which leaves 0.25 free at the right. For create with width 8
    // and z = 10, tw is 63 and the name must stay under 56.5.
    const float room = tw - 0.65f * z;
    text = kn::bus::ShortenTagText(text, [&](const CString& t) { return TextWidth(g, t, font) < room; });
    g->DrawString(text.GetString(), -1, &font, Gdiplus::RectF(tx + 0.4f * z, ty + 0.06f * z, tw, th),
                  &format, &white);
  }
}

void DrawBus(Gdiplus::Graphics* g, CInst* inst, bool create, int channels, float width, float x,
             float y, float z) {
  // x and y are divided by z below, so a zero scale has to end here.
  if (g == nullptr || z == 0.0f) return;
  // Extract counts at least 2 outputs, so with none or one the body is still 7 units high; 4
  // outputs give 11.
  const int units = create ? 2 * inst->GetInputCount() + 3
                           : 2 * std::max(inst->GetOutputCount(), 2) + 3;
  FillRounded(g, kShadowColour, x + 0.4f * z, y + 0.4f * z, width * z, units * z, z, Round::All);
  FillRounded(g, kBodyColour, x, y, width * z, units * z, z, Round::All);
  DrawChannelTags(g, inst, create, channels, width, x, y, z);
  // The connectors take the position in unscaled units, so the scale is divided out again.
  for (CObject* o : inst->m_outputs) static_cast<CInstOutput*>(o)->Draw(g, z, x / z, y / z);
  for (CObject* i : inst->m_inputs) static_cast<CInstInput*>(i)->Draw(g, z, x / z, y / z);
  Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
  g->FillRectangle(&white, x, y, width * z, 1.5f * z);
  const char* symbol = create ? "Create" : "Extract";
  const CString title = width > 8.0f ? CString("Bus ") + symbol : CString(symbol);
  const Gdiplus::Font font("Arial", 1.1f * z, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  g->DrawString(title.GetString(), -1, &font, Gdiplus::RectF(x, y + 0.125f * z, width * z, 1.5f * z),
                &format, &black);
}

void DrawLabel(Gdiplus::Graphics* g, CInst* inst, float width, float z) {
  DrawCompBody(g, kCaptionColour, inst->m_sLabel, inst->m_x * z, (inst->m_y - 1.5f) * z, 1.1f * z,
               static_cast<int>(width * z));
}

}  // namespace

// Tries one letter more each time until the text with its dots no longer fits, then goes back one.
// With room for 7 equally wide letters, "Frequency" stops at "Frequ..." and comes out as
// "Freq...".
CString kn::bus::ShortenTagText(const CString& text, const std::function<bool(const CString&)>& fits) {
  if (fits(text)) return text;
  CString last;
  for (int r = 1; r < text.GetLength(); ++r) {
    last = text.Left(r) + "...";
    if (!fits(last)) break;
  }
  const int dots = last.Find("...");
  // Find gives -1 for a one-letter text, for which the loop never runs; the dots are then returned
  // without asking fits.
  if (dots <= 0) return CString("...");
  return last.Left(dots - 1) + "...";
}

void CInstBusGroup::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  EnsureNamesParsed();
  DrawBus(g, this, true, ChannelCount(), m_fWidth, x, y, scale);
}

// Turns the stored position into pixels. The label is added here, so DrawAt alone gives the
// component without it.
void CInstBusGroup::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  DrawAt(g, m_x * zoom, m_y * zoom, zoom);
  if (g) DrawLabel(g, this, m_fWidth, zoom);
}

void CInstBusEnd::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  EnsureNamesParsed();
  DrawBus(g, this, false, ChannelCount(), m_fWidth, x, y, scale);
}

void CInstBusEnd::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  DrawAt(g, m_x * zoom, m_y * zoom, zoom);
  if (g) DrawLabel(g, this, m_fWidth, zoom);
}
