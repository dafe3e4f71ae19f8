// The process-wide lookup tables: note frequencies, one cycle of sine and
// cosine, and the two banks of band-limited wavetables (sawtooth and
// triangle) that the oscillators read.
//
// The tables are written once and afterwards read from every thread without a
// lock. Everything that generated code reads lives in the low arena, and the
// addresses are published for the assemblers (asm/wave_table_addresses.h).
#pragma once

#include <cstddef>

#include "platform/cstring.h"
#include "platform/types.h"

// Frequency in Hz of each MIDI note 0 to 127.
extern double g_noteFreq[128];
// 65,536 floats each, one cycle; null until InitTables.
extern float* g_sineTable;
extern float* g_cosineTable;
extern BYTE g_bTablesReady;
// 256 tables of 2,048 floats each; table t holds t harmonics. Null until the
// bank is started.
extern float* g_sawTable;
extern float* g_triTable;

namespace kn {

constexpr int kSineTableSize = 65536;
constexpr int kWaveTablesPerBank = 256;
constexpr int kWaveTableLength = 2048;
constexpr int kWaveBankFloats = kWaveTablesPerBank * kWaveTableLength;
constexpr std::size_t kWaveBankBytes = kWaveBankFloats * sizeof(float);  // 2,097,152

enum class WaveBank { Saw, Triangle };

// The bank's data file name, with the leading separator, as appended to a
// folder: "/saw2KtableKN.dat" or "/tri2KtableKN.dat".
const char* WaveBankFileName(WaveBank bank);

// Computes the bank into `out` (kWaveBankFloats floats) and normalises it
// with one factor for the whole bank. Needs the sine and cosine tables.
void ComputeWaveBank(WaveBank bank, float* out);

// How LoadWaveBank filled the bank.
enum class WaveBankSource { File, Computed, ComputedAndWritten };

// Fills `out` from the bank's data file in `folder` when that file holds
// exactly one bank; otherwise computes the bank and (re)writes the file,
// keeping the computed bank when the file cannot be written.
WaveBankSource LoadWaveBank(WaveBank bank, const CString& folder, float* out);

}  // namespace kn

// Builds the note, sine and cosine tables once per process.
void InitTables();
// Allocate the bank once per process and fill it from the program folder's
// data file (computing and writing it when missing). Called by the
// oscillators that read the banks when they are created.
void StartSawTable();
void StartTriTable();
void LoadSawTable();
void LoadTriTable();
