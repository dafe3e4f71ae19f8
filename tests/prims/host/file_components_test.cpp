// "Text Load", "Text Save" and "Find Files": paths against the base folder,
// text-mode lines, bytes written as they are, and the file search.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app_paths.h"
#include "platform/msgbox.h"
#include "prims/host/file_components.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

namespace kn::test {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileComponentsTest : public PresetDesign {
 protected:
  void SetUp() override {
    PresetDesign::SetUp();
    m_savedProgramPath = g_sProgramPath;
    SetProgramPath(CString(m_folder / "program"));
  }
  void TearDown() override {
    PresetDesign::TearDown();
    SetProgramPath(m_savedProgramPath);
  }
  static void Fire(CInst* inst, int k) { inst->L2R_TriggerId(inst->NewEventId(), k); }

  TempFolder m_folder;
  CString m_savedProgramPath;
};

TEST_F(FileComponentsTest, TextLoadEndsEveryLineWithALineBreak) {
  std::filesystem::create_directories(m_folder / "notes");
  WriteBytes(m_folder / "notes/a.txt", "alpha\r\nbeta");
  WriteBytes(m_folder / "b.txt", "one\ntwo\r\n\nlone\rcarriage\n");
  WriteBytes(m_folder / "empty.txt", "");
  auto* load = Add<CInstTextLoad>(288);
  WatchAll(load);
  ValueSource* path = Feed(load, 0, CString("notes\\a.txt"));
  const struct {
    const char* path;
    const char* text;
  } cases[] = {{"notes\\a.txt", "alpha\r\nbeta\r\n"},
               {"b.txt", "one\r\ntwo\r\n\r\nlone\rcarriage\r\n"},
               {"\"b.txt\"", "one\r\ntwo\r\n\r\nlone\rcarriage\r\n"},
               {"empty.txt", ""}};
  int loads = 0;
  for (const auto& c : cases) {
    path->m_value = CString(c.path);
    Fire(load, 1);
    ++loads;
    EXPECT_EQ(load->R2L_GetString(0, 0, nullptr), c.text) << c.path;
    EXPECT_EQ(m_sink->Triggers(1), loads);
  }
  // A missing file or a folder changes nothing and sends nothing.
  for (const char* bad : {"missing.txt", "notes", ""}) {
    path->m_value = CString(bad);
    Fire(load, 1);
    EXPECT_EQ(m_sink->Triggers(1), loads) << bad;
  }
  Fire(load, 0);  // the path input does not load
  EXPECT_EQ(m_sink->Triggers(0), loads);
}

TEST_F(FileComponentsTest, TextSaveWritesTheBytesAsTheyAre) {
  auto* save = Add<CInstTextSave>(287);
  WatchAll(save);
  ValueSource* text = Feed(save, 0, CString("line\nnext\r\n"));
  ValueSource* path = Feed(save, 1, CString("out.txt"));
  Fire(save, 2);
  EXPECT_EQ(ReadBytes(m_folder / "out.txt"), "line\nnext\r\n");
  text->m_value = CString();
  Fire(save, 2);
  EXPECT_EQ(ReadBytes(m_folder / "out.txt"), "");
  EXPECT_EQ(m_sink->Triggers(0), 2);
  path->m_value = CString("no/such/folder/out.txt");
  Fire(save, 2);
  EXPECT_EQ(m_sink->Triggers(0), 2);
  EXPECT_FALSE(std::filesystem::exists(m_folder / "no"));
}

// A pipe nobody writes to (opened the usual way it blocks for ever), a
// device that never ends and a folder are no text files: Text Load keeps its
// text and sends nothing, Text Save writes nothing into them and sends
// nothing. A file beyond the limit is not loaded either.
TEST_F(FileComponentsTest, OnlyRegularFilesAreLoadedAndSaved) {
  WriteBytes(m_folder / "kept.txt", "kept");
  auto* load = Add<CInstTextLoad>(288);
  auto* save = Add<CInstTextSave>(287);
  Watch(load, 1, 1);
  Watch(save, 0, 0);
  ValueSource* loadPath = Feed(load, 0, CString("kept.txt"));
  Feed(save, 0, CString("text"));
  ValueSource* savePath = Feed(save, 1, CString());
  Fire(load, 1);
  ASSERT_EQ(load->m_sText, "kept\r\n");
  for (const std::string& path : UnreadableFiles(m_folder, "t.txt", CInstTextLoad::kMaxFileBytes)) {
    SCOPED_TRACE(path);
    loadPath->m_value = CString(path);
    Fire(load, 1);
    if (path.find("huge-") != std::string::npos) continue;  // a regular file: Text Save may write it
    savePath->m_value = CString(path);
    Fire(save, 2);
  }
  EXPECT_EQ(load->m_sText, "kept\r\n");
  EXPECT_EQ(m_sink->Triggers(1), 1);
  EXPECT_EQ(m_sink->Triggers(0), 0);
}

// Text Save replaces the file a link names and keeps the link; a target
// that is no file is refused with a message that names it and why.
TEST_F(FileComponentsTest, TextSaveKeepsLinksAndSaysWhyItRefuses) {
  WriteBytes(m_folder / "real.txt", "old");
  std::filesystem::create_symlink("real.txt", m_folder / "link.txt");
  const std::string pipe = m_folder / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto* save = Add<CInstTextSave>(287);
  Watch(save, 0, 0);
  Feed(save, 0, CString("new"));
  ValueSource* path = Feed(save, 1, CString("link.txt"));
  Fire(save, 2);
  EXPECT_EQ(ReadBytes(m_folder / "real.txt"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "link.txt"));
  EXPECT_EQ(m_sink->Triggers(0), 1);

  ScriptedMessageBoxes boxes;
  path->m_value = CString(pipe);
  Fire(save, 2);
  EXPECT_EQ(m_sink->Triggers(0), 1);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(std::string(boxes.Asked()[0].text.GetString()), "Text Save: Cannot write \"" + pipe + "\": it is a named pipe");
}

TEST_F(FileComponentsTest, FindFilesListsTheMatchingNames) {
  std::filesystem::create_directories(m_folder / "Sounds/Sub");
  for (const char* name : {"kick.wav", "Snare.WAV", "hat.aif", "readme", "b.tar.gz"}) {
    WriteBytes(m_folder / ("Sounds/" + std::string(name)), "x");
  }
  auto* find = Add<CInstFindFiles>(271);
  WatchAll(find);
  ValueSource* filter = Feed(find, 0, CString("Sounds\\*.wav"));
  const struct {
    std::string filter;
    StringVector names;
  } cases[] = {
      {"Sounds\\*.wav", {"kick.wav", "Snare.WAV"}},
      {"Sounds/*", {".", "..", "b.tar.gz", "hat.aif", "kick.wav", "readme", "Snare.WAV", "Sub"}},
      {"Sounds/*.*", {".", "..", "b.tar.gz", "hat.aif", "kick.wav", "readme", "Snare.WAV", "Sub"}},
      {"Sounds/?at.*", {"hat.aif"}},
      {"Sounds", {"Sounds"}},
      {m_folder / "Sounds/*.gz", {"b.tar.gz"}},
      {"Missing/*", {}},
      {"", {}},
  };
  int searches = 0;
  for (const auto& c : cases) {
    filter->m_value = CString(c.filter);
    Fire(find, 1);
    ++searches;
    EXPECT_EQ(find->m_fileNames, c.names) << c.filter;
    EXPECT_EQ(find->R2L_GetInt(0, 1), static_cast<int>(c.names.size()));
    EXPECT_EQ(m_sink->Order().size(), 3u * searches);
  }
  filter->m_value = CString("Sounds/*.wav");
  Fire(find, 1);
  EXPECT_EQ(find->R2L_GetString(0, 0, nullptr), "kick.wav\r\nSnare.WAV\r\n");
  EXPECT_EQ(find->R2L_GetString(0, 1, nullptr), "");
  EXPECT_EQ(*find->R2L_GetStringArray(0, 0), (StringVector{"kick.wav", "Snare.WAV"}));
}

}  // namespace
}  // namespace kn::test
