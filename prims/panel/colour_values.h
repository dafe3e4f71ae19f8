// The value components of the front panel's drawing: Colour (403), Colour To
// Int (223), Int to Colour (64), Pen (214), Font (215) and StringFormat (216).
// A consumer asks the first link of its input (R2L) and gets a pointer to an
// object the answering component keeps: colours are ARGB words that live as
// long as their component; pens, fonts and formats are built anew on every
// request (the previous one deleted first), so a pointer is good until the
// next request to the same component, in practice for one draw. Pens and
// fonts come already scaled by the request's zoom.
//
// Triggers carry no value: each passes a trigger on (Colour To Int on its
// four outputs in order) and builds its value when it is asked.
//
// Every field here belongs to the user-interface thread (paints, mouse
// messages, triggers, loading); nothing is locked.
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"
#include "modules/property.h"
#include "prims/panel/value_parsers.h"  // the style texts' parsings

namespace kn::panel {

// (a << 24) | (r & 255) << 16 | (g & 255) << 8 | (b & 255).
DWORD ComposeArgb(int a, int r, int g, int b);

// The red, green and blue bytes of an ARGB word as a plain colour value
// (alpha dropped).
COLORREF ToColorRef(DWORD argb);

}  // namespace kn::panel

// A colour set in the schematic through its swatch; stored with the design.
// Output 0 Colour. As a property component it can show its colour on the
// module's properties panel through the built-in "ColourControl" module.
class CInstColour final : public CInstProperty {
 public:
  CInstColour(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);

  DWORD* R2L_GetColor(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  bool HitTestBody(float x, float y) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  // Undo and redo: a COLORREF made opaque; the panel control is told, no
  // trigger leaves output 0.
  void SetData(CPtrArray* data) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Colour"; }
  CString GetHelpText() override;
  void CreatePanelItem() override;
  // Loads the "ColourControl" module into a panel item that has none.
  void CreateWinCtrl() override;
  // The control chose a colour: it becomes the component's, and goes out of
  // output 0 with the control's id (once per id).
  void SyncWinCtrl(int id, int index) override;

  // The rounded swatch at pixel (x, y) for zoom z.
  void DrawSwatch(Gdiplus::Graphics* g, float x, float y, float zoom);
  // Sets the colour as the colour dialog's OK does: alpha 255, a trigger
  // with a new id out of output 0, the change recorded for undo and the
  // component repainted.
  void ChooseColour(COLORREF colour);

  DWORD m_nColour = 0xFF000000;  // ARGB
  int m_lastSyncId = 0;

 private:
  void RepaintIfShown();
};

// Inputs: 0 Colour; outputs 0 alpha, 1 red, 2 green, 3 blue (0-255).
class CInstColourToInt final : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Colour To Int"; }
  CString GetHelpText() override;
};

// Inputs: 0 A, 1 R, 2 G, 3 B (ints; only the low byte counts); output 0
// Colour, composed anew on every request.
class CInstIntToColour final : public CInst {
 public:
  using CInst::CInst;
  DWORD* R2L_GetColor(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Int to Colour"; }
  CString GetHelpText() override;

  DWORD m_nColour = 0xFF000000;
};

// Inputs: 0 "Col", 1 "Thk" (grid units), 2 "Style"; output 0 Pen.
class CInstPen final : public CInst {
 public:
  using CInst::CInst;
  ~CInstPen() override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Pen"; }
  CString GetHelpText() override;

  Gdiplus::Pen* m_pPen = nullptr;
};

// Inputs: 0 "Face", 1 "Size" (grid units), 2 "Style", 3 "AltF"; output 0
// Font.
class CInstFont final : public CInst {
 public:
  using CInst::CInst;
  ~CInstFont() override;
  Gdiplus::Font* R2L_GetFont(int id, float zoom, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Font"; }
  CString GetHelpText() override;

  // The requested face when a family of exactly that name is installed,
  // else the first of the comma-separated alternatives that is, else
  // "Arial".
  static CString ResolveTypeface(const CString& face, const CString& alternatives);

  Gdiplus::Font* m_pFont = nullptr;
  CString m_sTypeface = "Arial";
};

// Inputs: 0 "Style" (flags), 1 "Horz", 2 "Vert"; output 0 StringFormat.
class CInstStringFormat final : public CInst {
 public:
  using CInst::CInst;
  ~CInstStringFormat() override;
  Gdiplus::StringFormat* R2L_GetStringFormat(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "StringFormat"; }
  CString GetHelpText() override;

  Gdiplus::StringFormat* m_pFormat = nullptr;
};
