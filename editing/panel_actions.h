// The undo actions of front panels: moving panel items (ActOffsetGuiSelection),
// resizing one (ActResizeGuiObject), resizing the panel's client area
// (ActResizeGuiClientArea), changing the drawing order of a linked item
// group (ActReorderGuiItem), made by the layout editor; and switching a
// module's automatic front panel or properties panel on and off
// (ActToggleAutoGUI, ActToggleAutoPGUI), made by the module buttons.
// Offsets and rectangles are given in pixels at the modifier's zoom and kept
// in grid units, so that a step undone or redone after a zoom change puts
// things back where they were. The four layout actions work on the module
// whose panel the layout editor edits, so they reach its synchronised
// copies; without a modifier they do nothing.
#pragma once

#include <vector>

#include "editing/action.h"
#include "editing/panel_item_handles.h"

class ActOffsetGuiSelection : public ModifierAction {
 public:
  // dx and dy in pixels.
  ActOffsetGuiSelection(kn::ModifierServices* modifier, const std::vector<CGuiObjectHandle>& items,
                        float dx, float dy);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TargetsPanelModule() override { return true; }

  std::vector<CGuiObjectHandle> m_items;
  // Grid units.
  float m_fDx;
  float m_fDy;

 private:
  void Offset(float dx, float dy);
};

class ActResizeGuiObject : public ModifierAction {
 public:
  // Width and height in grid units; the old ones are read from the item now.
  ActResizeGuiObject(kn::ModifierServices* modifier, CGuiObjectHandle item, float width,
                     float height);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TargetsPanelModule() override { return true; }

  CGuiObjectHandle m_item;
  float m_fNewWidth;
  float m_fNewHeight;
  float m_fOldWidth;
  float m_fOldHeight;
};

class ActResizeGuiClientArea : public ModifierAction {
 public:
  // Rectangles in pixels.
  ActResizeGuiClientArea(kn::ModifierServices* modifier, CInstHandle module, const RectF& before,
                         const RectF& after);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TargetsPanelModule() override { return true; }

  CInstHandle m_panelModule;
  // Grid units.
  RectF m_before;
  RectF m_after;
};

class ActReorderGuiItem : public ModifierAction {
 public:
  // The group moves to the position; the old one is read now.
  ActReorderGuiItem(kn::ModifierServices* modifier, CWirelessItemHandle item, WORD position);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TargetsPanelModule() override { return true; }

  CWirelessItemHandle m_item;
  WORD m_nNewPosition;
  WORD m_nOldPosition;

 private:
  void MoveTo(WORD position);
};

// The switch of a module's automatic front panel (ActToggleAutoGUI) or
// properties panel (ActToggleAutoPGUI): the same toggle undoes it. Both
// work on the one selected module.
class ActToggleAutoPanel : public ModifierAction {
 public:
  ActToggleAutoPanel(kn::ModifierServices* modifier, CInstHandle module)
      : ModifierAction(modifier, false), m_panelModule(module) {}

  void Do() override;
  void Undo() override { Do(); }
  bool TouchesWireless() override { return true; }
  bool TargetsSelectedModule() override { return true; }

  CInstHandle m_panelModule;

 protected:
  virtual void Toggle() = 0;
};

class ActToggleAutoGUI : public ActToggleAutoPanel {
 public:
  using ActToggleAutoPanel::ActToggleAutoPanel;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

 protected:
  void Toggle() override { m_panelModule.ToggleAutoGUI(); }
};

class ActToggleAutoPGUI : public ActToggleAutoPanel {
 public:
  using ActToggleAutoPanel::ActToggleAutoPanel;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

 protected:
  void Toggle() override { m_panelModule.ToggleAutoPGUI(); }
};
