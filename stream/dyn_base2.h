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

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/inst.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CCode;
class CVar;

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
  // Run at the end of every init pass for a lane; the base's body does
  // nothing but note that it ran (an override never calls it: the four-lane
  // init walk leaves out the call where this body runs).
  virtual void InitVoiceData(int id, CSoundProcess* process, int lane, int flag);

  // ---- the stream compile protocol ----
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  // One visit for all four stages. A class below that compiles in its own
  // way (overrides R2L_Compile) overrides this back to CInst's body, and no
  // class below calls this body itself: the walk takes a component it runs
  // on for one that walks its inputs as this class does.
  void R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  // The allocation and init passes. A class below that overrides one of
  // them never calls this body and then does more (the init pass's own
  // work after the inputs belongs in InitVoiceData): the walk along a chain
  // takes a component on which this body runs for one whose share of the
  // pass it may do itself.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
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
  // The init pass of lanes 0 to 3 through an input, with the effect of
  // R2L_InitData on it for each lane in turn (the same bytes, the same
  // rand() draws in the same order, the same marks). Where the input's only
  // link leads to components that take the base's init pass through the
  // shortcuts the last compile walk kept, it is one walk for all four lanes
  // (see InitAllLanes); otherwise four.
  static void InitLanes(CInstInput* in, int id, CSoundProcess* process);
  // How many inits of four lanes were one walk, on this thread (tests).
  static std::uint64_t FourLaneWalks();
  // How many components, on this thread, an allocation pass found bound as
  // it would bind them (and left alone), and the four-lane init gave the
  // first values their last binding kept (tests).
  static std::uint64_t KeptBindings();
  static std::uint64_t KeptInitValues();

  // The lane's word of a code variable in a data block (null without code
  // or variable, or outside the block).
  float* LaneCell(CSoundProcess* process, const char* name, int lane) const;

  // The code object (null without an engine or when the template does not
  // assemble) and why the last assembly failed (empty when it did not).
  CCode* GetCode() const { return m_pCode; }
  const CString& GetCodeError() const { return m_sCodeError; }

  // The fields below are written under the audio lock (construction and
  // Recompile/UseSharedCode take it; the passes run inside compiles).
  //
  // The compile walk's own cache line: with m_inputs and m_nInputEdits on
  // the first line, the code object's lengths and the code itself, it is
  // all that a compile visit of a component in a chain reads.
  alignas(64) CCode* m_pCode = nullptr;  // owned; never the class's shared object
  int m_compilePassIds[4] = {-1, -1, -1, -1};  // per stage 0..3
  // What the last compile walk found behind each input (see FindShortcut),
  // and the edit counts it found it with: it holds while neither count has
  // moved.
  std::uint32_t m_shortcutEdits = 0;       // m_nInputEdits
  std::uint32_t m_shortcutShapeEdits = 0;  // kn::InputShapeEdits()
  static constexpr int kShortcutInputs = 2;  // more inputs are walked each time
  std::uintptr_t m_shortcuts[kShortcutInputs] = {};
  // Where the last walk went kWalkAhead components further down the chain
  // from here: that component and its code object's first line. Prefetched;
  // the component's own m_walkAhead is read only while no component was
  // deleted since (m_walkAheadDeletions).
  const void* m_walkAhead[2] = {};

  // What the way down a chain of the allocation and init passes reads
  // besides the two lines above, on the line after them: the marks, and
  // whether this class's body of each pass runs on the component (found by
  // a walk, so that a walk may go on there itself: the compile walk, the
  // allocation pass and the init pass).
  int m_nAllocPassId = -1;
  int m_pInitSource = -1;            // id of the last init pass
  int m_nInitVoice = -1;             // lane of the last init pass
  bool m_bWalksItself = false;
  bool m_bAllocatesAsBase = false;
  bool m_bInitsAsBase = false;
  bool m_bVoiceDataIsBase = false;  // the base's InitVoiceData ran on it
  int m_nInitSoundPassId = -1;
  int m_nCompileInstsPassId = -1;    // one marker for both directions
  // Data offset of each output. Where the allocation pass of this class
  // reserves the cells they are consecutive, and m_bound.cellsAt and
  // cellBytes say where they start and how large they are.
  CArrayOf<int> m_outOffsets;
  // How many components had been deleted (s_deletions) when m_walkAhead was
  // noted; on the marks line.
  std::uint32_t m_walkAheadDeletions = 0;

 private:
  // What the last allocation pass bound on this component, on a line of its
  // own. While the code object and its variables are as they were then (the
  // same object, and no code object edited since: kn::StageCodeEdits) and
  // the offsets are the same, the next pass binds nothing, and the four-lane
  // init walk writes the own variables' first values from here: neither
  // reads the code object or its variables. Written and read by the
  // allocation and init passes (inside compiles, under the audio lock).
  struct BoundState {
    static constexpr int kInitSlots = 7;
    static constexpr std::uint8_t kNoInitValues = 0xFF;
    const CCode* code = nullptr;  // null: nothing kept
    std::uint32_t codeEdits = 0;  // kn::StageCodeEdits() after the binding
    std::int32_t varsAt = -1;     // where the own variables start
    std::int32_t varBytes = 0;    // their size in all
    // Where the output cells start now and their size (with m_outOffsets),
    // and where they started when the output variables were bound.
    std::int32_t cellsAt = -1;
    std::int32_t cellBytes = 0;
    std::int32_t boundCellsAt = -1;
    std::int32_t boundCellBytes = 0;
    std::int32_t inputsAt[kShortcutInputs] = {-1, -1};  // what the input variables were bound to
    std::uint8_t outputs = 0;
    std::uint8_t inputs = 0;
    // The variables the init pass writes, in order: each one's offset and
    // the value its four lanes get; kNoInitValues when one of them is not a
    // plain 4-byte value.
    std::uint8_t initCount = kNoInitValues;
    struct InitValue {
      std::int32_t at;
      std::uint32_t bits;
    };
    InitValue init[kInitSlots] = {};
  };
  alignas(64) BoundState m_bound;

 public:
  // The line of m_bound that the allocation and init passes read, for a
  // prefetch.
  const void* BoundLine() const { return &m_bound; }
  CString m_sCode;                   // the template, set by the derived constructor
  int m_nWalkPassId = -1;            // R2L_WalkStream and L2R_AmIRunning
  int m_nRelinkPassId = -1;
  // The kind pass that last asked inputs for a kind (AskInputKind) and the
  // inputs it asked (bit i: input i; inputs from 31 on share bit 31).
  // Written and read by the kind passes on the user-interface thread.
  int m_nKindAskPassId = -1;
  std::uint32_t m_kindAskedInputs = 0;

 private:
  // What the last compile walk that started here found along its chain
  // (see ChainRecord in the source): null when it found too little to keep.
  // Read and written by compile walks only.
  struct ChainRecord;
  std::unique_ptr<ChainRecord> m_pChainRecord;
  // Components of this class deleted so far: counted by the destructor on
  // whichever thread deletes one, read by walks.
  static std::atomic<std::uint32_t> s_deletions;

 protected:
  // Whether a code variable stands for the value of what feeds an input:
  // the init passes neither write it nor give it to new voices. "in" and a
  // number here (as the code object noted it when the variable was added).
  virtual bool IsInputVariable(const CVar& var) const;
  // The allocation pass with `cellBytes` bytes per output (16 for a plain
  // stream, 32 for a double stream). Up a chain of components that take
  // this class's pass it is a loop, not a recursion as deep as the chain.
  void AllocateWithOutputCells(int id, int* offset, int cellBytes);
  // The start of every allocation pass: false for a repeated pass id;
  // otherwise the pass id is stored and each output gets `cellBytes` bytes
  // (its out variable bound, its offset recorded).
  bool ReserveOutputs(int id, int* offset, int cellBytes);
  // Its two parts: the pass id and the cells (false for a repeated pass
  // id), then the out variables bound to them.
  bool MarkOutputs(int id, int* offset, int cellBytes);
  void BindOutputs();
  // Binds the variable "in<index>" (input) or "out<index>" of the code
  // object to `offset` (nothing when there is no code object or no such
  // variable).
  void BindVar(bool input, int index, int offset);
  // That variable, or null.
  CVar* ConnectorVar(bool input, int index) const;
  // Appends `bytes` to a routine under construction at *position.
  static void AppendBytes(CString* buffer, int* position, const BYTE* bytes, int count);
  // A kind pass (L2R_ResolveStreamType with `id`) that reached input
  // `input` asks what feeds it to carry `kind`: R2L_SetInOutType with an id
  // of its own, which the components it climbs take as their mark in place
  // of the pass's. Once per pass and input: a pass that comes back here
  // through a loop (an Add fed by itself and feeding this component) finds
  // the marks it left replaced, so asking again would start the round
  // again, without end.
  void AskInputKind(int id, int input, int kind);

 private:
  // What a walk does at an input, kept as a pointer whose low three bits
  // say what it points to; 0 when nothing is kept.
  enum ShortcutKindBits : std::uintptr_t {
    kToNothing = 1,  // an input with no stream link: nothing to walk
    // CInstDynBase2 (m_bWalksItself) at the end of the only link, through an
    // output that is no value's source (its index, below 8, in bits 3 to 5:
    // components start on a cache line)
    kToWalker = 2,
    kToOutput = 3,   // CInstOutput at the end of the only link, owned by another kind
    kToInput = 4,    // CInstInput walked as it is (several links, or special)
  };
  static std::uintptr_t Shortcut(const void* target, ShortcutKindBits kind) {
    return reinterpret_cast<std::uintptr_t>(target) | kind;
  }
  static std::uintptr_t ShortcutKind(std::uintptr_t shortcut) { return shortcut & 7u; }
  template <class T>
  static T* ShortcutTarget(std::uintptr_t shortcut) {
    const std::uintptr_t bits = ShortcutKind(shortcut) == kToWalker ? 63 : 7;
    return reinterpret_cast<T*>(shortcut & ~bits);
  }
  static int ShortcutOutput(std::uintptr_t shortcut) { return static_cast<int>((shortcut >> 3) & 7u); }
  // What a walk at input i comes to, from the input, its link and the link's
  // start as they are now.
  std::uintptr_t FindShortcut(int i) const;
  // Whether the shortcuts kept are those of the inputs as they are now.
  bool ShortcutsHold(int inputs) const;
  // The component the walk goes on to from here by the kept shortcut of
  // the only input, while it holds; null otherwise.
  CInstDynBase2* KeptWalker() const;
  // A compile walk starting here along the chain record, which holds: marks
  // its components and stacks their code, and answers where the walk goes
  // on through the objects (the component after the record, or the first
  // one of it that this pass has reached or whose code pointer changed).
  CInstDynBase2* ReplayChain(int id);
  // The end of a walk that kept a new record, after its way back appended
  // the code to `out`: it stays when no edit came during the walk.
  void KeepRecord(const kn::StageOutputs& out);
  void FollowShortcut(std::uintptr_t shortcut, int id, CCode* data, const kn::StageOutputs& out);
  // Walks the inputs; answers the component at the end of the only input
  // instead when the walk may go on there itself (its visit not yet made).
  CInstDynBase2* WalkInputs(int id, CCode* data, const kn::StageOutputs& out);
  // Walks one input as its objects say, except that a component of this
  // walk's kind at the end of a plain link is answered, not walked.
  CInstDynBase2* WalkToWalker(CInstInput* in, int id, CCode* data, const kn::StageOutputs& out);
  // The start of the input's only link when input, link and output are of
  // the plain classes and the input takes the stream passes; null otherwise.
  static CInstOutput* PlainStart(CInstInput* in);
  // A component on a chain walk of the allocation or init pass, and the
  // index of the output the walk reached it by.
  struct ChainNode {
    CInstDynBase2* inst;
    int k;
  };
  // The components of the chain walks on this thread whose own share of
  // the pass is still to come. A walk that starts inside another one
  // stacks its components above the outer walk's and takes back only its
  // own.
  static thread_local std::vector<ChainNode> s_pendingChain;
  // Which pass a probe asks about.
  enum class ProbedPass { Compile, Allocate, Init };
  // Whether this body was reached as the answer to a probe of `pass` (it
  // then does nothing else).
  bool AnswersProbe(ProbedPass pass);
  // The owner of `start` when the base's body of `pass` runs on it (known
  // from the flag, or found by `ask`, the pass's call through the output,
  // which that body only answers); null when `ask` ran the pass as the
  // objects say.
  template <class Ask>
  static CInstDynBase2* BaseOwner(CInstOutput* start, ProbedPass pass, bool CInstDynBase2::*flag, Ask&& ask);
  // A pass on all inputs but the last, then on the last one, except that a
  // component on which the pass's base body (`flag`) runs at the end of its
  // plain link is answered instead (with *k its output); `pass` runs it on
  // an input or an output as the objects say.
  template <class Pass>
  CInstDynBase2* ChainInputs(ProbedPass probed, bool CInstDynBase2::*flag, int* k, Pass&& pass);
  // The allocation pass on all inputs but the last, then on the last one,
  // except that a component on which the base's body runs at the end of
  // its plain link is answered instead (with *k its output). Then, on the
  // way back up a chain, the output variables bound to their cells, the
  // component's own variables, and the inputs bound to their offsets (the
  // last one's from `next`, the component it led to, when there is one);
  // nothing is bound where the last binding holds (see m_bound).
  CInstDynBase2* AllocateInputs(int id, int* offset, int* k);
  void AllocateVariables(int* offset, const ChainNode* next);
  // Whether the code object and its variables are as the last binding left
  // them (read from the component alone).
  bool BindingMayHold() const;
  // Whether binding again, with the own variables from `varsAt` and the
  // inputs bound to `inputsAt`, would write nothing.
  bool BindingHolds(int varsAt, const int* inputsAt, int inputs) const;
  // Notes what was just bound, and the first values of the variables the
  // init pass writes.
  void KeepBinding(int varsAt, int varBytes, const int* inputsAt, int inputs);
  // Debug builds: stops the program when a binding that holds by m_bound
  // differs from what the code object says (an edit not counted).
  void CheckKeptBinding(const int* inputsAt, int inputs) const;
  // The init pass's mark: false when the lane was initialised in this pass.
  bool MarkInit(int id, int voice);
  // As AllocateInputs, for the init pass. Then its own variables and
  // InitVoiceData.
  CInstDynBase2* InitInputs(int id, CSoundProcess* process, int voice, int* k);
  void InitOwnData(int id, CSoundProcess* process, int voice, int k);
  // A component on the four-lane init walk: the output the walk reached it
  // by, the next input to walk, and its init mark before the walk.
  struct LaneWalkNode {
    CInstDynBase2* inst;
    int k;
    int input;
    int markSource;
    int markVoice;
  };
  // The init pass of all four lanes from this component, in one walk; false
  // (and nothing done, the marks as they were) when a component the walk
  // reaches does not take the base's pass through a kept shortcut, is
  // marked for a lane of this pass already, or its class has its own
  // InitVoiceData. The components are visited in the order of a lane's
  // walk; each one's own variables get their four lanes at once, except
  // that a component with a rand()-drawn array gets its lanes after the
  // walk, lane by lane in the walk's order, so that the draws come in the
  // order four walks make them.
  bool InitAllLanes(int id, CSoundProcess* process, int k);
  // The own variables' four lanes; false (nothing written) when one of them
  // draws with rand(). From m_bound's first values while the binding holds.
  bool InitOwnDataAllLanes(CSoundProcess* process);
  // Whether m_bound's first values are those of the own variables.
  bool InitValuesHold() const;
  // The variables the init pass writes, in its order (the input variables
  // left out), with their offsets and first values; kNoInitValues when one
  // of them is not a plain 4-byte value or there are too many. Needs a code
  // object.
  std::uint8_t InitValues(BoundState::InitValue (&values)[BoundState::kInitSlots]) const;
  // Where a variable of the component's own lies in the block: null for an
  // input variable or one that this block's allocation did not place.
  BYTE* OwnSlot(const CVar& var, CSoundProcess* process) const;
  // Asks for what the last walk reached a few components further down (with
  // `passLine`, the walks of the allocation and init passes: the line of
  // their marks too, and not the code object's line), and tells
  // `behind`, visited that many components ago, that it was this one.
  void AskAhead(CInstDynBase2* behind, bool passLine = false);
  // What a chain walk of the allocation or init pass finds behind the last
  // of `inputs` inputs from the shortcut the last compile walk kept, while
  // it holds: nothing to walk, or a component on which the pass's base body
  // runs (`flag`), reached through its output *k. Unknown otherwise: the
  // input is then walked through its objects.
  enum class KeptStep { Unknown, Nothing, Walker };
  KeptStep KeptLastInput(int inputs, bool CInstDynBase2::*flag, CInstDynBase2** next, int* k) const;
  // A chain walk of the allocation or init pass: from `first`, `down` turns
  // each component into the next one up the chain, or answers false at the
  // chain's end; then `up` runs on each component in the reverse order
  // (with the one after it, null for the last), the variables of those a
  // few places further on asked for in time (with their relocations when
  // `relocations`).
  template <class Down, class Up>
  static void WalkChain(ChainNode first, Down&& down, Up&& up, bool relocations);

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
