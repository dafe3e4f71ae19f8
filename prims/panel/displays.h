// The schematic displays: small scopes drawn on the component's own body,
// outside the panel's view road. CInstDispBase is the resizable scope
// (black body, axes, the subclass's grid and the values as a dotted trace)
// under the Wave Display (51) and the FFT displays (prims/panel/fft_displays.h);
// the Envelope (49) draws a graph value as a line over its standard body.
//
// Fields: user-interface thread only (triggers, paints, resizing, loading).
#pragma once

#include <vector>

#include "core/inst.h"

class CInstDispBase : public CInst {
 public:
  using CInst::CInst;

  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  // Width then height, two floats, at every stream version.
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  // The subclass's grid, drawn between the axes and the trace.
  virtual void DrawGrid(Gdiplus::Graphics* g, float zoom);
  // Grid lines at a fraction of the plot (across for a vertical line, down
  // for a horizontal one), computed at the component's grid position; a
  // non-empty label goes in a value label, pink when highlighted.
  void DrawVerticalGridLine(Gdiplus::Graphics* g, float zoom, float f, const CString& label,
                            bool highlight);
  void DrawHorizontalGridLine(Gdiplus::Graphics* g, float zoom, float f, const CString& label,
                              bool highlight);

  // The plot rectangle of the body drawn at pixel (x, y) with zoom z.
  Gdiplus::RectF PlotRect(float x, float y, float zoom) const;
  // The height of a value in a plot.
  float HeightIn(const Gdiplus::RectF& plot, float v) const;

  // The values drawn: the first m_nPoints of m_values (none while empty).
  std::vector<float> m_values;
  float m_fWidth = 40.0f;   // body width, grid units
  float m_fHeight = 20.0f;  // body height, grid units
  int m_nPoints = 256;
  bool m_bLogX = false;
  bool m_bCentred = true;  // -1 to 1 around the middle, else 0 to 1 from the bottom
  float m_fTopMargin = 0.0f;
  float m_fBottomMargin = 0.0f;

 protected:
  // Asks for a repaint of the component when its module is the shown one.
  void RepaintIfShown();

 private:
  void DrawTrace(Gdiplus::Graphics* g, const Gdiplus::RectF& plot, float zoom);
};

// 51: input 0 the values (FloatArray), input 1 "Max" (the scale; the largest
// absolute value when unlinked). A trigger at either input copies the array
// and divides it by the scale; a scale that is not above 0 leaves the values
// unscaled. Shows two periods of a sine until the first trigger.
class CInstDispWave final : public CInstDispBase {
 public:
  CInstDispWave(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Wave Display"; }
  CString GetHelpText() override { return "Displays a graph of an array of points"; }
};

// 49: input 0 a graph value. A trigger copies it; Draw shows its first
// quarter as a line over the standard body (nothing below 8 values).
class CInstDispEnvelope final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  CString GetName() override { return "Envelope"; }

  std::vector<float> m_values;  // the last graph's values
};
