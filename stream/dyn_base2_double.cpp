/*
 * Draws the double-precision stream primitives and sizes their output cells. Both drawing entry
 * points reduce their coordinates to a grid position for the symbol and connectors and a pixel
 * position for the label, then share DrawDouble. The constructor turns the double connectors into
 * Stream, so from then on the mask tells DrawDouble which side gets double glyphs, while the glyph
 * itself follows each connector's current kind.
 */
#include "stream/dyn_base2_double.h"

#include <cmath>

#include "catalogue/component_factory.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"

namespace {

constexpr DWORD kCaptionColour = 0x80FFFFFF;  // as every component's caption

// The glyph slots of the double-precision variants.
constexpr int kDoubleStreamGlyph = 46;
constexpr int kDoublePolyGlyph = 47;
constexpr int kDoubleMonoGlyph = 48;
constexpr int kDoubleMono4Glyph = 49;

int Trunc(float v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

CInstDynBase2Double::CInstDynBase2Double(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                         BYTE mask)
    : CInstDynBase2(synth, parent, symbol, x, y), m_bDouble(mask) {
  kn::TurnStreamDoubleIntoStream(this);
}

void CInstDynBase2Double::AllocateDoubleOffsets(int id, int* offset) {
  AllocateWithOutputCells(id, offset, kDoubleCellSize);
}

CSymbolConnector* CInstDynBase2Double::DoubleGlyph(int kind) {
  switch (kind) {
    case kKindStream: return g_connGlyphs[kDoubleStreamGlyph];
    case kKindPoly: return g_connGlyphs[kDoublePolyGlyph];
    case kKindMono: return g_connGlyphs[kDoubleMonoGlyph];
    case kKindMono4: return g_connGlyphs[kDoubleMono4Glyph];
    default: return nullptr;
  }
}

void CInstDynBase2Double::DrawDouble(Gdiplus::Graphics* g, float zoom, float gx, float gy, float labelX,
                                     float labelY) {
  CInst::DrawShadow(g, zoom);
  m_pSymbol->Draw(g, zoom, Trunc(gx), Trunc(gy), m_sLabel);
  // A connector draws its glyph at its grid point, truncated as the
  // connectors themselves do.
  for (CObject* o : m_outputs) {
    auto* out = static_cast<CInstOutput*>(o);
    // The mask speaks for the whole side, so on a double side the kind alone decides: one without
    // a double glyph yields null and the connector draws itself.
    CSymbolConnector* glyph = HasDoubleOutputs() ? DoubleGlyph(out->GetType()) : nullptr;
    if (glyph) {
      glyph->Draw(g, zoom, Trunc(gx + out->m_xOffset), Trunc(gy + out->m_yOffset));
    } else {
      out->Draw(g, zoom, gx, gy);
    }
  }
  for (CObject* i : m_inputs) {
    auto* in = static_cast<CInstInput*>(i);
    CSymbolConnector* glyph = HasDoubleInputs() ? DoubleGlyph(in->GetType()) : nullptr;
    if (glyph) {
      glyph->Draw(g, zoom, Trunc(gx + in->m_xOffset), Trunc(gy + in->m_yOffset));
    } else {
      in->Draw(g, zoom, gx, gy);
    }
  }
  DrawCompBody(g, kCaptionColour, m_sLabel, labelX, labelY, 1.1f * zoom, Trunc(zoom * m_pSymbol->m_width));
}

void CInstDynBase2Double::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  if (g == nullptr || m_pSymbol == nullptr) return;
  DrawDouble(g, zoom, m_x, m_y, zoom * m_x, zoom * (m_y - 1.5f));
}

void CInstDynBase2Double::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  // The position arrives in pixels and is divided back to grid units, hence the zero check. With x
  // = 100, y = 60 and scale = 2 the grid position is (50, 30) and the label goes to (100, 57),
  // just where Draw puts it for m_x = 50, m_y = 30 at zoom 2.
  if (g == nullptr || m_pSymbol == nullptr || scale == 0.0f) return;
  DrawDouble(g, scale, x / scale, y / scale, x, y - 1.5f * scale);
}
