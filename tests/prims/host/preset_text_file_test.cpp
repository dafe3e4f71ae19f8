// "Preset Text File": the table it writes, the table and column layouts it
// reads back, the engine quiet around a load and the files it refuses.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/app_paths.h"
#include "platform/msgbox.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/preset_text_file.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

// Output 0, the Preset output, has no constant here; Single and Array link it by its number.
constexpr int kPathIn = 0, kSaveIn = 1, kLoadIn = 2, kCurrentIn = 3, kOrderIn = 4, kNamesIn = 5;
constexpr int kNamesOut = 1, kBeforeOut = 2, kAfterOut = 3;

// Binary mode keeps the "\r\n" line ends as they are on disk. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is complete on disk before the caller goes on.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Sets up the file component with its path, current-only and order inputs fed. Tests change a
// source's m_value without announcing it, because the component reads these inputs when a save or
// load runs. Parameters are linked by Single and Array, and the three event outputs go to sink
// inputs of the same number, so Order() reads in output numbers.
class PresetTextFileTest : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    // The program path is global and outlives the test, so the old one is kept and put back in
    // TearDown.
    m_savedProgramPath = g_sProgramPath;
    SetProgramPath(CString(m_folder / "program"));  // the engine's base folder is the temporary one
    m_file = Add<CInstPresetSave>(191);
    m_path = Feed(m_file, kPathIn, CString("presets.txt"));
    m_current = Feed(m_file, kCurrentIn, false);
    m_order = Feed(m_file, kOrderIn, false);
    Watch(m_file, kNamesOut, kNamesOut);
    Watch(m_file, kBeforeOut, kBeforeOut);
    Watch(m_file, kAfterOut, kAfterOut);
  }
  void TearDown() override {
    // The engine and its components go first, while the path still points to the temporary folder.
    PresetDesign::TearDown();
    SetProgramPath(m_savedProgramPath);
  }

  // A parameter with `programs` programs holding the values, linked to the
  // file's Preset output.
  CInstPreset* Single(const char* name, std::vector<float> values) {
    auto* p = Add<CInstPreset>(189);
    Feed(p, 2, CString(name));
    p->m_values = std::move(values);
    // The program count follows the list, so {1, 2, 3} makes three programs without a manager. The
    // current value is that of program 0, or 0 for an empty list.
    p->m_nPrograms = p->m_nCapacity = static_cast<int>(p->m_values.size());
    p->m_fValue = p->m_values.empty() ? 0.0f : p->m_values[0];
    m_root->CreateLink(m_file, p, 0, 0);
    return p;
  }
  CInstPresetArray* Array(const char* name, int programs, int elements) {
    auto* a = Add<CInstPresetArray>(409);
    Feed(a, 4, CString(name));
    a->ResizePrograms(programs, elements);
    for (int p = 0; p < programs; ++p) {
      // Each value tells its place: program 2, element 1 holds 21. A mix-up of programs and
      // elements would show in the results.
      for (int e = 0; e < elements; ++e) a->SetProgramValue(p, e, static_cast<float>(10 * p + e));
    }
    a->m_current = a->m_programs[0];
    m_root->CreateLink(m_file, a, 0, 0);
    return a;
  }
  // The trigger goes straight to the input with a new event id, so no source has to be linked for
  // it.
  void Save() { m_file->L2R_TriggerId(m_file->NewEventId(), kSaveIn); }
  void Load() { m_file->L2R_TriggerId(m_file->NewEventId(), kLoadIn); }
  std::string File() const { return ReadFile(m_folder / "presets.txt"); }
  void SetFile(const std::string& text) const { WriteFile(m_folder / "presets.txt", text); }

  TempFolder m_folder;
  CString m_savedProgramPath;
  CInstPresetSave* m_file = nullptr;
  ValueSource* m_path = nullptr;
  ValueSource* m_current = nullptr;
  ValueSource* m_order = nullptr;
};

TEST_F(PresetTextFileTest, SavesATableWithOneColumnPerProgram) {
  Single("Alpha", {0.1f, 0.2f, 0.3f, 0.4f});
  Single("Beta", {1, 2, 3, 4});
  Feed(m_file, kNamesIn, CString("A,B,C,D"));
  Save();
  // The header line ends with a tab after the last program name, while the value rows end without
  // one. Values have six decimals.
  EXPECT_EQ(File(),
            "Preset Table Format\r\nNumber of programs = 4\r\nNumber of parameters = 2\r\n\r\n"
            "Parameter\tType\tA\tB\tC\tD\t\r\n"
            "Alpha\tFloat\t0.100000\t0.200000\t0.300000\t0.400000\r\n"
            "Beta\tFloat\t1.000000\t2.000000\t3.000000\t4.000000\r\n");
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kAfterOut}));
}

TEST_F(PresetTextFileTest, FewerNamesThanProgramsAreCompletedWithProgramNumbers) {
  Single("Alpha", {1, 2, 3});
  Feed(m_file, kNamesIn, CString("Lead"));
  Save();
  // The one name given heads the first column and the others get their numbers, counted from one.
  EXPECT_NE(File().find("Parameter\tType\tLead\t2\t3\t\r\n"), std::string::npos);
}

TEST_F(PresetTextFileTest, AnArrayIsARowAndOneLinePerElement) {
  Array("Steps", 2, 3);
  m_order->m_value = true;
  Save();
  // The array's own row has its element count in brackets, its order (-1 when none is set) and no
  // values. The element lines count from one and have a column per program, so 10.000000 is
  // program 1, element 0. Their empty type and order cells keep the values under the program
  // names.
  EXPECT_EQ(File(),
            "Preset Table Format with Ordering\r\nNumber of programs = 2\r\nNumber of parameters = 1\r\n\r\n"
            "Parameter\tType\tOrder\t1\t2\t\r\n"
            "Steps\tFloat Array (3)\t-1\t\r\n"
            "1\t\t\t0.000000\t10.000000\r\n"
            "2\t\t\t1.000000\t11.000000\r\n"
            "3\t\t\t2.000000\t12.000000\r\n");
}

TEST_F(PresetTextFileTest, TablesComeBackInEveryForm) {
  const struct {
    const char* name;
    bool current;
    bool order;
  } forms[] = {{"AllPrograms", false, false}, {"CurrentOnly", true, false}, {"WithOrder", false, true}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    CInstPreset* single = Single("Gain", {0.5f, -2.25f, 8.0f});
    CInstPresetArray* array = Array("Table", 3, 2);
    single->m_nOrder = 4;
    m_current->m_value = form.current;
    m_order->m_value = form.order;
    Save();
    // Everything changed, then loaded back.
    for (float& v : single->m_values) v = 99.0f;
    // 99 is a value that no saved table holds, so whatever still reads 99 after the load was not
    // written by it.
    for (auto& list : array->m_programs) std::fill(list.begin(), list.end(), 99.0f);
    // Moved away from the saved 4, so a 4 after the load can only come from the file's order
    // column.
    single->m_nOrder = -1;
    Load();
    if (form.current) {
      // With current-only on, the table has just program 0, and the other programs keep their 99.
      EXPECT_EQ(single->m_values, (std::vector<float>{0.5f, 99.0f, 99.0f}));
      EXPECT_EQ(array->m_programs[0], (std::vector<float>{0.0f, 1.0f}));
      EXPECT_EQ(array->m_programs[1], (std::vector<float>{99.0f, 99.0f}));
    } else {
      // These values are exact both as floats and with six decimals, so they can be compared
      // without a tolerance.
      EXPECT_EQ(single->m_values, (std::vector<float>{0.5f, -2.25f, 8.0f}));
      EXPECT_EQ(array->m_programs[2], (std::vector<float>{20.0f, 21.0f}));
    }
    EXPECT_EQ(single->m_fValue.load(), 0.5f);  // the current program applied
    EXPECT_EQ(single->m_nOrder, form.order ? 4 : -1);
    EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
    EXPECT_EQ(m_synth->m_nBusy, 0);
    for (CInst* c : {static_cast<CInst*>(single), static_cast<CInst*>(array)}) {
      // The next form adds parameters with the same names. The old ones are taken out of the
      // contents and then deleted here, so that a name stands for one component per round.
      m_root->m_pContents->RemoveChild(c);
      delete c;
    }
  }
}

TEST_F(PresetTextFileTest, LoadingWithOrderOffKeepsTheOrders) {
  CInstPreset* p = Single("Gain", {1});
  // The file has an order column although the order input is off. The load has to step over the 7
  // and still find 0.5 as the value.
  SetFile("Preset Table Format with Ordering\nNumber of programs = 1\nNumber of parameters = 1\n\n"
          "Parameter\tType\tOrder\tOne\t\nGain\tFloat\t7\t0.5\n");
  Load();
  EXPECT_EQ(p->m_nOrder, -1);
  EXPECT_EQ(p->m_values[0], 0.5f);
  m_order->m_value = true;
  Load();
  EXPECT_EQ(p->m_nOrder, 7);
}

TEST_F(PresetTextFileTest, TheOlderColumnLayoutIsRead) {
  CInstPreset* single = Single("Gain", {0, 0});
  CInstPresetArray* array = Array("Table", 2, 2);
  // Each parameter states its own size here. Gain lists three values but has two programs, so the
  // 5 is dropped. The lines of "Unknown" must be consumed for "Table" to be found after them.
  // Arrays follow one another whole: 1, 2 for program 0, then 3, 4 for program 1.
  SetFile("Preset Column Format\r\nNumber of programs = 2\r\nNumber of parameters = 3\r\n\r\n"
          "Gain\r\nFloat\r\nSize = 3\r\n0.25\r\n0.75\r\n5\r\n"
          "Unknown\r\nFloat Array\r\nNumber of arrays = 1\r\nArray size = 2\r\n1\r\n2\r\n"
          "Table\r\nFloat Array\r\nNumber of arrays = 2\r\nArray size = 2\r\n1\r\n2\r\n3\r\n4\r\n");
  Load();
  EXPECT_EQ(single->m_values, (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(array->m_programs[1], (std::vector<float>{3, 4}));
  EXPECT_EQ(array->m_current, (FloatVector{1, 2}));
  // This layout has no program names, so the names output stays silent between Before and After.
  EXPECT_TRUE(m_file->m_sLoadedNames.IsEmpty());
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kAfterOut}));
}

TEST_F(PresetTextFileTest, UnknownAndMismatchedRowsAreSkippedWithTheirElementLines) {
  CInstPreset* gain = Single("Gain", {0});
  CInstPreset* notAnArray = Single("Table", {0});
  // The count in brackets tells how many element lines belong to a skipped row: two under "Other",
  // which nothing is named after, and one under "Table", which here is a single value. Without
  // passing over them, Gain's row would not be read as a row.
  SetFile("Preset Table Format\nNumber of programs = 1\nNumber of parameters = 3\n\nParameter\tType\tFirst\t\n"
          "Other\tFloat Array (2)\n1\t\t5\n2\t\t6\n"
          "Table\tFloat Array (1)\n1\t\t7\n"
          "Gain\tFloat\t0.5\n");
  Load();
  EXPECT_EQ(gain->m_values[0], 0.5f);
  EXPECT_EQ(notAnArray->m_values[0], 0.0f);
  EXPECT_EQ(m_file->m_sLoadedNames, "First");
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{kBeforeOut, kNamesOut, kAfterOut}));
  EXPECT_EQ(m_file->R2L_GetString(0, kNamesOut, nullptr), "First");
}

TEST_F(PresetTextFileTest, ATableWithoutProgramColumnsLoadsNoNames) {
  Single("Gain", {0});
  // The header stops at Type, though Gain's row has a value. Names come from the header, so there
  // are none to announce.
  SetFile("Preset Table Format\nNumber of programs = 1\nNumber of parameters = 1\n\nParameter\tType\nGain\tFloat\t2\n");
  Load();
  EXPECT_TRUE(m_file->m_sLoadedNames.IsEmpty());
  EXPECT_EQ(m_sink->Triggers(kNamesOut), 0);
}

// Counts and sizes that the file does not hold stop at its end; values go
// only where the parameters have room.
TEST_F(PresetTextFileTest, ADamagedFileStopsAtItsEnd) {
  CInstPreset* gain = Single("Gain", {0, 0});
  CInstPresetArray* table = Array("Table", 1, 2);
  // The stated counts go far beyond the lines present. In the third file an array size of 0 means
  // that an array takes up no lines, so reaching the end of the text cannot be what ends a loop
  // over 2000000000 arrays; the load must return all the same.
  const std::string files[] = {
      "Preset Table Format\nNumber of programs = 2\nNumber of parameters = 2000000000\n\nP\tT\n"
      "Gain\tFloat\t1\t2\t3\t4\n"
      "Table\tFloat Array (2147483647)\n1\t\t5\n",
      "Preset Column Format\nNumber of programs = 1\nNumber of parameters = 2000000000\n\n"
      "Gain\nFloat\nSize = 2000000000\n1\n2\n"
      "Table\nFloat Array\nNumber of arrays = 2000000000\nArray size = 2000000000\n5\n",
      "Preset Column Format\nNumber of programs = 1\nNumber of parameters = 9\n\n"
      "Table\nFloat Array\nNumber of arrays = 2000000000\nArray size = 0\n",
      "Preset Table Format\nNumber of programs = 1\nNumber",  // cut in the header
  };
  for (const std::string& text : files) {
    SetFile(text);
    Load();
    EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
  }
  // The files are loaded one after another without a reset. Gain takes 1 and 2 and has no room for
  // 3 and 4. Table gets its first element, 5, and keeps the 1 that Array put in the second.
  EXPECT_EQ(gain->m_values, (std::vector<float>{1, 2}));
  EXPECT_EQ(table->m_programs.size(), 1u);
  EXPECT_EQ(table->m_programs[0], (std::vector<float>{5, 1}));
  // Every load ends with After, even the one whose header is cut short.
  EXPECT_EQ(m_sink->Triggers(kAfterOut), 4);
}

// Numbers that are no finite float (nan, inf, 1e400, beyond the float range)
// and orders beyond the int range are damaged entries: each keeps what the
// parameter had, the rest of the file loads, and one message per load
// tells of them.
TEST_F(PresetTextFileTest, DamagedNumbersKeepTheirValuesAndAreToldOnce) {
  CInstPreset* gain = Single("Gain", {1, 2, 3, 4, 5});
  CInstPresetArray* table = Array("Table", 2, 2);
  // Orders other than the default -1, so that keeping them can be told from resetting them.
  gain->m_nOrder = 3;
  table->m_nOrder = 4;
  m_order->m_value = true;
  // Records the message boxes asked for from here on, so the count of messages covers the loads
  // below.
  ScriptedMessageBoxes boxes;
  SetFile("Preset Table Format with Ordering\nNumber of programs = 5\nNumber of parameters = 2\n\n"
          "Parameter\tType\tOrder\tA\tB\tC\tD\tE\t\n"
          "Gain\tFloat\t99999999999\tnan\tinf\t1e400\t-1e39\t0.5\n"
          "Table\tFloat Array (2)\t-99999999999\t\n1\t\t\t-inf\t7\n2\t\t\tNAN\t1e38\n");
  Load();
  EXPECT_EQ(gain->m_values, (std::vector<float>{1, 2, 3, 4, 0.5f}));
  EXPECT_EQ(table->m_programs[0], (std::vector<float>{0, 1}));
  EXPECT_EQ(table->m_programs[1], (std::vector<float>{7, 1e38f}));
  EXPECT_EQ(gain->m_nOrder, 3);
  EXPECT_EQ(table->m_nOrder, 4);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  // Eight is Gain's order and its four bad values, plus Table's order, -inf and NAN. 1e400 is too
  // large even for a double, while -1e39 fits a double but not a float.
  EXPECT_GE(boxes.Asked()[0].text.Find("8 damaged entries"), 0) << boxes.Asked()[0].text.GetString();
  EXPECT_EQ(m_sink->Triggers(kAfterOut), 1);

  // The column layout treats a damaged number the same way: program 0 keeps its 1, and the next
  // line still goes to program 1.
  SetFile("Preset Column Format\nNumber of programs = 2\nNumber of parameters = 1\n\n"
          "Gain\nFloat\nSize = 2\ninf\n0.25\n");
  Load();
  EXPECT_EQ(gain->m_values, (std::vector<float>{1, 0.25f, 3, 4, 0.5f}));
  EXPECT_EQ(boxes.Asked().size(), 2u);
  SetFile("Preset Table Format\nNumber of programs = 1\nNumber of parameters = 1\n\nParameter\tType\t1\t\n"
          "Gain\tFloat\t-3.4e38\n");
  Load();
  // -3.4e38 lies just inside the float range, whose limit is about 3.4028e38, so it is loaded as
  // an ordinary value.
  EXPECT_EQ(gain->m_values[0], -3.4e38f);
  EXPECT_EQ(boxes.Asked().size(), 2u);  // nothing damaged, nothing said
}

// A pipe nobody writes to (opened the usual way it blocks for ever), a
// device that never ends, a folder and a file beyond the limit are not
// loaded: nothing changes and nothing is sent.
TEST_F(PresetTextFileTest, OnlyRegularFilesAreLoaded) {
  CInstPreset* gain = Single("Gain", {0.5f});
  for (const std::string& path : UnreadableFiles(m_folder, "presets.txt", CInstPresetSave::kMaxFileBytes)) {
    m_path->m_value = CString(path);
    Load();
  }
  // Not even Before is sent, so a path has to be turned down before the load announces itself.
  EXPECT_TRUE(m_sink->m_triggers.empty());
  EXPECT_EQ(gain->m_values, (std::vector<float>{0.5f}));
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
}

// A design that throws from its "Before" reaction to a load leaves the engine
// running, and the next load works.
TEST_F(PresetTextFileTest, AnExceptionDuringALoadPutsTheEngineBack) {
  CInstPreset* gain = Single("Gain", {0.5f});
  Save();
  // Changed after the save, so the 0.5 expected at the end must come from the file.
  gain->m_values = {0.0f};
  m_sink->m_onTrigger = [](int k) {
    // Thrown in the middle of the load, when the flags checked below may already be raised. They
    // have to be back at zero once the exception has left the component.
    if (k == kBeforeOut) throw CArchiveException(CArchiveException::genericException);
  };
  EXPECT_THROW(Load(), CArchiveException);
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
  EXPECT_EQ(m_synth->m_bNoRecompile, 0);
  EXPECT_EQ(m_synth->m_bNoUpdate, 0);
  EXPECT_EQ(m_synth->m_nBusy, 0);
  // Without this the next load would throw again at its Before trigger.
  m_sink->m_onTrigger = nullptr;
  Load();
  EXPECT_EQ(gain->m_values, (std::vector<float>{0.5f}));
  EXPECT_EQ(m_synth->m_bSuspended.load(), 0);
}

TEST_F(PresetTextFileTest, NothingIsWrittenWithoutStoredParametersAndNoFileChangesNothing) {
  CInstPreset* p = Single("Gain", {0.5f});
  Feed(p, 6, false);  // not stored in presets
  SetFile("old content");
  // The one linked parameter is not stored in presets, so there is nothing to write. The old
  // content stays and neither Before nor After is sent.
  Save();
  EXPECT_EQ(File(), "old content");
  EXPECT_TRUE(m_sink->m_triggers.empty());
  m_path->m_value = CString("missing/folder/presets.txt");
  Load();
  Feed(p, 6, true);
  Save();
  EXPECT_TRUE(m_sink->m_triggers.empty());
  // A save to a folder that does not exist must not create it.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
}

// A preset file kept behind a link stays a link, and a private one stays
// private; a target that is no file is refused with a message that names
// it and why, and nothing is sent.
TEST_F(PresetTextFileTest, ASaveKeepsLinksAndModesAndSaysWhyItRefuses) {
  Single("Gain", {0.5f});
  WriteFile(m_folder / "real.txt", "old");
  ASSERT_EQ(::chmod((m_folder / "real.txt").c_str(), 0600), 0);
  // The link's target is relative to the folder that holds the link, so it leads to real.txt
  // beside it. A save that renamed a new file over presets.txt would replace the link with a plain
  // file and leave real.txt old.
  std::filesystem::create_symlink("real.txt", m_folder / "presets.txt");
  Save();
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "presets.txt"));
  EXPECT_EQ(File().substr(0, 19), "Preset Table Format");
  // The mode is still 0600, so the save did not leave the target with the default mode of a newly
  // created file.
  EXPECT_EQ(std::filesystem::status(m_folder / "real.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::size_t sent = m_sink->m_triggers.size();
  EXPECT_GT(sent, 0u);

  ScriptedMessageBoxes boxes;
  const std::string pipe = m_folder / "pipe.txt";
  // Opening a pipe for writing blocks until someone reads it, so the save has to look at the kind
  // of file before it opens it; otherwise this test would hang.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  m_path->m_value = CString(pipe);
  Save();
  EXPECT_EQ(m_sink->m_triggers.size(), sent);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(std::string(boxes.Asked()[0].text.GetString()),
            "Preset Text File: Cannot write \"" + pipe + "\": it is a named pipe");
}

TEST_F(PresetTextFileTest, ASaveReplacesTheFileWhole) {
  Single("Gain", {0.5f});
  // Much longer than the new table, so text left over from the old file would show in the size
  // compared below.
  SetFile(std::string(100000, 'x'));
  m_path->m_value = CString(m_folder / "presets.txt");  // an absolute path stays as it is
  Save();
  EXPECT_EQ(File().substr(0, 19), "Preset Table Format");
  EXPECT_EQ(File().size(), std::string("Preset Table Format\r\nNumber of programs = 1\r\nNumber of parameters = 1\r\n\r\n"
                                       "Parameter\tType\t1\t\r\nGain\tFloat\t0.500000\r\n")
                               .size());
  // No temporary file stays behind.
  int entries = 0;
  // The bool adds one for each regular file, so the sum is the number of files in the folder:
  // presets.txt alone.
  for (const auto& e : std::filesystem::directory_iterator(m_folder.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace kn::test
