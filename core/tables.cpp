#include "core/tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "asm/wave_table_addresses.h"
#include "core/audio_lock.h"
#include "core/synth.h"
#include "platform/file.h"
#include "platform/file_writer.h"
#include "platform/low_arena.h"
#include "platform/system.h"

double g_noteFreq[128];
float* g_sineTable = nullptr;
float* g_cosineTable = nullptr;
BYTE g_bTablesReady = 0;
float* g_sawTable = nullptr;
float* g_triTable = nullptr;

namespace {

BYTE g_bSawStarted = 0;
BYTE g_bTriStarted = 0;

void BuildNoteTable() {
  const double ratio = std::pow(2.0, 1.0 / 12.0);
  g_noteFreq[69] = 440.0;
  for (int n = 70; n < 128; ++n) g_noteFreq[n] = g_noteFreq[n - 1] * ratio;
  for (int n = 68; n >= 0; --n) g_noteFreq[n] = g_noteFreq[n + 1] / ratio;
}

// Adds one harmonic, amp x table[(32 x harmonic x n) mod 65536], to every
// table of the bank from `firstTable` on.
void AddHarmonic(float* bank, const float* table, int harmonic, float amp, int firstTable) {
  float row[kn::kWaveTableLength];
  for (int n = 0; n < kn::kWaveTableLength; ++n) {
    row[n] = amp * table[(32u * static_cast<unsigned>(harmonic) * static_cast<unsigned>(n)) & 0xFFFFu];
  }
  for (int t = firstTable; t < kn::kWaveTablesPerBank; ++t) {
    float* dst = bank + t * kn::kWaveTableLength;
    for (int n = 0; n < kn::kWaveTableLength; ++n) dst[n] += row[n];
  }
}

void Normalise(float* bank) {
  float peak = -1000.0f;
  for (int i = 0; i < kn::kWaveBankFloats; ++i) peak = std::max(peak, bank[i]);
  const float factor = 1.0f / peak;
  for (int i = 0; i < kn::kWaveBankFloats; ++i) bank[i] *= factor;
}

bool ReadWholeBank(const CString& path, float* out) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  try {
    if (file.GetLength() != kn::kWaveBankBytes) return false;
    // Read into a scratch copy so that a short read leaves the bank alone.
    std::vector<float> data(kn::kWaveBankFloats);
    auto* dst = reinterpret_cast<BYTE*>(data.data());
    UINT done = 0;
    while (done < kn::kWaveBankBytes) {
      UINT got = file.Read(dst + done, static_cast<UINT>(kn::kWaveBankBytes) - done);
      if (got == 0) return false;
      done += got;
    }
    std::copy(data.begin(), data.end(), out);
    return true;
  } catch (const CException&) {
    return false;
  }
}

// The cache file of a bank, replaced whole: a reader never meets half a bank.
bool WriteBank(const CString& path, const float* bank) {
  return kn::ReplaceFile(path.str(), std::string_view(reinterpret_cast<const char*>(bank), kn::kWaveBankBytes));
}

// Allocates a bank once, under the audio lock, and publishes its address.
float* AllocateBank(float*& bank, kn::WaveTable which) {
  kn::AudioLock lock;
  if (bank == nullptr) {
    bank = static_cast<float*>(kn::LowAllocZeroed(kn::kWaveBankBytes));
    kn::PublishWaveTable(which, kn::Addr32(bank));
  }
  return bank;
}

void FreeLow(float*& table, kn::WaveTable which) {
  if (table == nullptr) return;
  kn::PublishWaveTable(which, 0);
  kn::LowFree(table);
  table = nullptr;
}

}  // namespace

namespace kn {

const char* WaveBankFileName(WaveBank bank) {
  return bank == WaveBank::Saw ? "/saw2KtableKN.dat" : "/tri2KtableKN.dat";
}

void ComputeWaveBank(WaveBank bank, float* out) {
  InitTables();
  std::fill(out, out + kWaveBankFloats, 0.0f);
  if (bank == WaveBank::Saw) {
    // Table t: the sum of sin(2 pi h n / 2048) / h for h = 1 to t.
    for (int h = 1; h < kWaveTablesPerBank; ++h) {
      AddHarmonic(out, g_sineTable, h, static_cast<float>(1.0 / h), h);
    }
  } else {
    // Table t: the sum of cos(2 pi k n / 2048) / k^2 over the first t odd k.
    for (int j = 1; j < kWaveTablesPerBank; ++j) {
      const int k = 2 * j - 1;
      AddHarmonic(out, g_cosineTable, k, static_cast<float>(1.0 / (static_cast<double>(k) * k)), j);
    }
  }
  Normalise(out);
}

WaveBankSource LoadWaveBank(WaveBank bank, const CString& folder, float* out) {
  InitTables();
  const CString path = folder + WaveBankFileName(bank);
  if (ReadWholeBank(path, out)) return WaveBankSource::File;
  // Missing, unreadable or of the wrong size: a file of another size would
  // leave part of the bank unset for good, so it is rebuilt.
  ComputeWaveBank(bank, out);
  return WriteBank(path, out) ? WaveBankSource::ComputedAndWritten : WaveBankSource::Computed;
}

}  // namespace kn

void InitTables() {
  if (g_bTablesReady) return;
  kn::AudioLock lock;
  if (g_bTablesReady) return;
  if (g_sineTable == nullptr) {
    g_sineTable = static_cast<float*>(kn::LowAlloc(kn::kSineTableSize * sizeof(float)));
  }
  if (g_cosineTable == nullptr) {
    g_cosineTable = static_cast<float*>(kn::LowAlloc(kn::kSineTableSize * sizeof(float)));
  }
  BuildNoteTable();
  for (int i = 0; i < kn::kSineTableSize; ++i) {
    const double x = static_cast<double>(static_cast<float>(i)) * 2.0 * std::numbers::pi / 65536.0;
    g_sineTable[i] = static_cast<float>(std::sin(x));
    g_cosineTable[i] = static_cast<float>(std::cos(x));
  }
  kn::PublishWaveTable(kn::WaveTable::Sine, kn::Addr32(g_sineTable));
  g_bTablesReady = 1;
}

void LoadSawTable() { kn::LoadWaveBank(kn::WaveBank::Saw, kn::GetProgramFolder(), g_sawTable); }
void LoadTriTable() { kn::LoadWaveBank(kn::WaveBank::Triangle, kn::GetProgramFolder(), g_triTable); }

void StartSawTable() {
  if (g_bSawStarted) return;
  g_bSawStarted = 1;
  AllocateBank(g_sawTable, kn::WaveTable::Saw);
  LoadSawTable();
}

void StartTriTable() {
  if (g_bTriStarted) return;
  g_bTriStarted = 1;
  AllocateBank(g_triTable, kn::WaveTable::Triangle);
  LoadTriTable();
}

void CSynth::FreeTables() {
  kn::AudioLock lock;
  FreeLow(g_sawTable, kn::WaveTable::Saw);
  FreeLow(g_triTable, kn::WaveTable::Triangle);
  FreeLow(g_sineTable, kn::WaveTable::Sine);
  if (g_cosineTable != nullptr) {
    kn::LowFree(g_cosineTable);
    g_cosineTable = nullptr;
  }
  g_bTablesReady = 0;
  g_bSawStarted = 0;
  g_bTriStarted = 0;
}
