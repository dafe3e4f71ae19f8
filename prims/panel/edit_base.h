// CInstEditBase: the base of the data edit boxes (Boolean, Int, Float and
// String, and the reference-variable twins of the last three). A box keeps a
// value and shows it as text in a white field on the schematic, the
// symbol's named area "editArea". The value changes on a trigger at the
// input, by an edit in place on the schematic (CKNEdit), or from the box's
// control on the module's properties panel; after every change the box
// sends a trigger from its output.
//
// The reference-variable operations keep this system's slot names:
// CountOpenEdits counts the box's reference variables (1 or 0), SetEditMode
// gives it its index among its module's variables, CloseEdits appends its
// value to a reference's item list, and EndTextEdit opens the in-place edit.
//
// Everything here runs on the user-interface thread: schematic drawing,
// mouse messages, the edit window's messages and the triggers they start.
// m_bSending only guards against the box's own re-entry (its window's change
// notification while it fills the window, the end notification while it is
// sent); it is not a lock.
#pragma once

#include "core/component_registry.h"
#include "core/inst.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

namespace kn::panel {

// A pixel coordinate of a box or its edit window: the value truncated toward
// zero, as a cast to int truncates it.
inline int TruncInt(double v) { return static_cast<int>(v); }

}  // namespace kn::panel

class CKNEdit;
class CNamedArea;
class CPanelItem;
class CRefVarBase;

class CInstEditBase : public CInst {
 public:
  static constexpr int kEditControlModule = 184;  // "EditControl"
  static constexpr short kStringType = 88;

  CInstEditBase(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Closes an open edit window and deletes the panel item (and its module).
  ~CInstEditBase() override;

  // Added operations.
  // The change is passed on: a new event id, kept as the last trigger, goes
  // out of output 0. Nothing while m_bSending is set. Each class first turns
  // m_sText into its value and tells the panel item.
  virtual void SendChange();
  // Passes the event id on out of output 0 (when there is one).
  void SendOut(int id);
  // Creates the panel item for the box (no module yet).
  virtual void CreatePanelItem();

  // Opens the in-place edit over the field; nothing without an "editArea",
  // with an edit already open, or without a schematic window.
  void BeginEdit();
  // The edit window's text changed (every keystroke).
  void OnEditChange();
  // Tells the schematic window that the edit ended (EditChangeNotify, id
  // 100); nothing when no edit is open or there is no schematic window.
  void NotifyEditChange(const CString& oldText, const CString& newText, bool byTab,
                        bool byClickOutside);
  // Sends the EditChangeNotify of an ended edit, from the window `from`
  // (the schematic window itself when null), to the schematic window with
  // m_bSending set; nothing without a schematic window.
  void SendEditEnded(CWnd* from, const CString& oldText, const CString& newText, bool byTab,
                     bool byClickOutside);
  // The open edit window is gone; the window calls it as it ends.
  void EditClosed() { m_pEdit = nullptr; }
  // Ends an open edit window without telling the schematic window.
  void CloseEditWindow();

  // The drag handle of the Int and Float boxes: the pixel rectangle for
  // hit tests (schematic pixels, no view offset; empty without an
  // "editArea") and the rectangle to draw it in.
  CRect GetDragRect();
  Gdiplus::RectF GetDragHandleRect(float zoom, float gx, float gy) const;

  // The symbol's "editArea", or null.
  CNamedArea* FindEditArea() const;
  // The engine shows a module through a reference component.
  bool ShowsReference() const;
  // The reference item this box stands for while the engine shows a
  // reference; null when it shows none or has no such item.
  CRefVarBase* ShownRefItem() const;
  // The text the box shows: its own, or its reference item's ("NULL" when
  // the shown reference has no such item).
  CString GetShownText() const;
  // The value changed by a trigger or the panel: repaints the box when its
  // module is the one shown.
  void RepaintIfShown();
  // Passes id to the panel item when the box is shown on the panel.
  void TriggerPanel(int id);

  // Overridden operations.
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  bool HitTestBody(float x, float y) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void SetData(CPtrArray* data) override;
  CPtrArray* GetData() override;
  void CopyEditState(const CInst* other) override;
  int GetBodyCursor(int x, int y) override;
  bool HasTextEdit() override { return true; }
  void EndTextEdit() override { BeginEdit(); }
  int CountOpenEdits() override { return m_bRefVar ? 1 : 0; }
  void SetEditMode(int mode) override { m_nRefIndex = mode; }
  bool IsWinCtrl() override { return true; }
  bool IsWinCtrlShown() override { return m_bInPanel != 0; }
  void* GetWinCtrl() override { return m_pPanelItem; }
  void UpdateWinCtrl() override;
  void CreateWinCtrl() override;
  void RefreshWinCtrl() override;
  void DestroyWinCtrl() override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  // Fields, in their order.
  BYTE m_bInPanel = 0;
  CPanelItem* m_pPanelItem = nullptr;  // owned
  CString m_sText;
  BYTE m_bRefVar = 0;
  int m_nRefIndex = 0;
  BYTE m_bSending = 0;
  int m_nLastTriggerId = -1;
  int m_nLastGetId = -1;
  CKNEdit* m_pEdit = nullptr;  // the open edit window; it deletes itself as it ends
  float m_fWidth = 10.0f;

 protected:
  // The built-in control module the panel item attaches.
  virtual int ControlModuleId() const { return kEditControlModule; }

  // The shared bodies of the boxes' overrides; each box passes the step
  // that sets its value (rebuilding m_sText where its box does).
  // L2R_TriggerId: id kept as the last trigger, the value taken from the
  // input, then id sent out of output 0 and to the panel, and the box
  // repainted when shown.
  template <class SetValue>
  void TakeTrigger(int id, SetValue setValue) {
    m_nLastTriggerId = id;
    setValue();
    SendOut(id);
    TriggerPanel(id);
    RepaintIfShown();
  }
  // SyncWinCtrl: nothing without a panel item or for the last trigger's
  // id; else id kept, the value taken from the panel item, id sent out of
  // output 0 (not back to the panel) and the box repainted when shown.
  template <class SetValue>
  void TakePanelChange(int id, SetValue setValue) {
    if (m_pPanelItem == nullptr || id == m_nLastTriggerId) return;
    m_nLastTriggerId = id;
    setValue();
    SendOut(id);
    RepaintIfShown();
  }
  // SendChange: the value parsed from m_sText; unless m_bSending, a new id
  // to the panel; then the base SendChange.
  template <class ParseText>
  void SendTextChange(ParseText parseText) {
    parseText();
    if (!m_bSending) TriggerPanel(NewEventId());
    CInstEditBase::SendChange();
  }
};

// Creates a box of class T and marks it as a reference variable.
template <class T>
CInst* CreateRefVarBox(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  CInst* box = kn::CreateComponentOf<T>(synth, parent, symbol, x, y);
  static_cast<T*>(box)->m_bRefVar = 1;
  return box;
}
