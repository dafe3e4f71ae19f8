/*
 * Carries named channels across a single link: CInstBusGroup gathers its inputs behind one output,
 * and CInstBusEnd turns each plain request on one of its outputs into a bus request that names the
 * channel. Requests for values, offsets and code run from the extract back to the group, while
 * triggers and other events run from the group forward to the extract. Both keep a parsed name
 * list, a row of live connectors and a pool of spare ones, and every change to these goes through
 * Rebuild, which adds, trims and relabels in that order. In a compile, offsets must be allocated
 * before code is emitted, because the copy code contains the offsets.
 */
#include "stream/bus_components.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/link_combine.h"
#include "core/synth.h"
#include "core/walk_guard.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "stream/poly_section.h"

namespace {

using kn::bus::kMaxChannels;
using kn::bus::kNotApplicable;

// Float version from which the body width is stored.
constexpr short kWidthVersion = 91;

bool IsPlainStreamKind(int kind) {
  return kind == kKindPoly || kind == kKindMono || kind == kKindMono4 || kind == kKindStream;
}

// Stream kinds including the boolean ones. RelabelOutputs sends such a kind back to the group,
// while the plain test alone decides on relinking and recompiling.
bool IsAnyStreamKind(int kind) {
  return IsPlainStreamKind(kind) || kind == kKindPolyBoolean || kind == kKindMonoBoolean ||
         kind == kKindStreamBoolean;
}

// Connectors stand two units apart: index 0 is at y 3, index 1 at 5, index 4 at 11. In the group
// index 0 is the names input, so its channels begin at 5; in the extract channel 0 is at 3.
int ChannelY(int k) { return 2 * k + 3; }

// A stored width: a finite value inside the bounds, else the smallest.
float SafeWidth(float w) {
  // This test has to come before the clamp: NaN compares false with both bounds, so std::clamp
  // would hand it back, and the later cast to a byte would be undefined.
  if (!std::isfinite(w)) return kn::bus::kMinWidth;
  return std::clamp(w, kn::bus::kMinWidth, kn::bus::kMaxWidth);
}

// The kind of the output linked by the input's first link, Template when
// unlinked.
int LinkedKind(const CInstInput* in) {
  // A reported kind of 0 counts as no kind, even with a link present, and becomes Template.
  const int kind = in->GetLinkedOutputType();
  return in->GetLinkCount() > 0 && kind != 0 ? kind : kKindTemplate;
}

// Keeps each input's stored index equal to its position, which shifts when inputs move to or from
// the spare pool. 255 channels and the names input take the indices 0 to 255, just what a byte can
// hold.
void RenumberInputs(CInst* inst) {
  for (int k = 0; k < inst->GetInputCount(); ++k) inst->InputAt(k)->m_inIndex = static_cast<BYTE>(k);
}

void RenumberOutputs(CInst* inst) {
  for (int k = 0; k < inst->GetOutputCount(); ++k) {
    inst->OutputAt(k)->m_outIndex = static_cast<BYTE>(k);
  }
}

// The body width for a resize to w, with every output placed at it.
float PlaceOutputs(CInst* inst, float w) {
  // The width asked for includes two units that GetRect adds back, so 20 gives a body of 18, 5
  // gives the minimum 6, and 300 gives 240. That upper bound also lets the cast to a byte below
  // keep its value.
  const float width = SafeWidth(std::max(w - 2.0f, kn::bus::kMinWidth));
  for (int k = 0; k < inst->GetOutputCount(); ++k) {
    inst->OutputAt(k)->m_outIndex = static_cast<BYTE>(k);
    inst->OutputAt(k)->m_xOffset = static_cast<BYTE>(static_cast<int>(width));
  }
  return width;
}

float ReadWidth(CArchive& ar) {
  float width = kn::bus::kMinWidth;
  ar >> width;
  return SafeWidth(width);
}

// The names text on input 0 (asked with a fresh id), split.
void ReadChannelNames(CInst* inst, CStringArray* names) {
  CInstInput* in = inst->InputAt(0);
  const CString text = in ? in->R2L_GetString(inst->NewEventId(), 0, nullptr) : CString();
  kn::bus::SplitChannelNames(text, names);
}

// Throws the compiled audio away so that it is built anew for the changed channels. The lock is
// taken after the early returns and held until ClearAudio is done.
void Recompile(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  if (synth == nullptr || synth->m_bNoRecompile) return;
  kn::AudioLock lock;
  synth->ClearAudio();
}

}  // namespace

void kn::bus::SplitChannelNames(const CString& text, CStringArray* names) {
  // The list is cleared before the test for empty text, so erasing the names removes the channels
  // instead of leaving the former ones.
  names->RemoveAll();
  if (text.IsEmpty()) return;
  SplitStringList(text, names, ",");
  if (names->GetSize() > kMaxChannels) names->SetSize(kMaxChannels);
}

// ---------------------------------------------------------------------------
// Bus Create

CInstBusGroup::CInstBusGroup(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstBusGroup::~CInstBusGroup() {
  // An input is taken out of one array before it enters the other, so the pool holds only inputs
  // that are not in m_inputs.
  for (CObject* o : m_spareInputs) delete o;
}

CString CInstBusGroup::GetHelpText() {
  return "Allows you to combine several channels of data into just one. This can greatly simplify "
         "a schematic as data can be passed in just a single bus link.\nThe channels are defined "
         "by a comma separated string which provides a name for each channel. You can extract "
         "data from a bus using the Bus Extract component";
}

void CInstBusGroup::ParseChannelNames() {
  // Set before the text is read: reading sends a request out through input 0, and if that comes
  // back here EnsureNamesParsed uses the list as it stands instead of parsing again without end.
  m_bNamesParsed = true;
  ReadChannelNames(this, &m_channelNames);
}

// Lets a request arrive before InitAfterLoad. It fills only the list and leaves the inputs alone,
// so there may be more names than inputs for a while.
void CInstBusGroup::EnsureNamesParsed() {
  if (!m_bNamesParsed) ParseChannelNames();
}

// With the names "A,B,A" a request for "A" gets input 1, and input 3 is not asked. Value requests
// can return just one result, so they use this and not ForEachMatch.
CInstInput* CInstBusGroup::FirstMatch(const CString& bus) {
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount(); ++i) {
    if (m_channelNames[i] == bus) return InputAt(i + 1);
  }
  return nullptr;
}

// Calls f with the channel index and input of every match, duplicates included: for "A,B,A" the
// name "A" reaches channels 0 and 2. An empty name reaches all channels if emptyMeansAll is set;
// otherwise it matches only channels whose own name is empty.
template <class F>
void CInstBusGroup::ForEachMatch(const CString& bus, bool emptyMeansAll, F f) {
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount(); ++i) {
    if (!(emptyMeansAll && bus.IsEmpty()) && m_channelNames[i] != bus) continue;
    if (CInstInput* in = InputAt(i + 1)) f(i, in);
  }
}

// Makes sure there is an input for each channel name, and brings back any spare that has gained a
// link, which can happen because GetInput also hands out spares.
void CInstBusGroup::EnsureChannelInputs() {
  int lastLinked = -1;
  for (int i = 0; i < SpareCount(); ++i) {
    if (static_cast<CInstInput*>(m_spareInputs[i])->GetLinkCount() > 0) lastLinked = i;
  }
  // Spares return from the front up to the last linked one, so their order holds. With three
  // spares and a link on the second, the first two return and the third stays. Index 0 is taken
  // each time because removal shifts the rest down.
  for (int i = 0; i <= lastLinked; ++i) {
    auto* in = static_cast<CInstInput*>(m_spareInputs[0]);
    m_spareInputs.RemoveAt(0);
    in->SetType(LinkedKind(in));
    m_inputs.Add(in);
  }
  // The names input is not a channel, hence the minus one. A new input gets its y from the count
  // before it is added: with only the names input present that is index 1, at y 5.
  while (GetInputCount() - 1 < ChannelCount()) {
    CInstInput* in = nullptr;
    if (SpareCount() > 0) {
      in = static_cast<CInstInput*>(m_spareInputs[0]);
      m_spareInputs.RemoveAt(0);
    } else {
      in = new CInstInput(this, 0, static_cast<short>(ChannelY(GetInputCount())));
    }
    in->SetType(kKindTemplate);
    m_inputs.Add(in);
  }
  RenumberInputs(this);
}

// Moves surplus inputs to the pool from the end and stops at the first linked one, so an unlinked
// input in front of a linked one keeps its place and no link changes its index.
void CInstBusGroup::TrimSpareInputs() {
  while (GetInputCount() - 1 > ChannelCount()) {
    CInstInput* last = InputAt(GetInputCount() - 1);
    if (last->GetLinkCount() > 0) break;
    m_inputs.RemoveAt(GetInputCount() - 1);
    // Inserting at the front keeps the former order: inputs 5 and then 4 are removed, and the pool
    // reads 4, 5.
    m_spareInputs.InsertAt(0, last);
  }
}

void CInstBusGroup::RelabelInputs() {
  // Starts at 1, so the names input keeps its own label and kind.
  for (int k = 1; k < GetInputCount(); ++k) {
    CInstInput* in = InputAt(k);
    if (k - 1 < ChannelCount()) {
      in->m_sName = m_channelNames[k - 1];
      in->SetType(LinkedKind(in));
    } else {
      in->m_sName = kNotApplicable;
      in->SetType(kKindTemplate);
    }
  }
}

// Labels go by position, so they come last, once inputs have been added and trimmed. Without trim,
// unlinked surplus inputs stay in place, as they do after a load.
void CInstBusGroup::Rebuild(bool trim) {
  EnsureChannelInputs();
  if (trim) TrimSpareInputs();
  RelabelInputs();
}

// Indices past the live inputs run on into the pool: with 3 inputs and 2 spares, k = 4 gives the
// second spare. A link made to it is picked up by the next EnsureChannelInputs.
CInstInput* CInstBusGroup::GetInput(int k) {
  if (k >= 0 && k < GetInputCount()) return InputAt(k);
  const int spare = k - GetInputCount();
  if (spare >= 0 && spare < SpareCount()) return static_cast<CInstInput*>(m_spareInputs[spare]);
  return nullptr;
}

void CInstBusGroup::InitAfterLoad() {
  ParseChannelNames();
  Rebuild(false);
}

void CInstBusGroup::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  // Input 0 carries the names, and a change of its text is handled in L2R_TriggerId.
  if (index == 0) return;
  if (CInstInput* in = InputAt(index)) in->SetType(LinkedKind(in));
  EnsureNamesParsed();
  Rebuild(true);
}

void CInstBusGroup::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // One row per connector and one extra. The names input with three channels gives m = 5 and a
  // height of 11, which leaves room below the last input at y 9.
  const int m = std::max({GetInputCount() + 1, GetOutputCount() + 1, 2});
  *x = static_cast<int>((m_x - 1) * zoom);
  *y = static_cast<int>(m_y * zoom);
  *w = static_cast<int>((m_fWidth + 2) * zoom);
  *h = static_cast<int>((2 * m + 1) * zoom);
}

void CInstBusGroup::Resize(float w, float /*h*/) { m_fWidth = PlaceOutputs(this, w); }

void CInstBusGroup::SaveData(CArchive& ar) {
  // Counts channel inputs only, linked surplus ones included; the names input and the spares are
  // not stored.
  ar << static_cast<BYTE>(std::clamp(GetInputCount() - 1, 0, kMaxChannels));
  ar << m_fWidth;
}

void CInstBusGroup::LoadData(CArchive& ar, short version) {
  BYTE count = 0;
  ar >> count;
  // Older data has no width at this point, so reading one would consume the bytes that follow.
  if (version >= kWidthVersion) m_fWidth = ReadWidth(ar);
  // Deletes from the end and stops at one, so the names input survives.
  while (GetInputCount() > 1) {
    delete InputAt(GetInputCount() - 1);
    m_inputs.RemoveAt(GetInputCount() - 1);
  }
  for (int k = 1; k <= count; ++k) {
    auto* in = new CInstInput(this, 0, static_cast<short>(ChannelY(k)));
    in->SetType(kKindTemplate);
    m_inputs.Add(in);
  }
  RenumberInputs(this);
  // PlaceOutputs takes two units off, so adding them here keeps the body width as loaded while the
  // output is moved to it.
  Resize(m_fWidth + 2.0f, 0.0f);
}

// A group hands the bus walks on to its channel inputs, some with fresh ids:
// each is keyed by what it asks for, so a group fed through its own bus
// output (by a Bus Extract whose channels feed it again) ends the walk.
float CInstBusGroup::R2L_BusGetFloat(CString bus, int, int) {
  // A repeated walk and an unknown name both give the default, which the caller cannot tell from a
  // channel whose value really is 0.
  KN_WALK_ONCE(0.0f, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetFloat(NewEventId(), 0) : 0.0f;
}
int CInstBusGroup::R2L_BusGetInt(CString bus, int, int) {
  KN_WALK_ONCE(0, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetInt(NewEventId(), 0) : 0;
}
CString CInstBusGroup::R2L_BusGetString(CString bus, int, int) {
  KN_WALK_ONCE(CString(), bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetString(NewEventId(), 0, nullptr) : CString();
}
// The requests that return pointers give null for an unknown name or a repeated walk, so callers
// have to expect it.
CArea* CInstBusGroup::R2L_BusGetArea(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetArea(NewEventId(), 0) : nullptr;
}
DWORD* CInstBusGroup::R2L_BusGetColor(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetColor(NewEventId(), 0) : nullptr;
}
CFloatBuffer* CInstBusGroup::R2L_BusGetGraph(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetGraph(NewEventId(), 0) : nullptr;
}
Gdiplus::Pen* CInstBusGroup::R2L_BusGetPen(CString bus, int, float zoom, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetPen(NewEventId(), zoom, 0) : nullptr;
}
kn::FloatVector* CInstBusGroup::R2L_BusGetFloatArray(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetFloatArray(NewEventId(), 0) : nullptr;
}
kn::IntVector* CInstBusGroup::R2L_BusGetIntArray(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetIntArray(NewEventId(), 0) : nullptr;
}
kn::StringVector* CInstBusGroup::R2L_BusGetStringArray(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetStringArray(NewEventId(), 0) : nullptr;
}
float* CInstBusGroup::R2L_BusGetColorMatrix(CString bus, int, int) {
  KN_WALK_ONCE(nullptr, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetColorMatrix(NewEventId(), 0) : nullptr;
}

// Gives the offset of the first match only, so among channels of equal name the extract copies the
// first. It has meaning once R2L_BusAllocateOffsets has run.
int CInstBusGroup::R2L_BusGetOffset(CString bus, int) {
  KN_WALK_ONCE(0, bus);
  CInstInput* in = FirstMatch(bus);
  return in ? in->R2L_GetOffset(0) : 0;
}

// The extract sends an empty name, so every channel here gets its offsets, not just those
// extracted. The id goes on unchanged, which lets a component such as CInstBusEnd allocate only
// once per pass.
void CInstBusGroup::R2L_BusAllocateOffsets(CString bus, int id, int* offset, int) {
  KN_WALK_ONCE(, bus, id, offset);
  ForEachMatch(bus, true, [&](int, CInstInput* in) { in->R2L_AllocateOffsets(id, offset, 0); });
}

void CInstBusGroup::R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                                   int* position, int) {
  // Stage and buffer belong to the key, so a later stage under the same id is not taken for a
  // repeat.
  KN_WALK_ONCE(, bus, id, code, stage, buffer, position);
  ForEachMatch(bus, false, [&](int, CInstInput* in) {
    in->R2L_Compile(id, code, stage, buffer, position, 0);
  });
}

void CInstBusGroup::R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int) {
  KN_WALK_ONCE(, bus, id, process, voice);
  ForEachMatch(bus, false,
               [&](int, CInstInput* in) { in->R2L_InitData(id, process, voice, 0); });
}

// Works in two steps. In the first pass each extract calls once per channel it names, and those
// inputs are started and marked. A later call with an empty name runs all channels, but those left
// unmarked see the section's flag as 0.
void CInstBusGroup::R2L_BusInitSound(CString bus, int id, CPolySection* section, int) {
  KN_WALK_ONCE(, bus, id, section);
  if (section == nullptr) return;
  EnsureNamesParsed();
  const auto inputs = static_cast<size_t>(GetInputCount());
  // Only the first call with a new id clears the marks, so several extracts on one bus add theirs
  // to the same set.
  if (id != m_nLastResetPass && section->m_bFirstPass) {
    m_nLastResetPass = id;
    m_initBits.assign(inputs, false);
  }
  if (!bus.IsEmpty()) {
    // Inputs may have been added since the marks were laid out.
    if (m_initBits.size() < inputs) m_initBits.resize(inputs, false);
    ForEachMatch(bus, false, [&](int i, CInstInput* in) {
      in->R2L_InitSound(id, section, 0);
      m_initBits[static_cast<size_t>(i)] = true;
    });
    return;
  }
  // Marks from a pass other than the section's own do not count.
  if (m_nLastResetPass != section->m_nPassId) m_initBits.clear();
  const int active = section->m_nFlag;
  for (int i = 0; i < ChannelCount(); ++i) {
    const auto bit = static_cast<size_t>(i);
    if (m_initBits.empty() || bit >= m_initBits.size() || !m_initBits[bit]) section->m_nFlag = 0;
    if (CInstInput* in = InputAt(i + 1)) in->R2L_InitSound(id, section, 0);
    // Put back after every input, so the next channel and the caller see the flag as it was.
    section->m_nFlag = active;
  }
  // The marks serve one call with an empty name; another one without new marks runs each channel
  // with the flag at 0.
  m_initBits.clear();
}

void CInstBusGroup::R2L_BusSetInOutType(CString bus, int id, int kind, int) {
  KN_WALK_ONCE(, bus);
  ForEachMatch(bus, false, [&](int, CInstInput* in) {
    // The input takes the kind itself before passing it on to whatever feeds it.
    in->SetType(kind);
    in->R2L_SetInOutType(id, kind, 0);
  });
}

void CInstBusGroup::R2L_BusGetNames(int, CStringArray* names, int) {
  EnsureNamesParsed();
  if (names == nullptr) return;
  for (int i = 0; i < ChannelCount(); ++i) names->Add(m_channelNames[i]);
}

void CInstBusGroup::R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  KN_WALK_ONCE(, bus, id, list);
  ForEachMatch(bus, true, [&](int, CInstInput* in) { in->R2L_GetCompileInsts(id, list, 0); });
}

void CInstBusGroup::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  CInstOutput* bus = OutputAt(0);
  // New names text: the list is read afresh, the inputs follow it and the audio is recompiled.
  // Nothing is sent along the bus in this case.
  if (index == 0) {
    ParseChannelNames();
    Rebuild(true);
    Recompile(this);
    return;
  }
  CInstInput* in = InputAt(index);
  // The input's label serves as the channel name here, so it must match the list, which
  // RelabelInputs sees to.
  if (in && bus) bus->L2R_BusTriggerId(in->GetName(), id, 0);
}

void CInstBusGroup::L2R_GetCompileInsts(int id, CObArray* list, int k) {
  const int index = kn::ConnIndex(k);
  EnsureNamesParsed();
  if (index < 1 || index > ChannelCount()) return;
  // The empty name makes an extract pass the request on from all its channels, not only the one
  // fed by input k.
  if (CInstOutput* bus = OutputAt(0)) bus->L2R_BusGetCompileInsts(CString(), id, list, 0);
}

void CInstBusGroup::L2R_ReLink(int id, int k) {
  const int index = kn::ConnIndex(k);
  // Rejects the names input and surplus inputs, which have no channel on the bus.
  EnsureNamesParsed();
  if (index < 1 || index > ChannelCount()) return;
  if (CInstOutput* bus = OutputAt(0)) bus->L2R_BusReLink(InputAt(index)->GetName(), id, 0);
}

void CInstBusGroup::L2R_OffsetChange(int value, int k) {
  const int index = kn::ConnIndex(k);
  EnsureNamesParsed();
  if (index < 1 || index > ChannelCount()) return;
  if (CInstOutput* bus = OutputAt(0)) {
    bus->L2R_BusOffsetChange(value, InputAt(index)->GetName(), 0);
  }
}

// ---------------------------------------------------------------------------
// Bus Extract

CInstBusEnd::~CInstBusEnd() {
  for (CObject* o : m_spareOutputs) delete o;
}

CString CInstBusEnd::GetHelpText() {
  return "Allows you to extract data from a bus. A comma separated input string determines which "
         "channels you extract from the bus and in what order";
}

void CInstBusEnd::ParseChannelNames() {
  m_bNamesParsed = true;
  ReadChannelNames(this, &m_channelNames);
}

void CInstBusEnd::EnsureNamesParsed() {
  if (!m_bNamesParsed) ParseChannelNames();
}

// The pointer leads into m_channelNames and is good only until the names are parsed again. The
// limit is the number of names, not of outputs, so a surplus output gets null.
const CString* CInstBusEnd::ChannelName(int k) {
  EnsureNamesParsed();
  const int index = kn::ConnIndex(k);
  if (index < 0 || index >= ChannelCount()) return nullptr;
  return &m_channelNames[index];
}

void CInstBusEnd::EnsureChannelOutputs() {
  int lastLinked = -1;
  for (int i = 0; i < SpareCount(); ++i) {
    if (static_cast<CInstOutput*>(m_spareOutputs[i])->GetLinkCount() > 0) lastLinked = i;
  }
  // As in the group, linked spares come back along with those in front of them. The kind is asked
  // from the receiving side, and 0, meaning none, becomes Template.
  for (int i = 0; i <= lastLinked; ++i) {
    auto* out = static_cast<CInstOutput*>(m_spareOutputs[0]);
    m_spareOutputs.RemoveAt(0);
    const int kind = out->L2R_GetInOutType(NewEventId(), 0);
    out->SetType(kind != 0 ? kind : kKindTemplate);
    m_outputs.Add(out);
  }
  // Output k is channel k, with no names connector among the outputs, so the counts compare
  // directly.
  while (GetOutputCount() < ChannelCount()) {
    CInstOutput* out = nullptr;
    if (SpareCount() > 0) {
      out = static_cast<CInstOutput*>(m_spareOutputs[0]);
      m_spareOutputs.RemoveAt(0);
    } else {
      out = new CInstOutput(this, static_cast<BYTE>(static_cast<int>(m_fWidth)),
                            static_cast<BYTE>(ChannelY(GetOutputCount())));
    }
    out->SetType(kKindTemplate);
    m_outputs.Add(out);
  }
  RenumberOutputs(this);
}

void CInstBusEnd::TrimSpareOutputs() {
  while (GetOutputCount() > ChannelCount()) {
    CInstOutput* last = OutputAt(GetOutputCount() - 1);
    // A linked surplus output ends the trimming and also holds the unlinked ones in front of it,
    // so no linked output changes its index.
    if (last->GetLinkCount() > 0) break;
    m_outputs.RemoveAt(GetOutputCount() - 1);
    m_spareOutputs.InsertAt(0, last);
  }
}

void CInstBusEnd::RelabelOutputs() {
  for (int k = 0; k < GetOutputCount(); ++k) {
    CInstOutput* out = OutputAt(k);
    if (k >= ChannelCount()) {
      out->m_sName = kNotApplicable;
      out->SetType(kKindTemplate);
      continue;
    }
    // A copy, so the name stays the same through the calls below even if the list is parsed again.
    const CString name = m_channelNames[k];
    out->m_sName = name;
    const int t = out->L2R_GetInOutType(NewEventId(), 0);
    CInstInput* bus = BusInput();
    if (t == 0) {
      // An output that has lost its links but still has a plain stream kind sets its channel back
      // to the general stream kind at the group. The old kind must be tested here, before SetType
      // overwrites it.
      if (out->GetLinkCount() == 0 && IsPlainStreamKind(out->GetType()) && bus) {
        bus->R2L_BusSetInOutType(name, NewEventId(), kKindStream, 0);
      }
      out->SetType(kKindTemplate);
    } else if (IsAnyStreamKind(t)) {
      // Stream kinds are also sent back to the group, so its input and that input's source take
      // the kind the receiver wants. Other kinds stay local.
      if (bus) bus->R2L_BusSetInOutType(name, NewEventId(), t, 0);
      out->SetType(t);
    } else {
      out->SetType(t);
    }
  }
}

void CInstBusEnd::Rebuild(bool trim) {
  EnsureChannelOutputs();
  if (trim) TrimSpareOutputs();
  RelabelOutputs();
}

void CInstBusEnd::RecompileUnderLock() { Recompile(this); }

void CInstBusEnd::InitAfterLoad() {
  ParseChannelNames();
  Rebuild(false);
}

void CInstBusEnd::OutLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  EnsureNamesParsed();
  if (CInstOutput* out = OutputAt(index)) {
    int t = out->L2R_GetInOutType(NewEventId(), 0);
    if (t == 0) {
      // The same reset as in RelabelOutputs, done for the changed output first. By the time
      // Rebuild runs its kind is Template, so the reset is not sent again.
      if (out->GetLinkCount() == 0 && IsPlainStreamKind(out->GetType()) && index < ChannelCount() &&
          BusInput()) {
        BusInput()->R2L_BusSetInOutType(m_channelNames[index], NewEventId(), kKindStream, 0);
      }
      t = kKindTemplate;
    }
    out->SetType(t);
  }
  Rebuild(true);
}

void CInstBusEnd::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // The minimum of 3 leaves room for the two inputs, names and bus, even when there are no
  // channels.
  const int m = std::max({GetInputCount() + 1, GetOutputCount() + 1, 3});
  *x = static_cast<int>((m_x - 1) * zoom);
  *y = static_cast<int>(m_y * zoom);
  *w = static_cast<int>((m_fWidth + 2) * zoom);
  *h = static_cast<int>((2 * m + 1) * zoom);
}

void CInstBusEnd::Resize(float w, float /*h*/) { m_fWidth = PlaceOutputs(this, w); }

void CInstBusEnd::SaveData(CArchive& ar) {
  ar << static_cast<BYTE>(std::clamp(GetOutputCount(), 0, kMaxChannels));
  ar << m_fWidth;
}

void CInstBusEnd::LoadData(CArchive& ar, short version) {
  BYTE count = 0;
  ar >> count;
  // Read before the outputs are made, since they take their x offset from it; no Resize is needed
  // afterwards.
  if (version >= kWidthVersion) m_fWidth = ReadWidth(ar);
  while (GetOutputCount() > 0) {
    delete OutputAt(GetOutputCount() - 1);
    m_outputs.RemoveAt(GetOutputCount() - 1);
  }
  for (int k = 0; k < count; ++k) {
    auto* out = new CInstOutput(this, static_cast<BYTE>(static_cast<int>(m_fWidth)),
                                static_cast<BYTE>(ChannelY(k)));
    out->SetType(kKindTemplate);
    m_outputs.Add(out);
  }
  RenumberOutputs(this);
}

// Plain requests on a channel output become bus requests on input 1 with
// the channel's name and the caller's id.
#define KN_BUS_EXTRACT_VALUE(RET, NAME, BUSNAME, DEFAULT)  \
  RET CInstBusEnd::NAME(int id, int k) {                   \
    const CString* name = ChannelName(k);                  \
    CInstInput* bus = BusInput();                          \
    return name && bus ? bus->BUSNAME(*name, id, 0) : DEFAULT; \
  }
// Each of these gives its zero value when output k has no channel or the bus input is absent.
KN_BUS_EXTRACT_VALUE(float, R2L_GetFloat, R2L_BusGetFloat, 0.0f)
KN_BUS_EXTRACT_VALUE(int, R2L_GetInt, R2L_BusGetInt, 0)
KN_BUS_EXTRACT_VALUE(CArea*, R2L_GetArea, R2L_BusGetArea, nullptr)
KN_BUS_EXTRACT_VALUE(DWORD*, R2L_GetColor, R2L_BusGetColor, nullptr)
KN_BUS_EXTRACT_VALUE(CFloatBuffer*, R2L_GetGraph, R2L_BusGetGraph, nullptr)
KN_BUS_EXTRACT_VALUE(float*, R2L_GetColorMatrix, R2L_BusGetColorMatrix, nullptr)
KN_BUS_EXTRACT_VALUE(kn::FloatVector*, R2L_GetFloatArray, R2L_BusGetFloatArray, nullptr)
KN_BUS_EXTRACT_VALUE(kn::IntVector*, R2L_GetIntArray, R2L_BusGetIntArray, nullptr)
KN_BUS_EXTRACT_VALUE(kn::StringVector*, R2L_GetStringArray, R2L_BusGetStringArray, nullptr)
#undef KN_BUS_EXTRACT_VALUE

CString CInstBusEnd::R2L_GetString(int id, int k, CInstReference*) {
  const CString* name = ChannelName(k);
  CInstInput* bus = BusInput();
  return name && bus ? bus->R2L_BusGetString(*name, id, 0) : CString();
}

Gdiplus::Pen* CInstBusEnd::R2L_GetPen(int id, float zoom, int k) {
  const CString* name = ChannelName(k);
  CInstInput* bus = BusInput();
  return name && bus ? bus->R2L_BusGetPen(*name, id, zoom, 0) : nullptr;
}

// Asks for an integer, so any value but 0 is true and a missing channel is false.
bool CInstBusEnd::R2L_GetBoolean(int id, int k) { return R2L_GetInt(id, k) != 0; }

void CInstBusEnd::R2L_GetCompileInsts(int id, CObArray* list, int k) {
  const CString* name = ChannelName(k);
  if (name && BusInput()) BusInput()->R2L_BusGetCompileInsts(*name, id, list, 0);
}

void CInstBusEnd::R2L_AllocateOffsets(int id, int* offset, int k) {
  // One call serves all outputs, so a request on another output with the same id must not reserve
  // a second block.
  if (ChannelName(k) == nullptr || offset == nullptr || id == m_nLastOffsetPass) return;
  m_nLastOffsetPass = id;
  // Reserves 16 bytes per output, surplus ones included, before the group's channels get theirs.
  // With *offset at 320 and three outputs, the slots are 320, 336 and 352, and the bus goes on
  // from 368.
  m_nBaseOffset = *offset;
  *offset += 16 * GetOutputCount();
  if (BusInput()) BusInput()->R2L_BusAllocateOffsets(CString(), id, offset, 0);
}

int CInstBusEnd::R2L_GetOffset(int k) { return m_nBaseOffset + 16 * kn::ConnIndex(k); }

void CInstBusEnd::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position,
                              int k) {
  const CString* name = ChannelName(k);
  CInstInput* bus = BusInput();
  if (name == nullptr || bus == nullptr) return;
  // The source's code goes in first, so the copy after it picks up the value of the current frame.
  bus->R2L_BusCompile(*name, id, code, stage, buffer, position, 0);
  // Only stage 1 emits the copy; the other stages are just passed on to the group.
  if (stage != 1 || buffer == nullptr || position == nullptr) return;
  const int source = bus->R2L_BusGetOffset(*name, 0);
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Load, source);
  kn::EmitSseSum(buffer, position, kn::SseSumOp::Store, m_nBaseOffset + 16 * kn::ConnIndex(k));
}

void CInstBusEnd::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  const CString* name = ChannelName(k);
  if (name && BusInput()) BusInput()->R2L_BusInitData(*name, id, process, voice, 0);
}

void CInstBusEnd::R2L_InitSound(int id, CPolySection* section, int k) {
  if (ChannelName(k) == nullptr || id == m_nLastInitSoundPass || section == nullptr) return;
  // Noted before the walk, so a call that comes back with the same id ends here. One call starts
  // all channels, whichever output was asked.
  m_nLastInitSoundPass = id;
  CInstInput* bus = BusInput();
  if (bus == nullptr) return;
  // The first pass names each channel, which lets the group mark the ones in use; otherwise one
  // call with an empty name covers the whole bus.
  if (!section->m_bFirstPass) {
    bus->R2L_BusInitSound(CString(), id, section, 0);
    return;
  }
  for (int i = 0; i < ChannelCount(); ++i) bus->R2L_BusInitSound(m_channelNames[i], id, section, 0);
}

void CInstBusEnd::R2L_SetInOutType(int id, int kind, int k) {
  if (id == m_nLastSetTypeId) return;
  m_nLastSetTypeId = id;
  const int index = kn::ConnIndex(k);
  if (CInstOutput* out = OutputAt(index)) out->SetType(kind);
  CInstInput* names = InputAt(0);
  // A kind can be passed on only with a channel name, so if the list is still empty although the
  // names input is linked, it is read now.
  if (ChannelCount() == 0 && names && names->GetLinkCount() > 0) {
    ParseChannelNames();
    Rebuild(false);
  }
  const CString* name = ChannelName(index);
  if (name && BusInput()) BusInput()->R2L_BusSetInOutType(*name, id, kind, 0);
}

// Input 0 brings new names and input 1 a general trigger from the bus. Both trigger every channel
// output, but only new names rebuild the outputs and can lead to a recompile.
void CInstBusEnd::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index == 0) {
    ParseChannelNames();
    Rebuild(true);
  } else if (index != 1) {
    return;
  }
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount() && i < GetOutputCount(); ++i) OutputAt(i)->L2R_TriggerId(id, 0);
  if (index != 0) return;
  for (int i = 0; i < GetOutputCount(); ++i) {
    const int kind = OutputAt(i)->GetType();
    // New names alter the audio code only where an output carries a stream or has the kind
    // Template.
    if (IsPlainStreamKind(kind) || kind == kKindTemplate) RecompileUnderLock();
  }
}

void CInstBusEnd::L2R_BusTriggerId(CString bus, int id, int) {
  EnsureNamesParsed();
  // Both limits are needed: names and outputs can differ in number until Rebuild has run. Every
  // output with this name is triggered, so a channel extracted twice fires twice.
  for (int i = 0; i < ChannelCount() && i < GetOutputCount(); ++i) {
    if (m_channelNames[i] == bus) OutputAt(i)->L2R_TriggerId(id, 0);
  }
}

void CInstBusEnd::L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int) {
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount() && i < GetOutputCount(); ++i) {
    // An empty name, which is what the group sends, takes in every channel.
    if (bus.IsEmpty() || m_channelNames[i] == bus) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
  }
}

// Does not go by name: every output with a plain stream kind is relinked, whichever channel
// changed.
void CInstBusEnd::L2R_BusReLink(CString /*bus*/, int id, int) {
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (IsPlainStreamKind(OutputAt(i)->GetType())) OutputAt(i)->L2R_ReLink(id, 0);
  }
}

void CInstBusEnd::L2R_BusOffsetChange(int value, CString bus, int) {
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount() && i < GetOutputCount(); ++i) {
    if (m_channelNames[i] == bus) OutputAt(i)->L2R_OffsetChange(value, 0);
  }
}

int CInstBusEnd::L2R_BusGetInOutType(CString bus, int id, int) {
  EnsureNamesParsed();
  for (int i = 0; i < ChannelCount() && i < GetOutputCount(); ++i) {
    // The first output with this name answers for the channel; 0 means no such channel here, which
    // the callers above turn into Template.
    if (m_channelNames[i] == bus) return OutputAt(i)->L2R_GetInOutType(id, 0);
  }
  return 0;
}

void kn::RegisterBusClasses() {
  RegisterComponentClass(134, &CreateComponentOf<CInstBusGroup>);
  RegisterComponentClass(200, &CreateComponentOf<CInstBusEnd>);
}
