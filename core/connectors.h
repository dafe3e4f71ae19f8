// The connector objects of a component: CInstOutput (one per output) and
// CInstInput (one per input). Each keeps its links in the order of the
// links' order keys, knows its kind through its descriptor and passes the
// requests and events of the component interface between its owner and its
// links.
//
// The connectors and links carry every R2L and L2R operation of the
// component interface (core/inst_ops.h) under its own name and parameters,
// the connector index k included. The k that a caller passes is not used:
// the connector that hands an operation to its owner puts its own index
// there. Most operations are generated from the operation table by the bases
// below; the connector classes declare their own form of the operations
// with rules of their own, which hides the generated one.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/draw_fwd.h"
#include "core/inst_ops.h"
#include "core/link.h"
#include "core/link_guard.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CInst;
class CLink;
class CSymbInput;
class CSymbOutput;
class CValueRecord;
class CBusData;

namespace kn {

// Mirroring of Float, Int and Boolean output values into the data blocks of
// stream sections: the value records install these. With no store hook a
// trigger stores nothing; with no destroy hook an output does not free a
// value record (there is none until the value records exist).
struct ValueRecordHooks {
  void (*store)(CValueRecord* record, float value) = nullptr;
  void (*destroy)(CValueRecord* record) = nullptr;
};
extern ValueRecordHooks g_valueRecordHooks;

// Visits the links of a list in order, by position, reading the count again
// after each visit: a receiver may change the list while an event travels,
// and nothing is allocated for the walk. Inlined into every send, so that
// a send's arguments stay in registers over the links.
template <typename Fn>
[[gnu::always_inline]] inline void ForEachLinkInPlace(const CObArray& links, Fn fn) {
  for (int i = 0; i < links.GetSize(); ++i) fn(static_cast<CLink*>(links[i]));
}

// An event sent along every link; the result is the last link's answer.
template <typename R, typename Fn>
[[gnu::always_inline]] inline R SendAlongAll(const CObArray& links, Fn fn) {
  if constexpr (std::is_void_v<R>) {
    ForEachLinkInPlace(links, fn);
  } else {
    R result = Neutral<R>();
    ForEachLinkInPlace(links, [&](CLink* l) { result = fn(l); });
    return result;
  }
}

// The entry count of a connector for a column (kn::ConnectorPass).
template <typename Connector>
ConnectorEntries& EntriesOf(Connector* connector, GuardColumn column) {
  return column == GuardColumn::kEvent ? connector->m_eventEntries : connector->m_walkEntries;
}

// A pass through an output's send, or an input's request over its links.
#define KN_OUTPUT_PASS(NAME, SELF, COLUMN, EVENT_SEND) \
  const kn::ConnectorPass NAME(kn::EntriesOf(SELF, COLUMN), (SELF)->m_links.GetSize(), COLUMN, EVENT_SEND, SELF, nullptr)
#define KN_INPUT_PASS(NAME, SELF, COLUMN) \
  const kn::ConnectorPass NAME(kn::EntriesOf(SELF, COLUMN), (SELF)->m_links.GetSize(), COLUMN, false, nullptr, SELF)

// An output hands its R2L requests to its owner with its own index and sends
// its L2R events along its links, each send one pass of the guard
// (kn::ConnectorPass).
template <typename Output>
class OutputOps : public CObject {
 public:
#define KN_OUT_OP(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_OUT_OP_##DIR(KN_OP_THREAD_##THREAD, RET, NAME, PARAMS, ARGS)
#define KN_OUT_OP_LOCAL(...)
#define KN_OUT_OP_R2L(THREAD, RET, NAME, PARAMS, ARGS)          \
  RET NAME PARAMS {                                             \
    auto* self = static_cast<Output*>(this);                    \
    if (!self->m_pOwner) return kn::Neutral<RET>();             \
    k = self->m_outIndex;                                       \
    return self->m_pOwner->NAME ARGS;                           \
  }
#define KN_OUT_OP_L2R(THREAD, RET, NAME, PARAMS, ARGS)                                        \
  RET NAME PARAMS {                                                                           \
    auto* self = static_cast<Output*>(this);                                                  \
    if (self->m_links.IsEmpty()) {                                                            \
      if constexpr (THREAD == kn::OpThread::kEvent) kn::EventSendWithoutLinks();              \
      return kn::Neutral<RET>();                                                              \
    }                                                                                         \
    KN_OUTPUT_PASS(pass, self, kn::ColumnOf(THREAD), THREAD == kn::OpThread::kEvent);         \
    if (!pass) return kn::Neutral<RET>();                                                     \
    return kn::SendAlongAll<RET>(self->m_links, [&](auto* link) { return link->NAME ARGS; }); \
  }
  KN_INST_OPS(KN_OUT_OP)
#undef KN_OUT_OP
#undef KN_OUT_OP_LOCAL
#undef KN_OUT_OP_R2L
#undef KN_OUT_OP_L2R
};

// An input hands the L2R events of its links to its owner with its own
// index. Of the R2L requests that its owner makes, those without a result
// go over every link and the others are answered by the first link, each
// one pass of the guard; the requests that combine several links are the
// input's own.
template <typename Input>
class InputOps : public CObject {
 public:
#define KN_IN_OP(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_IN_OP_##DIR(KN_OP_THREAD_##THREAD, RET, NAME, PARAMS, ARGS)
#define KN_IN_OP_LOCAL(...)
#define KN_IN_OP_L2R(THREAD, RET, NAME, PARAMS, ARGS)           \
  RET NAME PARAMS {                                             \
    auto* self = static_cast<Input*>(this);                     \
    if (!self->m_pOwner) return kn::Neutral<RET>();             \
    k = self->m_inIndex;                                        \
    return self->m_pOwner->NAME ARGS;                           \
  }
#define KN_IN_OP_R2L(THREAD, RET, NAME, PARAMS, ARGS)                            \
  RET NAME PARAMS {                                                              \
    auto* self = static_cast<Input*>(this);                                      \
    const CObArray& links = self->m_links;                                       \
    if (links.IsEmpty()) return kn::Neutral<RET>();                              \
    KN_INPUT_PASS(pass, self, kn::ColumnOf(THREAD));                             \
    if (!pass) return kn::Neutral<RET>();                                        \
    if constexpr (std::is_void_v<RET>) {                                         \
      kn::ForEachLinkInPlace(links, [&](auto* link) { link->NAME ARGS; });       \
    } else {                                                                     \
      return self->GetLink(0)->NAME ARGS;                                        \
    }                                                                            \
  }
  KN_INST_OPS(KN_IN_OP)
#undef KN_IN_OP
#undef KN_IN_OP_LOCAL
#undef KN_IN_OP_R2L
#undef KN_IN_OP_L2R
};

}  // namespace kn

// Owned by an input: its sum slot and pass marks for the stream passes, and
// the vectors in which the array requests combine several links.
struct CMultiLinkData {
  int m_nAllocPassId = -1;
  int m_nInitPassId = -1;
  int m_nInitVoice = 0;
  int m_nSumOffset = 0;
  // The section layout whose allocation pass placed the sum's cell
  // (core/section_layout.h; 0: none).
  std::uint32_t m_nSumLayout = 0;
  int m_nCompilePassId[4] = {-1, -1, -1, -1};
  kn::FloatVector* m_pFloatArray = nullptr;
  kn::IntVector* m_pIntArray = nullptr;
  kn::StringVector* m_pStringArray = nullptr;
  // Whether one of the owner's own outputs feeds the input, as found when
  // the owner's link edits (CInst::m_nInputEdits) were m_nFedEdits.
  std::uint32_t m_nFedEdits = ~0u;
  bool m_bFedByOwner = false;

  CMultiLinkData() = default;
  ~CMultiLinkData();
  CMultiLinkData(const CMultiLinkData&) = delete;
  CMultiLinkData& operator=(const CMultiLinkData&) = delete;
};

class CInstOutput : public kn::OutputOps<CInstOutput> {
 public:
  CInstOutput(CInst* owner, BYTE xOffset, BYTE yOffset);
  // Deletes every link of the output everywhere.
  ~CInstOutput() override;
  CInstOutput(const CInstOutput&) = delete;
  CInstOutput& operator=(const CInstOutput&) = delete;

  // Points the descriptor at the template of the kind; answers the kind.
  int SetType(int code);
  // Both count as an edit of an input's shape (kn::InputShapeEdits): whether
  // the output mirrors a value decides what a walk finds behind a link.
  void SetSymbOutput(CSymbOutput* descriptor);
  int GetType() const;
  CString GetName() const;
  int GetX() const;
  int GetY() const;
  int GetGridX() const { return GetX(); }
  int GetGridY() const { return GetY(); }

  void Draw(Gdiplus::Graphics* g, float zoom, float x, float y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y);
  bool GetColour(int* a, int* r, int* g, int* b) const;

  // Link list, in the order of the links' keys (CLink::m_nOutPos). Each
  // change of it below takes the design lock (core/design_lock.h), which
  // the threads that send along it hold.
  int GetLinkCount() const { return m_links.GetSize(); }
  CLink* GetLink(int i) const;
  int AddLink(CLink* link, bool renumber, bool sort);
  int RemoveLink(CLink* link);
  void ReinsertLink(CLink* link);
  void SortLinks();
  // Detach every link from (re-attach it to) its input side.
  void DeactivateLinks();
  void ActivateLinks();
  void OnLinksChanged();

  // The four value requests convert the owner's value of the output's kind
  // to the form asked for (conversions.cpp).
  float R2L_GetFloat(int id, int k);
  int R2L_GetInt(int id, int k);
  bool R2L_GetBoolean(int id, int k);
  CString R2L_GetString(int id, int k, CInstReference* ref);
  // Nothing when the output has no link.
  void R2L_SetInOutType(int id, int kind, int k);
  // Stream kinds only: the owner, then along every link.
  void R2L_GetCompileInsts(int id, CObArray* list, int k);
  // The owner's compile request of all four stages (of one stage), with the
  // output's index; inside a relink's check (core/section_layout.h) the
  // owner is noted as addressed.
  void R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k);
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k);
  // Bus kind only: the owner, then along every link (bus.cpp).
  void R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int k);

  // Events with a visiting rule of their own; every other event goes along
  // all links, first to last, and answers the last link's answer.
  // Raises the engine's fan-out counter while spread over two or more links.
  void L2R_TriggerId(int id, int k);
  void L2R_GetCompileInsts(int id, CObArray* list, int k);       // stream kinds
  void L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int k);  // Bus kind
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k);            // last to first
  bool L2R_MouseQuery(int query, int id, float x, float y, int k);  // to the first true
  int L2R_GetInOutType(int id, int k);   // to the first kind other than 0, Template
  int L2R_GetMouseCursor(int id, int k, float x, float y);  // to the first not -1
  void* L2R_GetRule(int id, int k);      // the first link only
  bool L2R_AmIRunning(int id, int k);    // all links, true when any is
  // Sent only for the kinds Stream, Poly, Mono, Mono4 and PolyInt.
  void L2R_RelinkInLinksChanged(int id, int k);

  // A Float, Int or Boolean output is itself the data source of its value
  // in the stream sections it feeds (core/value_record.cpp); the other kinds
  // ask the owner.
  void R2L_AllocateOffsets(int id, int* offset, int k);
  int R2L_GetOffset(int k);
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k);
  // A Float, Int or Boolean output joins the value outputs of the poly
  // section whose init-sound pass reaches it (once: not again in the pass
  // after the one that emptied the section's lists), so that every voice
  // block of the section gets a cell of it per lane.
  void R2L_InitSound(int id, CPolySection* section, int k);
  // The value record's list of cells as debug text; empty without a record.
  CString DumpMemFloats() const;

  // What the stream passes read (links, owner, index) comes first, on the
  // object's first cache line.
  CObArray m_links;  // CLink*
  CInst* m_pOwner;
  // How often sends of the EVENT column and walks of the other columns are
  // open through the output (kn::ConnectorPass, whose rule they keep).
  kn::ConnectorEntries m_eventEntries{0};
  kn::ConnectorEntries m_walkEntries{0};
  CValueRecord* m_pValueRecord = nullptr;
  CSymbOutput* m_pSymbOutput = nullptr;
  short m_nPrevType = -1;
  BYTE m_xOffset;
  BYTE m_yOffset;
  BYTE m_outIndex = 0;
  CString m_sName;

 private:
  void RenumberKeys();
  // Step 4 of a trigger: a Float, Int or Boolean output with a value record
  // stores its new value into the stream data blocks that read it.
  void MirrorValue(int id);
};

class CInstInput : public kn::InputOps<CInstInput> {
 public:
  CInstInput(CInst* owner, short xOffset, short yOffset);
  // Deletes every link of the input everywhere.
  ~CInstInput() override;
  CInstInput(const CInstInput&) = delete;
  CInstInput& operator=(const CInstInput&) = delete;

  int SetType(int code);
  void SetSymbInput(CSymbInput* descriptor);
  int GetType() const;
  CString GetName() const;
  int GetX() const;
  int GetY() const;
  int GetGridX() const { return GetX(); }
  int GetGridY() const { return GetY(); }
  // The kind of the output at the other end of the first link; 0 without.
  int GetLinkedOutputType() const;
  // The value cells of the first link's output as debug text; empty
  // without links.
  CString DumpMemFloats() const;

  void Draw(Gdiplus::Graphics* g, float zoom, float x, float y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y);
  bool GetColour(int* a, int* r, int* g, int* b) const;

  // Link list, in the order of the links' keys (CLink::m_nInPos); changed
  // under the design lock, as an output's.
  int GetLinkCount() const { return m_links.GetSize(); }
  CLink* GetLink(int i) const;
  int AddLink(CLink* link, bool renumber, bool sort);
  int RemoveLink(CLink* link);
  void ReinsertLink(CLink* link);
  void SortLinks();
  // Moves the link at from (-1: the last) to position to (-1: the end).
  bool MoveLink(int from, int to);
  // True for the kinds the stream passes serve: none, Template, Frame and
  // the stream kinds.
  bool TakesStreamPasses() const;
  // Tells the owner that what feeds this input has changed (CInst::
  // NoteInputEdit). The link methods above do it; code that edits m_links,
  // or the ends of a link of this input, itself calls it.
  void NoteLinkEdit();
  // Detach every link from (re-attach it to) its output side.
  void DeactivateLinks();
  void ActivateLinks();
  void OnLinksChanged();

  // Requests made by the owner, combined over the links in link order.
  float R2L_GetFloat(int id, int k);               // sum, single precision
  int R2L_GetInt(int id, int k);                   // wrapping sum
  bool R2L_GetBoolean(int id, int k);              // OR, to the first true
  CString R2L_GetString(int id, int k, CInstReference* ref);  // joined
  // One link: the source's own array; several: element by element, in a
  // vector the input owns and overwrites on the next request.
  kn::FloatVector* R2L_GetFloatArray(int id, int k);
  kn::IntVector* R2L_GetIntArray(int id, int k);
  kn::StringVector* R2L_GetStringArray(int id, int k);
  int R2L_GetCodeSize(int id, int stage, int k);  // wrapping sum
  // The first link that answers true; the out-values are restored before
  // each try and after the last.
  bool R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k);
  void R2L_GetCompileInsts(int id, CObArray* list, int k);  // stream kinds

  // Stream passes: one link is transparent; several share a 16-byte sum
  // slot in the section's data block, summed by code of the input's own.
  void R2L_AllocateOffsets(int id, int* offset, int k);
  int R2L_GetOffset(int k);
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k);
  // All four stages in one walk: the same bytes as R2L_Compile for each.
  void R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k);
  void R2L_InitSound(int id, CPolySection* section, int k);
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k);

  // Bus forms (bus.cpp).
  float R2L_BusGetFloat(CString bus, int id, int k);
  int R2L_BusGetInt(CString bus, int id, int k);
  CString R2L_BusGetString(CString bus, int id, int k);
  kn::FloatVector* R2L_BusGetFloatArray(CString bus, int id, int k);
  kn::IntVector* R2L_BusGetIntArray(CString bus, int id, int k);
  kn::StringVector* R2L_BusGetStringArray(CString bus, int id, int k);
  int R2L_BusGetOffset(CString bus, int k);
  void R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k);
  void R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                      int* position, int k);
  void R2L_BusInitSound(CString bus, int id, CPolySection* section, int k);
  void R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k);

  // Events handled by the input itself; every other event goes to the owner.
  int L2R_GetInOutType(int id, int k);
  void L2R_GetCompileInsts(int id, CObArray* list, int k);
  int L2R_GetMouseCursor(int id, int k, float x, float y);

  // What the stream passes read (links, kind, owner) comes first, on the
  // object's first cache line.
  CObArray m_links;  // CLink*
  CInst* m_pOwner;
  // How often requests of the EVENT column and walks of the other columns
  // are open through the input (kn::ConnectorPass, whose rule they keep).
  kn::ConnectorEntries m_eventEntries{0};
  kn::ConnectorEntries m_walkEntries{0};
  CSymbInput* m_pSymbInput = nullptr;
  CBusData* m_pBusData = nullptr;
  CMultiLinkData* m_pMultiLinkData = nullptr;
  CString m_sName;
  short m_nPrevType = -1;
  short m_xOffset;
  short m_yOffset;
  BYTE m_inIndex = 0;

 private:
  void RenumberKeys();
  CMultiLinkData& MultiLinkData();
  CBusData& BusData();
};
