// CInstButtonTrigger, "Trigger Button": the red button in the component's
// body sends a trigger when clicked. As a property component it can also
// show a push button on its module's properties panel (the built-in
// "PushButton" module), whose presses leave the component's output 0.
//
// No fields of its own; the panel state is the base's (user-interface
// thread only).
#pragma once

#include "modules/property.h"

class CInstButtonTrigger final : public CInstProperty {
 public:
  using CInstProperty::CInstProperty;

  // The red button: 1 <= x <= 3 and 2 <= y <= 4 (grid units).
  bool HitTestBody(float x, float y) override;
  // A left press sends a trigger with a new id out of output 0.
  void OnBodyMouse(CMouseMsg* msg) override;
  void CreatePanelItem() override;
  // Loads the "PushButton" module into a panel item that has none.
  void CreateWinCtrl() override;
  // The panel's button was pressed: a trigger with its id out of output 0.
  void SyncWinCtrl(int id, int index) override;
  // Files before version 59 hold no panel data.
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Trigger Button"; }
  CString GetHelpText() override { return "Sends a trigger when you click the red button"; }

 private:
  void Fire(int id);
};
