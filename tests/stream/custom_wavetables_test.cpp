// "Wave Table" and "Wave Table Read": the band limits of the custom tables
// by DFT, the points they take, and the reader's table choice, output,
// binding and bounds on what it reads.
#include <cmath>
#include <numbers>

#include "asm/code.h"
#include "core/mem_buffer.h"
#include "core/synth.h"
#include "platform/low_arena.h"
#include "stream/custom_wavetables.h"
#include "tests/stream/audio_fixture.h"
#include "tests/stream/event_probes.h"

namespace kn::test {
namespace {

constexpr int kLength = CInstTableCustom256::kTableLength;

// A Mem output over a buffer of the test's size in the low arena.
class MemSource : public CInst {
 public:
  using CInst::CInst;
  ~MemSource() override { Drop(); }
  CMemBuffer* R2L_GetMem(int, int) override { return m_pBuffer; }
  float* Make(int bytes) {
    Drop();
    m_pBytes = static_cast<BYTE*>(kn::LowAllocZeroed(static_cast<std::size_t>(bytes)));
    m_pBuffer = new CMemBuffer(m_pBytes, bytes, 0);
    return reinterpret_cast<float*>(m_pBytes);
  }
  void Drop() {
    kn::DestroyMemBuffer(m_pBuffer, m_pBytes);
    m_pBuffer = nullptr;
    m_pBytes = nullptr;
  }
  CMemBuffer* m_pBuffer = nullptr;
  BYTE* m_pBytes = nullptr;
};

std::vector<float> Cycle(double (*wave)(double), int points) {
  std::vector<float> v(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) v[i] = static_cast<float>(wave(2.0 * std::numbers::pi * i / kLength));
  return v;
}

class CustomWavetablesTest : public AudioFixture {
 protected:
  // A "Wave Table" over `points`, built by a trigger on "create".
  CInstTableCustom256* Table(std::vector<float> points) {
    m_array = m_runner.Add<ArraySource>(m_runner.MakeSymbol({}, {kKindFloatArray}));
    m_array->m_values = std::move(points);
    auto* table = static_cast<CInstTableCustom256*>(Make(621));
    m_runner.Link(m_array, 0, table, 0);
    table->L2R_TriggerId(NewId(), 1);
    return table;
  }
  int NewId() { return m_runner.Root()->NewEventId(); }
  static std::vector<float> TableOf(CInstTableCustom256* t, int g) {
    return std::vector<float>(t->m_tables + g * kLength, t->m_tables + (g + 1) * kLength);
  }
  static int Var(OfflineRunner& runner, CInst* inst, const char* name, int lane = 0) {
    return runner.CellInt(static_cast<CInstDynBase2*>(inst)->GetCode()->FindVar(name)->m_nAddress, lane);
  }

  ArraySource* m_array = nullptr;
};

TEST_F(CustomWavetablesTest, TableGHoldsHarmonicsOneToGAndNothingElse) {
  // A sawtooth's points: every harmonic present.
  std::vector<float> saw(kLength);
  for (int i = 0; i < kLength; ++i) saw[i] = static_cast<float>(i) / kLength - 0.25f;
  CInstTableCustom256* table = Table(saw);
  const std::vector<double> full = Spectrum(saw, 0, kLength);
  for (int g : {0, 1, 2, 17, 64, 127, 128, 200, 255}) {
    SCOPED_TRACE(g);
    const std::vector<double> bins = Spectrum(TableOf(table, g), 0, kLength);
    EXPECT_LT(bins[0], 1e-6);  // never the mean
    for (int b = 1; b <= kLength / 2; ++b) {
      const double expected = b <= g ? full[b] : 0.0;
      ASSERT_NEAR(bins[b], expected, 1e-5) << b;
    }
  }
}

TEST_F(CustomWavetablesTest, ASineGivesASilentTableZeroAndTheSineInEveryOther) {
  CInstTableCustom256* table = Table(Cycle([](double a) { return 0.5 + std::sin(a); }, kLength));
  auto* done = m_runner.Add<TriggerCounter>(m_runner.MakeSymbol({kKindTrigger}, {}));
  m_runner.Link(table, 1, done, 0);
  done->m_ids.clear();
  table->L2R_TriggerId(4321, 1);
  EXPECT_EQ(done->m_ids, std::vector<int>{4321});  // "done", with the id
  table->L2R_TriggerId(4322, 0);                   // the array input computes nothing
  EXPECT_EQ(done->m_ids.size(), 1u);
  EXPECT_EQ(TableOf(table, 0), std::vector<float>(kLength, 0.0f));
  const std::vector<float> sine = Cycle([](double a) { return std::sin(a); }, kLength);
  for (int g : {1, 2, 100, 255}) {
    const std::vector<float> t = TableOf(table, g);
    for (int i = 0; i < kLength; ++i) ASSERT_NEAR(t[i], sine[i], 1e-6) << g << " " << i;
  }
  // The buffer is the component's own tables, whatever is rebuilt.
  CMemBuffer* buffer = table->R2L_GetMem(1, 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->m_pData, reinterpret_cast<BYTE*>(table->m_tables));
  EXPECT_EQ(buffer->m_nSize, 262144);
}

TEST_F(CustomWavetablesTest, PointsAreCutOrPaddedTo256AndNoArrayIsSilence) {
  std::vector<float> many(300);
  for (int i = 0; i < 300; ++i) many[i] = static_cast<float>((i * 37) % 11) - 3.0f;
  struct Case {
    std::vector<float> points;
  } cases[] = {{many}, {std::vector<float>(many.begin(), many.begin() + 10)}, {{}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    CInstTableCustom256* table = Table(c.points);
    // Table 255 is the whole wave without its mean.
    std::vector<double> used(kLength, 0.0);
    std::copy_n(c.points.begin(), std::min<std::size_t>(c.points.size(), kLength), used.begin());
    double mean = 0.0;
    for (double v : used) mean += v / kLength;
    const std::vector<float> t = TableOf(table, 255);
    for (int i = 0; i < kLength; ++i) ASSERT_NEAR(t[i], used[i] - mean, 1e-5) << i;
  }
}

TEST_F(CustomWavetablesTest, TheReaderChoosesTheSawtoothsTableAndPlaysTheSetHalfASampleAhead) {
  CInstTableCustom256* table = Table(Cycle([](double a) { return std::sin(a); }, kLength));
  const float freqs[] = {1 / 100.3f, 1 / 300.0f, 0.999f, 0.02f};
  std::vector<std::pair<CInst*, CInst*>> pairs;
  for (float f : freqs) {
    CInst* read = Make(608);
    CInst* saw = Make(27);
    TextPrim* knob = Knob(f);
    Feed(read, {{0, knob}});
    Feed(saw, {{0, knob}});
    m_runner.Link(table, 0, read, 2);
    read->InitAfterLoad();  // as after loading: the reader takes its buffer
    m_runner.LinkToChannel(read, 0, 0);
    m_runner.LinkToChannel(saw, 0, 0);
    pairs.emplace_back(read, saw);
  }
  ASSERT_TRUE(m_runner.Compile());
  for (auto [read, saw] : pairs) ASSERT_NE(static_cast<CInstTableRead*>(read)->m_pTableData, 0u);
  m_runner.Run(300, 100);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(Var(m_runner, pairs[i].first, "waveIndex") / 1024, Var(m_runner, pairs[i].second, "waveIndex") / 8192)
        << freqs[i];
  }
  // 0.02 of half the sample rate: 100 samples a cycle. The phase steps
  // first; the interpolation reads half a table sample ahead.
  CInst* read = pairs.back().first;
  OfflineRunner& r = m_runner;
  const float last = r.OutputValue(read, 0);
  EXPECT_NEAR(last, std::sin(2.0 * std::numbers::pi * (300 * 0.01 + 0.5 / kLength)), 1e-3);
}

TEST_F(CustomWavetablesTest, X87FormRendersAsTheSse2Form) {
  const BYTE saved = g_bHasSSE2;
  std::vector<float> renders[2];
  for (BYTE sse2 : {BYTE{1}, BYTE{0}}) {
    g_bHasSSE2 = sse2;
    OfflineRunner runner(1);
    auto* array = runner.Add<ArraySource>(runner.MakeSymbol({}, {kKindFloatArray}));
    array->m_values = Cycle([](double a) { return std::sin(a) + 0.3 * std::sin(3 * a); }, kLength);
    auto* table = runner.Add<CInstTableCustom256>(GetSymbolByType(621));
    runner.Link(array, 0, table, 0);
    table->BuildTables(1);
    auto* read = runner.Add<CInstTableRead>(GetSymbolByType(608));
    auto* freq = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), KnobText(0.0123f).GetString());
    auto* phase = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), KnobText(0.25f).GetString());
    runner.Link(freq, 0, read, 0);
    runner.Link(phase, 0, read, 1);
    runner.Link(table, 0, read, 2);
    read->InitAfterLoad();
    runner.LinkToChannel(read, 0, 0);
    ASSERT_TRUE(runner.Compile());
    runner.Run(500, 100);
    renders[sse2] = runner.Channel(0);
  }
  g_bHasSSE2 = saved;
  EXPECT_EQ(renders[1], renders[0]);
  EXPECT_GT(*std::max_element(renders[1].begin(), renders[1].end()), 0.9f);
}

// A smaller buffer on "Table" is read only as far as its whole tables go;
// one without a whole table plays as none (the output and phase hold).
TEST_F(CustomWavetablesTest, TheReaderNeverReadsPastTheBuffer) {
  auto* mem = m_runner.Add<MemSource>(m_runner.MakeSymbol({}, {kKindMem}));
  float* set = mem->Make(3 * 1024 + 100);  // three tables and a part
  for (int i = 0; i < 3 * kLength; ++i) set[i] = static_cast<float>(i / kLength + 1);  // table t holds t + 1
  auto* read = static_cast<CInstTableRead*>(Make(608));
  Feed(read, {{0, Knob(0.001f)}});  // would choose table 254
  m_runner.Link(mem, 0, read, 2);
  read->InputAt(2)->OnLinksChanged();  // as after the editor's new link
  m_runner.LinkToChannel(read, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(read->m_nLastTable, 2048);
  m_runner.Run(10, 10);
  EXPECT_EQ(Var(m_runner, read, "waveIndex"), 2048);
  EXPECT_EQ(m_runner.Channel(0).back(), 3.0f);

  mem->Make(1000);  // not one whole table
  read->L2R_TriggerId(NewId(), 2);
  EXPECT_EQ(read->m_pTableBuffer, mem->m_pBuffer);
  EXPECT_EQ(read->m_pTableData, 0u);
  const float phase = m_runner.Cell(static_cast<CInstDynBase2*>(read)->GetCode()->FindVar("var")->m_nAddress);
  m_runner.Run(10, 10);
  EXPECT_EQ(m_runner.Channel(0).back(), 3.0f);
  EXPECT_EQ(m_runner.Cell(static_cast<CInstDynBase2*>(read)->GetCode()->FindVar("var")->m_nAddress), phase);
}

TEST_F(CustomWavetablesTest, TheReaderFollowsItsBufferAndForgetsOneThatGoes) {
  auto* mem = m_runner.Add<MemSource>(m_runner.MakeSymbol({}, {kKindMem}));
  mem->Make(CInstTableCustom256::kSetBytes);
  CMemBuffer* first = mem->m_pBuffer;
  auto* read = static_cast<CInstTableRead*>(Make(608));
  m_runner.Link(mem, 0, read, 2);
  read->InputAt(2)->OnLinksChanged();  // a new link binds
  EXPECT_EQ(read->m_pTableBuffer, first);
  EXPECT_EQ(first->m_users, std::vector<kn::MemBufferUser*>{read});
  EXPECT_EQ(read->m_nLastTable, 255 * 1024);

  // A new buffer: the trigger rebinds; the old one no longer lists it.
  CMemBuffer* old = mem->m_pBuffer;
  BYTE* oldBytes = mem->m_pBytes;
  mem->m_pBuffer = nullptr;
  mem->m_pBytes = nullptr;
  mem->Make(CInstTableCustom256::kSetBytes);
  read->L2R_TriggerId(NewId(), 2);
  EXPECT_EQ(read->m_pTableBuffer, mem->m_pBuffer);
  EXPECT_TRUE(old->m_users.empty());
  kn::DestroyMemBuffer(old, oldBytes);
  EXPECT_EQ(read->m_pTableBuffer, mem->m_pBuffer);

  // The owner destroys the bound buffer: the reader is released first.
  mem->Drop();
  EXPECT_EQ(read->m_pTableBuffer, nullptr);
  EXPECT_EQ(read->m_pTableData, 0u);
  // Deactivation leaves the buffer's users.
  mem->Make(CInstTableCustom256::kSetBytes);
  read->L2R_TriggerId(NewId(), 2);
  ASSERT_EQ(mem->m_pBuffer->m_users.size(), 1u);
  read->Deactivate();
  EXPECT_TRUE(mem->m_pBuffer->m_users.empty());
  EXPECT_EQ(read->m_pTableData, 0u);
}

}  // namespace
}  // namespace kn::test
