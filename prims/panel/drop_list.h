// CInstGuiDropList, "Drop List Control": a trigger at "open" shows a popup
// menu at a point of a view, built from the comma-separated "list" in which
// "<<" opens and ">>" closes a submenu. Picking an entry makes its number
// (counted over the selectable entries) the selection and triggers the
// outputs. It draws nothing and takes no mouse input of its own.
//
// Fields: user-interface thread only (triggers, loading, the menu).
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"
#include "platform/ui/wintypes.h"

class CSchematicWnd;

class CInstGuiDropList final : public CInst {
 public:
  using CInst::CInst;
  // Disarms the panel window's menu callback when it still names this
  // component, so that a choice arriving later reaches nobody.
  ~CInstGuiDropList() override;

  void InitAfterLoad() override { ParseList(true); }
  void L2R_TriggerId(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  int R2L_GetInt(int id, int k) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override { return "Drop List Control"; }
  CString GetHelpText() override {
    return "Allows you to put a drop list control on the front panel of a module";
  }

  // Reads the list into the entries; with readCheck the selection becomes
  // the "check" value (0 when unlinked or outside the entries).
  void ParseList(bool readCheck);
  // Shows the menu at (x, y) of the view; the choice arrives later through
  // the panel window's menu callback.
  void OpenMenu();
  // The user picked selectable entry k.
  void OnMenuCommand(int k);
  // The selected entry's text.
  CString GetSelectedText() const;

  int m_nSelected = 0;
  CStringArray m_items;             // every entry, titles included
  std::vector<int> m_depths;        // each entry's submenu depth
  std::vector<int> m_titlesBefore;  // per selectable entry: titles before it

 private:
  static void MenuChosen(void* context, int item);
  CSchematicWnd* PanelWindow();
  // The panel window whose menu callback this component armed.
  HWND m_hArmedWnd = nullptr;
};
