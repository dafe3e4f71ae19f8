// "Wavetable File": "vawt" files, their refusals and the stored form.
#include "modules/module_stream.h"
#include "stream/wavetable_files.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

// A "vawt" file: header and the floats i × step.
std::string Vawt(std::uint32_t size, int count, std::size_t floats, float step = 0.001f) {
  std::string bytes = "vawt" + Le32(size) + Le16(count) + Le16(0);
  for (std::size_t i = 0; i < floats; ++i) {
    const float f = static_cast<float>(i) * step;
    bytes.append(reinterpret_cast<const char*>(&f), 4);
  }
  return bytes;
}

class WavetableFiles : public WaveFixture {
 protected:
  CInstWavetableFileMem* Table() {
    auto* table = MakeAs<CInstWavetableFileMem>(445);
    m_pPath = ValueOf(kKindString);
    m_runner.Link(m_pPath, 0, table, 0);
    m_pSent = Listen(table, 2);
    return table;
  }
  void Load(CInst* table, const std::string& bytes) {
    const std::string path = m_folder / "table.dat";
    WriteBytes(path, bytes);
    m_pPath->m_sValue = path.c_str();
    Trigger(table, 1);
  }

  TempFolder m_folder;
  kn::test::Values* m_pPath = nullptr;
  Listener* m_pSent = nullptr;
};

TEST_F(WavetableFiles, LoadsWavesIntoOneBuffer) {
  auto* table = Table();
  EXPECT_EQ(table->OutputAt(0)->GetType(), kKindMemStereo);
  Load(table, Vawt(2048, 4, 8192));
  ASSERT_NE(table->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(table->m_mem.m_pBuffer->m_nSize, 8192 * 4);
  EXPECT_EQ(table->m_mem.m_pBuffer->m_nChannels, 0);
  EXPECT_EQ(FloatsOf(table->m_mem.m_pBuffer)[8191], 8191 * 0.001f);
  EXPECT_EQ(AskInt(table, 1), 2048);
  EXPECT_EQ(AskInt(table, 2), 4);
  EXPECT_EQ(table->OutputAt(0)->GetType(), kKindMemMono);
  EXPECT_EQ(m_pSent->m_ids.size(), 1u);
  EXPECT_EQ(table->GetName(), "Wavetable File");
}

// A pipe nobody writes to (opened the usual way it blocks for ever), a
// device that never ends and a folder are no wavetable files: the table held
// stays, silently.
TEST_F(WavetableFiles, OnlyRegularFilesAreRead) {
  auto* table = Table();
  Load(table, Vawt(4, 2, 8));
  CMemBuffer* held = table->m_mem.m_pBuffer;
  ASSERT_NE(held, nullptr);
  for (const std::string& path : NonRegularFiles(m_folder, "table.dat")) {
    m_pPath->m_sValue = path.c_str();
    Trigger(table, 1);
  }
  EXPECT_EQ(table->m_mem.m_pBuffer, held);
  EXPECT_EQ(m_pSent->m_ids.size(), 1u);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

// A wrong magic or a missing file is ignored silently; a header that
// announces no waves, more than a buffer holds or more floats than the file
// has is refused with a message. The table held stays in every case.
TEST_F(WavetableFiles, DamagedFilesChangeNothing) {
  auto* table = Table();
  Load(table, Vawt(4, 2, 8));
  CMemBuffer* held = table->m_mem.m_pBuffer;
  const struct {
    const char* what;
    std::string bytes;
    bool message;
  } cases[] = {
      {"wrong magic", "VAWT" + Vawt(4, 2, 8).substr(4), false},
      {"short magic", "va", false},
      {"cut header", Vawt(4, 2, 0).substr(0, 9), true},
      {"no waves", Vawt(4, 0, 0), true},
      {"negative count", Vawt(4, -3, 12), true},
      {"zero size", Vawt(0, 3, 0), true},
      {"more than a buffer", Vawt(0xFFFFFFFFu, 32767, 4), true},
      {"fewer floats than announced", Vawt(2048, 4, 8191), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t asked = m_boxes.Asked().size();
    Load(table, c.bytes);
    EXPECT_EQ(table->m_mem.m_pBuffer, held);
    EXPECT_EQ(AskInt(table, 1), 4);
    EXPECT_EQ(m_boxes.Asked().size(), asked + (c.message ? 1 : 0));
  }
  m_pPath->m_sValue = (m_folder / "missing.dat").c_str();
  Trigger(table, 1);
  EXPECT_EQ(table->m_mem.m_pBuffer, held);
  EXPECT_EQ(m_pSent->m_ids.size(), 1u);
}

TEST_F(WavetableFiles, StoredForm) {
  auto* table = Table();
  EXPECT_EQ(SavedData(table), (std::vector<BYTE>{0, 0, 0, 0}));
  Load(table, Vawt(2, 3, 6, 0.5f));
  const std::vector<BYTE> saved = SavedData(table);
  ASSERT_EQ(saved.size(), 8u + 24u);
  auto* back = MakeAs<CInstWavetableFileMem>(445);
  LoadSavedData(back, saved, CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_nWaveSize, 2);
  EXPECT_EQ(back->m_nWaveCount, 3);
  EXPECT_EQ(FloatsOf(back->m_mem.m_pBuffer), (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f}));
  EXPECT_EQ(back->OutputAt(0)->GetType(), kKindMemMono);

  // Saved empty, it loads empty and leaves the next component's data in step.
  std::vector<BYTE> two = SavedData(MakeAs<CInstWavetableFileMem>(445));
  two.insert(two.end(), saved.begin(), saved.end());
  CMemFile file(two.data(), static_cast<UINT>(two.size()));
  CArchive ar(&file, CArchive::load);
  auto* empty = MakeAs<CInstWavetableFileMem>(445);
  empty->LoadData(ar, 100);
  EXPECT_EQ(empty->m_mem.m_pBuffer, nullptr);
  auto* next = MakeAs<CInstWavetableFileMem>(445);
  next->LoadData(ar, 100);
  EXPECT_EQ(next->m_nFloats, 6);
}

// A stored wave size below 1 (0 is no wavetable) or a negative count of
// floats is a damaged record: the load stops with a message, and the
// component never answers a negative wave size or count.
TEST_F(WavetableFiles, DamagedRecordsAreRefused) {
  std::vector<BYTE> six(24, 0);
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"negative wave size", {0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0}},
      {"most negative wave size", {0, 0, 0, 0x80, 6, 0, 0, 0}},
      {"negative floats", {2, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes = c.bytes;
    bytes.insert(bytes.end(), six.begin(), six.end());
    auto* table = MakeAs<CInstWavetableFileMem>(445);
    const std::size_t asked = m_boxes.Asked().size();
    EXPECT_THROW(LoadSavedData(table, bytes, CSynth::GetSchematicVersion()), CSchematicLoadException);
    EXPECT_EQ(m_boxes.Asked().size(), asked + 1);
    EXPECT_EQ(table->m_mem.m_pBuffer, nullptr);
    EXPECT_EQ(AskInt(table, 1), 0);
    EXPECT_EQ(AskInt(table, 2), 0);
  }
}

}  // namespace
}  // namespace kn::test
