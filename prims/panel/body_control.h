// CInstBodyControl: the base of the stream controls that the user shapes
// with drag handles in the component's own body on the schematic (the
// "Slider" and the "ADSR Ctrl"). It is a stream primitive (CInstDynBase2)
// whose per-voice values are written into its code variables whenever a
// voice starts, and it owns the body: a black rounded rectangle around a
// control area of m_fWidth x m_fHeight grid units, one unit inside the
// body, with the output on its right edge.
//
// The mouse: a left press on a handle takes the engine's panel drag
// (CSynth::m_pCaptureOwner and the window's mouse capture); the window
// then delivers the drags and the capture end of that press to the body,
// which moves the handle and ends the drag. Every handle change redraws
// the control area at once into the delivery's graphics.
//
// Threads: user-interface thread for the body, the mouse and the stored
// data; the voice hooks run under the audio lock of the voice start or
// compile that calls them and write aligned lane words of the data block.
#pragma once

#include <memory>
#include <vector>

#include "prims/panel/drag_shapes.h"
#include "stream/dyn_base2.h"

class CInstBodyControl : public CInstDynBase2 {
 public:
  CInstBodyControl(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, float width, float height);
  ~CInstBodyControl() override;

  // The selection rectangle: the body with one more unit left and right
  // for the connectors.
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  // (x, y) relative to the grid position lies on a handle.
  bool HitTestBody(float x, float y) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  // A drag step at (x, y), window pixels of the panel window.
  void OnDrag(int x, int y, int dx, int dy) override;
  // Ends the drag; the engine's drag and the mouse capture are given back
  // when this component holds them.
  void EndDrag(int x, int y, float zoom) override;
  bool IsResizable() override { return true; }
  // The control image at the component's place, shifted by (-x, -y)
  // device pixels.
  void DrawValue(Gdiplus::Graphics* g, float zoom, int x, int y) override;

  // Every voice that starts in a section of this control gets the
  // control's values (InitVoiceData).
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void InitVoiceEnvelope(int id, CSoundProcess* process, int voice) override;

  float m_fWidth;   // control area, grid units
  float m_fHeight;
  std::vector<std::unique_ptr<CDragShape>> m_shapes;  // the handles, first hit wins
  CDragShape* m_pDragShape = nullptr;                  // the handle being dragged

  // The widest and highest stored control area: the output's offset is one
  // byte.
  static constexpr float kMaxExtent = 240.0f;

 protected:
  // A handle moved to its new place; the derived control updates the
  // values that follow from it.
  virtual void HandleMoved(CDragShape* /*shape*/) {}
  // Whether presses are ignored (the slider's, while its panel is being
  // arranged).
  virtual bool IgnoresPresses() { return false; }
  // The lines drawn over the handles in the control image.
  virtual void DrawLines(Gdiplus::Graphics* g, float zoom) = 0;
  // The black body at pixel (x, y).
  void DrawBodyAt(Gdiplus::Graphics* g, float x, float y, float zoom);
  // The frame of the control area in a picture at zoom z.
  void DrawFrame(Gdiplus::Graphics* g, float zoom);
  // A line between two points given as fractions of the control area, y
  // from the bottom.
  void DrawLine(Gdiplus::Graphics* g, float zoom, float x1, float y1, float x2, float y2);
  // The output's index and its place on the right edge of the body.
  void PlaceOutput();
  // A stored extent, or `fallback` when it is not a usable number.
  static float StoredExtent(float value, float fallback);

 private:
  // Moves the dragged handle to (x, y), grid units of the module, and
  // draws the control image into g (nothing when g is null).
  void DragPointer(float x, float y, Gdiplus::Graphics* g);
  CDragShape* HandleAt(float x, float y);
  bool HoldsDrag();
  void GiveBackDrag();
};
