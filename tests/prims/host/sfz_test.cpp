// The sfz reader and the "SFZ Parser" component: headers, opcodes, keys,
// sample paths, the loops of the wave files and the failures.
#include <filesystem>
#include <string>

#include "platform/app_paths.h"
#include "platform/file.h"
#include "prims/host/inst_sfz.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

namespace kn::test {
namespace {

// A "smpl" chunk with loops given as (start, end).
std::string SamplerChunk(const std::vector<std::pair<int, int>>& loops, int samplerBytes = 0) {
  // The fixed part is 36 bytes (nine 32-bit fields, the loop count and the sampler byte count
  // last), and each loop adds 24 bytes with its start and end at offsets 8 and 12. One loop thus
  // makes a body of 60 bytes.
  std::string body;
  for (int i = 0; i < 7; ++i) body += Le32(0);
  body += Le32(static_cast<std::uint32_t>(loops.size())) + Le32(static_cast<std::uint32_t>(samplerBytes));
  for (const auto& [start, end] : loops) {
    body += Le32(0) + Le32(0) + Le32(static_cast<std::uint32_t>(start)) + Le32(static_cast<std::uint32_t>(end)) +
            Le32(0) + Le32(0);
  }
  // The sampler bytes follow the loops and count towards the chunk size, so an odd number of them
  // makes the body odd and calls for padding.
  return RiffChunk("smpl", body + std::string(static_cast<std::size_t>(samplerBytes), 'x'));
}

// The data chunk holds just four bytes, so loop points such as 1000 to 1999 lie far past the
// sound. The reader is expected to report them as stored, without checking them against the data
// length.
std::string LoopedWave(int start, int end) {
  return RiffWave(RiffChunk("fmt ", FormatHead(1, 1, 44100, 16)) + RiffChunk("data", std::string(4, '\0')) +
                  SamplerChunk({{start, end}}));
}

// A name gives 12 * (octave + 1) plus its semitone: "f#2" is 36 + 6 = 42, and "bb3" is 48 + 11 - 1
// = 58. An unknown letter counts as c, so "x5" is 72. A name without an octave and blank text give
// 0, surrounding spaces are ignored, and plain numbers are not clamped to the note range.
TEST(SfzKey, NoteNamesAndNumbers) {
  const struct {
    const char* text;
    int note;
  } cases[] = {{"60", 60},   {"c4", 60},   {"C4", 60}, {"a4", 69},  {"f#2", 42}, {"db4", 61}, {"bb3", 58},
               {"c-1", 0},   {"c#-1", 1},  {"g9", 127}, {"", 0},    {" ", 0},    {"c", 0},    {"-12", -12},
               {" e3 ", 52}, {"x5", 72}};
  for (const auto& c : cases) EXPECT_EQ(ParseSfzKey(c.text), c.note) << c.text;
}

// The loop scan ends on any damage and never reads outside the file.
TEST(SfzWaveLoop, ChunksAreWalkedWordAlignedAndWithinTheFile) {
  const std::string odd = RiffChunk("junk", "abc");  // three bytes and a pad byte
  // In the two-loop case the first sampler body is 36 + 48 + 5 = 89 bytes, so the walk must skip
  // the extra bytes and the padding to reach the second chunk, whose loop wins. "LoopPastTheChunk"
  // claims one loop in a body of exactly 36 bytes, which leaves no room for it. "HugeChunkSize"
  // hides a valid sampler chunk behind a size that runs past the file, whereas an oversized RIFF
  // size alone does not stop the scan.
  const struct {
    const char* name;
    std::string bytes;
    bool found;
    int start, end;
  } cases[] = {
      {"Plain", LoopedWave(1000, 1999), true, 1000, 1999},
      {"AfterAnOddChunk", RiffWave(odd + SamplerChunk({{5, 9}})), true, 5, 9},
      {"SamplerBytesAndTwoLoops", RiffWave(SamplerChunk({{1, 2}, {3, 4}}, 5) + SamplerChunk({{7, 8}})), true, 7, 8},
      {"NoLoops", RiffWave(SamplerChunk({})), false, 0, 0},
      {"LoopPastTheChunk", RiffWave("smpl" + Le32(36) + std::string(28, '\0') + Le32(1) + Le32(0)), false, 0, 0},
      {"HugeChunkSize", RiffWave("data" + Le32(0xFFFFFFFF) + "xx") + SamplerChunk({{1, 2}}), false, 0, 0},
      {"RiffSizeBeyondTheFile", "RIFF" + Le32(0xFFFFFFF0) + "WAVE" + SamplerChunk({{3, 4}}), true, 3, 4},
      {"NotAWave", "RIFX" + Le32(4) + "WAVE", false, 0, 0},
      {"Truncated", "RIFF", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases are const and CMemFile takes a non-const pointer, hence the copy. Declared before
    // the file, it also outlives it.
    std::string bytes = c.bytes;
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    int start = 0, end = 0;
    EXPECT_EQ(ReadWaveLoop(file, &start, &end), c.found);
    if (c.found) {
      EXPECT_EQ(start, c.start);
      // The end comes back exactly as stored, naming the last sample of the loop; the component
      // adds one later, as LoopsComeFromTheWaveFiles shows.
      EXPECT_EQ(end, c.end);
    }
  }
}

// Backslashes become slashes, ".." removes a folder and an absolute path ignores the sfz folder. A
// relative sample with no sfz folder gives an empty path instead of one relative to the working
// directory.
TEST(SfzSamplePath, ResolvedAgainstTheSfzFolder) {
  EXPECT_EQ(ResolveSfzSamplePath("/sounds/kit/", "kick.wav"), "/sounds/kit/kick.wav");
  EXPECT_EQ(ResolveSfzSamplePath("/sounds/kit/", "samples\\snare.wav"), "/sounds/kit/samples/snare.wav");
  EXPECT_EQ(ResolveSfzSamplePath("/sounds/kit/", "../hat.wav"), "/sounds/hat.wav");
  EXPECT_EQ(ResolveSfzSamplePath("", "samples/snare.wav"), "");
  EXPECT_EQ(ResolveSfzSamplePath("/sounds/kit/", "/other/tom.wav"), "/other/tom.wav");
}

// Runs the component on sfz files in a temporary folder. Input 0 holds the file path and a trigger
// on input 1 loads it, after which the tests read the result, the bus arrays and the order of the
// output triggers.
class SfzParserTest : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    // The program path is global and outlives the test, so TearDown puts the saved value back.
    m_savedProgramPath = g_sProgramPath;
    // Only the folder part matters: with the program placed in the temporary folder, the relative
    // "inst.sfz" resolves to the file that Load writes there.
    SetProgramPath(CString(m_folder / "program"));
    m_sfz = Add<CInstSFZ>(489);
    m_path = Feed(m_sfz, 0, CString("inst.sfz"));
    WatchAll(m_sfz);
  }
  void TearDown() override {
    PresetDesign::TearDown();
    SetProgramPath(m_savedProgramPath);
  }
  // Writes the sfz text and loads it; answers the result output.
  int Load(const std::string& text) {
    // The text goes to inst.sfz whatever m_path holds, so a test that has changed m_path must set
    // it back before calling Load. The trigger finishes the load before it returns, which is why
    // the result can be read straight after.
    WriteBytes(m_folder / "inst.sfz", text);
    m_sfz->L2R_TriggerId(m_sfz->NewEventId(), 1);
    return m_sfz->R2L_GetInt(0, 0);
  }
  std::vector<int> Ints(const char* name) {
    IntVector* v = m_sfz->R2L_BusGetIntArray(name, 0, 1);
    // An unknown name gives a marker value, so the comparison fails with a readable message and
    // cannot be mistaken for an empty array.
    return v ? *v : std::vector<int>{-999};
  }
  std::vector<float> Floats(const char* name) {
    FloatVector* v = m_sfz->R2L_BusGetFloatArray(name, 0, 1);
    return v ? *v : std::vector<float>{-999.0f};
  }
  StringVector Samples() { return *m_sfz->R2L_BusGetStringArray("sample", 0, 1); }
  CString InFolder(const std::string& name) const { return CString(m_folder / name); }

  TempFolder m_folder;
  CString m_savedProgramPath;
  CInstSFZ* m_sfz = nullptr;
  ValueSource* m_path = nullptr;
};

// A second group adds to the first instead of replacing it: hat.wav gets lovel=64 from its own
// group and still has the key range 36 to 48 from the earlier one. Opcodes that are not given show
// their defaults, such as hichan 16.
TEST_F(SfzParserTest, GroupsGiveTheirOpcodesToTheRegionsThatFollow) {
  EXPECT_EQ(Load("<group> lokey=36 hikey=48\n<region> sample=kick.wav\n<region> sample=snare.wav\n"
                 "<group> lovel=64\n<region> sample=hat.wav\n"),
            0);
  EXPECT_EQ(Samples(), (StringVector{InFolder("kick.wav"), InFolder("snare.wav"), InFolder("hat.wav")}));
  EXPECT_EQ(Ints("lokey"), (std::vector<int>{36, 36, 36}));
  EXPECT_EQ(Ints("hikey"), (std::vector<int>{48, 48, 48}));
  EXPECT_EQ(Ints("lovel"), (std::vector<int>{0, 0, 64}));
  EXPECT_EQ(Ints("hichan"), (std::vector<int>{16, 16, 16}));
  EXPECT_EQ(Floats("ampeg_sustain"), (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(Floats("pan"), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 1}));
}

// Two regions remain: the empty one, the one with only the unknown "foo" and the commented one are
// dropped. Opcodes may also stand on the line after their header, as in the last region.
TEST_F(SfzParserTest, RegionsCountOnlyWithARecognisedOpcode) {
  EXPECT_EQ(Load("<region> <region> foo=1\n// <region> lokey=1\n<region> lokey=2 // hikey=3\n"
                 "<control> lokey=4\n<region>\npitch_keytrack=50 tune=-7\n"),
            0);
  // The third region's body runs on past the comment and the unknown
  // "<control>" header, whose opcode it takes.
  EXPECT_EQ(Ints("lokey"), (std::vector<int>{4, 0}));
  EXPECT_EQ(Ints("hikey"), (std::vector<int>{127, 127}));
  EXPECT_EQ(Ints("pitch_keytrack"), (std::vector<int>{100, 50}));
  EXPECT_EQ(Ints("tune"), (std::vector<int>{0, -7}));
}

TEST_F(SfzParserTest, OpcodesOfTheTable) {
  EXPECT_EQ(Load("<region> key=62 loop_mode=loop_sustain volume=-6.5 cutoff=1200 effect2=30\n"
                 "<region> lokey=c4 hikey=C4 pitch_keycenter=60 lokey= 60 transpose=12\n"
                 "<region> count=3 loop_mode=bad fileg_depth=1.5\tamplfo_freq=2\n"
                 "<region> lokey=c-1 loop_start=10 loop_end=20 loop_mode=one_shot lochan=2 hichan=3\n"),
            0);
  // key=62 sets lokey, hikey and pitch_keycenter together. In the second region the later "lokey="
  // has an empty value because of the space, so it replaces c4 with 0 and the loose 60 is ignored.
  EXPECT_EQ(Ints("lokey"), (std::vector<int>{62, 0, 0, 0}));
  EXPECT_EQ(Ints("hikey"), (std::vector<int>{62, 60, 127, 127}));
  EXPECT_EQ(Ints("pitch_keycenter"), (std::vector<int>{62, 60, 60, 60}));
  // The bus names differ from the opcodes: loop_mode is read as "loopmode" and count as
  // "loopcount".
  EXPECT_EQ(Ints("loopmode"), (std::vector<int>{3, 0, 1, 1}));
  EXPECT_EQ(Ints("loopcount"), (std::vector<int>{0, 0, 3, 0}));
  EXPECT_EQ(Ints("transpose"), (std::vector<int>{0, 12, 0, 0}));
  EXPECT_EQ(Ints("loopstart"), (std::vector<int>{0, 0, 0, 10}));
  // An end given in the text stays as written, 20 here, unlike one taken from a wave file, which
  // is raised by one.
  EXPECT_EQ(Ints("loopend"), (std::vector<int>{0, 0, 0, 20}));
  EXPECT_EQ(Ints("lochan"), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(Floats("volume"), (std::vector<float>{-6.5f, 0, 0, 0}));
  EXPECT_EQ(Floats("cutoff"), (std::vector<float>{1200, 0, 0, 0}));
  EXPECT_EQ(Floats("effect2"), (std::vector<float>{30, 0, 0, 0}));
  EXPECT_EQ(Floats("fileg_depth"), (std::vector<float>{0, 0, 1.5f, 0}));  // the tab stays in the value
  EXPECT_EQ(Floats("amplfo_freq"), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(m_sfz->R2L_BusGetIntArray("LOKEY", 0, 1), nullptr);  // names are exact
  // The type must match as well: lokey is an integer array, so asking for floats finds nothing.
  EXPECT_EQ(m_sfz->R2L_BusGetFloatArray("lokey", 0, 1), nullptr);
}

// A sample value runs up to the next opcode, and the wave extension matches in either case. One
// sample of another type fails the whole load and empties the arrays, including the valid region
// before it.
TEST_F(SfzParserTest, SampleValuesHoldSpacesAndMustNameAWave) {
  EXPECT_EQ(Load("<region> sample=My Grand Piano C4.WAV lokey=60\n"), 0);
  EXPECT_EQ(Samples(), StringVector{InFolder("My Grand Piano C4.WAV")});
  EXPECT_EQ(Ints("lokey"), std::vector<int>{60});
  EXPECT_EQ(Load("<region> lokey=1\n<region> sample=piano.aif\n"), CInstSFZ::kParseFail);
  EXPECT_TRUE(Samples().empty());
  EXPECT_TRUE(Ints("lokey").empty());
  EXPECT_EQ(m_sink->Triggers(0), 2);
}

// The stored end 1999 becomes 2000, one past the last sample. Opcodes in the text win over the
// file: loop_start=5 stays with the file's end, and one_shot keeps mode 1 though the loop points
// are still filled in. A missing wave only leaves the loop values at 0.
TEST_F(SfzParserTest, LoopsComeFromTheWaveFiles) {
  WriteBytes(m_folder / "looped.wav", LoopedWave(1000, 1999));
  WriteBytes(m_folder / "plain.wav", PcmWave(1, 44100, 16, std::string(4, '\0')));
  EXPECT_EQ(Load("<region> sample=looped.wav\n<region> loop_start=5 sample=looped.wav\n"
                 "<region> count=3 sample=looped.wav\n<region> sample=looped.wav loop_mode=one_shot\n"
                 "<region> sample=plain.wav\n<region> sample=missing.wav\n"),
            0);
  EXPECT_EQ(Ints("loopstart"), (std::vector<int>{1000, 5, 1000, 1000, 0, 0}));
  EXPECT_EQ(Ints("loopend"), (std::vector<int>{2000, 2000, 2000, 2000, 0, 0}));
  EXPECT_EQ(Ints("loopmode"), (std::vector<int>{2, 2, 2, 1, 0, 0}));
  EXPECT_EQ(Ints("loopcount"), (std::vector<int>{0, 0, 3, 0, 0, 0}));
}

// A pipe nobody writes to (opened the usual way it blocks for ever), a
// device that never ends and a folder are no sfz file: result 1, and the
// triggers still go. Named as samples they give no loop. An sfz file beyond
// the limit is not read.
TEST_F(SfzParserTest, OnlyRegularFilesAreRead) {
  for (const std::string& path : UnreadableFiles(m_folder, "inst.sfz", CInstSFZ::kMaxFileBytes)) {
    SCOPED_TRACE(path);
    m_sink->Clear();
    m_path->m_value = CString(path);
    m_sfz->L2R_TriggerId(m_sfz->NewEventId(), 1);
    EXPECT_EQ(m_sfz->R2L_GetInt(0, 0), CInstSFZ::kBadFile);
    EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 1}));
  }
  NonRegularFiles(m_folder, "s.wav");
  // The link gives the endless device a name ending in .wav, without which the sample would be
  // refused for its name before its file type mattered.
  std::filesystem::create_symlink("/dev/zero", m_folder / "zero.wav");
  m_path->m_value = CString("inst.sfz");
  EXPECT_EQ(Load("<region> sample=pipe-s.wav\n<region> sample=folder-s.wav\n<region> sample=zero.wav\n"), 0);
  EXPECT_EQ(Samples(), (StringVector{InFolder("pipe-s.wav"), InFolder("folder-s.wav"), InFolder("zero.wav")}));
  EXPECT_EQ(Ints("loopmode"), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Ints("loopend"), (std::vector<int>{0, 0, 0}));
}

// The sfz path is relative to the program's folder, but the sample is relative to kit/, where the
// sfz lies. The stored folder keeps its trailing slash.
TEST_F(SfzParserTest, PathsResolveAgainstTheBaseFolderAndTheSfzFolder) {
  std::filesystem::create_directories(m_folder / "kit/samples");
  WriteBytes(m_folder / "kit/drums.sfz", "<region> sample=samples/kick.wav\n");
  m_path->m_value = CString("kit/drums.sfz");
  m_sfz->L2R_TriggerId(m_sfz->NewEventId(), 1);
  EXPECT_EQ(m_sfz->R2L_GetInt(0, 0), 0);
  EXPECT_EQ(Samples(), StringVector{InFolder("kit/samples/kick.wav")});
  EXPECT_EQ(m_sfz->m_sFolder, InFolder("kit/"));
}

TEST_F(SfzParserTest, AMissingFileGivesOneAndStillTriggers) {
  m_path->m_value = CString("nothing-here.sfz");
  m_sfz->L2R_TriggerId(m_sfz->NewEventId(), 1);
  EXPECT_EQ(m_sfz->R2L_GetInt(0, 0), CInstSFZ::kBadFile);
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 1}));
  m_path->m_value = CString("inst.sfz");
  EXPECT_EQ(Load(""), 0);  // an empty file is a success with no regions
  EXPECT_TRUE(Samples().empty());
}

}  // namespace
}  // namespace kn::test
