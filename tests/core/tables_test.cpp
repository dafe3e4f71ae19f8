/*
 * Checks the shared note and sine tables and the wave banks built for two waveforms. The suite
 * computes one reference bank of each kind up front, and each bank test gets its own temporary
 * folder. LoadWaveBank then runs against a missing, wrongly sized, linked, piped or unwritable
 * cache file. Its result code tells whether the bank was read, computed and stored, or only
 * computed, and in nearly every case the floats must equal the reference exactly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "core/tables.h"

namespace fs = std::filesystem;

// Each semitone multiplies the frequency by 2^(1/12). Note 60 is nine below 69, so 440 * 2^(-9/12)
// = 261.6256, and note 81 is twelve above, so it doubles to 880.
TEST(NoteTableTest, EqualTemperamentFrom440AtNote69) {
  InitTables();
  EXPECT_EQ(g_noteFreq[69], 440.0);
  EXPECT_NEAR(g_noteFreq[60], 261.6256, 1e-4);
  EXPECT_NEAR(g_noteFreq[0], 8.1758, 1e-4);
  EXPECT_NEAR(g_noteFreq[127], 12543.85, 1e-2);
  EXPECT_NEAR(g_noteFreq[81], 880.0, 1e-9);
}

TEST(SineTableTest, OneCycleWithItsSymmetries) {
  InitTables();
  ASSERT_NE(g_sineTable, nullptr);
  ASSERT_NE(g_cosineTable, nullptr);
  EXPECT_EQ(g_sineTable[0], 0.0f);
  // A cycle spans 65536 entries, so its quarter is index 16384 and its three quarters 49152.
  EXPECT_EQ(g_sineTable[16384], 1.0f);
  EXPECT_EQ(g_sineTable[49152], -1.0f);
  EXPECT_EQ(g_cosineTable[0], 1.0f);
  // Starts at 1 because the mirrored index 65536 - i would be 65536 for i = 0, one past the end of
  // the cycle.
  for (int i = 1; i < 32768; i += 97) {
    EXPECT_NEAR(g_sineTable[i], -g_sineTable[65536 - i], 1e-6f) << i;
    EXPECT_NEAR(g_sineTable[i], g_sineTable[32768 - i], 1e-6f) << i;
    EXPECT_NEAR(g_cosineTable[i], g_sineTable[(i + 16384) & 0xFFFF], 1e-6f) << i;
  }
  // The argument is the index as a float, widened to double.
  EXPECT_EQ(g_sineTable[12345], static_cast<float>(std::sin(12345.0 * 2.0 * std::numbers::pi / 65536.0)));
}

// One computed bank of each kind is shared by the tests; the data files live
// in a temporary folder.
class WaveBankTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_saw = new std::vector<float>(kn::kWaveBankFloats);
    s_tri = new std::vector<float>(kn::kWaveBankFloats);
    kn::ComputeWaveBank(kn::WaveBank::Saw, s_saw->data());
    kn::ComputeWaveBank(kn::WaveBank::Triangle, s_tri->data());
  }
  static void TearDownTestSuite() {
    delete s_saw;
    delete s_tri;
  }
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kn-wavebank-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  CString Folder() const { return CString(m_folder.string().c_str()); }
  // Joining an absolute path with operator/ would discard m_folder, so the name is appended
  // without its first character.
  fs::path File(kn::WaveBank bank) const { return m_folder / (kn::WaveBankFileName(bank) + 1); }
  static const std::vector<float>& Bank(kn::WaveBank bank) {
    return bank == kn::WaveBank::Saw ? *s_saw : *s_tri;
  }

  static std::vector<float>* s_saw;
  static std::vector<float>* s_tri;
  fs::path m_folder;
};

std::vector<float>* WaveBankTest::s_saw = nullptr;
std::vector<float>* WaveBankTest::s_tri = nullptr;

TEST_F(WaveBankTest, BanksHaveSilentTableZeroAndOneNormalisationFactor) {
  for (kn::WaveBank bank : {kn::WaveBank::Saw, kn::WaveBank::Triangle}) {
    const std::vector<float>& b = Bank(bank);
    EXPECT_TRUE(std::all_of(b.begin(), b.begin() + kn::kWaveTableLength, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(*std::max_element(b.begin(), b.end()), 1.0f);
  }
  // Sawtooth table 1 is a pure sine, scaled like every other table.
  const std::vector<float>& saw = *s_saw;
  const float* t1 = saw.data() + kn::kWaveTableLength;
  // Sample 512 is a quarter of the 2048-sample cycle and matches sine index 32 * 512 = 16384,
  // where the sine is 1. The quotient is therefore the bank's common factor.
  const float scale = t1[512] / g_sineTable[16384];
  for (int n = 0; n < kn::kWaveTableLength; n += 31) EXPECT_FLOAT_EQ(t1[n], scale * g_sineTable[32 * n]) << n;
  // Table 255 holds 255 harmonics: its peak is higher than table 1's.
  const float* t255 = saw.data() + 255 * kn::kWaveTableLength;
  // Had each table been normalised on its own, both peaks would be 1 and this would fail.
  EXPECT_GT(*std::max_element(t255, t255 + kn::kWaveTableLength), t1[512]);
  // Triangle table 1 is a cosine of amplitude 1/m.
  const float* tri1 = s_tri->data() + kn::kWaveTableLength;
  // Sample 1024 is half a cycle, where a cosine has its opposite value; sample 512 is its zero
  // crossing.
  EXPECT_FLOAT_EQ(tri1[0], -tri1[1024]);
  EXPECT_NEAR(tri1[512], 0.0f, 1e-6f);
}

TEST_F(WaveBankTest, MissingFileIsComputedWrittenAndReadBackIdentically) {
  for (kn::WaveBank bank : {kn::WaveBank::Saw, kn::WaveBank::Triangle}) {
    // The -7 fill makes any float that the load leaves unwritten show up in the comparison.
    std::vector<float> first(kn::kWaveBankFloats, -7.0f);
    EXPECT_EQ(kn::LoadWaveBank(bank, Folder(), first.data()), kn::WaveBankSource::ComputedAndWritten);
    EXPECT_EQ(first, Bank(bank));
    ASSERT_EQ(fs::file_size(File(bank)), kn::kWaveBankBytes);

    std::vector<float> again(kn::kWaveBankFloats, -7.0f);
    EXPECT_EQ(kn::LoadWaveBank(bank, Folder(), again.data()), kn::WaveBankSource::File);
    EXPECT_EQ(again, first);

    // Deleting the file makes the next load compute the same bank again.
    fs::remove(File(bank));
    std::vector<float> rebuilt(kn::kWaveBankFloats);
    EXPECT_EQ(kn::LoadWaveBank(bank, Folder(), rebuilt.data()), kn::WaveBankSource::ComputedAndWritten);
    EXPECT_EQ(rebuilt, first);
  }
}

TEST_F(WaveBankTest, FileOfAnotherSizeIsRebuilt) {
  // One size is too short and one is a single float too long, so a check for "at least large
  // enough" would not pass.
  for (std::size_t size : {std::size_t{1000}, kn::kWaveBankBytes + 4}) {
    {
      // The inner block closes the stream, so the junk is on disk before the load. Opening also
      // truncates the full-size file left by the previous round.
      std::ofstream f(File(kn::WaveBank::Saw), std::ios::binary);
      std::vector<char> junk(size, '\x11');
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    std::vector<float> bank(kn::kWaveBankFloats);
    EXPECT_EQ(kn::LoadWaveBank(kn::WaveBank::Saw, Folder(), bank.data()),
              kn::WaveBankSource::ComputedAndWritten);
    EXPECT_EQ(bank, Bank(kn::WaveBank::Saw));
    EXPECT_EQ(fs::file_size(File(kn::WaveBank::Saw)), kn::kWaveBankBytes);
  }
}

// The cache file is replaced whole through the program's file writer: a
// link to it stays a link, and a pipe in its place is neither read nor
// written (nor waited on); the bank is then computed.
TEST_F(WaveBankTest, TheCacheFileFollowsLinksAndRefusesAPipe) {
  const fs::path real = m_folder / "real.dat";
  {
    std::ofstream f(real, std::ios::binary);
    f << "short";
  }
  fs::create_symlink(real, File(kn::WaveBank::Saw));
  std::vector<float> bank(kn::kWaveBankFloats);
  EXPECT_EQ(kn::LoadWaveBank(kn::WaveBank::Saw, Folder(), bank.data()), kn::WaveBankSource::ComputedAndWritten);
  EXPECT_TRUE(fs::is_symlink(File(kn::WaveBank::Saw)));
  // The full bank size at the link's target shows that the write went through the link.
  EXPECT_EQ(fs::file_size(real), kn::kWaveBankBytes);

  ASSERT_EQ(::mkfifo(File(kn::WaveBank::Triangle).c_str(), 0600), 0);
  EXPECT_EQ(kn::LoadWaveBank(kn::WaveBank::Triangle, Folder(), bank.data()), kn::WaveBankSource::Computed);
  // The buffer still held the sawtooth bank from the load above, so equality here proves that it
  // was overwritten.
  EXPECT_EQ(bank, Bank(kn::WaveBank::Triangle));
  EXPECT_TRUE(fs::is_fifo(File(kn::WaveBank::Triangle)));
}

TEST_F(WaveBankTest, StoredFormIsLittleEndianFloatsInTableOrder) {
  std::vector<float> bank(kn::kWaveBankFloats);
  kn::LoadWaveBank(kn::WaveBank::Triangle, Folder(), bank.data());
  std::ifstream f(File(kn::WaveBank::Triangle), std::ios::binary);
  // With no header, sample 5 of table 3 starts at byte (3 * 2048 + 5) * 4 = 24596.
  f.seekg(static_cast<std::streamoff>((3 * kn::kWaveTableLength + 5) * 4));
  unsigned char b[4];
  f.read(reinterpret_cast<char*>(b), 4);
  // Assembling the value by shifts gives the same result on any host byte order. The top byte is
  // widened to unsigned first, since shifting it as an int could reach the sign bit.
  const std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  EXPECT_EQ(std::bit_cast<float>(bits), bank[3 * kn::kWaveTableLength + 5]);
}

TEST_F(WaveBankTest, UnwritableFolderKeepsTheComputedBank) {
  std::vector<float> bank(kn::kWaveBankFloats);
  // The parent folders do not exist either, so the file cannot be created; the load must still
  // deliver the bank and report Computed.
  const CString missing = Folder() + "/no/such/folder";
  EXPECT_EQ(kn::LoadWaveBank(kn::WaveBank::Saw, missing, bank.data()), kn::WaveBankSource::Computed);
  EXPECT_EQ(bank, Bank(kn::WaveBank::Saw));
}
