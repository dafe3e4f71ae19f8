// The Edit Control (193, "Edit"): an editable line of text on a front
// panel. It draws its text inside the area at its Area input; a left click
// in the area, or a trigger at Start, opens a CKNGuiEdit in-place edit over
// the area. While the user types, the text follows the edit and "Current
// Text" is triggered on every change, or only when the edit ends when
// "Trig" read true as the edit started.
//
// Inputs: 0 View, 1 Area, 2 Font (only the typeface and style are used),
// 3 Text colour, 4 Back colour (the edit's background), 5 Set (a trigger
// replaces the text), 6 Trig, 7 Start. Outputs: 0 View, 1 Current Text,
// 2 Is Editing. The text is stored as one counted string.
//
// Fields: written and read on the user-interface thread only, which
// carries the view road, the edit window's messages and the panel's
// triggers.
#pragma once

#include "platform/draw/gdiplus.h"
#include "platform/ui/in_place_edit.h"
#include "prims/panel/draw_base.h"

class CInstGuiEdit;

// The edit window of an Edit Control; a member of the component, so it
// lives as long as its owner.
class CKNGuiEdit : public CInPlaceEdit {
 public:
  explicit CKNGuiEdit(CInstGuiEdit* owner) : m_pOwner(owner) {}
  // An edit still open when its owner goes closes without telling it.
  ~CKNGuiEdit() override;

  // Reads the text; tells the owner once (the old and the new text and the
  // two flags), then ends as the base does with the click flag.
  BOOL EndEdit(bool byTab, bool byClickOutside) override;
  // The edit's change notification, reflected: the owner's OnTextChanged.
  void OnChange();

  CInstGuiEdit* m_pOwner;
  // The owner has been told that the edit ended; cleared on every creation.
  bool m_bNotified = false;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CInstGuiEdit : public CInstDrawBase {
 public:
  CInstGuiEdit(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstGuiEdit() override;

  void L2R_TriggerId(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  bool R2L_GetBoolean(int id, int k) override;
  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  int MouseCursorStep(int id, int k, float x, float y) override;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void CopyEditState(const CInst* other) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override { return "Edit Control"; }
  CString GetHelpText() override { return "Allows you to put an edit box on the front panel of a module"; }

  // A trigger with a new id out of "Current Text", unless changes are
  // suppressed.
  virtual void SendChange();
  // From the edit window: its text changed.
  void OnTextChanged();
  // From the edit window, once: the edit ended. The arguments are not used.
  void OnEndEdit(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside);
  // Opens the edit over the area, unless it is open, the component has no
  // engine or window, or the area is missing.
  void StartEdit();
  // True when (x, y) lies in the area of input 1 (edges included), read with
  // a new event id; false without an area.
  bool HitArea(float x, float y);

  const CString& Text() const { return m_sText; }
  CKNGuiEdit& EditWindow() { return m_edit; }

  // The id of the last trigger accepted at Set.
  int m_nLastSetId = -1;
  CKNGuiEdit m_edit;
  CString m_sText;
  // While set, SendChange sends nothing.
  bool m_bSuppressChange = false;
  // The "Trig" input's value when the current edit started.
  bool m_bTriggerOnFinish = false;
};
