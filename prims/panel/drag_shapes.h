// Drag shapes: the handles of the controls drawn in a component's own body
// (the poly slider and the ADSR control). Each handle is bound to one or
// two float values of its owner, draws itself, tests hits and turns a
// pointer position into values clamped to its bounds.
//
// Positions are fractions of the owner's control area (W x H grid units);
// sizes are fractions of it or grid units (m_bScaleW, m_bScaleH).
//
// Threads: user-interface thread only (drawing and the mouse); the bound
// values are the owner's fields, which the owner reads on that thread.
#pragma once

#include "platform/collections.h"
#include "platform/draw/gdiplus.h"
#include "platform/types.h"

class CDragShape : public CObject {
 public:
  // Draws the handle into the control area's picture at zoom z; the base
  // draws nothing.
  virtual void Draw(Gdiplus::Graphics* g, float z, float w, float h);
  // Whether (x, y), grid units of the control area, lies on the handle; the
  // base answers false.
  virtual bool HitTest(float x, float y, float w, float h);
  // Moves the handle to (x, y), grid units of the control area, and writes
  // the bound values, each clamped to its bounds.
  virtual void DragTo(float x, float y, float w, float h);
  // The lowest x is read from `source` before every drag step; x may go
  // `range` above it.
  virtual void SetXMinSource(float* source, float range);
  virtual void SetXRange(float min, float range);
  virtual void SetYRange(float min, float range);
  virtual void SetColour(ARGB colour);

  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_w = 0.0f;
  float m_h = 0.0f;
  float m_xMin = 0.0f;
  float m_xRange = 1.0f;
  float m_yMin = 0.0f;
  float m_yRange = 1.0f;
  float* m_pXMinSource = nullptr;  // not owned
  float* m_pYMinSource = nullptr;  // not owned
  float* m_pX = nullptr;           // the owner's value bound to x; not owned
  float* m_pY = nullptr;           // the owner's value bound to y; not owned
  int m_nId = 0;
  ARGB m_colour = 0x80FFFFFF;
  bool m_bScaleW = true;
  bool m_bScaleH = true;

 protected:
  // The handle's size in grid units for a control area of w x h.
  float Width(float w) const { return m_bScaleW ? w * m_w : m_w; }
  float Height(float h) const { return m_bScaleH ? h * m_h : m_h; }
};

// A filled rounded rectangle centred on (m_x, m_y).
class CDragShapeFRRect : public CDragShape {
 public:
  // Takes x and y from the bound values when they are given.
  CDragShapeFRRect(int id, float x, float y, float w, float h, float* boundX, float* boundY);

  void Draw(Gdiplus::Graphics* g, float z, float w, float h) override;
  bool HitTest(float x, float y, float w, float h) override;
};
