// The undo actions that change one value of one component: a text typed in
// an in-place edit box (ActChangeEdit), a code text (ActChangeCode), a file
// or a colour chosen in a component's dialog (ActFileDialog,
// ActColourDialog), and a label (ActRenameComponent). The first four hand
// the component the new or the old value as a list of one element through
// its SetData (a CString* for a text, the COLORREF itself for a colour);
// the component decides what the value means. Each is repeated in the
// synchronised copies of its module on the component at the same place.
#pragma once

#include "editing/action.h"
#include "platform/cstring.h"

// A value handed to a component through SetData, with the component.
template <typename Value>
class ActSetData : public ModifierAction {
 public:
  ActSetData(kn::ModifierServices* modifier, CInstHandle inst, const Value& before,
             const Value& after)
      : ModifierAction(modifier, false), m_inst(inst), m_before(before), m_after(after) {}

  void Do() override { Apply(m_after); }
  void Undo() override { Apply(m_before); }

  CInstHandle m_inst;
  Value m_before;
  Value m_after;

 protected:
  virtual void Apply(Value value);
};

extern template class ActSetData<CString>;
extern template class ActSetData<COLORREF>;

class ActChangeEdit : public ActSetData<CString> {
 public:
  using ActSetData::ActSetData;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
};

// A code text changes its component's stream code.
class ActChangeCode : public ActSetData<CString> {
 public:
  using ActSetData::ActSetData;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override { return true; }

 protected:
  void Apply(CString text) override;
};

class ActFileDialog : public ActSetData<CString> {
 public:
  ActFileDialog(kn::ModifierServices* modifier, CInstHandle inst, const CString& before,
                const CString& after, int flags)
      : ActSetData(modifier, inst, before, after), m_nFlags(flags) {}
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;

  // What the dialog reported with its choice; kept with the step, no step
  // reads it.
  int m_nFlags;
};

// Colours are COLORREFs (0x00BBGGRR).
class ActColourDialog : public ActSetData<COLORREF> {
 public:
  using ActSetData::ActSetData;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
};

// The label as the label editor shows it (CInstHandle::GetLabelText, so a
// "Module Input" keeps its second text); a wireless component is matched
// again under its new name.
class ActRenameComponent : public ModifierAction {
 public:
  // The old name is read from the component now.
  ActRenameComponent(kn::ModifierServices* modifier, CInstHandle inst, const CString& name);

  void Do() override { m_inst.SetLabelText(m_sNew); }
  void Undo() override { m_inst.SetLabelText(m_sOld); }
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool TouchesWireless() override { return m_inst.IsWireless(); }
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  CInstHandle m_inst;
  CString m_sNew;
  CString m_sOld;
};
