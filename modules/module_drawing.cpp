// How a module looks among its siblings: the translucent body (filled around
// the view of a front panel with a border) with its pin labels, export mark
// and sync mark, the panel drawn by its root, the transmitter symbol, the
// properties button and the connector glyphs; and the drawing of a module's
// whole contents into the schematic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/connectors.h"
#include "core/inst_reference.h"
#include "core/link.h"
#include "core/schematic_services.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/wireless_out.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"

namespace {

using Gdiplus::Color;
using Gdiplus::GraphicsPath;
using Gdiplus::Pen;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;

// Draws a module in two layers around its panel: DrawBody lays down connector shadows, the body
// and its marks, then DrawModule adds the panel, the symbols and finally the connector glyphs.
// When a reference is passed, the body and the module's own connectors are skipped and the rest
// moves to the reference's position. DrawContents goes one level down and draws a module's
// children and links, filtered by two lists. Sizes are in schematic units and are multiplied by
// the zoom just before they reach the graphics calls.
constexpr DWORD kBodyColour = 0x80808080;
// Colours are written as 0xAARRGGBB: a leading 80 is about half transparent and FF is opaque.
constexpr DWORD kCaptionColour = 0x80FFFFFF;
constexpr DWORD kButtonFill = 0xFF878787;
constexpr DWORD kButtonOutline = 0xFF606060;
constexpr DWORD kButtonFigure = 0xFFE6E6E6;
constexpr DWORD kPinFill = 0xFFD2D2D2;
constexpr DWORD kLinkedWaves = 0xFF96FF96;
constexpr DWORD kUnlinkedWaves = 0xFFD2D2D2;
constexpr DWORD kLabelTab = 0xFF8C8C8C;
constexpr DWORD kLabelText = 0xFFFFFFFF;
constexpr DWORD kSyncMark = 0x80FFFFFF;
constexpr DWORD kReferenceText = 0xFF0000FF;

// A rectangle with rounded corners of the given size.
void RoundRectPath(GraphicsPath& path, const RectF& r, float corner) {
  // The corner size is the diameter of the arcs, so the radius is half of it, and it is capped by
  // the shorter side. A 10 by 3 rectangle with corner 4 gets d = 3.
  const float d = std::min({corner, r.Width, r.Height});
  // Written as a negation so that a NaN also ends in the plain rectangle.
  if (!(d > 0.0f)) {
    path.AddRectangle(r);
    return;
  }
  // Four quarter arcs clockwise from the top left corner; the path joins their ends with the
  // straight sides.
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
  // The loop runs through all children even after a hit, because a later transmitter may be the
  // linked one.
  for (int i = 0; contents && i < contents->GetChildCount(); ++i) {
    CInst* c = contents->GetChild(i);
    if (c == nullptr || !c->IsWirelessOut()) continue;
    auto* out = dynamic_cast<CInstWirelessOut*>(c);
    if (out == nullptr || !out->IsModuleTransmitter()) continue;
    *any = true;
    if (!out->MatchedInputs().empty()) *linked = true;
  }
}

// The texture of the outline of a module left out of exports: yellow and
// black diagonal stripes, four pixels each, made once.
Gdiplus::Bitmap* ExportExcludedTexture() {
  static Gdiplus::Bitmap* texture = [] {
    auto* b = new Gdiplus::Bitmap(8, 8, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The sum x + y is constant along a diagonal. Pixel (1, 2) gives 3 / 4 = 0, yellow; (3, 2)
        // gives 1, black. Moving 8 pixels adds 2 to the quotient, so the tile repeats without a
        // seam.
        const bool yellow = ((x + y) / 4) % 2 == 0;
        b->SetPixel(x, y, Color(yellow ? 0xFFFFD200 : 0xFF202020));
      }
    }
    return b;
  }();
  return texture->GetLastStatus() == Gdiplus::Ok ? texture : nullptr;
}

bool Contains(const std::vector<CInst*>& list, const CInst* inst) {
  return std::find(list.begin(), list.end(), inst) != list.end();
}

// Null for a missing link end, which callers may pass on to Contains.
CInst* StartOf(const CLink* link) { return link->m_pStart ? link->m_pStart->m_pOwner : nullptr; }
CInst* EndOf(const CLink* link) { return link->m_pEnd ? link->m_pEnd->m_pOwner : nullptr; }

}  // namespace

// The offsets are ignored: a module drawn directly stands at its own m_x and m_y.
void CInstCustom::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  DrawModule(g, zoom, nullptr, nullptr);
}

void CInstCustom::DrawModule(Gdiplus::Graphics* g, float zoom, CInstReference* ref,
                             const RectF* clip) {
  if (g == nullptr) return;
  // A reference gets no body here, and a standalone build shows the panel alone.
  if (ref == nullptr && !g_bStandalone) DrawBody(g, zoom);
  // Drawn through a reference, the module stands at the reference's place.
  const int gx = ref ? ref->m_x : m_x;
  const int gy = ref ? ref->m_y : m_y;
  if (m_pPanel) {
    const kn::PanelRect r = m_pPanel->GetViewRect();
    RectF moved;
    const RectF* panelClip = nullptr;
    if (clip) {
      moved = *clip;
      // The clip is moved so that the corner of the panel's view becomes its origin. With zoom 10,
      // m_x = 3 and r.x = 1 it shifts left by 40. A copy is moved, so the caller's rectangle stays
      // unchanged.
      moved.Offset(-zoom * (static_cast<float>(m_x) + r.x), -zoom * (static_cast<float>(m_y) + r.y));
      panelClip = &moved;
    }
    m_pPanel->DrawPanel(static_cast<float>(gx) + r.x, static_cast<float>(gy) + r.y, g, zoom, ref,
                        panelClip, true);
  }
  if (g_bStandalone) return;
  const float z = zoom;
  const auto left = static_cast<float>(gx + m_nBodyOffsetX);
  const auto top = static_cast<float>(gy + m_nBodyOffsetY);
  const auto w = static_cast<float>(GetBodyWidth());
  const auto h = static_cast<float>(GetBodyHeight());
  // A module whose panel is itself a properties panel gets no transmitter symbol.
  if (m_pPanel == nullptr || !m_pPanel->IsPropertiesPanel()) {
    bool any = false;
    bool linked = false;
    FindTransmitters(this, &any, &linked);
    if (any) {
      // The properties button takes the bottom right corner, so the symbol moves to the top right
      // when there is one.
      const float y = HasPropertiesPanel() ? z * top : z * (top + h - 2.0f);
      DrawTransmitterSymbol(g, z * (left + w - 2.0f), y, z, linked);
    }
  }
  if (HasPropertiesPanel()) {
    // The button belongs to the body wherever it is drawn.
    const GraphicsState state = g->Save();
    // DrawPropertiesButton works from the module's own position, so the whole coordinate system is
    // shifted instead. The shift is zero without a reference; with the module at 5, the reference
    // at 20 and zoom 10 it is 150. Save and Restore keep it from reaching later drawing.
    g->TranslateTransform(z * static_cast<float>(gx - m_x), z * static_cast<float>(gy - m_y));
    DrawPropertiesButton(g, zoom);
    g->Restore(state);
  }
  // A reference draws its own connectors in place of the module's.
  if (ref == nullptr) DrawConnectorLayers(g, zoom, true, false);
}

// Shadows and glyphs are separate so that the body can be painted between them: DrawBody asks for
// shadows first, and DrawModule asks for glyphs last.
void CInstCustom::DrawConnectorLayers(Gdiplus::Graphics* g, float zoom, bool glyphs,
                                      bool shadows) {
  for (CObject* o : m_outputs) {
    auto* out = static_cast<CInstOutput*>(o);
    if (shadows) out->DrawShadow(g, zoom, m_x, m_y);
    if (glyphs) out->Draw(g, zoom, m_x, m_y);
  }
  for (CObject* i : m_inputs) {
    auto* in = static_cast<CInstInput*>(i);
    if (shadows) in->DrawShadow(g, zoom, m_x, m_y);
    if (glyphs) in->Draw(g, zoom, m_x, m_y);
  }
}

void CInstCustom::DrawBody(Gdiplus::Graphics* g, float zoom) {
  const float z = zoom;
  DrawConnectorLayers(g, zoom, false, true);
  const RectF body(z * static_cast<float>(m_x + m_nBodyOffsetX),
                   z * static_cast<float>(m_y + m_nBodyOffsetY),
                   z * static_cast<float>(GetBodyWidth()), z * static_cast<float>(GetBodyHeight()));
  GraphicsPath path;
  RoundRectPath(path, body, z);
  SolidBrush brush{Color(kBodyColour)};
  // Four cases: no panel gives a filled body with pin labels, a properties panel a filled body
  // without them, a bordered panel a fill around its view, and a panel without a border at most a
  // dashed outline.
  if (m_pPanel == nullptr) {
    g->FillPath(&brush, &path);
    DrawPinLabels(g, body.X, body.Y, body.Width, z);
  } else if (m_pPanel->IsPropertiesPanel()) {
    g->FillPath(&brush, &path);
  } else if (IsPanelBorderShown()) {
    const kn::PanelRect r = m_pPanel->GetViewRect();
    Gdiplus::Region saved;
    g->GetClip(&saved);
    // The body is translucent, so filling behind the panel would tint what shows through it. The
    // panel's view is cut out of the clip for the fill, and the saved clip is put back afterwards.
    g->ExcludeClip(RectF(z * (static_cast<float>(m_x) + r.x), z * (static_cast<float>(m_y) + r.y),
                         z * r.width, z * r.height));
    g->FillPath(&brush, &path);
    g->SetClip(&saved, Gdiplus::CombineModeReplace);
  } else if (m_pPanel->Inst()->OutputAt(0) &&
             m_pPanel->Inst()->OutputAt(0)->GetLinkCount() == 0 && GetBodyWidth() > 2) {
    Pen pen(Color(kBodyColour), 0.125f * z);
    // Dash lengths count in pen widths: at 0.125 units wide, dashes are 0.5 units long and gaps
    // 0.125.
    const float dashes[] = {4.0f, 1.0f};
    pen.SetDashPattern(dashes, 2);
    g->DrawPath(&pen, &path);
  }
  if ((m_flags & 2) != 0) {
    if (Gdiplus::Bitmap* texture = ExportExcludedTexture()) {
      Gdiplus::TextureBrush stripes(texture);
      Pen pen(&stripes, 0.25f * z);
      GraphicsPath outline;
      // The outline is inset by half the pen's width, so the 0.25 unit stripe lies inside the body
      // instead of straddling its edge.
      RoundRectPath(outline,
                    RectF(body.X + 0.125f * z, body.Y + 0.125f * z, body.Width - 0.25f * z,
                          body.Height - 0.25f * z),
                    z);
      g->DrawPath(&pen, &outline);
    }
  }
  if (m_nSyncId >= 1 && HasSyncedCopies()) DrawSyncMark(g, body.X, body.Y, body.Height, z);
  DrawCompBody(g, kCaptionColour, m_sLabel, z * (static_cast<float>(m_x) - 1.0f),
               z * (static_cast<float>(m_y) - 1.5f), 1.1f * z,
               static_cast<int>(z * static_cast<float>(GetBodyWidth())));
}

void CInstCustom::DrawTransmitterSymbol(Gdiplus::Graphics* g, float x, float y, float z,
                                        bool linked) {
  const Color colour(linked ? kLinkedWaves : kUnlinkedWaves);
  Pen pen(colour, 0.2f * z);
  // Angles run clockwise from the right, so 280 plus 160 goes from just past the top round to just
  // before the bottom. Both arcs therefore bulge to the right of the dot.
  g->DrawArc(&pen, x + 0.5f * z, y + 0.25f * z, z, 1.5f * z, 280.0f, 160.0f);
  g->DrawArc(&pen, x + 0.6f * z, y + 0.55f * z, 0.5f * z, 0.9f * z, 275.0f, 170.0f);
  SolidBrush dot(colour);
  g->FillEllipse(&dot, x + 0.59f * z, y + 0.865f * z, 0.27f * z, 0.27f * z);
}

void CInstCustom::DrawPropertiesButton(Gdiplus::Graphics* g, float zoom) {
  const float z = zoom;
  const float right = static_cast<float>(m_x + m_nBodyOffsetX + GetBodyWidth());
  const float bottom = static_cast<float>(m_y + m_nBodyOffsetY + GetBodyHeight());
  // A circle 1.4 units across, 0.3 units in from the right and bottom edges, since 1.7 - 1.4 =
  // 0.3.
  const RectF square(z * (right - 1.7f), z * (bottom - 1.7f), 1.4f * z, 1.4f * z);
  const float cx = square.X + 0.7f * z;
  const float cy = square.Y + 0.7f * z;
  SolidBrush fill{Color(kButtonFill)};
  g->FillEllipse(&fill, square);
  Pen figure(Color(kButtonFigure), 0.18f * z);
  // While the properties panel shows, the button carries a pin or a closing cross; otherwise it
  // carries the letter.
  if (IsShowingPropertiesPanel()) {
    // The pin is drawn for a module with flag 1 set, and for every module when automatic closing
    // is switched off.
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
  // One stroke: up the stem, along the top, round the bowl and back to the stem halfway up. The
  // arc's box is centred at px + 0.315, where the top line ends, so the pieces meet.
  p.AddLine(px, py + 0.75f * z, px, py);
  p.AddLine(px, py, px + 0.315f * z, py);
  p.AddArc(px + 0.21f * z, py, 0.21f * z, 0.375f * z, -90.0f, 180.0f);
  p.AddLine(px + 0.315f * z, py + 0.375f * z, px, py + 0.375f * z);
  g->DrawPath(&figure, &p);
}

CString CInstCustom::GetPinLabel(int i) const {
  // The position in m_inComps is the input's index; an index without a component gives an empty
  // label, which DrawPinLabels skips.
  if (i < 0 || i >= static_cast<int>(m_inComps.size()) || m_inComps[i] == nullptr) return CString();
  CInst* component = m_inComps[i];
  CString text;
  if (auto* in = dynamic_cast<CInstAllIn*>(component)) text = in->m_sText;
  // The text "<0>" hides the label altogether, whereas an empty text falls back to the component's
  // own label. The order of the two tests matters.
  if (text == "<0>") return CString();
  if (text.IsEmpty()) text = component->m_sLabel;
  return text;
}

CString CInstCustom::FitText(Gdiplus::Graphics* g, const CString& text, const Gdiplus::Font& font,
                             float maxWidth) {
  auto width = [&](const std::string& t) {
    RectF bounds;
    // The layout area is made huge so that the text is measured on a single line, without
    // wrapping.
    g->MeasureString(t.c_str(), static_cast<INT>(t.size()), &font, RectF(0, 0, 1.0e6f, 1.0e6f),
                     nullptr, &bounds);
    return bounds.Width;
  };
  std::string shown = text.GetString();
  if (width(shown) <= maxWidth) return text;
  std::string kept = shown;
  // One character goes at a time and the dots are measured with the rest: "Cutoff" becomes
  // "Cutof...", then "Cuto...". When nothing else fits, the bare dots are returned even if they
  // are too wide.
  while (!kept.empty()) {
    kept.pop_back();
    shown = kept + "...";
    if (width(shown) <= maxWidth) break;
  }
  return CString(shown.c_str());
}

void CInstCustom::DrawPinLabels(Gdiplus::Graphics* g, float x, float y, float width, float zoom) {
  const float z = zoom;
  // A body of 2 units or less has no room for labels. Above that the tab is wider than 0.3 units,
  // as 1.7 units go to the margins: 0.7 on the left and 1 on the right.
  if (!(width > 2.0f * z)) return;
  const float tabWidth = width - 1.7f * z;
  const float tabHeight = 1.6f * z;
  Gdiplus::Font font("Arial", 0.8f * z);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  SolidBrush tabBrush{Color(kLabelTab)};
  SolidBrush textBrush{Color(kLabelText)};
  for (int i = 0; i < GetInputCount(); ++i) {
    const CString label = GetPinLabel(i);
    if (label.IsEmpty()) continue;
    const float tx = x + 0.7f * z;
    // Rows are 2 units apart to match the inputs. Input 2 gets a tab from 5.2 to 6.8 below the
    // body's top, which leaves 0.4 units to the next one.
    const float ty = y + z * (2.0f * static_cast<float>(i) + 1.2f);
    // Straight left edge; the right corners are quarter arcs.
    GraphicsPath tab;
    // With enough width d equals the tab's height, and the two arcs form a half circle; a narrower
    // tab gets smaller corners.
    const float d = std::min(tabHeight, tabWidth);
    tab.AddLine(tx, ty + tabHeight, tx, ty);
    if (d > 0.0f) {
      tab.AddArc(tx + tabWidth - d, ty, d, d, 270.0f, 90.0f);
      tab.AddArc(tx + tabWidth - d, ty + tabHeight - d, d, d, 0.0f, 90.0f);
    } else {
      tab.AddLine(tx, ty, tx + tabWidth, ty);
      tab.AddLine(tx + tabWidth, ty, tx + tabWidth, ty + tabHeight);
    }
    tab.CloseFigure();
    g->FillPath(&tabBrush, &tab);
    // The text starts 0.4 units in and is fitted to 0.25 units less than its layout rectangle,
    // slack that helps keep it from wrapping there.
    const CString shown = FitText(g, label, font, tabWidth - 0.65f * z);
    const RectF layout(tx + 0.4f * z, ty + 0.06f * z, tabWidth - 0.4f * z, tabHeight - 0.06f * z);
    g->DrawString(shown.GetString(), -1, &font, layout, &format, &textBrush);
  }
}

void CInstCustom::DrawSyncMark(Gdiplus::Graphics* g, float x, float y, float height, float zoom) {
  const float z = zoom;
  // One unit square, half a unit in from the body's left and bottom edges.
  const RectF square(x + 0.5f * z, y + height - 1.5f * z, z, z);
  Pen arcs(Color(kSyncMark), 0.18f * z);
  // The two arcs start 180 degrees apart, so the mark looks the same when turned half round. The
  // arrow heads below follow that symmetry at opposite corners.
  g->DrawArc(&arcs, square, -20.0f, 110.0f);
  g->DrawArc(&arcs, square, 160.0f, 110.0f);
  Pen heads(Color(kSyncMark), 0.32f * z);
  heads.SetEndCap(Gdiplus::LineCapArrowAnchor);
  const float right = square.X + square.Width;
  const float bottom = square.Y + square.Height;
  g->DrawLine(&heads, right - 0.32f * z, square.Y, right, square.Y);
  g->DrawLine(&heads, square.X + 0.32f * z, bottom, square.X, bottom);
}

// A non-empty include list restricts drawing to its members and exclude is then ignored; with an
// empty one, everything outside exclude is drawn. The links follow these lists only when
// touchingOnly is set.
void CInstCustom::DrawContents(Gdiplus::Graphics* g, float zoom, float viewX, float viewY,
                               const std::vector<CInst*>& include,
                               const std::vector<CInst*>& exclude, bool touchingOnly, int dx,
                               int dy, bool panelsAsConnectors, bool linksOnTop, bool noLinks) {
  if (g == nullptr || m_pContents == nullptr) return;
  CSynth* synth = GetSynth();
  // A readout of the reference's item base and item count, shown while this module is the open one
  // and was entered through a reference. It is drawn before the view is shifted, so it stays in
  // the corner while scrolling.
  if (synth && synth->m_pCurrentModule == this && synth->m_pShownFrom &&
      synth->m_pShownFrom->IsReference()) {
    auto* ref = static_cast<CInstReference*>(synth->m_pShownFrom);
    char text[64];
    std::snprintf(text, sizeof text, "base=%d nVars=%d", ref->m_nItemBase, ref->GetItemCount());
    Gdiplus::Font font("Arial Black", 14.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    SolidBrush brush{Color(kReferenceText)};
    g->DrawString(text, -1, &font, RectF(0.0f, 0.0f, 300.0f, 20.0f), &format, &brush);
  }
  const GraphicsState state = g->Save();
  // The view position is not multiplied by the zoom, so it must already be in zoomed coordinates.
  g->TranslateTransform(-viewX, -viewY);
  CInstCustomContents* contents = m_pContents;
  // Exported and standalone builds draw child modules only, without links. This branch returns
  // early and so needs its own Restore.
  if (g_bExportedBuild || g_bStandalone) {
    for (int i = 0; i < contents->GetChildCount(); ++i) {
      CInst* child = contents->GetChild(i);
      if (child == nullptr || !child->IsModule()) continue;
      if (!include.empty() && !Contains(include, child)) continue;
      child->Draw(g, zoom, dx, dy);
    }
    g->Restore(state);
    return;
  }
  const bool marked = !include.empty();
  auto drawLinks = [&] {
    if (noLinks) return;
    for (int i = 0; i < contents->GetLinkCount(); ++i) {
      CLink* link = contents->GetLink(i);
      if (link == nullptr) continue;
      if (touchingOnly) {
        const CInst* a = StartOf(link);
        const CInst* b = EndOf(link);
        const std::vector<CInst*>& list = marked ? include : exclude;
        const bool touches = Contains(list, a) || Contains(list, b);
        // With an include list a link needs at least one end in it; otherwise a link with either
        // end in exclude is dropped. For a link from A to B, including A draws it and excluding A
        // hides it.
        if (marked ? !touches : touches) continue;
      }
      link->Draw(g, zoom, false, 0.0f, 0.0f);
    }
  };
  auto drawChildren = [&] {
    for (int i = 0; i < contents->GetChildCount(); ++i) {
      CInst* child = contents->GetChild(i);
      if (child == nullptr) continue;
      if (marked ? !Contains(include, child) : Contains(exclude, child)) continue;
      // In a marked drawing a module with a bordered panel can be reduced to its connectors,
      // leaving out its body and panel.
      if (marked && panelsAsConnectors && child->IsModule() &&
          static_cast<CInstCustom*>(child)->m_pPanel != nullptr &&
          static_cast<CInstCustom*>(child)->IsPanelBorderShown()) {
        child->DrawConnectors(g, zoom);
      } else {
        child->Draw(g, zoom, dx, dy);
      }
    }
  };
  // Whatever is drawn second covers the first, so this order alone decides whether links pass over
  // or under the components.
  if (linksOnTop) {
    drawChildren();
    drawLinks();
  } else {
    drawLinks();
    drawChildren();
  }
  g->Restore(state);
}

void CInstCustom::DrawContentsInView(Gdiplus::Graphics* g, const std::vector<CInst*>& include,
                                     const std::vector<CInst*>& exclude, bool touchingOnly,
                                     bool panelsAsConnectors, bool linksOnTop, bool noLinks) {
  // Uses the zoom and scroll position stored in this module, with no extra offset for the
  // children.
  DrawContents(g, m_fZoom, m_fViewX, m_fViewY, include, exclude, touchingOnly, 0, 0,
               panelsAsConnectors, linksOnTop, noLinks);
}

void CInstCustom::DrawContentsPlain(Gdiplus::Graphics* g) {
  // Empty lists and no link filter: every child and link is drawn, with the stacking order taken
  // from the settings.
  DrawContents(g, m_fZoom, m_fViewX, m_fViewY, {}, {}, false, 0, 0, false,
               GetSettings()->m_bLinksOnTop, false);
}
