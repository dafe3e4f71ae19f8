// The undo actions that change components through the schematic window's
// model (kn::ModifierServices): moving the selection (ActOffsetSelected),
// deleting it (ActDeleteSelected), adding new components (ActDropItems),
// making a module of it (ActmakeModule) and resizing it (ActResizeSelected).
// Without a modifier they do nothing. Components that an action takes out
// of the design are kept whole and deleted by the action only while they
// are out (see the destructors). The steps that change links, sections or
// the module tree take the audio lock and hold off recompilation
// (kn::DesignChange); recording the action recompiles once.
#pragma once

#include <vector>

#include "editing/action.h"

class ActOffsetSelected : public ModifierAction {
 public:
  // dx and dy in pixels at the modifier's zoom; the selection is copied now.
  ActOffsetSelected(kn::ModifierServices* modifier, float dx, float dy);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;

  // Whole grid units (the pixels truncated toward zero, as the move does),
  // so that a step undone after a zoom change moves as far as it did.
  float m_fDx;
  float m_fDy;
  std::vector<CInstHandle> m_selection;
};

class ActDeleteSelected : public ModifierAction {
 public:
  explicit ActDeleteSelected(kn::ModifierServices* modifier);
  // The components while they are out of the design.
  ~ActDeleteSelected() override;

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override { return true; }
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  std::vector<CInstHandle> m_selection;
};

class ActDropItems : public ModifierAction {
 public:
  // items: components the window has just added to the design; dx and dy
  // pixels at the modifier's zoom (0 from every maker: the step then
  // re-routes their links only).
  ActDropItems(kn::ModifierServices* modifier, const std::vector<CInstHandle>& items, int dx = 0,
               int dy = 0);
  // The components while they are out of the design.
  ~ActDropItems() override;

  // Moves the items; after an Undo it puts them back first.
  void Do() override;
  // Takes them out.
  void Undo() override;
  // Puts them back.
  void Redo() override;
  // Copies of the items at the same grid positions in the module at the
  // place of the shown module inside target.
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TouchesWireless() override;
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  // Whole grid units, as in ActOffsetSelected.
  int m_nDx;
  int m_nDy;
  std::vector<CInstHandle> m_items;
  bool m_bOut = false;
};

class ActmakeModule : public ModifierAction {
 public:
  // The chosen components are the selection, copied now.
  explicit ActmakeModule(kn::ModifierServices* modifier);
  // The chosen components while they are out, the new module while it is.
  ~ActmakeModule() override;

  // Makes the module (the first time; after an Undo the module made then
  // comes back) and takes the chosen components out.
  void Do() override;
  void Undo() override;
  void Redo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override { return true; }
  bool TouchesWireless() override { return true; }
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  std::vector<CInstHandle> m_chosen;
  std::vector<CInstHandle> m_newModules;
};

// A grid rectangle: x, y, width, height.
struct GridRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

class ActResizeSelected : public ModifierAction {
 public:
  // The first selected component (copied now) takes the new size in Do and
  // the old one in Undo.
  ActResizeSelected(kn::ModifierServices* modifier, const GridRect& before, const GridRect& after);

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;

  GridRect m_before;
  GridRect m_after;
  std::vector<CInstHandle> m_selection;
};
