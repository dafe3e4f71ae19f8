/*
 * Turns the text of an sfz file into region records, and finds sampler loops in wave files. Read
 * takes a line, ParseLine looks for headers, and ParseHeaderBody feeds the opcodes after a header
 * to ParseOpcode and ApplyOpcode, which write them into a region or into the group defaults. The
 * token queue and the line source are shared by reference down this chain, so a header's body can
 * run over many lines and still hand back the header that ends it. A false result from a broken
 * sample value passes straight up and ends the reading.
 */
#include "prims/host/sfz_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/conversions.h"
#include "core/helpers.h"
#include "platform/file.h"
#include "platform/parse_path.h"

namespace kn {

// The order must follow SfzInt, as the index is the link between them. These are not always the
// spellings in the file: "loopstart" here is the opcode "loop_start" in kIntOpcodes.
const std::array<const char*, kSfzIntCount> kSfzIntNames = {
    "lochan", "hichan", "lokey",     "hikey",   "lovel",   "hivel",     "pitch_keycenter",
    "pitch_keytrack", "loopmode", "loopcount", "loopstart", "loopend", "transpose", "tune"};

// Unlike the integer names these are also the opcode spellings: ApplyOpcode compares against them,
// so changing one changes which files are understood.
const std::array<const char*, kSfzFloatCount> kSfzFloatNames = {
    "volume",        "pan",           "ampeg_delay",   "ampeg_attack",  "ampeg_hold",    "ampeg_decay",
    "ampeg_sustain", "ampeg_release", "amplfo_delay",  "amplfo_freq",   "amplfo_depth",  "cutoff",
    "resonance",     "fileg_delay",   "fileg_attack",  "fileg_hold",    "fileg_decay",   "fileg_sustain",
    "fileg_release", "fileg_depth",   "fillfo_delay",  "fillfo_freq",   "fillfo_depth",  "effect1",
    "effect2"};

namespace {

// Indexes into kSfzFloatNames, counted from 0; they must move when a name is put in before them.
constexpr int kAmpegSustain = 6, kFilegSustain = 17;

enum class Conversion { kInteger, kKey };

struct IntOpcode {
  const char* name;
  SfzInt field;
  Conversion conversion;
};

constexpr IntOpcode kIntOpcodes[] = {
    {"lochan", SfzInt::kLoChan, Conversion::kInteger},
    {"hichan", SfzInt::kHiChan, Conversion::kInteger},
    {"lokey", SfzInt::kLoKey, Conversion::kKey},
    {"hikey", SfzInt::kHiKey, Conversion::kKey},
    {"lovel", SfzInt::kLoVel, Conversion::kInteger},
    {"hivel", SfzInt::kHiVel, Conversion::kInteger},
    {"loop_start", SfzInt::kLoopStart, Conversion::kInteger},
    {"loop_end", SfzInt::kLoopEnd, Conversion::kInteger},
    {"transpose", SfzInt::kTranspose, Conversion::kInteger},
    {"tune", SfzInt::kTune, Conversion::kInteger},
    {"pitch_keycenter", SfzInt::kKeyCenter, Conversion::kKey},
    {"pitch_keytrack", SfzInt::kKeyTrack, Conversion::kInteger},
};

bool ContainsWav(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper.Find(".WAV") >= 0;
}

// Each byte is widened before its shift, so the top byte cannot run into a sign bit, and the
// result does not depend on the host's byte order.
std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads count bytes at pos; false when fewer remain.
bool ReadAt(CFile& file, ULONGLONG pos, BYTE* bytes, UINT count) {
  file.Seek(static_cast<LONGLONG>(pos), CFile::begin);
  return file.Read(bytes, count) == count;
}

}  // namespace

// A new region covers channels 1 to 16 and all keys and velocities from 0 to 127. Loop start and
// end stay 0, which ApplyOpcode takes to mean "not set".
SfzRegion::SfzRegion() {
  ints.fill(0);
  Int(SfzInt::kHiChan) = 16;
  Int(SfzInt::kLoChan) = 1;
  Int(SfzInt::kHiKey) = 127;
  Int(SfzInt::kHiVel) = 127;
  Int(SfzInt::kKeyCenter) = 60;
  Int(SfzInt::kKeyTrack) = 100;
  floats.fill(0.0f);
  floats[kAmpegSustain] = 100.0f;
  floats[kFilegSustain] = 100.0f;
}

int ParseSfzKey(const CString& text) {
  // A 0 can mean "no number" as well as the number itself, so both go on to the note name path; a
  // lone "0" then ends at the length check with 0.
  if (const int number = ParseIntPrefix(text); number != 0) return number;
  CString trimmed = text;
  trimmed.Trim();
  const std::string_view t = trimmed.view();
  if (t.size() < 2) return 0;
  int note = 0;
  // C needs no case because its offset is 0; any other character is treated the same way.
  switch (std::tolower(static_cast<unsigned char>(t[0]))) {
    case 'a': note = 9; break;
    case 'b': note = 11; break;
    case 'd': note = 2; break;
    case 'e': note = 4; break;
    case 'f': note = 5; break;
    case 'g': note = 7; break;
    default: break;
  }
  std::size_t pos = 1;
  // The length check above guarantees a second character, but after an accidental the text may
  // end, so each later access tests pos first.
  if (t[pos] == '#' || t[pos] == 'b') note += t[pos++] == '#' ? 1 : -1;
  // The octave, -1 to 9: C-1 is note 0.
  const bool negative = pos < t.size() && t[pos] == '-';
  if (negative) ++pos;
  if (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) {
    const int octave = t[pos] - '0';
    // "Bb3" gives 11 - 1 + 12 * 4 = 58. After a minus sign only the digit 1 counts, and it adds 12
    // * 0. Without a usable octave the bare offset is returned, as if the octave were -1.
    if (!negative || octave == 1) note += 12 * ((negative ? -octave : octave) + 1);
  }
  return note;
}

CString ResolveSfzSamplePath(const CString& folder, const CString& value) {
  const CParsePath path(value);
  if (path.m_sDrive.IsEmpty() && path.IsRelative()) return path.GetAbsolutePath(folder);
  if (path.m_sDrive.IsEmpty() && path.m_sDir.IsEmpty()) return folder + value;
  return path.GetFullPath();
}

bool ReadWaveLoop(CFile& file, int* start, int* end) {
  const ULONGLONG length = file.GetLength();
  BYTE header[12];
  if (!ReadAt(file, 0, header, sizeof header)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  // The RIFF size leaves out the eight bytes of the id and the size itself, hence the + 8. Capping
  // it at the file length keeps the walk inside a truncated file.
  const ULONGLONG riffEnd = std::min<ULONGLONG>(ULONGLONG{Le32(header + 4)} + 8, length);
  bool found = false;
  // Positions are 64 bits wide, so a chunk size near the 32-bit limit cannot wrap them backwards,
  // and each round moves on by at least the eight header bytes.
  for (ULONGLONG pos = 12; pos + 8 <= riffEnd;) {
    BYTE chunk[8];
    if (!ReadAt(file, pos, chunk, sizeof chunk)) break;
    const ULONGLONG size = Le32(chunk + 4);
    const ULONGLONG body = pos + 8;
    const ULONGLONG chunkEnd = std::min(body + size, riffEnd);
    // Seven fields, the loop count and the count of sampler bytes, then the
    // loop records of 24 bytes each: id, type, start, end, fraction, count.
    BYTE fields[36 + 24];
    // The fixed part and one whole loop record must fit in the chunk before they are read. Offset
    // 28 holds the loop count; the first record begins at 36, with its start 8 and its end 12
    // bytes in.
    if (std::memcmp(chunk, "smpl", 4) == 0 && body + sizeof fields <= chunkEnd &&
        ReadAt(file, body, fields, sizeof fields) && Le32(fields + 28) >= 1) {
      *start = static_cast<int>(Le32(fields + 36 + 8));
      *end = static_cast<int>(Le32(fields + 36 + 12));
      // The walk goes on after a hit, so a later chunk with a loop overwrites this result.
      found = true;
    }
    // Chunks start on even offsets: an odd size is followed by a pad byte.
    pos = body + size + (size & 1);
  }
  return found;
}

// --- The reader ------------------------------------------------------------------------

SfzReader::Tokens SfzReader::Tokenize(const CString& line) {
  CStringArray parts;
  SplitStringList(line, &parts, " ");
  return Tokens(parts.begin(), parts.end());
}

bool SfzReader::Read(TextLines& lines) {
  CString line;
  while (lines.Next(&line)) {
    Tokens tokens = Tokenize(line);
    // ParseLine may take further lines itself, so one round here can cover several lines of the
    // file.
    if (!ParseLine(lines, tokens)) return false;
  }
  return true;
}

bool SfzReader::ParseLine(TextLines& lines, Tokens& tokens) {
  while (!tokens.empty()) {
    const CString token = tokens.front();
    tokens.pop_front();
    if (token == "<region>") {
      // The copy includes noOpcodeYet: once the group defaults hold an opcode, a region without
      // any of its own is still kept.
      SfzRegion region = m_groupDefaults;
      if (!ParseHeaderBody(lines, tokens, region)) return false;
      if (!region.noOpcodeYet) m_regions.push_back(region);
    } else if (token == "<group>") {
      if (!ParseHeaderBody(lines, tokens, m_groupDefaults)) return false;
    } else if (token.Left(2) == "//") {
      return true;
    }
  }
  return true;
}

bool SfzReader::ParseHeaderBody(TextLines& lines, Tokens& tokens, SfzRegion& region) {
  for (;;) {
    if (tokens.empty()) {
      CString line;
      // The end of the file closes the body normally, so the last region is still stored.
      if (!lines.Next(&line)) return true;
      tokens = Tokenize(line);
      continue;
    }
    const CString token = tokens.front();
    // The header stays at the front of the queue, since ParseLine must see it to open the next
    // region or group.
    if (token == "<region>" || token == "<group>") return true;  // the caller's header
    tokens.pop_front();
    if (token.Left(2) == "//") {
      // The comment takes the rest of its line only; the emptied queue makes the next round fetch
      // a new line.
      tokens.clear();
    } else if (token.Find('=') >= 0 && !ParseOpcode(token, tokens, region)) {
      return false;
    }
  }
}

bool SfzReader::ParseOpcode(const CString& token, Tokens& tokens, SfzRegion& region) {
  const int equals = token.Find('=');
  const CString name = token.Left(equals);
  CString value = token.Mid(equals + 1);
  if (name == "sample") {
    // The value may hold spaces: the line's next tokens join it until one
    // holds ".WAV".
    while (!ContainsWav(value)) {
      if (tokens.empty()) return false;
      value += " " + tokens.front();
      tokens.pop_front();
    }
  }
  ApplyOpcode(name, value, region);
  return true;
}

// Later opcodes overwrite earlier ones, so their order in the file matters. The two table searches
// return at once; the special names below share the flag reset at the end, which an unknown name
// skips.
void SfzReader::ApplyOpcode(const CString& name, const CString& value, SfzRegion& region) {
  for (const IntOpcode& op : kIntOpcodes) {
    if (name == op.name) {
      region.Int(op.field) = op.conversion == Conversion::kKey ? ParseSfzKey(value) : ParseIntPrefix(value);
      region.noOpcodeYet = false;
      return;
    }
  }
  for (int i = 0; i < kSfzFloatCount; ++i) {
    if (name == kSfzFloatNames[static_cast<std::size_t>(i)]) {
      region.floats[static_cast<std::size_t>(i)] = static_cast<float>(ParseFloatPrefix(value));
      region.noOpcodeYet = false;
      return;
    }
  }
  if (name == "key") {
    const int key = ParseSfzKey(value);
    // One key narrows the range to a single note and also makes it the pitch centre.
    region.Int(SfzInt::kLoKey) = region.Int(SfzInt::kHiKey) = region.Int(SfzInt::kKeyCenter) = key;
  } else if (name == "loop_mode") {
    if (value == "one_shot") region.Int(SfzInt::kLoopMode) = 1;
    if (value == "loop_continuous") region.Int(SfzInt::kLoopMode) = 2;
    if (value == "loop_sustain") region.Int(SfzInt::kLoopMode) = 3;
  } else if (name == "count") {
    region.Int(SfzInt::kLoopMode) = 1;
    region.Int(SfzInt::kLoopCount) = ParseIntPrefix(value);
  } else if (name == "sample") {
    region.sample = ResolveSfzSamplePath(m_sFolder, value);
    int start = 0, end = 0;
    if (m_loops && m_loops(region.sample, &start, &end)) {
      // Loop bounds already set, by the group or by an earlier opcode, win over those in the wave
      // file; loop opcodes after the sample overwrite either.
      if (region.Int(SfzInt::kLoopStart) == 0) region.Int(SfzInt::kLoopStart) = start;
      if (region.Int(SfzInt::kLoopEnd) == 0) {
        // A stored end of 99 becomes 100. The addition is unsigned because a signed one would
        // overflow at the largest int.
        region.Int(SfzInt::kLoopEnd) = static_cast<int>(static_cast<std::uint32_t>(end) + 1u);  // wraps as stored
      }
      region.Int(SfzInt::kLoopMode) = 2;
    }
  } else {
    return;  // not an opcode of the reader
  }
  region.noOpcodeYet = false;
}

}  // namespace kn
