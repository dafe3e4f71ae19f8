// CInstDynBase2: the base of the stream primitives. A primitive describes its
// per-sample work once, as a four-stage assembly text (m_sCode); the base
// compiles it into a code object when the component is built (or once per
// class for shared code) and carries every pass of the stream compile
// protocol, so that compiling a section only reserves data, patches the
// data offsets of the variables and concatenates stage code that is
// already assembled.
//
// Layout of a primitive's share of the data block, in the order of the
// allocation pass: one 16-byte cell per output, then whatever the
// primitives upstream of its inputs reserve, then one area per code
// variable of its own. Offsets 0 to 4,111 are never handed out; an unlinked
// input is bound to offset 0 and reads zero.
//
// Threads: construction, Recompile, UseSharedCode and the rebinding of an
// input run on the user-interface thread; the passes run on the thread of a
// compile or a voice start. Everything that touches m_pCode while a section
// may be compiling holds the audio lock (Recompile, UseSharedCode, the
// passes, which run inside compiles). The audio thread never reads a code
// object, only the section's concatenated copy.
#pragma once

#include "core/inst.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CCode;
namespace kn {
class WalkHints;
}  // namespace kn

class CInstDynBase2 : public CInst {
 public:
  CInstDynBase2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDynBase2() override;

  // ---- operations added by the base, in slot order ----
  // Assembles `text` into a new code object (stage buffers of the measured
  // lengths plus 20 bytes) and returns it; null when the text does not
  // assemble. Takes no lock; the caller owns the result.
  virtual CCode* CompileCodeText(const CString& text);
  // Gives the component its own instance of the code object that every
  // component of the class shares; `holder` is the class-wide cell (filled
  // from m_sCode on first use). Answers 0 when the component has no engine
  // yet (nothing happens), 1 otherwise.
  virtual int UseSharedCode(CCode** holder);
  // Rebuilds m_pCode from m_sCode under the audio lock; nothing without an
  // engine.
  virtual void Recompile();
  // Run at the end of every init pass for a lane; empty in the base.
  virtual void InitVoiceData(int id, CSoundProcess* process, int lane, int flag);

  // ---- the stream compile protocol ----
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  // One visit for all four stages. A class below that compiles in its own
  // way (overrides R2L_Compile) overrides this back to CInst's body.
  void R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) override;
  // Notes what this component's compile visit reads, for the next walk.
  void NoteVisit(kn::WalkHints& hints) const;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  int R2L_GetOffset(int k) override;
  CCode* R2L_GetCode(int id, int k) override;
  void R2L_WalkStream(int id, CObArray* list, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_GetCompileInsts(int id, CObArray* list, int k) override;
  void L2R_ReLink(int id, int k) override;
  void L2R_OffsetChange(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;

  // The base forms of the allocation, compile and init passes, run directly
  // (never an override) with 0 as connector index: the engine's registries
  // of taps compile their components through these.
  void AllocateOffsets(int id, int* offset);
  void Compile(int id, CCode* data, int stage, CString* buffer, int* position);
  void InitData(int id, CSoundProcess* process, int lane);

  // The lane's word of a code variable in a data block (null without code
  // or variable, or outside the block).
  float* LaneCell(CSoundProcess* process, const char* name, int lane) const;

  // The code object (null without an engine or when the template does not
  // assemble) and why the last assembly failed (empty when it did not).
  CCode* GetCode() const { return m_pCode; }
  const CString& GetCodeError() const { return m_sCodeError; }

  // The fields below are written under the audio lock (construction and
  // Recompile/UseSharedCode take it; the passes run inside compiles).
  // The compile walk reads the code pointer and the stage marks together:
  // they are kept next to each other, on one cache line of the object.
  int m_nAllocPassId = -1;
  int m_pInitSource = -1;            // id of the last init pass
  int m_nInitSoundPassId = -1;
  int m_nCompileInstsPassId = -1;    // one marker for both directions
  CCode* m_pCode = nullptr;          // owned; never the class's shared object
  int m_compilePassIds[4] = {-1, -1, -1, -1};  // per stage 0..3
  CArrayOf<int> m_outOffsets;        // data offset of each output
  CString m_sCode;                   // the template, set by the derived constructor
  int m_nWalkPassId = -1;            // R2L_WalkStream and L2R_AmIRunning
  int m_nInitVoice = -1;             // lane of the last init pass
  int m_nRelinkPassId = -1;

 protected:
  // Whether a code variable stands for the value of what feeds an input:
  // the init passes neither write it nor give it to new voices. "in" and a
  // number here.
  virtual bool IsInputVariable(const CString& name) const;
  // The allocation pass with `cellBytes` bytes per output (16 for a plain
  // stream, 32 for a double stream).
  void AllocateWithOutputCells(int id, int* offset, int cellBytes);
  // The start of every allocation pass: false for a repeated pass id;
  // otherwise the pass id is stored and each output gets `cellBytes` bytes
  // (its out variable bound, its offset recorded).
  bool ReserveOutputs(int id, int* offset, int cellBytes);
  // Binds the named variable of the code object to `offset` (nothing when
  // there is no code object or no such variable).
  void BindVar(const char* prefix, int index, int offset);
  // Appends `bytes` to a routine under construction at *position.
  static void AppendBytes(CString* buffer, int* position, const BYTE* bytes, int count);

 private:
  CCode* Assemble(const CString& text, int margin);
  CString m_sCodeError;
};

namespace kn {

// Whether a code variable is a connector variable: "in" or "out" followed by
// a decimal number and nothing else ("index" is not).
bool IsConnectorVarName(const CString& name);
// Whether it is an input variable ("in" and a number).
bool IsInputVarName(const CString& name);

}  // namespace kn
