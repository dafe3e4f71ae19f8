/*
 * Runs the section passes for a component whose code is kept as text. Allocation must come before
 * compile and init, since both read the offsets it stores in m_outOffsets. Each pass stores its id
 * before it visits the neighbours, so a feedback loop or a shared input ends at the second visit.
 */
#include "stream/dyn_base.h"

#include <cstring>
#include <vector>

#include "core/connectors.h"
#include "modules/inst_custom.h"
#include "core/section_code.h"
#include "core/sound_process.h"

CInstDynBase::CInstDynBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstDynBase::~CInstDynBase() = default;

void CInstDynBase::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  for (int i = 0; i < GetOutputCount(); ++i) {
    // Outputs take their cells before the inputs are visited: with *offset at 64, two outputs get
    // 64 and 80, and the inputs continue from 96.
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_AllocateOffsets(id, offset, 0);
}

void CInstDynBase::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  // Inputs append first, so their code precedes this component's in the buffer.
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
  // The init stage has no text in this base.
  const CString* texts[4] = {nullptr, &m_sStage1, &m_sStage2, &m_sStage3};
  const CString* text = texts[stage];
  // Stage 1 goes to the assembler even when its text is empty; stages 2 and 3 are skipped then.
  if (text == nullptr || (stage != 1 && text->IsEmpty())) return;
  CStringArray names;
  std::vector<std::int32_t> values;
  for (int i = 0; i < m_outOffsets.GetSize(); ++i) {
    names.Add(FormatString("out%d", i));
    values.push_back(m_outOffsets[i]);
  }
  for (int i = 0; i < GetInputCount(); ++i) {
    names.Add(FormatString("in%d", i));
    values.push_back(InputAt(i)->R2L_GetOffset(0));
  }
  kn::AppendSectionCode(buffer, position, *text, &names, &values);
}

void CInstDynBase::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  if (id == m_nInitPassId) return;
  m_nInitPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_InitData(id, process, voice, 0);
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  for (int i = 0; i < m_outOffsets.GetSize(); ++i) {
    // A cell holds one 4-byte float per voice: offset 96 and voice 2 give byte 104.
    const int at = m_outOffsets[i] + 4 * voice;
    if (m_outOffsets[i] < CSoundProcess::kFirstComponentData || at + 4 > process->m_nDataSize) continue;
    const float zero = 0.0f;
    std::memcpy(process->m_pData + at, &zero, sizeof zero);
  }
}

int CInstDynBase::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // An index outside the list, or a call before allocation, gives 0.
  return index >= 0 && index < m_outOffsets.GetSize() ? m_outOffsets[index] : 0;
}

void CInstDynBase::L2R_GetCompileInsts(int id, CObArray* list, int /*k*/) {
  // Shares its mark with R2L_GetCompileInsts, so one id passes through here in one direction only.
  if (id == m_nCompileInstsPassId) return;
  m_nCompileInstsPassId = id;
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
}

void CInstDynBase::R2L_GetCompileInsts(int id, CObArray* list, int /*k*/) {
  if (id == m_nCompileInstsPassId) return;
  m_nCompileInstsPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_GetCompileInsts(id, list, 0);
}
