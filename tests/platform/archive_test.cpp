/*
 * Checks the byte format and buffering of CArchive, then the growth and seek rules of the memory
 * file and the failure report of CFile. Store runs a lambda against a storing archive and hands
 * back the bytes, which are compared with literal arrays. Loader wraps bytes, file and loading
 * archive together so the same data can be read back. Because the archive holds data in a buffer,
 * the position or length of its file is meaningful only after Close, Flush or Abort.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

std::vector<BYTE> Bytes(const CMemFile& f) { return {f.Data(), f.Data() + f.GetLength()}; }

template <typename Fn>
std::vector<BYTE> Store(Fn fn) {
  // The file is declared outside the inner block so that it outlives the archive writing to it.
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    fn(ar);
    // Close pushes the buffered bytes into the file; they must be there before Bytes copies them.
    ar.Close();
  }
  return Bytes(f);
}

// Members are initialised in declaration order: file points into the storage of data, and ar
// points at file. Moving a declaration would leave one of them built on an object that does not
// exist yet.
struct Loader {
  explicit Loader(std::vector<BYTE> bytes) : data(std::move(bytes)), file(data.data(), static_cast<UINT>(data.size())), ar(&file, CArchive::load) {}
  std::vector<BYTE> data;
  CMemFile file;
  CArchive ar;
};

TEST(Archive, IntegersAndFloatsAreLittleEndian) {
  auto bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE)
       << static_cast<LONG>(-2) << 1.0f << 2.0;
  });
  // The 23 bytes split as 1, 2, 4, 4, 4 and 8. LONG -2 is FE FF FF FF, and 1.0f is 0x3F800000 with
  // its lowest byte first.
  const std::vector<BYTE> expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF,
                                      0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0x40};
  EXPECT_EQ(bytes, expected);

  Loader in(bytes);
  BYTE b;
  WORD w;
  DWORD d;
  LONG l;
  float f;
  double g;
  in.ar >> b >> w >> d >> l >> f >> g;
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(d, 0x789ABCDEu);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(g, 2.0);
}

struct StringCase {
  size_t length;
  std::vector<BYTE> prefix;
};

class ArchiveStringLength : public testing::TestWithParam<StringCase> {};

TEST_P(ArchiveStringLength, PrefixAndRoundTrip) {
  const StringCase& c = GetParam();
  std::string text(c.length, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  auto bytes = Store([&](CArchive& ar) { ar << CString(text); });
  // Asserted before the prefix is sliced off, since the slice below needs at least that many
  // bytes.
  ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);

  Loader in(bytes);
  CString back;
  in.ar >> back;
  EXPECT_EQ(back.str(), text);
  EXPECT_EQ(in.ar.GetRemaining(), 0u);
}

// Lengths up to 254 take one byte. From 255 a 0xFF escape precedes a 16-bit length, and from 65534
// the word 0xFFFF precedes a 32-bit one. 65534 cannot use the 16-bit form because 0xFFFE in that
// place marks a wide string. 70000 is 0x00011170, hence 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ArchiveStringLength,
    testing::Values(StringCase{0, {0x00}}, StringCase{254, {0xFE}}, StringCase{255, {0xFF, 0xFF, 0x00}},
                    StringCase{65533, {0xFF, 0xFD, 0xFF}},
                    StringCase{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                    StringCase{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                    StringCase{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}),
    [](const testing::TestParamInfo<StringCase>& info) { return "Length" + std::to_string(info.param.length); });

// Three bytes cannot fill a DWORD, so the read must throw instead of returning a partial value.
TEST(Archive, ReadingPastTheEndThrowsEndOfFile) {
  Loader in({0x01, 0x02, 0x03});
  DWORD d = 0;
  try {
    in.ar >> d;
    FAIL() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}

TEST(Archive, DeclaredStringLengthBeyondTheStreamIsRefused) {
  // 0xFF 0xFFFF then a length of 4 GiB - 1 with only three bytes behind it:
  // refused before anything of that size is allocated.
  Loader in({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
  CString s;
  EXPECT_THROW(in.ar >> s, CArchiveException);

  // The one-byte form is checked too: five characters declared, two present.
  Loader shortOne({0x05, 'a', 'b'});
  EXPECT_THROW(shortOne.ar >> s, CArchiveException);
}

TEST(Archive, WideStringMarkerIsNotOurFormat) {
  Loader in({0xFF, 0xFE, 0xFF, 0x01, 'a', 0});
  CString s;
  try {
    in.ar >> s;
    FAIL() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
}

// All byte values but zero, 255 characters in total, so this string also takes the 16-bit length
// form.
TEST(Archive, Windows1252BytesSurvive) {
  std::string text;
  for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
  auto bytes = Store([&](CArchive& ar) { ar << CString(text); });
  Loader in(bytes);
  CString back;
  in.ar >> back;
  EXPECT_EQ(back.str(), text);
}

// Counts have no one-byte form and no wide marker: 0xFFFE still fits the plain word, while 0xFFFF
// is the escape and so needs the 32-bit form itself.
TEST(Archive, CountForm) {
  auto bytes = Store([](CArchive& ar) {
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
  });
  EXPECT_EQ(bytes, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
  Loader in(bytes);
  EXPECT_EQ(in.ar.ReadCount(), 0xFFFEu);
  EXPECT_EQ(in.ar.ReadCount(), 0xFFFFu);
}

TEST(Archive, FileRoundTripAndFlushLeavesFileAtLogicalPosition) {
  // A writable array, because mkstemp replaces the X characters in place.
  char path[] = "/tmp/kn-archive-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    for (int i = 0; i < 5000; ++i) ar << static_cast<DWORD>(i);
    ar << CString("end");
    ar.Close();
  }
  {
    CFile f(path, CFile::modeRead);
    // 5000 values of four bytes, plus one length byte and three characters for "end": 20004 bytes.
    EXPECT_EQ(f.GetLength(), 5000u * 4 + 4);
    CArchive ar(&f, CArchive::load);
    DWORD d = 0;
    for (int i = 0; i < 10; ++i) ar >> d;
    EXPECT_EQ(d, 9u);
    EXPECT_EQ(ar.GetRemaining(), 4990u * 4 + 4);
    // The archive reads ahead in blocks, so the file stands beyond what was consumed. Flush moves
    // it back to the logical position, ten values of four bytes.
    ar.Flush();
    EXPECT_EQ(f.GetPosition(), 40u);
  }
  std::remove(path);
}

TEST(Archive, AbortWritesNothingMore) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    ar << static_cast<DWORD>(7);
    // Abort drops the four buffered bytes, and the destructor that follows must not write them
    // either.
    ar.Abort();
  }
  EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, GrowsInStepsAndSeeksPastEndZeroFills) {
  CMemFile f(4096);
  BYTE b = 1;
  f.Write(&b, 1);
  EXPECT_EQ(f.GetBufferSize(), 4096u);
  // Seeking past the end extends the file at once. 5000 bytes need a second step of 4096, hence
  // 8192.
  f.Seek(5000, CFile::begin);
  EXPECT_EQ(f.GetLength(), 5000u);
  EXPECT_EQ(f.GetBufferSize(), 8192u);
  f.SeekToBegin();
  // Filled with 0xAA so that the zero found at the end must have come from the file.
  std::vector<BYTE> back(5000, 0xAA);
  EXPECT_EQ(f.Read(back.data(), 6000), 5000u);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[4999], 0);
}

TEST(MemFile, FixedBufferDoesNotGrow) {
  BYTE buf[4] = {1, 2, 3, 4};
  CMemFile f(buf, 4);
  EXPECT_EQ(f.GetLength(), 4u);
  f.SeekToEnd();
  BYTE b = 5;
  EXPECT_THROW(f.Write(&b, 1), CFileException);
}

TEST(File, OpenMissingReportsCause) {
  // With an exception object passed in, Open returns false and fills in the cause rather than
  // throwing.
  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open("/nonexistent-dir/nothing", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

}  // namespace
