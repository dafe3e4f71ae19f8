// CCode: the compiled form of one four-stage assembly text. Four buffers of
// machine code (stage 0 runs once when a section is initialised, stages 1 to
// 3 every sample frame), the variables the code reads and writes in a stream
// section's data block, the inputs and outputs the text declared, and the
// places in the code that are patched when a variable gets its data offset
// (relocations, kept on the variables) or when the code is loaded into
// another process (wave-table references).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asm/code_var.h"
#include "asm/event_code.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CInst;

namespace kn {

// Edits of any code object once it is built (a code object deleted, its
// compiled part loaded, a variable added, a stage's code replaced, a
// variable given another data offset, a variable's offset or a table's
// address patched into the code), counted for all code objects at once: a
// compile walk that keeps a copy of a chain's stage code, or an allocation
// pass that keeps what it bound, knows from it whether that still holds
// (stream/dyn_base2.cpp).
// Bumped under the audio lock or before the code object is in use.
std::uint32_t StageCodeEdits();
void NoteStageCodeEdit();

}  // namespace kn

class CCode {
 public:
  enum Stage { stageInit = 0, stage1 = 1, stage2 = 2, stage3 = 3 };
  static constexpr int kStageCount = 4;

  // The default form: no owner, no buffers (used by Instantiate).
  CCode() = default;
  // Each stage buffer gets room for its size plus one byte.
  CCode(CInst* owner, int initSize, int size1, int size2, int size3);
  ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // ---- variables ----
  // The first variable of that name, or null; by the name index.
  CVar* FindVar(std::string_view name) const;
  // Appends a variable (the code object owns it) and indexes its name: a
  // variable's name does not change once it is added.
  void AddVar(CVar* var);
  // Gives the named variable the data offset and writes offset + 4 x element
  // into the code at each of its relocations. Relocations outside stages 0
  // to 3, or whose word lies outside the stage's code, are skipped.
  void SetVarAddress(std::string_view name, std::int32_t offset);
  // As SetVarAddress(var->m_sName, offset) for a variable of this object;
  // the name is looked up only when an earlier variable has the same name.
  // A data offset or a word that changes counts as an edit of the code.
  void SetVarAddress(CVar* var, std::int32_t offset);
  // Whether SetVarAddress(var, offset) would change nothing.
  bool VarBoundAt(const CVar* var, std::int32_t offset) const;

  // ---- wave tables ----
  // Records that the 32-bit word at `offset` of `stage` holds the address of
  // the named table. Answers false (and records nothing) when the offset
  // does not fit the stored format's 16 bits.
  bool AddTableRef(std::string_view tableName, DWORD offset, int stage);
  // Writes the current address of every referenced table into the code.
  void RepointTables();

  // ---- shared code ----
  // A new code object for `owner` with copies of the inputs, outputs,
  // variables, stage code and table references.
  CCode* Instantiate(CInst* owner) const;

  // ---- storage ----
  // Writes the newest layout.
  void SaveBin(CArchive& ar) const;
  // Reads a record of the module stream's `version`. A record whose counts,
  // lengths, offsets or type codes cannot be right throws
  // CArchiveException(badSchema) and leaves the code object unchanged.
  void LoadBin(CArchive& ar, int version);

  // ---- text forms ----
  CString DumpText() const;
  // The statements that rebuild this code object under the name
  // m_pStaticCode; they are put on the clipboard as well.
  CString ExportCpp(const CString& title) const;
  // Puts a text that is not empty on the clipboard as plain text; an empty
  // text leaves the clipboard as it is.
  static void CopyToClipboard(const CString& text);
  // Appends a float variable from an export line's text ("g,2.5,1:3:0,").
  void AddSVar(const CString& line);
  // Replace the code of stage 1, 2 or 3 from two hexadecimal digits a byte.
  void AddSCode1(const CString& text) { AddSCode(stage1, text); }
  void AddSCode2(const CString& text) { AddSCode(stage2, text); }
  void AddSCode3(const CString& text) { AddSCode(stage3, text); }

  // ---- the event language (asm/code_events.cpp) ----
  void AddEventHandler(const CString& input, const CString& event, const CString& code);
  void ClearEventHandlers() { m_handlers.clear(); }
  // The code of the first handler for (input, event), or an empty text.
  CString FindHandlerCode(const CString& input, const CString& event) const;
  // Runs the handler for (input, "trigger"); any thread, one handler run at
  // a time under the grammar lock.
  void OnTrigger(const CString& input);
  // Keeps the four bytes as the last MIDI event, then runs the handler for
  // (input, "midievent"); under the grammar lock like OnTrigger.
  void OnMidiEvent(const CString& input, BYTE status, BYTE channel, BYTE data1, BYTE data2);
  // The global text, then every handler's header line and code.
  CString GetHandlersText() const;
  // Every output of the owner of that name sends a trigger; nothing
  // without an event target.
  void TriggerOutput(const CString& name);
  // Every output of the owner of that name sends a note message of the
  // status, on the channel of the last MIDI event (channel 1 when that is
  // not a channel).
  void SendMidiOutput(const CString& name, int status);
  // Event variables; any thread.
  CEventVarBase* FindEventVar(const CString& name) const;
  void SetEventVar(const CString& name, float value);
  float GetEventVar(const CString& name) const;
  // Expires with this object: a paused handler run holds one.
  std::weak_ptr<void> EventLife() const { return m_eventLife; }

  // ---- stage buffers ----
  BYTE* GetStage(int stage) { return m_pStage[stage].data(); }
  const BYTE* GetStage(int stage) const { return m_pStage[stage].data(); }
  int GetStageLength(int stage) const { return m_nStageLen[stage]; }
  int GetStageCapacity(int stage) const { return static_cast<int>(m_pStage[stage].size()); }
  // The start of the cache line that holds the stage lengths.
  const void* StageLengthLine() const { return m_nStageLen; }

  // ---- assembly result ----
  // Set by the emit pass when the text did not assemble; such code must not
  // be installed.
  bool HasFailed() const { return m_bFailed; }
  const CString& GetFailure() const { return m_sFailure; }
  void SetFailure(const CString& message) {
    m_bFailed = true;
    m_sFailure = message;
  }

  // Table references of stages 1 to 3, in the order they were made. The
  // stored format has one list for them; a reference of stage 2 or 3 is
  // stored there with 16 x its stage added to its kind byte (a reader that
  // knows only kinds 1 to 3 then leaves it alone).
  CWordArray m_tableKinds1;
  CDWordArray m_tableOffsets1;
  CWordArray m_tableStages1;
  // Table references of stage 0.
  CWordArray m_tableKindsInit;
  CDWordArray m_tableOffsetsInit;
  CArrayOf<CVar*> m_vars;  // owned, in the order of creation; added only by AddVar
  CStringArray m_inNames;
  CWordArray m_inTypes;
  CStringArray m_outNames;
  CWordArray m_outTypes;
  // A compile walk reads every stage's length and the buffers of the stages
  // that have code: the lengths and the buffers of stages 0 and 1 share a
  // cache line, stages 2 and 3 the next.
  alignas(64) std::int32_t m_nStageLen[kStageCount] = {0, 0, 0, 0};
  std::vector<BYTE> m_pStage[kStageCount];
  CInst* m_pOwner = nullptr;
  // The event language's part (thread rules in asm/event_code.h).
  std::vector<std::unique_ptr<CCodeEventHandler>> m_handlers;  // in text order
  CString m_sGlobals;      // the declarations, as written
  CString m_sEventSource;  // the text the splitter reads
  CCodeEventTarget* m_pEventTarget = nullptr;  // the owner's outputs; not owned
  BYTE m_midiBytes[4] = {0, 0, 0, 0};          // status, channel, data1, data2

 private:
  // The stage of the variable's relocation i, with its word's place in *at;
  // -1 when the word lies outside the stage's code (it is left alone).
  int RelocStage(const CVar& var, int i, DWORD* at) const;
  // What the word of relocation i holds for the data offset.
  static std::uint32_t RelocValue(const CVar& var, int i, std::int32_t offset);
  void AddSCode(int stage, const CString& text);
  void DeleteVars();
  // Moves the compiled part (everything the stored record holds) from
  // `other` into this object.
  void TakeCompiled(CCode& other);
  // Throws badSchema unless every relocation and table reference lies
  // inside its stage's code.
  void Validate() const;
  CString StageDumpText(int stage) const;
  CString StageExportText(int stage) const;

  bool m_bFailed = false;
  CString m_sFailure;
  // The first variable of each name in m_vars, keyed by its own name's text.
  std::unordered_map<std::string_view, CVar*> m_varsByName;
  mutable std::mutex m_eventVarsLock;  // guards the list, not the values
  std::vector<std::unique_ptr<CEventVarFloat>> m_eventVars;
  std::shared_ptr<char> m_eventLife = std::make_shared<char>();
};
