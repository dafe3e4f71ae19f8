// The Boolean (406), Int (29, and "IntVar" 119) and Float (11, and
// "FloatVar" 118) data components: edit boxes that hold one value of their
// kind, take a new one from a trigger at their input, from the in-place
// edit or from their properties-panel control, and pass it on through their
// output. The Boolean box toggles on a click; the Int and Float boxes can be
// dragged by a small handle at the right end of their field. When a stream
// section reads a box's output, the box keeps its value in a slot of the
// section's data block.
//
// User-interface thread only, except that a stream section running on the
// audio thread reads the data-block slot; the box writes that slot only
// during the init pass, which the engine runs under the audio lock.
#pragma once

#include "prims/panel/edit_base.h"

// The data-block slot of a box whose output a stream section reads: four
// lanes of a 32-bit float.
struct EditBoxSlot {
  int m_pSection = -1;     // id of the last allocation pass
  int m_nLastInitId = -1;  // id of the last init pass
  int m_nInitVoice = -1;   // voice of the last init write
  int m_nOffset = 0;       // offset of the slot in the data block

  void Allocate(int id, int* offset);
  // Writes value for the voice once per pass id and voice.
  void Init(int id, CSoundProcess* process, int voice, float value);
};

// What the Boolean, Int and Float boxes share: the data-block slot that
// holds their value for a stream section.
class CInstEditSlotted : public CInstEditBase {
 public:
  CInstEditSlotted(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstEditBase(synth, parent, symbol, x, y) {}

  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int /*k*/) override { return m_slot.m_nOffset; }
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  // The value the slot holds.
  virtual float SlotValue() const = 0;

  EditBoxSlot m_slot;
};

class CInstEditBool : public CInstEditSlotted {
 public:
  static constexpr int kCheckBoxModule = 187;  // "CheckBox"

  CInstEditBool(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  void SendChange() override;
  void SyncWinCtrl(int id, int value) override;
  // A left click toggles the value and records the change for undo; the
  // box never opens an in-place edit.
  void OnBodyMouse(CMouseMsg* msg) override;
  int GetBodyCursor(int /*x*/, int /*y*/) override { return 0; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Boolean"; }
  CString GetHelpText() override;

  float SlotValue() const override { return m_bValue ? 1.0f : 0.0f; }

  void SetValue(bool value);

  BYTE m_bValue = 0;

 protected:
  int ControlModuleId() const override { return kCheckBoxModule; }
};

// What the Int and Float boxes share: the drag handle.
class CInstEditNumber : public CInstEditSlotted {
 public:
  CInstEditNumber(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstEditSlotted(synth, parent, symbol, x, y) {}

  void OnBodyMouse(CMouseMsg* msg) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  int GetBodyCursor(int x, int y) override;

  // The step of a drag at dx, dy (pixels from the start divided by 8), by
  // the box's rule, Ctrl held or not.
  virtual float DragStep(float dx, float dy, bool ctrl) const = 0;
  // The value at the drag offset dy with step s, from the start value.
  virtual void ApplyDrag(float dy, float step) = 0;
  // Keeps the value as the drag's start value.
  virtual void KeepDragStart() = 0;
  // The handle's colour while dragging.
  virtual DWORD DragColour() const = 0;

  // One drag message (x, y in grid units).
  void DragUpdate(const CMouseMsg* msg);

  BYTE m_bDragging = 0;
  float m_fDragStep = 0.0f;
  float m_fDragStartY = 0.0f;
  float m_fDragStartX = 0.0f;
};

class CInstEditInt : public CInstEditNumber {
 public:
  CInstEditInt(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstEditNumber(synth, parent, symbol, x, y) {}

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void SendChange() override;
  void SyncWinCtrl(int id, int value) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Int"; }
  CString GetHelpText() override { return "Integer data component"; }

  float DragStep(float dx, float dy, bool ctrl) const override;
  void ApplyDrag(float dy, float step) override;
  void KeepDragStart() override { m_nDragStartValue = m_nValue; }
  DWORD DragColour() const override { return 0xFF008400; }

  float SlotValue() const override { return static_cast<float>(m_nValue); }

  void SetValue(int value);

  int m_nValue = 0;
  int m_nDragStartValue = 0;
};

class CInstEditFloat : public CInstEditNumber {
 public:
  CInstEditFloat(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstEditNumber(synth, parent, symbol, x, y) {}

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  void SendChange() override;
  void SyncWinCtrl(int id, int value) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Float"; }
  CString GetHelpText() override { return "Floating point data component"; }

  float DragStep(float dx, float dy, bool ctrl) const override;
  void ApplyDrag(float dy, float step) override;
  void KeepDragStart() override { m_fDragStartValue = m_fValue; }
  DWORD DragColour() const override { return 0xFF4080E6; }

  float SlotValue() const override { return m_fValue; }

  void SetValue(float value);

  float m_fValue = 0.0f;
  float m_fDragStartValue = 0.0f;
};

namespace kn {
// Registers the Boolean, Int, IntVar, Float and FloatVar classes.
void RegisterEditValueClasses();
}  // namespace kn
