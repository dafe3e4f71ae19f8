/*
 * Records the frames that pass through a poly stream section and later hands their first lanes on
 * as a graph. The constructor writes assembler text that holds the addresses of the record and of
 * the write position; R2L_InitData resets both and joins a sound process. SoundProcessReleased
 * copies the first lanes to m_released, and Publish turns that copy into the graph. Draw reads the
 * record itself, so its trace does not wait for a release.
 */
#include "prims/panel/poly_display.h"

#include <algorithm>
#include <cstdint>

#include "asm/section_assembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/draw/gdiplus.h"
#include "platform/low_arena.h"

namespace {

constexpr std::size_t kRecordBytes = CInstPolyDisplay::kSlots * 16 + 16;
constexpr DWORD kTraceColour = 0x80FFFF00;

std::int32_t Decimal(const void* p) { return static_cast<std::int32_t>(kn::Addr32(p)); }

}  // namespace

CInstPolyDisplay::CInstPolyDisplay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase(synth, parent, symbol, x, y), m_released(kSlots, 0.0f) {
  m_pRecordAlloc = static_cast<BYTE*>(kn::LowAllocZeroed(kRecordBytes, 16));
  m_pRecord = reinterpret_cast<float*>(m_pRecordAlloc);
  // Both addresses are written into the code as numbers, so neither the record nor this object may
  // move while that code can run.
  const std::int32_t record = Decimal(m_pRecord);
  const std::int32_t position = Decimal(&m_nRecordPos);
  // One slot further while the position is at most 2,047 floats.
  const CString advance = FormatString("mov eax,%d;inc [eax];inc [eax];inc [eax];inc [eax];", position);
  // The jump distance is the encoded byte length of the advance text, so it has to be measured
  // from the same string that is appended below.
  const std::int32_t skip = GetAssembledSize(advance, kn::EncodingTarget::X64);
  // The position counts floats and grows by 4 per frame, which keeps movaps on 16-byte boundaries.
  // From 2044 it advances to 2048; the next compare finds it above 2047 and jumps over the
  // advance, so it stays at slot 512.
  m_sStage1 = FormatString("movaps xmm0,in0;push ebp;mov ebp,%d;mov eax,%d;mov eax,[eax];"
                           "movaps dword ptr [ebp + eax*4 +0],xmm0;mov eax,%d;mov eax,[eax];\n"
                           "cmp eax,%d;\njg %d;",
                           record, position, position, 4 * kRecordedSlots - 1, skip) +
              advance + "pop ebp;movaps out0,xmm0;";
}

CInstPolyDisplay::~CInstPolyDisplay() {
  {
    // Leaving each process's list under the lock, before anything is freed, keeps the audio side
    // from reaching a dead component.
    kn::AudioLock lock;
    for (CSoundProcess* process : m_processes) {
      auto& insts = process->m_insts.vec();
      insts.erase(std::remove(insts.begin(), insts.end(), static_cast<CObject*>(this)), insts.end());
    }
  }
  if (m_pGraph) {
    m_pGraph->Free();
    delete m_pGraph;
  }
  kn::LowFree(m_pRecordAlloc);
}

void CInstPolyDisplay::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  if (id == m_nInitPassId) return;
  {
    kn::AudioLock lock;
    // Only the first lane is cleared, as it is the only one C++ reads.
    for (int slot = 0; slot < kSlots; ++slot) m_pRecord[4 * slot] = 0.0f;
    m_nRecordPos = 0;
  }
  CInstDynBase::R2L_InitData(id, process, voice, k);
  if (process == nullptr) return;
  kn::AudioLock lock;
  process->AddInst(this);
  if (std::find(m_processes.begin(), m_processes.end(), process) == m_processes.end()) {
    m_processes.push_back(process);
  }
}

void CInstPolyDisplay::SoundProcessReleased(CSoundProcess* process) {
  {
    kn::AudioLock lock;
    std::erase(m_processes, process);
    for (int slot = 0; slot < kSlots; ++slot) m_released[slot] = m_pRecord[4 * slot];
    m_nRecordPos = 0;
  }
  if (kn::OnUiThreadOrNone()) {
    Publish();
    return;
  }
  // The component may be destroyed before the posted call runs; m_life expires with it, and the
  // call then does nothing.
  kn::RunOnUiThread([this, life = std::weak_ptr<int>(m_life)] {
    if (!life.expired()) Publish();
  });
}

void CInstPolyDisplay::Publish() {
  auto* graph = new CFloatBuffer;
  graph->Alloc(kSlots);
  {
    kn::AudioLock lock;
    std::copy(m_released.begin(), m_released.end(), graph->data);
  }
  if (m_pGraph) {
    m_pGraph->Free();
    delete m_pGraph;
  }
  m_pGraph = graph;
  CSynth* synth = GetSynth();
  if (synth != nullptr && m_pParent != nullptr && synth->m_pCurrentModule == m_pParent) {
    synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, false);
  }
  // Triggered last, so that a receiver asking for the graph gets the new one. The previous buffer
  // is already freed by then.
  if (CInstOutput* out = OutputAt(1)) out->L2R_TriggerId(NewEventId(), 1);
}

CFloatBuffer* CInstPolyDisplay::R2L_GetGraph(int, int) { return m_pGraph; }

void CInstPolyDisplay::CopyFirstLanes(float* out, int n) {
  kn::AudioLock lock;
  for (int slot = 0; slot < std::min(n, kSlots); ++slot) out[slot] = m_pRecord[4 * slot];
}

void CInstPolyDisplay::Draw(Gdiplus::Graphics* g, float z, int offsetX, int offsetY) {
  CInst::Draw(g, z, offsetX, offsetY);
  if (g == nullptr) return;
  float lanes[kTracePoints];
  CopyFirstLanes(lanes, kTracePoints);
  Gdiplus::PointF points[kTracePoints];
  const float left = (m_x + 2.0f) * z, top = (m_y + 2.0f) * z + 20.0f;
  for (int k = 0; k < kTracePoints; ++k) {
    // One pixel per slot and 20 pixels per unit at any zoom: a lane of 0.5 lies 10 pixels above
    // the zero line.
    points[k] = Gdiplus::PointF(left + static_cast<float>(k), top - 20.0f * lanes[k]);
  }
  Gdiplus::Pen pen{Gdiplus::Color(kTraceColour), 2.0f};
  g->DrawLines(&pen, points, kTracePoints);
}
