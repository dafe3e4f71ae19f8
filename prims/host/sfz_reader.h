// The sfz instrument reader: the subset of the sfz format that the "SFZ
// Parser" component understands — the headers "<region>" and "<group>",
// comments from "//", and the opcodes of the region record below — turned
// into one record per region in file order. For a region that names a
// wave file the file's first sampler loop is taken too, so that looped
// samples need no loop opcodes.
//
// Lines are cut into tokens at spaces only (a tab stays inside its token).
// A "sample" value may hold spaces: tokens of the same line are joined to
// it until one contains ".WAV" (without regard to case); a line that runs
// out first fails the whole file.
//
// Threads: the caller's; nothing is shared.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/text_files.h"

class CFile;

namespace kn {

// The integer and real settings of a region, in the order of their arrays.
enum class SfzInt { kLoChan, kHiChan, kLoKey, kHiKey, kLoVel, kHiVel, kKeyCenter, kKeyTrack, kLoopMode, kLoopCount,
                    kLoopStart, kLoopEnd, kTranspose, kTune, kCount };
inline constexpr int kSfzIntCount = static_cast<int>(SfzInt::kCount);
inline constexpr int kSfzFloatCount = 25;

// The array names of the settings, by index: "lochan" ... "tune", and
// "volume" ... "effect2".
extern const std::array<const char*, kSfzIntCount> kSfzIntNames;
extern const std::array<const char*, kSfzFloatCount> kSfzFloatNames;

struct SfzRegion {
  SfzRegion();
  int& Int(SfzInt field) { return ints[static_cast<int>(field)]; }

  // Cleared by every recognised opcode.
  bool noOpcodeYet = true;
  CString sample;
  std::array<int, kSfzIntCount> ints;
  std::array<float, kSfzFloatCount> floats;
};

// A note name or number as a MIDI note: a number as the C library reads it
// when it is not 0; else a letter (C to B), an optional "#" or "b" and an
// octave from -1 to 9 (C-1 is 0, C4 60, A4 69). Not clamped.
int ParseSfzKey(const CString& text);

// The path a "sample" value names, against the folder of the sfz file
// (ending in "/" unless empty): a relative folder part resolves against it
// (empty without a folder), a bare file name is put into it, and a path
// with a drive or from the root stays as written.
CString ResolveSfzSamplePath(const CString& folder, const CString& value);

// The first sampler loop of the last "smpl" chunk that has one: its start
// and end as stored. Chunks are walked at their word-aligned sizes and the
// walk ends at the file's end or the RIFF chunk's, whichever comes first;
// false for a file that is not a RIFF "WAVE" or has no loop.
bool ReadWaveLoop(CFile& file, int* start, int* end);

class SfzReader {
 public:
  // Answers the sampler loop of a resolved sample path: true with its start
  // and end, false when the file has none or cannot be read.
  using LoopReader = std::function<bool(const CString& path, int* start, int* end)>;

  SfzReader(CString folder, LoopReader loops) : m_sFolder(std::move(folder)), m_loops(std::move(loops)) {}

  // Reads the file's lines; false when a "sample" value finds no ".WAV"
  // (the regions read so far stay for the caller to drop).
  bool Read(TextLines& lines);

  const std::vector<SfzRegion>& Regions() const { return m_regions; }

 private:
  using Tokens = std::deque<CString>;
  static Tokens Tokenize(const CString& line);
  bool ParseLine(TextLines& lines, Tokens& tokens);
  bool ParseHeaderBody(TextLines& lines, Tokens& tokens, SfzRegion& region);
  bool ParseOpcode(const CString& token, Tokens& tokens, SfzRegion& region);
  void ApplyOpcode(const CString& name, const CString& value, SfzRegion& region);

  CString m_sFolder;
  LoopReader m_loops;
  SfzRegion m_groupDefaults;
  std::vector<SfzRegion> m_regions;
};

}  // namespace kn
