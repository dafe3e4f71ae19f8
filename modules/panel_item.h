// CPanelItem: the link between a property component and its module's
// properties panel. It attaches a GUI module (a built-in module loaded from
// a "MODULE" resource), puts property pins in place of that module's input
// and output components so that the module talks to the owner, and keeps
// the layout of the module's "Properties" views (their places and sizes and
// the order of the wireless inputs) across detaching, saving and loading.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "modules/gui_layout.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CInst;
class CInstCustom;

class CPanelItem {
 public:
  // The label of the wireless link that carries the panel's view.
  static constexpr const char* kPropertiesLabel = "Properties";
  // File versions of the record's parts.
  static constexpr short kLayoutVersion = 54;     // layout records
  static constexpr short kViewSizeVersion = 55;   // view size in the records
  static constexpr short kOrderVersion = 58;      // input positions
  static constexpr short kCountsVersion = 61;     // counts stored
  static constexpr short kTriggerButtonType = 17;

  // Stores both, then attaches the module when one is given.
  CPanelItem(CInst* owner, CInstCustom* module);
  // Deletes the attached module.
  ~CPanelItem();
  CPanelItem(const CPanelItem&) = delete;
  CPanelItem& operator=(const CPanelItem&) = delete;

  // Attaches a module (pins in place of its inputs and outputs, then the
  // stored layout applied, or the module's own taken when none is stored),
  // or, with null, detaches the present one after a snapshot. The caller
  // deletes a detached module.
  void Attach(CInstCustom* module);

  // The trigger enters the module at its input connector `index`; 0
  // without a module.
  int SendTrigger(int id, int index);
  // The value on the module's output 0 (call only with a module attached).
  float GetFloat(int id);
  int GetInt(int id);
  bool GetBoolean(int id);
  DWORD GetColor(int id);
  CString GetString(CString* out, int id);
  // The owner's SyncWinCtrl (id, 0); called by the module's output pins.
  void SyncOwner(int id);

  void LoadBin(CArchive& ar, short version);
  // Takes a snapshot first when a module is attached.
  void SaveBin(CArchive& ar);

  // The GUI objects behind the module's "Properties" inputs, and those
  // inputs, in search order; nothing without a module.
  void CollectPanelViews(CObArray& list);
  void CollectPanelInputs(CObArray& list);
  void SnapshotLayout();
  void RestoreLayout();

  CInstCustom* m_pModule = nullptr;  // owned
  CInst* m_pOwner;                   // not owned
  std::vector<kn::GuiLayoutRecord> m_layout;
  int m_nLayoutCount = 0;
  std::vector<short> m_order;
  int m_nOrderCount = 0;
  // Set by the editing code when it reaches into the properties module
  // (a synchronised edit made there, or the module made for one).
  // User-interface thread only.
  BYTE m_bChanged = 0;

 private:
  void ConvertModuleIO();
  void Collect(CObArray& list, bool views);
  int NewEventId();
};
