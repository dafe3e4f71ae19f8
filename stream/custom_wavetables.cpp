#include "stream/custom_wavetables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/link_guard.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"
#include "stream/fft.h"
#include "stream/stream_templates.h"

// ---------------------------------------------------------------------------
// Wave Table

CInstTableCustom256::CInstTableCustom256(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y), m_tables{} {
  m_pBuffer = new CMemBuffer(reinterpret_cast<BYTE*>(m_tables), kSetBytes, 0);
}

CInstTableCustom256::~CInstTableCustom256() {
  // Its users are released before the tables go with the component.
  delete m_pBuffer;
}

CString CInstTableCustom256::GetName() { return "Wave Table"; }
CString CInstTableCustom256::GetHelpText() {
  return "Creates a 256x256 bandlimited wavetable from an array of points defininig the shape of the wave";
}

CMemBuffer* CInstTableCustom256::R2L_GetMem(int, int) { return m_pBuffer; }

void CInstTableCustom256::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) == 1) BuildTables(id);
}

void CInstTableCustom256::InitAfterLoad() { BuildTables(NewEventId()); }

void CInstTableCustom256::BuildTables(int id) {
  // One computation an arrival: it spends a budget of its own, so a bank
  // of tables computed from one trigger is computed whole, while a table
  // reached again through its own loop still counts against the loop's.
  const kn::OwnOutsideEvent computation(this);
  // The points: a float array, else a graph, padded with zeros or cut to 256.
  std::vector<double> points(kTableLength, 0.0);
  if (CInstInput* in = InputAt(0)) {
    if (const kn::FloatVector* array = in->R2L_GetFloatArray(id, 0)) {
      std::copy_n(array->begin(), std::min<std::size_t>(array->size(), kTableLength), points.begin());
    } else if (const CFloatBuffer* graph = in->R2L_GetGraph(id, 0); graph && graph->data) {
      std::copy_n(graph->data, std::clamp(graph->count, 0, kTableLength), points.begin());
    }
  }
  bool built = false;
  {
    std::lock_guard lock(m_builtMutex);
    built = points == m_builtPoints;
  }
  if (built) {
    if (CInstOutput* done = OutputAt(1)) done->L2R_TriggerId(id, 0);
    return;
  }
  if (!kn::ChargeLinkWork(kBuildWork, this, "the wavetable's computation")) return;
  std::vector<double> spectrumRe = points, spectrumIm(kTableLength, 0.0);
  ComplexFFT(1, 8, spectrumRe.data(), spectrumIm.data());
  // Table g: harmonics 1 to g and their mirror bins, never the mean.
  std::vector<float> tables(static_cast<std::size_t>(kTables) * kTableLength);
  std::vector<double> re(kTableLength), im(kTableLength);
  for (int g = 0; g < kTables; ++g) {
    std::fill(re.begin(), re.end(), 0.0);
    std::fill(im.begin(), im.end(), 0.0);
    for (int j = 1; j <= g; ++j) {
      re[j] = spectrumRe[j];
      im[j] = spectrumIm[j];
      re[kTableLength - j] = spectrumRe[kTableLength - j];
      im[kTableLength - j] = spectrumIm[kTableLength - j];
    }
    ComplexFFT(-1, 8, re.data(), im.data());
    float* table = tables.data() + static_cast<std::size_t>(g) * kTableLength;
    for (int i = 0; i < kTableLength; ++i) table[i] = static_cast<float>(re[i]);
  }
  {
    // Readers see the old set or the new one, never a mix; the points kept
    // are those of the set written.
    std::lock_guard built(m_builtMutex);
    kn::AudioLock lock;
    std::memcpy(m_tables, tables.data(), sizeof m_tables);
    m_builtPoints = std::move(points);
  }
  if (CInstOutput* done = OutputAt(1)) done->L2R_TriggerId(id, 0);
}

// ---------------------------------------------------------------------------
// Wave Table Read

namespace {

// The oscillator's text: the table choice of the saw family on 256-sample
// tables of 1,024 bytes, the phase stepped first, and a linear
// interpolation on a grid shifted by half a sample. `data` and `last` are
// the code addresses of the component's m_pTableData and m_nLastTable.
CString TableReadText(int data, int last, bool sse2) {
  const CString loadData = FormatString("mov eax,%d;\r\nmov eax,[eax];\r\n", data);
  const CString loadLast = FormatString("mov eax,%d;\r\nmov eax,[eax];\r\n", last);
  CString text =
      "float var=0.0;\r\nfloat one=1.0;\r\nint waveIndex=0;\r\n" + FormatString("float mult=%d;\r\n", 256) +
      "float half=-0.5;\r\nfloat h=0.5;\r\nfloat max=255.0;\r\nfloat two=2.0;\r\nint iLower=0;\r\nint iUpper=0;\r\n"
      "float fRest=0.0;\r\nfloat fUpper=0.0;\r\nfloat fLower=0.0;\r\n";
  if (sse2) text += "int tff=255;\r\nint iOne=1;\r\n";
  text += "float prev=0.0;\r\n";
  // Without a table nothing runs: the output and the phase hold.
  text += loadData + "cmp eax,0;\r\njz skip;\r\n";
  // Sync: a rising edge clears the phase.
  kn::AppendSyncPhase(text, "in3");
  text += "movaps var,xmm1;\r\n";
  // Table k = round(min(1 / f, 255) - 0.5) AND 255, as a byte offset.
  text += "movaps xmm0,in0;\r\nrcpps xmm0,xmm0;\r\nminps xmm0,max;\r\naddps xmm0,half;\r\n";
  if (sse2) {
    text += "cvtps2dq xmm0,xmm0;\r\npand xmm0,tff;\r\npslld xmm0,10;\r\nmovaps waveIndex,xmm0;\r\n";
  } else {
    text += "movaps fUpper,xmm0;\r\n";
    for (int lane = 0; lane < 4; ++lane) {
      text += FormatString(
          "fld fUpper[%d];\r\nfistp waveIndex[%d];\r\nmov eax,waveIndex[%d];\r\nand eax,255;\r\nshl eax,10;\r\n"
          "mov waveIndex[%d],eax;\r\n",
          lane, lane, lane, lane);
    }
  }
  // No table past the last whole one the buffer holds (fewer harmonics,
  // never a read beyond the buffer).
  text += "push ebx;\r\n" + FormatString("mov eax,%d;\r\nmov ebx,[eax];\r\n", last);
  for (int lane = 0; lane < 4; ++lane) {
    text += FormatString("mov eax,waveIndex[%d];\r\ncmp eax,ebx;\r\njng last%d;\r\n", lane, lane) + loadLast +
            FormatString("mov waveIndex[%d],eax;\r\nlast%d:\r\n", lane, lane);
  }
  // Phase step: var = p + f * 0.5, less 1.0 once.
  text += "movaps xmm0,in0;\r\nmulps xmm0,h;\r\naddps xmm0,var;\r\n";
  kn::AppendWrapOnce(text, 0, 1);
  text += "movaps var,xmm0;\r\n";
  // x = (var + Phase) * 256; r = round(x); fRest = r - x - 0.5.
  text += "movaps xmm1,var;\r\naddps xmm1,in1;\r\nmulps xmm1,mult;\r\nmovaps out0,xmm1;\r\n";
  if (sse2) {
    text +=
        "cvtps2dq xmm2,xmm1;\r\nmovaps iLower,xmm2;\r\npaddd xmm2,iOne;\r\nmovaps iUpper,xmm2;\r\n"
        "movaps xmm3,iLower;\r\ncvtdq2ps xmm3,xmm3;\r\nsubps xmm3,xmm1;\r\naddps xmm3,half;\r\nmovaps fRest,xmm3;\r\n";
  } else {
    for (int lane = 0; lane < 4; ++lane) {
      text += FormatString(
          "fld out0[%d];\r\nfistp iLower[%d];\r\nmov eax,iLower[%d];\r\nadd eax,1;\r\nmov iUpper[%d],eax;\r\n"
          "fild iLower[%d];\r\nfld out0[%d];\r\nfsub;\r\nfld half[%d];\r\nfadd;\r\nfstp fRest[%d];\r\n",
          lane, lane, lane, lane, lane, lane, lane, lane);
    }
  }
  // out0 = L + (L - U) * fRest, from table k at (iLower AND 255) and
  // (iUpper AND 255).
  for (int lane = 0; lane < 4; ++lane) {
    for (const char* index : {"iLower", "iUpper"}) {
      text += FormatString("mov eax,%s[%d];\r\nand eax,255;\r\nshl eax,2;\r\nadd eax,waveIndex[%d];\r\nmov ebx,eax;\r\n",
                           index, lane, lane) +
              loadData + "add eax,ebx;\r\nfld [eax];\r\n";
      if (index[1] == 'L') text += FormatString("fst fLower[%d];\r\n", lane);
    }
    text += FormatString("fsub;\r\nfld fRest[%d];\r\nfmul;\r\nfld fLower[%d];\r\nfadd;\r\nfstp out0[%d];\r\n", lane,
                         lane, lane);
  }
  text += "pop ebx;\r\nskip:\r\n";
  return text;
}

}  // namespace

CInstTableRead::CInstTableRead(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = TableReadText(kn::CodeAddress(&m_pTableData), kn::CodeAddress(&m_nLastTable), g_bHasSSE2 != 0);
  Recompile();
}

CInstTableRead::~CInstTableRead() { Unbind(); }

CString CInstTableRead::GetName() { return "Wave Table Read"; }
CString CInstTableRead::GetHelpText() {
  return "Generates a bandlimited Custom wave using a 256*256 sample wave table and linear interpolation";
}

void CInstTableRead::Unbind() {
  if (m_pTableBuffer) m_pTableBuffer->RemoveUser(this);
  kn::AudioLock lock;
  m_pTableData = 0;
  m_nLastTable = 0;
  m_pTableBuffer = nullptr;
}

void CInstTableRead::BindTable(int id) {
  CInstInput* in = InputAt(2);
  CMemBuffer* buffer = in ? in->R2L_GetMem(id, 0) : nullptr;
  if (buffer == m_pTableBuffer) return;
  Unbind();
  if (buffer == nullptr) return;
  buffer->AddUser(this);
  // Only whole tables are read, at most the 256 of a set; a buffer without
  // one (or whose bytes generated code cannot reach) plays as none.
  const int tables = std::min(buffer->m_nSize / CInstTableCustom256::kTableLength / 4, CInstTableCustom256::kTables);
  const bool reachable = reinterpret_cast<std::uintptr_t>(buffer->m_pData) <= 0xFFFFFFFFu;
  kn::AudioLock lock;
  m_pTableBuffer = buffer;
  if (buffer->m_pData != nullptr && tables >= 1 && reachable) {
    m_nLastTable = (tables - 1) * CInstTableCustom256::kTableLength * 4;
    m_pTableData = kn::Addr32(buffer->m_pData);
  }
}

void CInstTableRead::ReleaseMemReference(CMemBuffer* buffer) {
  if (buffer != m_pTableBuffer) return;
  // The buffer empties its list of users itself.
  kn::AudioLock lock;
  m_pTableData = 0;
  m_nLastTable = 0;
  m_pTableBuffer = nullptr;
}

void CInstTableRead::Activate() {
  CInstDynBase2::Activate();
  BindTable(NewEventId());
}

void CInstTableRead::Deactivate() {
  CInstDynBase2::Deactivate();
  Unbind();
}

void CInstTableRead::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  if (index == 2) {
    BindTable(NewEventId());
  } else if (index == 3) {
    InitAfterLoad();
  }
}

void CInstTableRead::InitAfterLoad() { BindTable(NewEventId()); }

void CInstTableRead::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) == 2) BindTable(id);
}
