// The Text component (type 236, "MLEdit", shown as "Text"): a multi-line
// text drawn in a fixed-pitch font inside its body on the schematic. A press
// on the text area opens the schematic's in-place text editor over it;
// every edit there is sent on from the String output, and when the editor
// closes the schematic window hears the opening and closing texts once
// (notification 101) and makes the undo step. A trigger on the String input
// replaces the text and is passed on; a MIDI message becomes a line of
// text. Like the String data component it answers area, colour, pen, font,
// string format, graph and array requests by parsing its text.
//
// User-interface thread only, like every field here unless its comment
// says otherwise (MIDI events reach it on the thread that routes them,
// which holds no other state of it meanwhile; the open editor is updated
// for them on the user-interface thread).
#pragma once

#include <atomic>
#include <memory>

#include "core/inst.h"
#include "platform/geometry.h"
#include "prims/panel/text_editor_wnd.h"
#include "prims/panel/text_values.h"

class CInstMultiLineEdit;

// The Text component's editor: the in-place text editor reporting to it.
class CMultiLineEditWnd : public CTextEditorWnd {
 public:
  // The control id of the open editor among the schematic window's children.
  static constexpr UINT kControlId = 2;

  explicit CMultiLineEditWnd(CInstMultiLineEdit* owner) : m_pOwner(owner) {}
  ~CMultiLineEditWnd() override { OwnerGone(); }
  // The owner goes first: the editor closes without telling it.
  void OwnerGone();

 protected:
  void TextEdited() override;
  void EditEnded(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside) override;

 private:
  CInstMultiLineEdit* m_pOwner;  // null once the owner has gone
};

class CInstMultiLineEdit : public CInst {
 public:
  static constexpr short kType = 236;

  CInstMultiLineEdit(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMultiLineEdit() override;

  // Stores a text that differs from the current one (byte comparison) and
  // marks the parsed arrays stale; answers whether it did.
  bool SetText(const CString& text);
  // After every edit in the editor: takes its text and sends a trigger
  // (also when the text stayed, as after a copy) when there is an engine.
  void OnTextChanged();
  // Once when the editor closes: the schematic window's undo notification.
  void NotifyTextEdit(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside);
  // Opens the editor over the text area; nothing when it is open.
  void OpenEditor();
  // The text area's pixel rectangle, one pixel inside it.
  CRect GetEditRect(float gridX, float gridY, float zoom, float offsetX, float offsetY) const;
  CMultiLineEditWnd& EditWindow() { return m_editWnd; }

  // ---- CInst
  void L2R_TriggerId(int id, int k) override;
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  bool R2L_GetBoolean(int id, int k) override;
  CArea* R2L_GetArea(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  Gdiplus::Pen* R2L_GetPen(int id, float zoom, int k) override;
  Gdiplus::Font* R2L_GetFont(int id, float zoom, int k) override;
  Gdiplus::StringFormat* R2L_GetStringFormat(int id, int k) override;
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  kn::StringVector* R2L_GetStringArray(int id, int k) override;
  void SetData(CPtrArray* data) override;
  CPtrArray* GetData() override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  int GetBodyCursor(int /*x*/, int /*y*/) override { return 1; }
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Text"; }
  CString GetHelpText() override;

  CString m_sText;
  kn::panel::TextValues m_values;  // what the text stands for, by request
  float m_fWidth = 10.0f;          // the text area, grid units
  float m_fHeight = 14.0f;

 private:
  void SendOut(int id);
  void RepaintIfShown();

  // Set while the editor is open; read on the MIDI thread.
  std::atomic<bool> m_bEditing{false};
  std::shared_ptr<int> m_life = std::make_shared<int>(0);  // expires with the component
  CMultiLineEditWnd m_editWnd{this};    // the in-place editor
  CMultiLineEditWnd m_renderWnd{this};  // never opens; draws the text into the body
};

namespace kn {
// Registers the Text component (236).
void RegisterTextComponentClass();
}  // namespace kn
