// CInstProperty: the base of the property components that can appear on
// their module's properties panel (the colour and the trigger button). It
// keeps the flag that puts the component on the panel and the panel item
// that links it to its GUI module, stores both with the component, draws a
// small badge on a shown component and tells the GUI module when the value
// changes. Subclasses create their panel item (CreatePanelItem), load their
// GUI module (CreateWinCtrl) and read the value back (SyncWinCtrl).
//
// User-interface thread only.
#pragma once

#include "core/inst.h"

class CPanelItem;

class CInstProperty : public CInst {
 public:
  using CInst::CInst;
  // Deletes the panel item, and with it an attached GUI module.
  ~CInstProperty() override;

  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void SetData(CPtrArray* data) override;
  bool IsWinCtrl() override { return true; }
  bool IsWinCtrlShown() override { return m_bShowOnPanel; }
  // The panel item (CPanelItem*), null when there is none.
  void* GetWinCtrl() override { return m_pPanelItem; }
  void UpdateWinCtrl() override;
  void RefreshWinCtrl() override;
  void DestroyWinCtrl() override;
  // Creates the panel item; the base creates none.
  virtual void CreatePanelItem() {}

  // Loads the built-in module `id` into the item when it holds none and
  // attaches it; nothing without an item, and nothing when the program
  // carries no such module (the component then shows no control).
  static void LoadControl(CPanelItem* item, int id, CSynth* synth);
  // Detaches the item's module (the item keeps a snapshot of its layout)
  // and deletes it.
  static void UnloadControl(CPanelItem* item);

  // The badge of a shown component at its top-left (x, y), zoom z.
  static void DrawBadge(Gdiplus::Graphics* g, float x, float y, float z);

  bool m_bShowOnPanel = false;
  CPanelItem* m_pPanelItem = nullptr;  // owned
};
