// CInstIndexSelector, "Index Selector": an option list in the component's
// body, filled from the comma-separated text on input 0 ("List"), sorted
// when input 1 ("Sort") is true, preset by the text on input 2 ("Set").
// Output 0 is the selected index (0 for none), output 1 its text. It is
// property-enabled: on its module's properties panel it shows the built-in
// "Drop List" module, which reads the options at string index 3 and sets
// the selection through its output 0.
//
// Fields: user-interface thread only (triggers, clicks, loading).
#pragma once

#include "devices/option_selector.h"

class CPanelItem;

class CInstIndexSelector final : public CInstOptionSelector {
 public:
  CInstIndexSelector(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Deletes the panel item, and with it an attached control module.
  ~CInstIndexSelector() override;

  void FillOptions() override;
  // The base's selection; a choice of the user goes out of both outputs
  // and to the panel control with one new event id.
  int SelectOption(int index, bool byUser) override;
  // Clicking the selected option keeps it selected.
  void DeselectOption(int) override {}
  bool IsOptionUnavailable(int) override { return false; }
  // At least 9 grid units: room for the three inputs.
  int GetListHeight() override;

  void InitAfterLoad() override { FillOptions(); }
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  // Output 1: the selected text; index 3 while shown on the panel: every
  // option joined with ",".
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void SetData(CPtrArray* data) override;
  CString GetName() override { return "Index Selector"; }
  CString GetHelpText() override;

  bool IsWinCtrl() override { return true; }
  bool IsWinCtrlShown() override { return m_bInPanel; }
  void* GetWinCtrl() override { return m_pPanelItem; }
  void UpdateWinCtrl() override;
  void CreateWinCtrl() override;
  void RefreshWinCtrl() override;
  void DestroyWinCtrl() override;
  // The drop list chose: its output 0 becomes the selection.
  void SyncWinCtrl(int id, int index) override;
  virtual void CreatePanelItem();

  int m_nLastTriggerId = -1;
  bool m_bInPanel = false;
  CPanelItem* m_pPanelItem = nullptr;  // owned

 private:
  // The option list to the control (index 3), then the selection (index 0).
  void TellControl();
  void Fire(int id);
  bool IsModuleShown();
};
