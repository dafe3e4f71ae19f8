// CInstOptionSelector: the base of the components whose body is a list of
// named options that the user picks from (the audio and MIDI device
// selectors and others). It keeps the names and the selection, single or
// multiple, draws the list as the body, toggles an option on a left click
// and stores the selection with the component. It knows nothing of
// devices: a derived class fills the names and opens devices in its
// overrides of the selection operations.
//
// Thread rule: names and selection are written on the user-interface
// thread; a derived class that reads the selection on another thread
// guards both sides itself (the MIDI selectors use the MIDI delivery
// mutex).
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"

class CInstOptionSelector : public CInst {
 public:
  CInstOptionSelector(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstOptionSelector() override;

  // --- Operations added to the component interface ------------------------
  // Marks an option selected with no side effect; answers the index.
  virtual int MarkSelected(int index);
  // (Re)fills m_options; nothing in the base.
  virtual void FillOptions() {}
  // Selects an option: byUser when the user chose it, false when restored
  // from the stream. Answers the index.
  virtual int SelectOption(int index, bool byUser);
  virtual void DeselectOption(int index);
  virtual bool IsOptionUnavailable(int index);
  virtual CString GetEmptyText();
  // Body height in grid units: twice the option count plus 3, at least 5.
  virtual int GetListHeight();

  // --- Selection ---------------------------------------------------------
  bool IsSelected(int index) const;
  // Single: the selected index; multiple: the lowest selected; -1 for none.
  int GetSelected() const;
  int CountSelected() const;
  CString GetOptionName(int index) const;
  int GetOptionCount() const { return m_options.GetSize(); }
  // The user's choice: deselects a selected option, else selects it unless
  // it is unavailable.
  int ToggleOption(int index);
  // Asks the engine to repaint the band of rows.
  void RedrawOptions();

  // --- Layout and drawing --------------------------------------------------
  Gdiplus::RectF GetRowRect(int index, float gx, float gy, float zoom) const;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;

  // Shortens a name that does not fit the width (measured by the callback)
  // to its first characters followed by "...".
  template <class Measure>
  static CString FitText(const CString& name, float available, Measure measure);

  float m_fWidth = 12.0f;
  float m_fHeight = 8.0f;
  CStringArray m_options;
  CByteArray m_selFlags;
  int m_nSelected = -1;
  bool m_bOptionsLeft = true;
  bool m_bSingle = true;
  bool m_bShowLink = true;
  DWORD m_selColour = 0xFFFF8080;
  DWORD m_rowColour = 0xFF600000;
  float m_fTextIndent = 0.0f;

 protected:
  // Left edge of the rows relative to the body, grid units.
  float RowLeft() const { return m_bOptionsLeft ? 0.5f : 2.0f; }

 private:
  void DrawOptionRow(Gdiplus::Graphics* g, int index, float gx, float gy, float zoom);
  void DrawOptionText(Gdiplus::Graphics* g, int index, Gdiplus::RectF rect, float zoom);
  void DrawEmptyText(Gdiplus::Graphics* g, float gx, float gy, float zoom);
  void DrawRowText(Gdiplus::Graphics* g, const CString& text, Gdiplus::RectF rect, float indent,
                   float zoom, bool bold, DWORD colour);
};

template <class Measure>
CString CInstOptionSelector::FitText(const CString& name, float available, Measure measure) {
  if (measure(name) < available) return name;
  int last = 0;  // the k of the last candidate measured
  for (int k = 1; k < name.GetLength(); ++k) {
    last = k;
    if (measure(CString(name.GetString(), k) + "...") >= available) break;
  }
  return CString(name.GetString(), last > 1 ? last - 1 : 0) + "...";
}
