// ActColourDialog: the undo step of a colour chosen in a component's colour
// dialog. It hands the component the new or the old colour (COLORREF,
// 0x00BBGGRR) as a list of one value through its SetData; the component
// decides what the value means (the Colour component makes it opaque).
#pragma once

#include "editing/action.h"

class ActColourDialog : public ModifierAction {
 public:
  ActColourDialog(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                  COLORREF before, COLORREF after);

  void Do() override;
  void Undo() override;

  CInstHandle m_inst;
  COLORREF m_before;
  COLORREF m_after;

 private:
  void Apply(COLORREF colour);
};
