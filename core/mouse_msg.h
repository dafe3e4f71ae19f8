// CMouseMsg: one mouse action on the schematic window as it travels to the
// components (the window builds it, modules and front-panel primitives pass
// it along their view links). A plain value; nothing in it is owned.
#pragma once

#include "core/draw_fwd.h"
#include "platform/types.h"

class CInstModStart;

class CMouseMsg {
 public:
  enum Kind : int {
    LButtonDown = 0,
    LButtonUp = 1,
    CaptureEnd = 2,
    MouseOver = 3,
    MouseDrag = 4,
    RButtonDown = 5,
    RButtonUp = 6,
    LButtonDblClk = 7,
    RButtonDblClk = 8,
  };

  Gdiplus::Graphics* m_pGraphics = nullptr;
  float m_fX = 0.0f;  // grid units, in the receiver's frame
  float m_fY = 0.0f;
  float m_fPanelX = 0.0f;  // grid units, in the front-panel root's frame
  float m_fPanelY = 0.0f;
  float m_fZoom = 0.0f;
  int* m_pPixel = nullptr;  // (x, y) schematic pixels, the sender's
  BYTE m_bHandled = 0;      // set by a receiver that consumed the action
  BYTE m_bStop = 0;         // set to end an output's walk over its links
  int m_nKind = LButtonDown;
  CInstModStart* m_pPanelRoot = nullptr;
};
