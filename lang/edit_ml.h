// The Multi-line Edit component (type 25, "EditML"): a text shown in a
// multi-line edit control that sits on the schematic inside the component's
// symbol, at (2, 2) grid units from its position, 32 by 38 units. Every
// change the user makes is sent on as a trigger from the String output; a
// trigger on the String input replaces the text without sending anything.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "core/inst.h"
#include "platform/ui/controls.h"

class CInstEditML;

// The control: reports the user's changes to its owner; text put in by the
// program is no change.
class CWndEditML : public CEdit {
 public:
  explicit CWndEditML(CInstEditML* owner) : m_pOwner(owner) {}
  void SetTextQuietly(const CString& text);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnEraseBkgnd(CDC*) override { return FALSE; }

 private:
  CInstEditML* m_pOwner;
  bool m_bQuiet = false;  // the program is putting text in
};

class CInstEditML : public CInst {
 public:
  // The control's place inside the symbol, grid units.
  static constexpr float kLeft = 2.0f, kTop = 2.0f, kWidth = 32.0f, kHeight = 38.0f;
  static constexpr UINT kControlId = 1;

  using CInst::CInst;
  ~CInstEditML() override;

  void CreateWnd(CWnd* parent, float zoom, int viewX, int viewY) override;
  void SetPos(int x, int y, float zoom) override;
  void MoveBy(int dx, int dy, float zoom) override;
  void DestroyWnd() override;
  void L2R_TriggerId(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "Multi-line Edit"; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  // The user changed the control's text.
  void OnTextChanged(const CString& text);
  CWndEditML* GetWnd() const { return m_pWnd.get(); }
  // The control's rectangle for a grid position, zoom and view offset.
  static CRect PlaceFor(int x, int y, float zoom, float viewX, float viewY);

  CString m_sText;

 private:
  std::unique_ptr<CWndEditML> m_pWnd;
  CRect m_place;  // where the control is, pixels of its parent
};
