/*
 * Checks the compressed form of a design entry: a zip holding the deflated module stream, its
 * bytes scrambled with a pattern of period four. Compress and Decompress run a stream through
 * CDesignArchive in memory, while Scrambled and Unscrambled add or strip the outer layer. Tests
 * that rename or damage the zip therefore edit its plain form and scramble it again before
 * loading. The DesignEntry tests cover the readers that accept plain and compressed entries alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/design_archive.h"
#include "tests/app/test_files.h"

namespace {

using kn::test::Contents;
using kn::test::MemFileOf;

// The compressed design entry of stream.
std::string Compress(const std::string& stream) {
  CMemFile entry(100000);
  CDesignArchive archive(&entry, false, true);
  archive.GetArchive().Write(stream.data(), static_cast<UINT>(stream.size()));
  archive.Finish();
  return Contents(entry);
}

// The module stream of a compressed entry.
std::string Decompress(const std::string& entry) {
  auto file = MemFileOf(entry);
  CDesignArchive archive(file.get(), true, true);
  std::string out;
  BYTE b[4096];
  while (UINT n = archive.GetArchive().Read(b, sizeof b)) out.append(reinterpret_cast<char*>(b), n);
  archive.Finish();
  return out;
}

std::string Unscrambled(std::string bytes) {
  kn::UnscrambleDesign(reinterpret_cast<BYTE*>(bytes.data()), bytes.size());
  return bytes;
}

std::string Scrambled(std::string bytes) {
  kn::ScrambleDesign(reinterpret_cast<BYTE*>(bytes.data()), bytes.size());
  return bytes;
}

TEST(DesignScrambling, InvertibleByteWiseWithPeriodFour) {
  std::string all;
  // Each byte value stands four times in a row, value v at 4v to 4v+3, so it meets all four
  // positions of the period once.
  for (int i = 0; i < 256 * 4; ++i) all += static_cast<char>(i / 4);
  const std::string scrambled = Scrambled(all);
  EXPECT_EQ(Unscrambled(scrambled), all);
  for (size_t pos = 0; pos < 4; ++pos) {  // each position's transformation is a permutation
    std::string seen;
    for (size_t i = pos; i < scrambled.size(); i += 4) seen += scrambled[i];
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  }
  EXPECT_NE(scrambled.substr(0, 4), all.substr(0, 4));
  // Scrambling a part from its position in the entry equals scrambling the whole.
  std::string tail = all.substr(6);
  // Offset 6 starts the tail at phase 6 % 4 = 2, where the whole stood at that byte; without it
  // the tail would start at phase 0.
  kn::ScrambleDesign(reinterpret_cast<BYTE*>(tail.data()), tail.size(), 6);
  EXPECT_EQ(tail, scrambled.substr(6));
}

TEST(DesignArchive, StoresAScrambledZipThatLoadsBack) {
  const std::string stream = "module stream \x01\x02\x03 with some repetition repetition repetition";
  const std::string entry = Compress(stream);
  EXPECT_EQ(Unscrambled(entry).substr(0, 4), std::string("PK\x03\x04"));
  EXPECT_NE(Unscrambled(entry).find("schematic.kqx"), std::string::npos);
  auto file = MemFileOf(entry);
  EXPECT_TRUE(IsCompressedDesign(file.get()));
  EXPECT_EQ(file->GetPosition(), 0u);
  EXPECT_EQ(Decompress(entry), stream);
  EXPECT_EQ(Decompress(Compress("")), "");
}

TEST(DesignArchive, ExtractsAcrossChunkBoundariesToTheExactLength) {
  // One full chunk of a million bytes, one byte beyond it, and two and a half chunks.
  for (size_t length : {size_t{1000000}, size_t{1000001}, size_t{2500000}}) {
    SCOPED_TRACE(length);
    std::string stream(length, '\0');
    unsigned x = 12345;
    for (char& c : stream) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    EXPECT_EQ(Decompress(Compress(stream)), stream);
  }
}

TEST(DesignArchive, TakesTheFirstItemWhateverItsName) {
  std::string zip = Unscrambled(Compress("renamed stream"));
  // Both names have 13 characters, so the lengths and offsets kept in the zip stay right; the loop
  // renames every copy, in the local header and the central directory alike.
  for (size_t at; (at = zip.find("schematic.kqx")) != std::string::npos;) zip.replace(at, 13, "other-name.bi");
  EXPECT_EQ(Decompress(Scrambled(zip)), "renamed stream");
}

TEST(DesignArchive, DamagedEntriesFailTheLoad) {
  const std::string stream(5000, 'k');
  const std::string zip = Unscrambled(Compress(stream));
  const size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  auto withCentralSize = [&](DWORD size) {
    std::string z = zip;
    // In a central directory header the uncompressed size lies at offset 24, low byte first: 5001
    // becomes 89 13 00 00 in hex.
    for (int i = 0; i < 4; ++i) z[central + 24 + i] = static_cast<char>(size >> (8 * i));
    return Scrambled(z);
  };
  std::string flipped = zip;
  flipped[45] = static_cast<char>(flipped[45] ^ 0x55);  // inside the deflated data
  struct Case {
    const char* what;
    std::string entry;
  } cases[] = {
      {"truncated", Compress(stream).substr(0, 60)},
      {"not scrambled", zip},
      {"damaged data", Scrambled(flipped)},
      {"header size larger than the item", withCentralSize(5001)},
      {"header size smaller than the item", withCentralSize(4999)},
      {"only the letters PK", Scrambled("PK")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The exception may come from opening, reading or Finish; Decompress runs all three, so the
    // case passes wherever the damage is noticed.
    EXPECT_THROW(Decompress(c.entry), CArchiveException);
  }
}

TEST(DesignArchive, PlainStreamIsNotCompressed) {
  // The last sample is the start of a plain stream, the LONGs 640 and 320; its length is given
  // because it contains null bytes.
  for (const std::string& bytes : {std::string(), std::string("P"), std::string("PK\x03\x04 unscrambled"),
                                  std::string("\x80\x02\0\0\x40\x01\0\0", 8)}) {
    auto file = MemFileOf(bytes);
    EXPECT_FALSE(IsCompressedDesign(file.get()));
  }
}

TEST(DesignEntry, BothFormsReadTheSameStream) {
  CMemFile plain;
  {
    CArchive ar(&plain, CArchive::store);
    ar << LONG{320} << LONG{240} << CString("root module");
    // Close flushes the archive's buffer; before it the file may lack the values.
    ar.Close();
  }
  auto compressed = MemFileOf(Compress(Contents(plain)));
  for (CFile* entry : {static_cast<CFile*>(&plain), static_cast<CFile*>(compressed.get())}) {
    entry->Seek(3, CFile::begin);  // the reader starts from the beginning whatever the position
    LONG w = 0, h = 0;
    CString name;
    kn::ReadDesignEntry(*entry, [&](CArchive& ar) { ar >> w >> h >> name; });
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(name, "root module");
  }
}

TEST(DesignEntry, PanelSizeFallsBackTo200By100) {
  auto plainSize = [](LONG w, LONG h) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar << w << h;
    ar.Close();
    return Contents(f);
  };
  std::string damaged = Compress(plainSize(640, 480));
  // The cut falls in the zip's closing record, at least 22 bytes long, so the directory cannot be
  // located.
  damaged.resize(damaged.size() - 10);
  struct Case {
    const char* what;
    std::string entry;
    int width, height;
  } cases[] = {
      {"plain", plainSize(640, 480), 640, 480},
      {"compressed", Compress(plainSize(640, 480)), 640, 480},
      {"zero size", plainSize(0, 0), 200, 100},
      {"zero height", plainSize(300, 0), 300, 100},
      {"short entry", plainSize(640, 480).substr(0, 6), 200, 100},
      {"empty entry", "", 200, 100},
      {"compressed and short", Compress("\x80\x02"), 200, 100},
      {"compressed and damaged", damaged, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = MemFileOf(c.entry);
    int w = 0, h = 0;
    // Each zero dimension is replaced alone, 300 by 0 becoming 300 by 100, but a read that fails
    // discards both: six bytes hold the whole width 640 and still give 200 by 100.
    kn::ReadDesignPanelSize(file.get(), &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  int w = 0, h = 0;
  kn::ReadDesignPanelSize(nullptr, &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
}

}  // namespace
