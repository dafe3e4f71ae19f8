// CInst: the base of every component. It owns the component's connectors,
// knows its module, type descriptor, label and grid position, and supplies
// the default body of each virtual operation of the component interface
// (core/inst_ops.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "core/inst_ops.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CSymbol;

// Event-id counter of components that have no engine.
extern std::atomic<int> g_nNextEventId;

namespace kn {

// Edits that change which inputs components have or what kind an input is
// (an input made or deleted, its kind or descriptor set), counted for all
// components at once: they come with loading and symbol changes, not with
// playing. With a component's own count of edits to the links of its
// inputs (CInst::m_nInputEdits), they tell a compile walk whether what it
// found behind a component's inputs the last time still holds. Bumped on
// the user-interface thread; read by compile walks, which see links only
// while no edit runs.
std::uint32_t InputShapeEdits();
void NoteInputShapeEdit();
// Every edit that moves a component's own count of link edits
// (CInst::NoteInputEdit), counted for all components at once; same threads.
std::uint32_t InputLinkEdits();
void NoteInputLinkEdit();

}  // namespace kn

class CInst : public CObject {
 public:
  CInst(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInst() override;
  CInst(const CInst&) = delete;
  CInst& operator=(const CInst&) = delete;

  // Components live in the low arena, so that their own address and the
  // addresses of their fields fit the 32-bit cells of generated code. Each
  // starts on a cache line, so that a field's line is the same in every
  // component of a class.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, std::align_val_t align) noexcept;

// The generated bodies check in debug builds that the calling thread may
// call the operation (core/inst_ops.h, THREAD).
#ifdef NDEBUG
#define KN_INST_THREAD_CHECK(THREAD, NAME)
#else
#define KN_INST_THREAD_CHECK(THREAD, NAME) kn::CheckOpThread(KN_OP_THREAD_##THREAD, #NAME);
#endif
// BASE sorts the operations into generated bodies (NOTHING, RETURN) and
// bodies of CInst's own (OWN, inst.cpp).
#define KN_INST_KIND_NOTHING GENERATED
#define KN_INST_KIND_RETURN(value) GENERATED
#define KN_INST_KIND_OWN OWN
#define KN_INST_VALUE_NOTHING
#define KN_INST_VALUE_RETURN(value) value
#define KN_INST_VALUE_OWN
#define KN_INST_DECLARE(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_INST_DECLARE_SORTED(KN_INST_KIND_##BASE, THREAD, RET, NAME, PARAMS, KN_INST_VALUE_##BASE)
#define KN_INST_DECLARE_SORTED(KIND, ...) KN_INST_DECLARE_KIND(KIND, __VA_ARGS__)
#define KN_INST_DECLARE_KIND(KIND, THREAD, RET, NAME, PARAMS, VALUE) \
  KN_INST_DECLARE_##KIND(THREAD, RET, NAME, PARAMS, VALUE)
#define KN_INST_DECLARE_GENERATED(THREAD, RET, NAME, PARAMS, VALUE) \
  virtual RET NAME PARAMS { KN_INST_THREAD_CHECK(THREAD, NAME) return VALUE; }
#define KN_INST_DECLARE_OWN(THREAD, RET, NAME, PARAMS, VALUE) virtual RET NAME PARAMS;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  KN_INST_OPS(KN_INST_DECLARE)
#pragma GCC diagnostic pop
#undef KN_INST_DECLARE
#undef KN_INST_THREAD_CHECK
#undef KN_INST_KIND_NOTHING
#undef KN_INST_KIND_RETURN
#undef KN_INST_KIND_OWN
#undef KN_INST_VALUE_NOTHING
#undef KN_INST_VALUE_RETURN
#undef KN_INST_VALUE_OWN
#undef KN_INST_DECLARE_SORTED
#undef KN_INST_DECLARE_KIND
#undef KN_INST_DECLARE_GENERATED
#undef KN_INST_DECLARE_OWN

  // The compile request of all four stages at once: stage s goes to
  // *out.buffer[s] at *out.position[s]. It comes to the same bytes as
  // R2L_Compile for stages 1, 2, 3 and 0 in turn, which is what this body
  // does; the common stream components override it to visit their inputs
  // and append their code once for all four, so that a section is walked
  // once rather than four times. A component that overrides R2L_Compile
  // (and any class below one that overrides this) must keep this body.
  virtual void R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k);

  // Adds the component to (removes it from) the parent module's list of
  // components told about deactivation and activation; nothing in an
  // exported build, without an engine or without a parent.
  void RegisterWithParent();
  void UnregisterFromParent();

  // A fresh id from the engine's counter, else from g_nNextEventId.
  int NewEventId();
  // True without an engine or while a trigger is spread over an output with
  // several links.
  bool InMultiLinkSend();
  bool IsSynthClosing();

  void DrawShadow(Gdiplus::Graphics* g, float zoom);
  // The base drawing itself (shadow, symbol, connectors, caption), which
  // Draw blits from a kept picture where it can (core/component_images.h).
  void DrawBody(Gdiplus::Graphics* g, float zoom);
  CInstOutput* HitTestOutputs(int x, int y, float zoom);
  CInstInput* HitTestInputs(int x, int y, float zoom);

  int GetInputCount() const { return m_inputs.GetSize(); }
  // A link of one of the inputs came or went, or a link now starts
  // elsewhere (see m_nInputEdits).
  void NoteInputEdit() {
    ++m_nInputEdits;
    kn::NoteInputLinkEdit();
  }
  int GetOutputCount() const { return m_outputs.GetSize(); }
  // Connector k (the low 16 bits, signed), or null outside the connectors.
  CInstInput* InputAt(int k) const;
  CInstOutput* OutputAt(int k) const;

  CObArray m_inputs;   // CInstInput*, owned; input k at index k
  // How many times the links of the inputs have changed; read with
  // m_inputs, on the same cache line. Written where links are edited (the
  // user-interface thread), read by compile walks.
  std::uint32_t m_nInputEdits = 0;
  // The section layout whose allocation pass placed this component last
  // (kn::SectionLayout, core/section_layout.h; 0: none); on the same line,
  // in what was padding. Written by allocation passes (inside compiles,
  // under the audio lock).
  std::uint32_t m_nLayoutOwner = 0;
  CObArray m_outputs;  // CInstOutput*, owned; output k at index k
  CInstContainer* m_pParent;
  CSymbol* m_pSymbol;
  CString m_sLabel;
  int m_pLastEventId = -1;
  short m_nIndexInParent = -1;
  BYTE m_x;
  BYTE m_y;
  // The walks passing the component that mark it (kn::WalkGuard,
  // core/walk_guard.h, whose thread rule it keeps).
  std::atomic<std::uint64_t> m_walkMarks{0};
};
