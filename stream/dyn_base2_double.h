// CInstDynBase2Double: the base of the double-precision stream primitives. A
// double stream carries one 64-bit double per lane: 32 bytes, lane k at
// byte 8k. The connectors of the double kind are turned into Stream on the
// instance (the shared type descriptor keeps its kind), so linking,
// compiling and kind propagation treat them as plain streams. Only the
// drawing tells them apart: the double sides show the double-precision
// glyphs of their current kind (Stream, Poly, Mono or Mono4).
#pragma once

#include "stream/dyn_base2.h"

class CSymbolConnector;

class CInstDynBase2Double : public CInstDynBase2 {
 public:
  // Bits of the mask.
  static constexpr BYTE kDoubleInputs = 1;
  static constexpr BYTE kDoubleOutputs = 2;
  // Bytes of a double-precision stream value.
  static constexpr int kDoubleCellSize = 32;

  CInstDynBase2Double(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, BYTE mask);

  bool HasDoubleInputs() const { return (m_bDouble & kDoubleInputs) != 0; }
  bool HasDoubleOutputs() const { return (m_bDouble & kDoubleOutputs) != 0; }

  // The shadow, the body, the outputs, the inputs and the label tag, in
  // the order of any component's drawing.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;

  // The double-precision glyph of a connector kind; null for a kind that
  // has none (such a connector keeps its usual glyph).
  static CSymbolConnector* DoubleGlyph(int kind);

  BYTE m_bDouble;  // set at construction, never changed

 protected:
  // The allocation pass of a primitive whose outputs are double streams: as
  // the base's, with 32 bytes per output.
  void AllocateDoubleOffsets(int id, int* offset);

 private:
  // Body and connectors at grid position (gx, gy), then the label tag at
  // pixel position (labelX, labelY).
  void DrawDouble(Gdiplus::Graphics* g, float zoom, float gx, float gy, float labelX, float labelY);
};
