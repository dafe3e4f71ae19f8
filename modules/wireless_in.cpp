// Wireless inputs: requests answered from the matched outputs.
#include "modules/wireless_in.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/link_combine.h"
#include "core/section_layout.h"
#include "core/symbol.h"
#include "platform/msgbox.h"
#include "core/synth.h"
#include "core/walk_cut.h"
#include "core/walk_guard.h"
#include "modules/gui_area.h"
#include "modules/inst_custom.h"
#include "modules/wireless_out.h"

// Answers the requests made by whatever this component's output connector feeds, by asking input 0
// of the matched wireless outputs and combining the answers. With one matched output a stream pass
// goes straight through. With two or more, the allocation pass reserves a cell, stage 1 of
// compilation writes the code that sums the sources into it, and the offset request then names
// that cell, so allocation has to come first. CInstWirelessOut::Relink fills the list of matched
// outputs, and the output keeps a mirror list of inputs, so the two sides must change together.
// The remaining code settles the connector's kind, draws the symbol, and saves and registers the
// component.
CInstWirelessIn::CInstWirelessIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                 BYTE y)
    : WirelessInForwards(synth, parent, symbol, x, y) {
  RegisterWithParent();
}

CInstWirelessIn::~CInstWirelessIn() {
  // Without an engine (cut loose when it closed, core/taken_out.h) the
  // outputs it knew may be gone: nothing is told.
  if (GetSynth() == nullptr || IsSynthClosing()) return;
  // The outputs hold plain pointers to this input, so it must leave their lists before its memory
  // goes. Called from the destructor, this virtual call runs this class's own version.
  UnregisterFromSynth();
  UnregisterFromParent();
}

// This is the kind the connector holds now, which may have been learned from its links, not
// necessarily the kind that was chosen. A component without output 0 reports kKindNone.
int CInstWirelessIn::OutKind() const {
  CInstOutput* out = OutputAt(0);
  return out ? out->GetType() : kKindNone;
}

// Kinds are compared for plain equality, with no conversion: an input whose connector is still
// kKindTemplate does not match an output that carries a concrete kind, even under the same label.
bool CInstWirelessIn::MatchesKindAndName(int kind, const CString& name) const {
  return OutKind() == kind && m_sLabel == name;
}

// Relink calls this after it has put the input in the output's own list. New outputs go to the
// back, so an output that is relinked loses its place at the front, and the front one alone
// answers booleans and receives kinds passed upstream.
bool CInstWirelessIn::AddOutput(CInstWirelessOut* output) {
  if (output == nullptr || !output->Matches(this)) return false;
  m_matchedOutputs.push_back(output);
  return true;
}

// Changes this side only. CInstWirelessOut::UnlinkAll calls it while looping over its own list of
// inputs, so calling back into the output from here would break that loop.
void CInstWirelessIn::RemoveOutput(CInstWirelessOut* output) {
  m_matchedOutputs.erase(std::remove(m_matchedOutputs.begin(), m_matchedOutputs.end(), output),
                         m_matchedOutputs.end());
}

namespace {

// Input 0 of a matched output: where its answers come from.
CInstInput* Source(CInstWirelessOut* output) { return output->InputAt(0); }

}  // namespace

CInstInput* CInstWirelessIn::FirstSource() const {
  return m_matchedOutputs.empty() ? nullptr : Source(m_matchedOutputs.front());
}

// The index is not checked: i must be below SourceCount(). The result can still be null, when the
// output has no input 0.
CInstInput* CInstWirelessIn::SourceAt(std::size_t i) const { return Source(m_matchedOutputs[i]); }

// A wireless input's boolean is the first output's alone, not the OR that a
// multi-link input makes of its links: designs rely on this rule.
bool CInstWirelessIn::R2L_GetBoolean(int id, int k) {
  CInstInput* in = m_matchedOutputs.empty() ? nullptr : Source(m_matchedOutputs.front());
  return in ? in->R2L_GetBoolean(id, k) : false;
}

// Adds up the answers, so sources giving 0.5 and 0.25 yield 0.75. An output without an input 0
// adds nothing, and with no outputs the result is 0.
float CInstWirelessIn::R2L_GetFloat(int id, int k) {
  float sum = 0.0f;
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) sum += in->R2L_GetFloat(id, k);
  }
  return sum;
}

float CInstWirelessIn::R2L_BusGetFloat(CString bus, int id, int k) {
  float sum = 0.0f;
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) sum += in->R2L_BusGetFloat(bus, id, k);
  }
  return sum;
}

int CInstWirelessIn::R2L_GetInt(int id, int k) {
  // Signed overflow is undefined in C++, so the sum is kept unsigned and converted at the end:
  // 2147483647 and 1 give -2147483648.
  unsigned sum = 0;  // wraps as the 32-bit sum does
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) sum += static_cast<unsigned>(in->R2L_GetInt(id, k));
  }
  return static_cast<int>(sum);
}

int CInstWirelessIn::R2L_BusGetInt(CString bus, int id, int k) {
  unsigned sum = 0;
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) sum += static_cast<unsigned>(in->R2L_BusGetInt(bus, id, k));
  }
  return static_cast<int>(sum);
}

// The pieces are joined without a separator in the order of m_matchedOutputs, so "ab" and "c" give
// "abc", and relinking an output can change the order of the text.
CString CInstWirelessIn::R2L_GetString(int id, int k, CInstReference* ref) {
  CString joined;
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) joined += in->R2L_GetString(id, k, ref);
  }
  return joined;
}

CString CInstWirelessIn::R2L_BusGetString(CString bus, int id, int k) {
  CString joined;
  for (CInstWirelessOut* out : m_matchedOutputs) {
    if (CInstInput* in = Source(out)) joined += in->R2L_BusGetString(bus, id, k);
  }
  return joined;
}

// The record is made on first need; the paths for a single output return before they reach it.
// Once made it stays at one address, which the references and array pointers handed out from it
// depend on.
CInstWirelessIn::PassRecord& CInstWirelessIn::Pass() {
  if (!m_pPassRecord) m_pPassRecord = std::make_unique<PassRecord>();
  return *m_pPassRecord;
}

// One output: its own array. Several: element-wise sum (for strings,
// concatenation) into the component's buffer, grown to the longest answer.
template <typename Vec, typename Ask>
Vec* CInstWirelessIn::CombineArrays(Vec PassRecord::*buffer, Ask ask) {
  // No output gives null, and a single output hands on its source's own pointer, null included.
  // Two or more give a non-null result even if no source answers, and then the array is empty.
  if (m_matchedOutputs.empty()) return nullptr;
  if (m_matchedOutputs.size() == 1) {
    CInstInput* in = Source(m_matchedOutputs.front());
    return in ? ask(in) : nullptr;
  }
  Vec& combined = Pass().*buffer;
  // The plain and the bus request for one element type share this buffer, so a combined result
  // lasts only until the next combined request of that type on this component.
  combined.clear();
  for (std::size_t i = 0; i < m_matchedOutputs.size(); ++i) {
    CInstInput* in = Source(m_matchedOutputs[i]);
    Vec* answer = in ? ask(in) : nullptr;
    if (answer == nullptr) continue;
    // The buffer grows but does not shrink, so a shorter answer leaves the tail alone: {1, 2} and
    // {10, 20, 30} give {11, 22, 30}. The sum relies on new elements starting at zero, or empty
    // for strings.
    if (answer->size() > combined.size()) combined.resize(answer->size());
    for (std::size_t e = 0; e < answer->size(); ++e) combined[e] += (*answer)[e];
  }
  return &combined;
}

kn::FloatVector* CInstWirelessIn::R2L_GetFloatArray(int id, int k) {
  return CombineArrays(&PassRecord::floats, [&](CInstInput* in) { return in->R2L_GetFloatArray(id, k); });
}

kn::FloatVector* CInstWirelessIn::R2L_BusGetFloatArray(CString bus, int id, int k) {
  return CombineArrays(&PassRecord::floats,
                       [&](CInstInput* in) { return in->R2L_BusGetFloatArray(bus, id, k); });
}

kn::IntVector* CInstWirelessIn::R2L_GetIntArray(int id, int k) {
  return CombineArrays(&PassRecord::ints, [&](CInstInput* in) { return in->R2L_GetIntArray(id, k); });
}

kn::IntVector* CInstWirelessIn::R2L_BusGetIntArray(CString bus, int id, int k) {
  return CombineArrays(&PassRecord::ints, [&](CInstInput* in) { return in->R2L_BusGetIntArray(bus, id, k); });
}

kn::StringVector* CInstWirelessIn::R2L_GetStringArray(int id, int k) {
  return CombineArrays(&PassRecord::strings, [&](CInstInput* in) { return in->R2L_GetStringArray(id, k); });
}

kn::StringVector* CInstWirelessIn::R2L_BusGetStringArray(CString bus, int id, int k) {
  return CombineArrays(&PassRecord::strings,
                       [&](CInstInput* in) { return in->R2L_BusGetStringArray(bus, id, k); });
}

bool CInstWirelessIn::R2L_GetWndArea(int id, float* x, float* y, float* w, float* h, int k) {
  KN_WALK_ONCE_SAID(kn::walks::kWindowArea, false, id, x, y, w, h, k);
  // The four values are both input and output. A source that answers false may already have
  // changed them, so they are put back before the next source is asked and again when none
  // succeeds. The first source to answer true wins, and its rectangle is kept.
  const float given[4] = {*x, *y, *w, *h};
  auto restore = [&] { *x = given[0], *y = given[1], *w = given[2], *h = given[3]; };
  for (CInstWirelessOut* out : m_matchedOutputs) {
    restore();
    CInstInput* in = Source(out);
    if (in && in->R2L_GetWndArea(id, x, y, w, h, k)) return true;
  }
  restore();
  return false;
}

// ---------------------------------------------------------------------------
// Stream passes

bool CInstWirelessIn::TakesStreamPasses() const {
  // OutKind() returns kKindNone for a missing connector too, and the switch accepts that kind, so
  // the missing connector has to be ruled out first.
  if (OutputAt(0) == nullptr) return false;
  switch (OutKind()) {
    case kKindNone:
    case kKindPoly:
    case kKindMono:
    case kKindTemplate:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindStreamBoolean:
      return true;
    default:
      return false;
  }
}

// Walks by index and reads the size again at each step, so a call that changes the list on the way
// leaves no dangling iterator. Outputs without an input 0 are passed over.
template <typename F>
void CInstWirelessIn::AskEvery(F f) {
  for (std::size_t i = 0; i < m_matchedOutputs.size(); ++i) {
    if (CInstInput* in = Source(m_matchedOutputs[i])) f(in);
  }
}

void CInstWirelessIn::R2L_AllocateOffsets(int id, int* offset, int k) {
  KN_WALK_ONCE(, id, offset, k);
  if (!TakesStreamPasses() || m_matchedOutputs.empty()) return;
  // One source needs no sum, so no cell is reserved here and R2L_GetOffset reports the source's
  // own.
  if (m_matchedOutputs.size() == 1) {
    if (CInstInput* in = Source(m_matchedOutputs.front())) in->R2L_AllocateOffsets(id, offset, k);
    return;
  }
  PassRecord& pass = Pass();
  // Several links can bring the same pass here. A repeat must not reserve a second cell, or the
  // offset already recorded would be replaced.
  if (id == pass.allocPassId) return;
  pass.allocPassId = id;
  // The component's cell is taken before the sources take theirs. With *offset at 32 on entry,
  // ownOffset becomes 32 and the sources allocate from 48 on.
  pass.ownOffset = *offset;
  pass.ownLayout = kn::CurrentSectionLayout();
  *offset += 16;
  AskEvery([&](CInstInput* in) { in->R2L_AllocateOffsets(id, offset, k); });
}

int CInstWirelessIn::R2L_GetOffset(int k) {
  KN_WALK_ONCE(0, k);
  if (!TakesStreamPasses() || m_matchedOutputs.empty()) return 0;
  if (m_matchedOutputs.size() == 1) {
    CInstInput* in = Source(m_matchedOutputs.front());
    return in ? in->R2L_GetOffset(k) : 0;
  }
  // This is the cell that the stage 1 code stores the sum in. Before any allocation pass the
  // answer is 0.
  return m_pPassRecord ? m_pPassRecord->ownOffset : 0;
}

void CInstWirelessIn::R2L_InitSound(int id, CPolySection* section, int k) {
  KN_WALK_ONCE(, id, section, k);
  if (!TakesStreamPasses() || m_matchedOutputs.empty()) return;
  if (m_matchedOutputs.size() == 1) {
    if (CInstInput* in = Source(m_matchedOutputs.front())) in->R2L_InitSound(id, section, k);
    return;
  }
  PassRecord& pass = Pass();
  if (id == pass.initPassId) return;
  pass.initPassId = id;
  AskEvery([&](CInstInput* in) { in->R2L_InitSound(id, section, k); });
}

void CInstWirelessIn::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  KN_WALK_ONCE(, id, process, voice, k);
  if (!TakesStreamPasses() || m_matchedOutputs.empty()) return;
  if (m_matchedOutputs.size() == 1) {
    if (CInstInput* in = Source(m_matchedOutputs.front())) in->R2L_InitData(id, process, voice, k);
    return;
  }
  PassRecord& pass = Pass();
  // The voice is part of the key, because one pass id can come once for each voice: id 7 with
  // voice 0 followed by id 7 with voice 1 both go through.
  if (id == pass.initPassId && voice == pass.initVoice) return;
  pass.initPassId = id;
  pass.initVoice = voice;
  AskEvery([&](CInstInput* in) { in->R2L_InitData(id, process, voice, k); });
}

void CInstWirelessIn::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position,
                                  int k) {
  KN_WALK_ONCE(, id, code, stage, buffer, position, k);
  if (!TakesStreamPasses() || m_matchedOutputs.empty()) return;
  if (CInstInput* first = Source(m_matchedOutputs.front())) {
    first->R2L_Compile(id, code, stage, buffer, position, k);
  }
  // The stage indexes the four entries of compilePassIds, so a stage outside 0 to 3 goes no
  // further than the first source.
  if (m_matchedOutputs.size() == 1 || stage < 0 || stage > 3) return;
  PassRecord& pass = Pass();
  if (id == pass.compilePassIds[stage]) return;
  pass.compilePassIds[stage] = id;
  // The sources must write their code before the sum is written below, since the sum reads the
  // cells that their code fills.
  AskEvery([&](CInstInput* in) { in->R2L_Compile(id, code, stage, buffer, position, k); });
  if (stage != 1) return;
  kn::NoteCellAddressed(pass.ownLayout);
  for (std::size_t i = 0; i < m_matchedOutputs.size(); ++i) {
    // The sum loads the first cell, adds the others and stores the result. With sources at 48, 64
    // and 80 and ownOffset 32, the code is load 48, add 64, add 80, store 32.
    CInstInput* in = Source(m_matchedOutputs[i]);
    kn::EmitSseSum(buffer, position, i == 0 ? kn::SseSumOp::Load : kn::SseSumOp::Add,
                   in ? in->R2L_GetOffset(k) : 0);
  }
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Store, pass.ownOffset);
}

// ---------------------------------------------------------------------------
// Bus stream passes (any kind)

void CInstWirelessIn::R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) {
  KN_WALK_ONCE(, bus, id, offset, k);
  if (m_matchedOutputs.empty()) return;
  if (m_matchedOutputs.size() == 1) {
    if (CInstInput* in = Source(m_matchedOutputs.front())) in->R2L_BusAllocateOffsets(bus, id, offset, k);
    return;
  }
  if (!m_pBusRecord) m_pBusRecord = std::make_unique<CBusData>();
  CBusData& data = *m_pBusRecord;
  if (id == data.m_nAllocPassId) return;
  data.m_nAllocPassId = id;
  CStringArray gathered;
  // Here the sources allocate before this component does, because the number of cells it needs is
  // known only once the channel names are gathered.
  AskEvery([&](CInstInput* in) {
    in->R2L_BusAllocateOffsets(bus, id, offset, k);
    in->R2L_BusGetNames(id, &gathered, k);
  });
  data.m_names.RemoveAll();
  data.m_offsets.RemoveAll();
  data.m_nLayout = kn::CurrentSectionLayout();
  // Names and offsets grow in step, so one index serves both. With *offset at 64 and the names "a"
  // and "b", the cells are 64 and 80, and *offset ends at 96.
  for (const CString& name : gathered) {
    data.m_names.Add(name);
    data.m_offsets.Add(*offset);
    *offset += 16;
  }
}

int CInstWirelessIn::R2L_BusGetOffset(CString bus, int k) {
  KN_WALK_ONCE(0, bus, k);
  if (m_matchedOutputs.empty()) return 0;
  if (m_matchedOutputs.size() == 1) {
    CInstInput* in = Source(m_matchedOutputs.front());
    return in ? in->R2L_BusGetOffset(bus, k) : 0;
  }
  // With several outputs the cell is looked up by channel name, so the answer depends on the names
  // that R2L_BusCompile has written into the record.
  return m_pBusRecord ? m_pBusRecord->FindOffset(bus) : 0;
}

void CInstWirelessIn::R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) {
  KN_WALK_ONCE(, bus, id, section, k);
  AskEvery([&](CInstInput* in) { in->R2L_BusInitSound(bus, id, section, k); });
}

void CInstWirelessIn::R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) {
  KN_WALK_ONCE(, bus, id, process, voice, k);
  // The record of the last pass is kept only where there are several outputs; with one, the
  // request is simply handed on.
  if (m_matchedOutputs.size() >= 2) {
    if (!m_pBusRecord) m_pBusRecord = std::make_unique<CBusData>();
    if (id == m_pBusRecord->m_nInitPassId && bus == m_pBusRecord->m_sInitBus) return;
    m_pBusRecord->m_nInitPassId = id;
    m_pBusRecord->m_sInitBus = bus;
  }
  AskEvery([&](CInstInput* in) { in->R2L_BusInitData(bus, id, process, voice, k); });
}

void CInstWirelessIn::R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                                     int* position, int k) {
  KN_WALK_ONCE(, bus, id, code, stage, buffer, position, k);
  if (m_matchedOutputs.empty()) return;
  if (CInstInput* first = Source(m_matchedOutputs.front())) {
    first->R2L_BusCompile(bus, id, code, stage, buffer, position, k);
  }
  if (m_matchedOutputs.size() == 1 || stage < 0 || stage > 3) return;
  if (!m_pBusRecord) m_pBusRecord = std::make_unique<CBusData>();
  CBusData& data = *m_pBusRecord;
  // A fresh pass id for this stage frees the slots by blanking their names, while the offsets stay
  // as allocated. Further channels compiled under the same id find the names claimed so far
  // intact.
  if (id != m_busCompilePassIds[stage]) {
    for (int i = 0; i < data.m_names.GetSize(); ++i) data.m_names[i] = CString();
  }
  m_busCompilePassIds[stage] = id;
  AskEvery([&](CInstInput* in) { in->R2L_BusCompile(bus, id, code, stage, buffer, position, k); });
  if (stage != 1) return;
  // The slot: the channel already named so, else the first free one.
  int slot = -1;
  // Slots go by order of compilation, not by the order in which names were gathered. With offsets
  // 64 and 80, compiling "b" first gives it 64 and "a" then gets 80; compiling "b" again under the
  // same id finds 64 once more.
  for (int i = 0; i < data.m_names.GetSize() && slot < 0; ++i) {
    if (data.m_names[i] == bus) slot = i;
  }
  for (int i = 0; i < data.m_names.GetSize() && slot < 0; ++i) {
    if (data.m_names[i].IsEmpty()) slot = i;
  }
  if (slot < 0 || slot >= data.m_offsets.GetSize()) {
    // More channels than slots: no sum can be written for this one.
    if (!m_bNoSlotReported) {
      m_bNoSlotReported = true;
      AfxMessageBox(FormatString("CInstWirelessIn::R2L_BusCompile> no free slot for \"%s\"",
                                 static_cast<const char*>(bus)),
                    MB_OK);
    }
    return;
  }
  data.m_names[slot] = bus;
  kn::NoteCellAddressed(data.m_nLayout);
  for (std::size_t i = 0; i < m_matchedOutputs.size(); ++i) {
    CInstInput* in = Source(m_matchedOutputs[i]);
    kn::EmitSseSum(buffer, position, i == 0 ? kn::SseSumOp::Load : kn::SseSumOp::Add,
                   in ? in->R2L_BusGetOffset(bus, k) : 0);
  }
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Store, data.m_offsets[slot]);
}

void CInstWirelessIn::ReInit() {
  CSynth* synth = GetSynth();
  // A counter rather than a flag, so that nested triggers can overlap. The increment and the
  // decrement must stay paired.
  if (synth) ++synth->m_nBusy;
  CInstOutput* out = OutputAt(0);
  if (out && out->GetLinkCount() > 0) out->L2R_TriggerId(NewEventId(), 0);
  if (synth) --synth->m_nBusy;
}

// ---------------------------------------------------------------------------
// Connector kind

bool CInstWirelessIn::IsConcreteStreamEnd() const { return kn::IsConcreteStreamEnd(m_nTypeFlags, OutKind()); }

// Only the source of the first matched output is told. A change of kind comes back through
// R2L_SetInOutType, which then informs the outputs in the list.
void CInstWirelessIn::PassKindUpstream(int kind) {
  if (m_matchedOutputs.empty()) return;
  if (CInstInput* in = Source(m_matchedOutputs.front())) in->R2L_SetInOutType(NewEventId(), kind, 0);
}

void CInstWirelessIn::SetOutType(int k, int kind) {
  // The flags record what was chosen and must be set first, since IsConcreteStreamEnd() below
  // combines them with the kind the connector still has.
  m_nTypeFlags = kn::WirelessFlagsFor(kind);
  CInstOutput* out = OutputAt(0);
  if (kind == kKindTemplate && k == 0 && out) {
    // Untyped: the kind that the links lead to, when they lead to one.
    const int led = out->L2R_GetInOutType(NewEventId(), 0);
    // The connector takes the kind found through its links, but the flags stay untyped, so
    // OutLinksChanged can turn it back into a template when the last link goes.
    if (led != kKindNone && led != kKindTemplate) {
      ApplyOutType(0, led);
      return;
    }
  } else if (IsConcreteStreamEnd() && !m_matchedOutputs.empty()) {
    // A fed end typed to a concrete poly or mono kind keeps it: whatever
    // kind is chosen is asked of what feeds its outputs, which answers
    // through R2L_SetInOutType when it changes.
    PassKindUpstream(kind);
    return;
  }
  ApplyOutType(k, kind);
}

// The connector takes the kind; a generic stream kind is then resolved by
// what the output feeds (after the kind is set, so that the answers are
// kept), and a Stream left unresolved is passed to what feeds the outputs.
void CInstWirelessIn::ApplyOutType(int k, int kind) {
  // Calls the base version on purpose: this class's SetOutType would overwrite m_nTypeFlags and
  // come back here.
  CInst::SetOutType(k, kind);
  CInstOutput* out = OutputAt(0);
  if (k != 0 || out == nullptr) return;
  if (kind == kKindStreamBoolean) {
    out->L2R_ResolveStreamType(NewEventId(), 0);
  } else if (kind == kKindStream) {
    out->L2R_ResolveStreamType(NewEventId(), 0);
    if (OutKind() == kKindStream) PassKindUpstream(kKindStream);
  }
}

void CInstWirelessIn::R2L_SetInOutType(int id, int kind, int k) {
  KN_WALK_ONCE(, k);  // keyed by the connector: the pass may start passes with fresh ids
  CInstOutput* out = OutputAt(k);
  if (out == nullptr) return;
  const int current = out->GetType();
  int taken = kind;
  // A stream end that is still generic or untyped takes the kind as it is. An end typed to a
  // concrete poly or mono kind falls through and is refused by the next test.
  if (!kn::TakesPassedStreamKind(m_nTypeFlags, current)) {
    if (current != kKindStreamBoolean && !kn::IsGenericStreamBool(m_nTypeFlags, current)) return;
    // A boolean end maps the kind to its boolean form.
    if (kind == kKindPoly) {
      taken = kKindPolyBoolean;
    } else if (kind == kKindMono) {
      taken = kKindMonoBoolean;
    } else if (kind != kKindPolyBoolean && kind != kKindMonoBoolean) {
      taken = kKindStreamBoolean;
    }
  }
  // The connector is set before the matched outputs are told, so anything that reads the kind
  // during their walk sees the new one. Each output may then pass it on to what feeds it.
  out->SetType(taken);
  for (std::size_t i = 0; i < m_matchedOutputs.size(); ++i) m_matchedOutputs[i]->R2L_SetInOutType(id, taken, 0);
}

CInst* CInstWirelessIn::Clone(CInstContainer* target) {
  CInst* copy = CInst::Clone(target);
  if (copy == nullptr) return nullptr;
  // A kind learned from the original's links is not carried into the copy: an untyped end starts
  // as a template again, and a generic stream as kKindStream.
  if (!(m_nTypeFlags & kn::kWirelessTyped)) {
    copy->SetOutType(0, kKindTemplate);
  } else if (kn::IsGenericStream(m_nTypeFlags, OutKind())) {
    copy->SetOutType(0, kKindStream);
  }
  return copy;
}

bool CInstWirelessIn::IsOutTemplate(int k) {
  return CInst::IsOutTemplate(k) || (m_nTypeFlags & kn::kWirelessTyped) == 0;
}

bool CInstWirelessIn::IsOutStream(int k) {
  return CInst::IsOutStream(k) || kn::IsGenericStream(m_nTypeFlags, OutKind());
}

bool CInstWirelessIn::IsOutStreamBool(int k) {
  return CInst::IsOutStreamBool(k) || kn::IsGenericStreamBool(m_nTypeFlags, OutKind());
}

void CInstWirelessIn::OutLinksChanged(int /*k*/) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return;
  // SetType changes the connector and leaves m_nTypeFlags alone, so a kind learned here stays
  // provisional. An untyped end linked to an integer input becomes an integer, and returns to
  // kKindTemplate when its last link is removed.
  if (out->GetType() == kKindTemplate) {
    const int led = out->L2R_GetInOutType(NewEventId(), 0);
    if (led != kKindNone && led != kKindTemplate) out->SetType(led);
  } else if ((m_nTypeFlags & kn::kWirelessTyped) == 0 && out->GetLinkCount() == 0) {
    out->SetType(kKindTemplate);
  } else if (kn::IsGenericStream(m_nTypeFlags, OutKind())) {
    ResolveStreamAgain(out);
  }
  CLink* first = out->GetLinkCount() > 0 ? out->GetLink(0) : nullptr;
  CInst* to = (first && first->m_pEnd) ? first->m_pEnd->m_pOwner : nullptr;
  // Only the first link is looked at, and a label that is already set is kept.
  if (to && m_sLabel.IsEmpty() && to->m_pSymbol && to->m_pSymbol->m_nType == kn::kPropertiesRootType) {
    m_sLabel = kn::kPropertiesLabel;
  }
}

// A stream end whose links changed: poly or mono is decided afresh, from
// Stream, by what the output now feeds.
void CInstWirelessIn::ResolveStreamAgain(CInstOutput* out) {
  out->L2R_ResolveStreamType(NewEventId(), 0);
  if (IsConcreteStreamEnd() && !m_matchedOutputs.empty()) {
    PassKindUpstream(kKindStream);
    return;
  }
  // The kind found earlier is dropped first, so that it cannot survive a change of links. The base
  // call leaves the flags as they are, and the end stays generic.
  CInst::SetOutType(0, kKindStream);
  out->L2R_ResolveStreamType(NewEventId(), 0);
  // If nothing the output feeds has settled the kind, the question goes to the side that feeds the
  // first matched output.
  if (OutKind() == kKindStream) PassKindUpstream(kKindStream);
}

// ---------------------------------------------------------------------------
// Symbol and linked panel items

void CInstWirelessIn::Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) {
  CInst::Draw(g, zoom, offsetX, offsetY);
  kn::DrawWirelessWaves(g, zoom * m_x, zoom * m_y, zoom, !m_matchedOutputs.empty(), kn::kInputWaves);
}

void CInstWirelessIn::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  CInst::DrawAt(g, x, y, scale);
  kn::DrawWirelessWaves(g, x, y, scale, !m_matchedOutputs.empty(), kn::kInputWaves);
}

bool CInstWirelessIn::HasLinkedItem(CInst* item) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr || item == nullptr) return false;
  CObArray items;
  out->L2R_GetGuiInsts(NewEventId(), &items, 0);
  for (int i = 0; i < items.GetSize(); ++i) {
    if (items[i] == item) return true;
  }
  return false;
}

void CInstWirelessIn::GetLinkedItemAreas(std::vector<kn::PanelRect>& areas) {
  CInstOutput* out = OutputAt(0);
  if (out == nullptr) return;
  CObArray items;
  out->L2R_GetGuiInsts(NewEventId(), &items, 0);
  for (int i = 0; i < items.GetSize(); ++i) {
    if (auto* item = dynamic_cast<kn::GuiArea*>(items[i])) areas.push_back(item->GetPanelArea());
  }
}

kn::PanelRect CInstWirelessIn::GetLinkedItemsBounds() {
  std::vector<kn::PanelRect> areas;
  GetLinkedItemAreas(areas);
  if (areas.empty()) return {};
  // Starts from the first area instead of zero, so that items away from the origin do not stretch
  // the bounds to it. Areas {10, 20, 30, 40} and {50, 10, 20, 20} give edges 10, 10, 70 and 60,
  // returned as {10, 10, 60, 50}.
  float left = areas[0].x, top = areas[0].y;
  float right = left + areas[0].width, bottom = top + areas[0].height;
  for (const kn::PanelRect& a : areas) {
    left = std::min(left, a.x);
    top = std::min(top, a.y);
    right = std::max(right, a.x + a.width);
    bottom = std::max(bottom, a.y + a.height);
  }
  return {left, top, right - left, bottom - top};
}

// ---------------------------------------------------------------------------
// Record and lifecycle

void CInstWirelessIn::SaveData(CArchive& ar) {
  // LoadData must read the fields in this order and width. The kind takes one byte here, while a
  // wireless output writes it as a LONG.
  ar << static_cast<BYTE>(OutKind()) << m_nTypeFlags << m_nPosition;
}

void CInstWirelessIn::LoadData(CArchive& ar, short version) {
  BYTE kind = 0;
  ar >> kind;
  m_nTypeFlags = kn::ReadWirelessTypeFlags(ar, version);
  // Records before version 58 hold no position, and reading one would consume the data that
  // follows. The member then keeps its value, 0 in a new component.
  if (version >= 58) ar >> m_nPosition;
  // Sets the kind directly, since SetOutType would recompute the flags just read and start
  // resolving kinds during the load.
  if (CInstOutput* out = OutputAt(0)) out->SetType(kind);
}

// An output destroyed or deactivated while this input was out of its list
// left the engine's registry and could not tell this input: it is dropped
// before the input touches its outputs again.
void CInstWirelessIn::DropOutputsGone() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  const auto& live = synth->m_wirelessOuts;
  // Only the pointer values are compared with the registry. An entry may point to an output that
  // no longer exists, so it must not be dereferenced here.
  std::erase_if(m_matchedOutputs, [&](CInstWirelessOut* out) {
    return std::find(live.begin(), live.end(), static_cast<CInst*>(out)) == live.end();
  });
}

// Takes this input out of the outputs' lists but keeps its own list, which RegisterWithSynth needs
// to join them again.
void CInstWirelessIn::UnregisterFromSynth() {
  DropOutputsGone();
  for (CInstWirelessOut* out : m_matchedOutputs) out->Remove(this);
}

void CInstWirelessIn::RegisterWithSynth() {
  DropOutputsGone();
  // InsertAt tests kind and name again and limits the position to the list's size: position 5 in a
  // list of two inputs appends at index 2.
  for (CInstWirelessOut* out : m_matchedOutputs) out->InsertAt(this, m_nPosition);
}

void CInstWirelessIn::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstWirelessIn::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

CString CInstWirelessIn::GetHelpText() {
  return "Wireless link input connector. This automatically creates a wireless link between "
         "itself and matching wirelss outputs above it in the module hierarchy";
}

namespace kn {

void RegisterWirelessClasses() {
  auto createOut = [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) -> CInst* {
    return new CInstWirelessOut(synth, parent, symbol, x, y);
  };
  // Both type numbers can share one creator, because an output learns from its symbol's type
  // whether it is a module transmitter.
  RegisterComponentClass(CInstWirelessOut::kType, createOut);
  RegisterComponentClass(CInstWirelessOut::kModuleTransmitterType, createOut);
  RegisterComponentClass(CInstWirelessIn::kType,
                         [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) -> CInst* {
                           return new CInstWirelessIn(synth, parent, symbol, x, y);
                         });
}

}  // namespace kn
