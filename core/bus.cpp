// The bus forms of the connectors' requests and events: a bus request
// carries the bus name and otherwise behaves like its plain form; an input
// reached over several links keeps a sum slot per bus name.
#include "core/bus.h"

#include <cstdint>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/link_combine.h"
#include "core/section_layout.h"

int CBusData::IndexOf(const CString& bus) const {
  // Both lengths bound the loop because the answer is used as an index into m_offsets as well as
  // m_names.
  for (int i = 0; i < m_names.GetSize() && i < m_offsets.GetSize(); ++i) {
    if (m_names[i] == bus) return i;
  }
  return -1;
}

int CBusData::FindOffset(const CString& bus) const {
  const int i = IndexOf(bus);
  return i < 0 ? 0 : m_offsets[i];
}

std::uint32_t CBusData::SlotLayout(const CString& bus) const { return IndexOf(bus) < 0 ? 0 : m_nLayout; }

bool CBusData::PassMark::FirstVisit(int passId, const CString& bus) {
  // Only the latest pass is remembered. The calls (7, A), (7, B), (7, A), (8, A) answer true,
  // true, false, true.
  if (passId != id) {
    id = passId;
    names.RemoveAll();
  }
  for (const CString& name : names) {
    if (name == bus) return false;
  }
  names.Add(bus);
  return true;
}

// ---------------------------------------------------------------------------
// Output

void CInstOutput::R2L_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) {
  if (GetType() != kKindBus) return;
  // The owner is asked with this output's own index, while the links below get the caller's k
  // unchanged.
  if (m_pOwner) m_pOwner->R2L_BusGetCompileInsts(bus, id, list, m_outIndex);
  L2R_BusGetCompileInsts(bus, id, list, k);
}

void CInstOutput::L2R_BusGetCompileInsts(CString bus, int id, CObArray* list, int k) {
  if (GetType() != kKindBus) return;
  kn::ForEachLinkInPlace(m_links,
                         [&](CLink* l) { l->L2R_BusGetCompileInsts(bus, id, list, k); });
}

// ---------------------------------------------------------------------------
// Input: combined values

CBusData& CInstInput::BusData() {
  // Made at first need, so an input that has never had to merge several links has a null
  // m_pBusData, which readers must allow for.
  if (!m_pBusData) m_pBusData = new CBusData;
  return *m_pBusData;
}

float CInstInput::R2L_BusGetFloat(CString bus, int id, int k) {
  // An input without links answers 0.
  float sum = 0.0f;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { sum = sum + l->R2L_BusGetFloat(bus, id, k); });
  return sum;
}

// Added as 32-bit integers, as the plain form adds: a float sum would lose
// every value above 2^24.
int CInstInput::R2L_BusGetInt(CString bus, int id, int k) {
  // The sum is unsigned so that overflow wraps instead of being undefined: 2147483647 + 1 comes
  // back as -2147483648.
  std::uint32_t sum = 0;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) {
    sum += static_cast<std::uint32_t>(l->R2L_BusGetInt(bus, id, k));
  });
  return static_cast<int>(sum);
}

CString CInstInput::R2L_BusGetString(CString bus, int id, int k) {
  CString joined;
  // The strings are joined in the order of the links, with nothing between them.
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { joined += l->R2L_BusGetString(bus, id, k); });
  return joined;
}

kn::FloatVector* CInstInput::R2L_BusGetFloatArray(CString bus, int id, int k) {
  // A single link's array is passed through as it is, and no link gives null; only several links
  // go through the combined array kept in MultiLinkData. The int and string forms below follow the
  // same rule.
  if (m_links.GetSize() <= 1) {
    return m_links.IsEmpty() ? nullptr : GetLink(0)->R2L_BusGetFloatArray(bus, id, k);
  }
  return kn::CombineArrays(m_links, MultiLinkData().m_pFloatArray,
                           [&](CLink* l) { return l->R2L_BusGetFloatArray(bus, id, k); });
}

kn::IntVector* CInstInput::R2L_BusGetIntArray(CString bus, int id, int k) {
  if (m_links.GetSize() <= 1) {
    return m_links.IsEmpty() ? nullptr : GetLink(0)->R2L_BusGetIntArray(bus, id, k);
  }
  return kn::CombineArrays(m_links, MultiLinkData().m_pIntArray,
                           [&](CLink* l) { return l->R2L_BusGetIntArray(bus, id, k); });
}

kn::StringVector* CInstInput::R2L_BusGetStringArray(CString bus, int id, int k) {
  if (m_links.GetSize() <= 1) {
    return m_links.IsEmpty() ? nullptr : GetLink(0)->R2L_BusGetStringArray(bus, id, k);
  }
  return kn::CombineArrays(m_links, MultiLinkData().m_pStringArray,
                           [&](CLink* l) { return l->R2L_BusGetStringArray(bus, id, k); });
}

// ---------------------------------------------------------------------------
// Input: bus stream passes (any kind of input)

int CInstInput::R2L_BusGetOffset(CString bus, int k) {
  if (m_links.IsEmpty()) return 0;
  // With one link there is nothing to sum, so the source's own offset serves and this input has no
  // slot. With several, the slot exists only after R2L_BusAllocateOffsets has run; before that the
  // answer is 0.
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_BusGetOffset(bus, k);
  return m_pBusData ? m_pBusData->FindOffset(bus) : 0;
}

void CInstInput::R2L_BusAllocateOffsets(CString bus, int id, int* offset, int k) {
  if (m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_BusAllocateOffsets(bus, id, offset, k);
  CBusData& data = BusData();
  // The mark is the pass id alone, without the bus, because one visit places the slots of all the
  // names. It is set before the links are walked, so a path that leads back here in the same pass
  // stops. A pass id of -1 would match the initial mark and allocate nothing.
  if (id == data.m_nAllocPassId) return;
  data.m_nAllocPassId = id;
  CStringArray collected;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) {
    // The sources take their space first, and this input's slots follow.
    l->R2L_BusAllocateOffsets(bus, id, offset, k);
    l->R2L_BusGetNames(id, &collected, k);
  });
  // The slots are rebuilt from nothing in each pass, so a name that the sources no longer carry
  // stops resolving.
  data.m_names.RemoveAll();
  data.m_offsets.RemoveAll();
  data.m_nLayout = kn::CurrentSectionLayout();
  for (const CString& name : collected) {
    data.m_names.Add(name);
    // If the sources leave *offset at 64 and the names are A and B, A gets 64, B gets 80 and the
    // caller goes on at 96.
    data.m_offsets.Add(*offset);
    *offset += 16;
  }
}

void CInstInput::R2L_BusCompile(CString bus, int id, CCode* code, int stage, CString* buffer,
                                int* position, int k) {
  if (m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) {
    return GetLink(0)->R2L_BusCompile(bus, id, code, stage, buffer, position, k);
  }
  // One sum per pass, stage and bus name, as the plain form: an input
  // reached twice in a pass must not add its sum code twice.
  if (stage < 0 || stage > 3 || !BusData().m_compilePass[stage].FirstVisit(id, bus)) return;
  kn::ForEachLinkInPlace(
      m_links, [&](CLink* l) { l->R2L_BusCompile(bus, id, code, stage, buffer, position, k); });
  // The sum reads what the sources compute in stage 1, so its code must come after theirs, which
  // the walk above has just added. In the other stages this input adds no code of its own.
  if (stage == 1) {
    // m_pBusData is not null here: the BusData() call in the test above made it.
    kn::NoteCellAddressed(m_pBusData->SlotLayout(bus));
    kn::EmitSumCode(m_links, buffer, position, m_pBusData->FindOffset(bus),
                    [&](CLink* l) { return l->R2L_BusGetOffset(bus, k); });
  }
}

void CInstInput::R2L_BusInitSound(CString bus, int id, CPolySection* section, int k) {
  if (m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_BusInitSound(bus, id, section, k);
  // Without the mark, sources behind an input that is reached by two paths would be initialised
  // twice for the same bus.
  if (!BusData().m_initSoundPass.FirstVisit(id, bus)) return;
  kn::ForEachLinkInPlace(m_links, [&](CLink* l) { l->R2L_BusInitSound(bus, id, section, k); });
}

void CInstInput::R2L_BusInitData(CString bus, int id, CSoundProcess* process, int voice, int k) {
  if (m_links.IsEmpty()) return;
  if (m_links.GetSize() == 1) return GetLink(0)->R2L_BusInitData(bus, id, process, voice, k);
  CBusData& data = BusData();
  // This mark holds just the latest pass and bus, so it skips a repeat that directly follows. The
  // voice is not part of it, so initialising another voice needs a new pass id.
  if (id == data.m_nInitPassId && bus == data.m_sInitBus) return;
  data.m_nInitPassId = id;
  data.m_sInitBus = bus;
  kn::ForEachLinkInPlace(m_links,
                         [&](CLink* l) { l->R2L_BusInitData(bus, id, process, voice, k); });
}
