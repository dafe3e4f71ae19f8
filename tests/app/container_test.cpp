/*
 * Tests the container that carries design files at the end of an executable, from both sides.
 * BuildContainer puts containers together byte by byte, so the reader is checked without the
 * writer and can be given damaged fields. Later tests pair CSelfExtractor with CContainerReader
 * and run a real program with a design appended. Together they fix the result codes, the limits of
 * 256 entries and 999 name bytes, the order of the kept entries and the independence of the files
 * handed out.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "app/self_extractor.h"
#include "platform/msgbox.h"
#include "tests/app/test_files.h"

namespace {

using kn::test::Contents;
using kn::test::MemFileOf;
using kn::test::ReadFile;
using kn::test::TempFolder;
using kn::test::WriteFile;

// Puts the lowest byte first whatever the host's byte order: 1000 becomes E8 03 00 00.
std::string U32(DWORD v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

struct RawEntry {
  std::string name;
  std::string data;
};

// Builds a container by hand after prefix: entry data, records, count,
// signature.
std::string BuildContainer(const std::vector<RawEntry>& entries, const std::string& prefix = "\x7f" "ELF image") {
  // The default prefix is written as two literals because E is a hex digit and would be taken into
  // the \x7f escape.
  std::string out = prefix, directory;
  for (const RawEntry& e : entries) {
    // The offset is taken before the data is appended and counts from the start of the file,
    // prefix included. The name length follows the name, and the count follows the records, so the
    // directory can be walked back from the end.
    directory += U32(static_cast<DWORD>(out.size())) + U32(static_cast<DWORD>(e.data.size())) + e.name +
                 U32(static_cast<DWORD>(e.name.size()));
    out += e.data;
  }
  return out + directory + U32(static_cast<DWORD>(entries.size())) + "KVNX";
}

std::vector<std::string> KeptContents(const CContainerReader::FileList& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(Contents(*f));
  return out;
}

// Uses a fresh reader for each call and returns strings, which outlive it.
std::vector<std::string> Extract(const std::string& container, int* result = nullptr) {
  CContainerReader reader;
  auto file = MemFileOf(container);
  int r = reader.ExtractAll(*file);
  if (result) *result = r;
  return KeptContents(reader.GetKept());
}

TEST(ContainerReader, DirectoryResults) {
  const std::string good = BuildContainer({{"a.txt", "abc"}, {"mod.kqe", "design"}});
  std::string lowerSignature = good;
  lowerSignature.replace(lowerSignature.size() - 4, 4, "kvnx");
  std::string hugeCount = good;
  // The count sits 8 bytes from the end, before the signature. 0xFFFFFFFF is -1 as a signed int,
  // so a check against the upper limit alone would miss it there.
  hugeCount.replace(hugeCount.size() - 8, 4, U32(0xFFFFFFFF));
  std::string longName = good;  // the last record's name length says 1000
  longName.replace(longName.size() - 12, 4, U32(1000));
  std::string offsetPastEnd = BuildContainer({{"mod.kqe", "design"}});
  // Back from the end come 8 bytes of count and signature, 4 of name length, 7 of "mod.kqe" and 8
  // of offset and size. The offset field therefore starts 27 bytes from the end and the size field
  // 23.
  offsetPastEnd.replace(offsetPastEnd.size() - 8 - 4 - 7 - 8, 4, U32(0x7FFFFFF0));
  std::string sizeIntoDirectory = BuildContainer({{"mod.kqe", "design"}});
  // The data has 6 bytes, so a size of 7 takes in the first byte of the directory.
  sizeIntoDirectory.replace(sizeIntoDirectory.size() - 8 - 4 - 7 - 4, 4, U32(7));
  std::vector<RawEntry> many(256, RawEntry{"x.kqe", "1"});
  std::vector<RawEntry> tooMany(257, RawEntry{"x.kqe", "1"});

  // In "truncated directory" the last 20 bytes hold the 8 of count and signature and only 12 of
  // the second record's 19, while the count still says 2. The longest accepted name is 995 letters
  // plus ".kqe", 999 bytes.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    int count;
  } cases[] = {
      {"two entries", good, CONTAINER_SUCCESS, 2},
      {"no signature", good.substr(0, good.size() - 1), CONTAINER_INVALID_SIG, 0},
      {"signature in lower case", lowerSignature, CONTAINER_INVALID_SIG, 0},
      {"shorter than count and signature", "KVNX", CONTAINER_INVALID_SIG, 0},
      {"empty file", "", CONTAINER_INVALID_SIG, 0},
      {"count 0", BuildContainer({}), CONTAINER_NOTHING_TO_DO, 0},
      {"count 0 alone", U32(0) + "KVNX", CONTAINER_NOTHING_TO_DO, 0},
      {"huge count", hugeCount, CONTAINER_INVALID_SIG, 0},
      {"256 entries", BuildContainer(many), CONTAINER_SUCCESS, 256},
      {"257 entries", BuildContainer(tooMany), CONTAINER_INVALID_SIG, 0},
      {"name of 999 bytes", BuildContainer({{std::string(995, 'n') + ".kqe", "d"}}), CONTAINER_SUCCESS, 1},
      {"name length 1000", longName, CONTAINER_INVALID_SIG, 0},
      {"directory longer than the file", U32(5) + "KVNX", CONTAINER_INVALID_SIG, 0},
      {"truncated directory", good.substr(good.size() - 20), CONTAINER_INVALID_SIG, 0},
      {"offset past the end", offsetPastEnd, CONTAINER_INVALID_SIG, 0},
      {"data reaching into the directory", sizeIntoDirectory, CONTAINER_INVALID_SIG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CContainerReader reader;
    auto file = MemFileOf(c.bytes);
    EXPECT_EQ(reader.ReadDirectory(*file), c.result);
    // A refused directory must leave no entries behind, and below, ExtractAll must return the same
    // code as ReadDirectory.
    EXPECT_EQ(reader.GetCount(), c.count);
    int extracted = 0;
    Extract(c.bytes, &extracted);
    EXPECT_EQ(extracted, c.result);
  }
}

TEST(ContainerReader, DirectoryFieldsAndLength) {
  CContainerReader reader;
  auto file = MemFileOf(BuildContainer({{"a.txt", "abc"}, {"mod.kqe", "design"}}, "IMAGE"));
  ASSERT_EQ(reader.ReadDirectory(*file), CONTAINER_SUCCESS);
  EXPECT_EQ(reader.GetEntry(0).m_sName, "a.txt");
  EXPECT_EQ(reader.GetEntry(0).m_nOffset, 5u);
  EXPECT_EQ(reader.GetEntry(0).m_nSize, 3u);
  EXPECT_EQ(reader.GetEntry(1).m_sName, "mod.kqe");
  EXPECT_EQ(reader.GetEntry(1).m_nOffset, 8u);
  EXPECT_EQ(reader.GetEntry(1).m_nSize, 6u);
  // The 5-byte image puts the entries at 5 and 5 + 3 = 8. The directory length includes count and
  // signature, and each record takes 12 bytes plus its name: 8 + 17 + 19 = 44.
  EXPECT_EQ(reader.GetDirectoryLength(), 8u + (12 + 5) + (12 + 7));
}

TEST(ContainerReader, KeepsDesignEntriesLaterFirst) {
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    std::vector<std::string> kept;
  } cases[] = {
      {"only the design entry", {{"a.txt", "text"}, {"mod.kqe", "design"}}, {"design"}},
      {"letter case differs", {{"mod.KQE", "x"}, {"mod.Kqe", "y"}}, {}},
      {"two design entries", {{"one.kqe", "first"}, {"two.kqe", "second"}}, {"second", "first"}},
      {"name exactly .kqe", {{".kqe", "bare"}}, {"bare"}},
      {"name shorter than .kqe", {{"kqe", "short"}}, {}},
      {"empty design entry", {{"mod.kqe", ""}}, {""}},
      {"suffix not at the end", {{"mod.kqe.bak", "old"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    EXPECT_EQ(Extract(BuildContainer(c.entries), &result), c.kept);
    // A container without a design entry is still a success; the result tells about the container,
    // not about what was kept.
    EXPECT_EQ(result, CONTAINER_SUCCESS);
  }
}

TEST(ContainerReader, EntryCheckedAgainstTheFileItIsReadFrom) {
  CContainerReader reader;
  auto file = MemFileOf(BuildContainer({{"mod.kqe", "design"}}));
  ASSERT_EQ(reader.ReadDirectory(*file), CONTAINER_SUCCESS);
  // The directory gives offset 10 and size 6, beyond the 4 bytes of this file, so ReadEntry must
  // check the bounds against the file it is handed. The failure keeps nothing and leaves the
  // directory usable.
  auto shorter = MemFileOf("tiny");
  EXPECT_EQ(reader.ReadEntry(*shorter, 0), CONTAINER_INVALID_SIG);
  EXPECT_TRUE(reader.GetKept().empty());
  EXPECT_EQ(reader.ReadEntry(*file, 0), CONTAINER_SUCCESS);
  EXPECT_EQ(KeptContents(reader.GetKept()), std::vector<std::string>{"design"});
}

class ContainerOpen : public ::testing::Test {
 protected:
  TempFolder folder;
  kn::ScriptedMessageBoxes boxes;
};

TEST_F(ContainerOpen, ReportsBadSignatureAndEmptyContainerOnly) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
    const char* message;
  } cases[] = {
      {"bad signature", "plain executable", "Invalid signature"},
      {"nothing to do", U32(0) + "KVNX", "Nothing to do"},
      {"missing file", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These boxes belong to one row, so Asked() does not include the messages of earlier rows.
    kn::ScriptedMessageBoxes local;
    const std::string path = folder / c.what;
    // A row without bytes leaves its path missing, and Open must then return an empty list without
    // a message.
    if (c.bytes) WriteFile(path, *c.bytes);
    CContainerReader reader;
    EXPECT_TRUE(reader.Open(path.c_str()).empty());
    auto asked = local.Asked();
    ASSERT_EQ(asked.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(asked[0].text, c.message);
    }
  }
}

TEST_F(ContainerOpen, EachCallHandsOutFilesOfItsOwn) {
  const std::string path = folder / "app";
  WriteFile(path, BuildContainer({{"mod.kqe", "design"}}));
  CContainerReader reader;
  CContainerReader::FileList first = reader.Open(path.c_str());
  ASSERT_EQ(first.size(), 1u);
  first[0]->Write("XX", 2);  // the caller's own copy
  first.clear();             // and the caller frees it
  // With the file gone, the next Open can succeed only from what the reader holds, which must not
  // show the XX written above.
  std::filesystem::remove(path);
  CContainerReader::FileList again = reader.Open(path.c_str());  // cached: the file is not read
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Contents(*again[0]), "design");
  EXPECT_EQ(again[0]->GetPosition(), 0u);
  // Another path must not be answered with the entries held for the first.
  EXPECT_TRUE(reader.Open((folder / "other").c_str()).empty());
}

TEST_F(ContainerOpen, FilesHandedOutShareTheEntryUntilWritten) {
  const std::string path = folder / "app";
  WriteFile(path, BuildContainer({{"mod.kqe", "design"}, {"empty.kqe", ""}}));
  CContainerReader reader;
  CContainerReader::FileList first = reader.Open(path.c_str());
  CContainerReader::FileList second = reader.Open(path.c_str());
  // Later entries come first, so index 0 is the empty entry and index 1 the design.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[1]->Data(), second[1]->Data());  // one block, read in place
  first[1]->Seek(2, CFile::begin);
  // A write that does not grow the file must also part it from the shared block: from position 2,
  // "design" becomes "deXXgn".
  first[1]->Write("XX", 2);  // overwrites inside the shared length
  first[0]->Write("new", 3);  // the empty entry grows
  EXPECT_EQ(KeptContents(first), (std::vector<std::string>{"new", "deXXgn"}));
  EXPECT_EQ(KeptContents(second), (std::vector<std::string>{"", "design"}));
  EXPECT_EQ(KeptContents(reader.Open(path.c_str())), (std::vector<std::string>{"", "design"}));
  EXPECT_EQ(KeptContents(reader.GetKept()), (std::vector<std::string>{"", "design"}));
}

TEST(SelfExtractor, RefusesEntriesBeyondTheModel) {
  CSelfExtractor writer;
  CMemFile source;
  // The reader accepts 256 entries as well, so the writer cannot produce a count that the reader
  // refuses.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(writer.AddEntry(&source, "x.kqe"));
  EXPECT_FALSE(writer.AddEntry(&source, "x.kqe"));
  writer.Reset();
  EXPECT_EQ(writer.GetCount(), 0);
  // Reset has made room again, so the next two refusals come from the null source and the
  // 1000-byte name, not from the count.
  EXPECT_FALSE(writer.AddEntry(nullptr, "x.kqe"));
  EXPECT_FALSE(writer.AddEntry(&source, CString('n', 1000)));
  EXPECT_TRUE(writer.AddEntry(&source, CString('n', 999)));
}

TEST(SelfExtractor, CreateResults) {
  TempFolder folder;
  const std::string image = folder / "image";
  WriteFile(image, "IMAGE");
  CMemFile source;
  CSelfExtractor writer;
  EXPECT_EQ(writer.Create(image.c_str(), (folder / "out").c_str()), CONTAINER_NOTHING_TO_DO);
  writer.AddEntry(&source, "mod.kqe");
  // One code covers both ends of the copy: an image that does not exist and a destination folder
  // that does not.
  EXPECT_EQ(writer.Create((folder / "missing").c_str(), (folder / "out").c_str()), CONTAINER_COPY_FAILED);
  EXPECT_EQ(writer.Create(image.c_str(), (folder / "no-folder/out").c_str()), CONTAINER_COPY_FAILED);
}

TEST(SelfExtractor, SourceShorterThanItsSizeIsAWriteError) {
  CMemFile source;
  source.Write("0123456789", 10);
  CSelfExtractor writer;
  ASSERT_TRUE(writer.AddEntry(&source, "mod.kqe"));
  // The source is cut after AddEntry has seen 10 bytes, so the writer finds only 4. The rewind
  // makes sure that the shortage, not the position, causes the error.
  source.SetLength(4);
  source.SeekToBegin();
  CMemFile output;
  EXPECT_EQ(writer.WriteContainer(output), CONTAINER_WRITE_FAILED);
}

TEST(SelfExtractor, RoundTripThroughAnExecutableCopy) {
  TempFolder folder;
  const std::string image = folder / "image";
  const std::string imageBytes(4321, '\x90');
  WriteFile(image, imageBytes);
  std::string big;
  // The pattern repeats every 256 bytes, which does not divide 1000, so a chunk written twice or
  // out of order would change the contents.
  for (int i = 0; i < 2500; ++i) big += static_cast<char>(i * 7);  // spans several 1,000-byte chunks
  auto a = MemFileOf("first"), b = MemFileOf(big), c = MemFileOf("");
  CSelfExtractor writer;
  ASSERT_TRUE(writer.AddEntry(a.get(), "a.txt"));
  ASSERT_TRUE(writer.AddEntry(b.get(), "mod.kqe"));
  ASSERT_TRUE(writer.AddEntry(c.get(), "empty.kqe"));
  const std::string out = folder / "app";
  WriteFile(out, "an older file at the destination, replaced");
  ASSERT_EQ(writer.Create(image.c_str(), out.c_str()), CONTAINER_SUCCESS);

  EXPECT_EQ(ReadFile(out).substr(0, imageBytes.size()), imageBytes);
  CContainerReader reader;
  ASSERT_EQ(reader.ReadDirectory(out.c_str()), CONTAINER_SUCCESS);
  ASSERT_EQ(reader.GetCount(), 3);
  const char* names[] = {"a.txt", "mod.kqe", "empty.kqe"};
  const DWORD sizes[] = {5, 2500, 0};
  // The data follows the image without gaps, so the offsets are 4321, 4326 and 6826. After Create
  // the writer's own entries must hold the same offsets.
  DWORD offset = static_cast<DWORD>(imageBytes.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reader.GetEntry(i).m_sName, names[i]);
    EXPECT_EQ(reader.GetEntry(i).m_nSize, sizes[i]);
    EXPECT_EQ(reader.GetEntry(i).m_nOffset, offset);
    EXPECT_EQ(reader.GetEntry(i).m_nOffset, writer.GetEntry(i).m_nOffset);
    offset += sizes[i];
  }
  EXPECT_EQ(KeptContents(reader.Open(out.c_str())), (std::vector<std::string>{"", big}));
}

// The design is appended to a copy of a real executable, which still runs
// and finds it through its own path.
class AppendedToExecutable : public ::testing::TestWithParam<bool> {};

// Runs the program through the shell and collects what it prints. If the pipe cannot be opened the
// result is empty, which fails the callers' comparisons. The exit status is checked with EXPECT
// because ASSERT needs a function that returns void.
std::string RunProbe(const std::string& path) {
  std::string output;
  FILE* pipe = ::popen(path.c_str(), "r");
  if (!pipe) return output;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) output += buf;
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
  return output;
}

TEST_P(AppendedToExecutable, RunsAndFindsItsDesign) {
  const bool compressed = GetParam();
  TempFolder folder;
  CMemFile design(1024);
  if (compressed) {
    CDesignArchive archive(&design, false, true);
    archive.GetArchive() << LONG{640} << LONG{480} << "module stream";
    archive.Finish();
  } else {
    CArchive archive(&design, CArchive::store);
    archive << LONG{640} << LONG{480} << "module stream";
    // Like Finish above, this writes out what is still buffered; the design in memory may be
    // incomplete before it.
    archive.Close();
  }
  // Storing left the position at the end, and the design has to be read from its start.
  design.SeekToBegin();
  EXPECT_EQ(IsCompressedDesign(&design), compressed);
  CSelfExtractor writer;
  writer.AddEntry(&design, "mod.kqe");
  const std::string app = folder / "app";
  ASSERT_EQ(writer.Create(KN_CONTAINER_PROBE, app.c_str()), CONTAINER_SUCCESS);
  // The two LONGs come back as the panel size. The \r is character 13, the length byte that the
  // archive stores before the 13 characters of "module stream".
  EXPECT_EQ(RunProbe(app), "kept 1\npanel 640x480\nrest \rmodule stream\n");
  // The same program with nothing appended keeps no design, so the output above must come from the
  // appended entry.
  EXPECT_EQ(RunProbe(KN_CONTAINER_PROBE), "kept 0\n");
}

INSTANTIATE_TEST_SUITE_P(BothForms, AppendedToExecutable, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

}  // namespace
