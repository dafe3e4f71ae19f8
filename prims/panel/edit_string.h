// The String data component (88) and its reference-variable twin
// "StringVar" (117): an edit box that holds a text. Its output is a String
// output, but the box answers almost every value request a link can make of
// it by parsing its text (prims/panel/value_parsers.h): an area, a colour, a
// pen, a font, a string format, a graph and float, int and string arrays.
// Every MIDI message it receives becomes a line of text.
//
// The values handed out belong to the box and stay valid until the next
// request of the same kind or the box's destruction. User-interface thread
// only, like every field here (MIDI events reach the box on the thread that
// routes them, which holds no other box state meanwhile).
#pragma once

#include "core/helpers.h"
#include "prims/panel/edit_base.h"
#include "prims/panel/text_values.h"

class CInstEditString : public CInstEditBase {
 public:
  CInstEditString(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstEditBase(synth, parent, symbol, x, y) {}

  void L2R_TriggerId(int id, int k) override;
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  // With a reference: the reference's item for this box ("null" without
  // one); otherwise the value, re-read from the input during a fan-out.
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CArea* R2L_GetArea(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  Gdiplus::Font* R2L_GetFont(int id, float zoom, int k) override;
  Gdiplus::StringFormat* R2L_GetStringFormat(int id, int k) override;
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  void SendChange() override;
  void SyncWinCtrl(int id, int value) override;
  // A reference variable appends a CRefVarString with its value to the
  // item list at the 32-bit address arg.
  void CloseEdits(int arg) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "String"; }
  CString GetHelpText() override { return "Text string data component"; }

  // Stores a text that differs from the value (byte comparison) and marks
  // the arrays stale; answers whether it did.
  bool SetValue(const CString& text);

  CString m_sValue;
  kn::panel::TextValues m_values;  // what the value stands for, by request
};

namespace kn {
// Registers "String" (88) and "StringVar" (117).
void RegisterEditStringClasses();
}  // namespace kn
