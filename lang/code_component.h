// CInstCodeEdit: the code component, a stream primitive whose behaviour is
// a text written into its body. Its catalogue type fixes its mode, which
// says what the text is:
//   0 "Assembler" (type 22)   the four-stage assembly language, compiled as
//                             it stands;
//   1 "CodeGEdit" (type 69)   the text is kept and shown; only the assembly
//                             text of the stored record compiles;
//   2 "Code"      (type 154)  the DSP code language, translated into
//                             assembly text (lang/code_language.h) first;
//   3 "Events"    (type 155)  the event language (asm/event_language.h),
//                             which runs on triggers and MIDI events at the
//                             inputs instead of compiling: every compile
//                             (after loading and after an edit) splits the
//                             text into handlers and reads its declarations,
//                             and the outputs answer float requests with the
//                             event variables of their names.
//
// The inputs and outputs follow the names and kinds the text declares:
// declared input i is input i, declared output i is output i + 1 (output 0
// is the catalogue's and carries the code object or the assembly text).
// Connectors that the text no longer declares go to spare pools (and come
// back first) unless linked; a linked one stays as Template. In a stream
// compile every declared output name addresses the output's 16-byte slot,
// every declared input name the slot of what feeds the input, every other
// variable a slot of its own.
//
// A text that does not translate, does not assemble, or makes more code
// than a section can hold installs nothing: the code object compiled
// before stays (GetCompileError says why). Code objects stored with a
// design were encoded for the original 32-bit program: they are read, but
// replaced by a compile of the text before anything runs.
//
// Threads: everything here runs on the user-interface thread, except the
// stream-compile passes, which run inside compiles under the audio lock,
// and the event handlers of mode 3, which run on the thread that delivers
// the trigger or the MIDI event under the grammar lock. The code object is
// replaced under the grammar lock and then the audio lock.
#pragma once

#include <functional>
#include <memory>

#include "asm/event_code.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "stream/dyn_base2.h"

class CCodeEditWnd;

class CInstCodeEdit : public CInstDynBase2, public CCodeEventTarget {
 public:
  enum Mode { kModeAssembler = 0, kModeCodeGEdit = 1, kModeCode = 2, kModeEvents = 3 };

  CInstCodeEdit(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Deletes the spare connectors and both editors.
  ~CInstCodeEdit() override;

  // ---- the text (code_component.cpp)
  // A new text: the assembly text by mode, both editors, the compile, the
  // trigger out of output 0 and the connectors.
  void SetText(const CString& text);
  // Replaces the code object by one compiled from the assembly text (when
  // `recompile`; nothing without an engine); in Events mode the text is
  // split into the code object's handlers either way. False when the new
  // code was refused; the old code object then stays.
  bool CompileCode(bool recompile);
  // Brings the connectors in line with the declarations; `keepExtra` keeps
  // connectors beyond them as they are.
  void SyncConnectors(bool keepExtra);
  // The kind the declared Stream connectors now stand for (39, 5 or 6, or
  // a boolean form); inputs tell their links when `id` is not -1.
  void ResolveStreamType(int kind, int id);
  void AddInput(int kind);
  void AddOutput(int kind);
  void RemoveLastOutput();
  bool IsInputName(const CString& name) const;
  bool IsOutputName(const CString& name) const;
  // Why the last text or compile was refused; empty after a success.
  const CString& GetCompileError() const { return m_sCompileError; }

  // ---- editing (code_component_body.cpp)
  // After every change of the in-place editor's text.
  void OnTextChanged();
  // Once, when the in-place editor closes: the schematic window records
  // the change as an undoable step.
  void NotifyCodeChange(const CString& oldText, const CString& newText, bool byTab, bool byClickOutside);
  // The text area's pixel rectangle, one pixel inside it.
  CRect GetEditorRect(float gridX, float gridY, float zoom, float offsetX, float offsetY) const;
  CCodeEditWnd& EditWindow() { return *m_editWnd; }
  CCodeEditWnd& PanelEditWindow() { return *m_panelEditWnd; }

  // ---- CInst
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  void OutLinksChanged(int k) override;
  void SetData(CPtrArray* data) override;
  int GetBodyCursor(int x, int y) override;
  CString GetName() override;
  CString GetHelpText() override;
  CInstInput* GetInput(int k) override;

  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  int R2L_GetOffset(int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  float R2L_GetFloat(int id, int k) override;
  // In mode 3 they run the input's handler, unless runs of this
  // component's handlers are open kn::kMaxHandlerNesting deep on the stack
  // already (an output linked back to an input): such a run is dropped,
  // and said once for each code object, and the rest of the event with it.
  // A run counts as work of the event that reached the input, and none runs
  // once that event has been cut (core/link_guard.h).
  void L2R_TriggerId(int id, int k) override;
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;

  // ---- CCodeEventTarget: what the event handlers send
  void TriggerNamedOutputs(const CString& name) override;
  void SendNamedMidi(const CString& name, int status, int channel) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  bool IsOutStream(int k) override;

  // Fields in the order of the original's record; user-interface thread.
  // Set while the code object came from the stored design.
  BYTE m_bPrecompiled = 0;
  std::unique_ptr<CCodeEditWnd> m_editWnd;       // the in-place editor
  std::unique_ptr<CCodeEditWnd> m_panelEditWnd;  // renders the text into the body
  int m_nMode = kModeAssembler;
  CObArray m_spareInputs;   // CInstInput*, owned; the first comes back first
  CObArray m_spareOutputs;  // CInstOutput*, owned
  CString m_sText;
  int m_nStreamType = 39;   // what declared Stream connectors resolve to
  float m_fWidth = 20.0f;   // the text area, grid units
  float m_fHeight = 18.0f;

 protected:
  // The declared input names stand for what feeds the inputs.
  bool IsInputVariable(const CVar& var) const override;

 private:
  // The assembly text from the text, by mode; false (and the error kept)
  // when a Code text does not translate.
  bool DeriveAssemblyText();
  // A compile of `text` that the component may install, or null (and the
  // error kept).
  CCode* CompileChecked(const CString& text);
  // Deletes a code object read from the stored design.
  void DropStoredCode();
  // Splits the text into the code object's handlers and reads its
  // declarations (mode 3).
  void BuildEventCode(CCode* code);
  // Runs `run` on the code object under the grammar lock, within the
  // nesting limit of handler runs.
  void RunHandler(const CString& input, const std::function<void(CCode*)>& run);
  void TriggerCodeOutput();
  int DeclaredInputCount() const;
  int DeclaredOutputCount() const;
  int DeclaredInputKind(int i) const;
  int DeclaredOutputKind(int i) const;
  bool IsDeclaredName(const CString& name, bool inputs) const;
  void PlaceOutputs();
  void RedrawInSchematic();

  CString m_sCompileError;
  // Handler runs of this component open on the stack, and whether a run
  // dropped for their depth has been said; both under the grammar lock.
  int m_nHandlerDepth = 0;
  bool m_bNestingSaid = false;
  int m_nResolveId = -1;  // the last L2R_ResolveStreamType id handled
  int m_nSetTypeId = -1;  // the last R2L_SetInOutType id handled
};

namespace kn {

// The most handler runs of one Events component open on the stack at once.
inline constexpr int kMaxHandlerNesting = 16;
// What a handler run counts against the work of the event that started it
// (core/link_guard.h): about what so many link crossings cost.
inline constexpr long long kHandlerRunWork = 32;

// The factory's creator of a code component in one mode.
template <int Mode>
CInst* CreateCodeComponent(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  auto* inst = new CInstCodeEdit(synth, parent, symbol, x, y);
  inst->m_nMode = Mode;
  return inst;
}

// Registers the code component's types and the Multi-line Edit (25) with
// the factory.
void RegisterLangClasses();

}  // namespace kn
