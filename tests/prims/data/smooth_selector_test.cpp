// The Smooth Selector: one routine per data input in its own stage code,
// the trampoline the section calls and its re-aiming on an index change
// (without a relink, also while the section runs on another thread), the
// refusal of stage code beyond the limit, and the diagnostic text.
#include <atomic>
#include <thread>

#include "core/conn_kinds.h"
#include "prims/data/smooth_selector.h"
#include "tests/prims/data/section_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

class SmoothSelector : public SectionTest {
 protected:
  // The factory makes a Selector of type 444, so the class is built here.
  CInstNSelInSmooth* Smooth() { return m_runner.Add<CInstNSelInSmooth>(GetSymbolByType(444)); }
  // A smooth selector over Mono sources of the values, its Index linked
  // (at `index`), its output on the channel and on a relink probe.
  CInstNSelInSmooth* Build(std::initializer_list<float> values, int index) {
    auto* sel = Smooth();
    int k = 1;
    for (float v : values) m_sources.push_back(Const(v)), Link(m_sources.back(), 0, sel, k++);
    m_index = Index(index);
    Link(m_index, 0, sel, 0);
    ToChannel(sel);
    m_probe = m_runner.Add<RelinkProbe>(m_runner.MakeSymbol({kKindMono}, {}));
    Link(sel, 0, m_probe, 0);
    return sel;
  }
  void Select(CInstNSelInSmooth* sel, int index) {
    m_index->m_nValue = index;
    sel->L2R_TriggerId(sel->NewEventId(), 0);
  }

  std::vector<ConstSource*> m_sources;
  IntSource* m_index = nullptr;
  RelinkProbe* m_probe = nullptr;
};

TEST_F(SmoothSelector, SwitchesAtTheNextFrameWithoutARelink) {
  auto* sel = Build({1.0f, 2.0f, 3.0f}, 0);
  ASSERT_EQ(sel->m_nOutKind, kKindMono);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(), 1.0f);
  ASSERT_EQ(sel->m_stageEntries[0].size(), 3u);
  EXPECT_EQ(sel->m_stageEntries[0][0], 0);
  EXPECT_EQ(sel->TrampolineTarget(1), sel->StageCodeAddress(1));

  const size_t relinks = m_probe->m_locked.size(), triggers = m_probe->m_triggers.size();
  Select(sel, 2);
  EXPECT_EQ(sel->TrampolineTarget(1),
            sel->StageCodeAddress(1) + static_cast<std::uint32_t>(sel->m_stageEntries[0][2]));
  EXPECT_EQ(sel->TrampolineTarget(2), sel->StageCodeAddress(2)) << "stages 2 and 3 stay on their ret";
  EXPECT_EQ(Play(), 3.0f);
  EXPECT_EQ(m_probe->m_locked.size(), relinks) << "no relink: the section is not compiled again";
  EXPECT_EQ(m_probe->m_triggers.size(), triggers + 1);

  // An Index trigger that leaves the index as it is still sends a trigger.
  const int id = sel->NewEventId();
  sel->L2R_TriggerId(id, 0);
  ASSERT_EQ(m_probe->m_triggers.size(), triggers + 2);
  EXPECT_NE(m_probe->m_triggers.back(), id);
  Select(sel, 1);
  EXPECT_EQ(Play(), 2.0f);
}

TEST_F(SmoothSelector, EachRoutineIsItsInputsCodeThenTheCopyThenRet) {
  auto* sel = Build({4.0f, 5.0f}, 0);
  ASSERT_TRUE(m_runner.Compile());
  CString built;
  const int length = sel->BuildStageCode(1, nullptr, &built);
  const std::vector<int>& entries = sel->m_stageEntries[0];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(Bytes(built, entries[1] - 15, entries[1]),
            [&] {
              std::vector<unsigned> v = CopyBytes(m_sources[0]->R2L_GetOffset(0), sel->m_nDataOffset);
              v.push_back(0xC3);
              return v;
            }());
  EXPECT_EQ(Bytes(built, length - 1, length), std::vector<unsigned>{0xC3});

  // The section itself only calls the trampoline: mov eax,<trampoline 1>; call eax.
  CString section;
  int position = 0;
  sel->R2L_Compile(m_runner.Synth().m_nNextId.fetch_add(1), nullptr, 1, &section, &position, 0);
  const std::uint32_t t = sel->TrampolineAddress(1);
  EXPECT_EQ(Bytes(section, 0, position),
            (std::vector<unsigned>{0xB8, t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, t >> 24, 0xFF, 0xD0}));

  const CString text = sel->R2L_GetString(1, 1, nullptr);
  const CString expected = FormatString("s2=00\r\ns3=00\r\no1=%d,%d,\r\no2=\r\no3=\r\n", entries[0], entries[1]);
  EXPECT_EQ(text.Left(expected.GetLength()), expected);
  EXPECT_NE(text.Find("----- stage 1 -----\r\n"), -1);
  EXPECT_NE(text.Find("-- size=-1\r\n"), -1) << "stages 2 and 3 were never built";
}

TEST_F(SmoothSelector, WithoutDataInputsTheStageIsABareRet) {
  auto* sel = Smooth();
  sel->R2L_SetInOutType(sel->NewEventId(), kKindMono, 0);
  CString built;
  EXPECT_EQ(sel->BuildStageCode(1, nullptr, &built), 1);
  EXPECT_EQ(Bytes(built, 0, 1), std::vector<unsigned>{0xC3});
  EXPECT_TRUE(sel->m_stageEntries[0].empty());
}

TEST_F(SmoothSelector, BooleanStreamsTakePartInNoPass) {
  auto* sel = Smooth();
  sel->R2L_SetInOutType(sel->NewEventId(), kKindMonoBoolean, 0);
  int offset = 5000;
  sel->R2L_AllocateOffsets(sel->NewEventId(), &offset, 0);
  EXPECT_EQ(offset, 5000);
  CString buffer;
  int position = 0;
  sel->R2L_Compile(sel->NewEventId(), nullptr, 1, &buffer, &position, 0);
  EXPECT_EQ(position, 0);
}

// Ten routines of about 21 KB each pass the limit: the stage is refused and
// the section's call returns at once; nothing is written past any buffer.
TEST_F(SmoothSelector, StageCodeBeyondTheLimitIsRefused) {
  CString big = "float c=9.0;\n";
  for (int i = 0; i < 1500; ++i) big += "movaps xmm0,c;\nmovaps out0,xmm0;\n";
  auto* source = m_runner.Add<ConstSource>(m_monoSource, 0.0f);
  source->m_sCode = big;
  source->Recompile();
  auto* sel = Smooth();
  for (int k = 1; k <= 10; ++k) Link(source, 0, sel, k);
  ToChannel(sel);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(sel->m_nStageCodeSize[0], 1);
  EXPECT_TRUE(sel->m_stageEntries[0].empty());
  EXPECT_EQ(Play(), 0.0f);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

// The section runs block after block on another thread (each block under
// the audio lock, as a driver runs it) while this thread changes the index;
// every sample is one of the sources' values.
TEST_F(SmoothSelector, ReAimedWhileTheSectionRunsOnAnotherThread) {
  auto* sel = Build({10.0f, 20.0f, 30.0f}, 0);
  ASSERT_TRUE(m_runner.Compile());
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    while (!stop.load()) {
      m_runner.Run(16, 16);
      blocks.fetch_add(1);
    }
  });
  for (int i = 0; i < 300 || blocks.load() < 10; ++i) Select(sel, i % 3);
  stop = true;
  audio.join();
  ASSERT_GE(m_runner.Channel(0).size(), 160u);
  for (float v : m_runner.Channel(0)) ASSERT_TRUE(v == 10.0f || v == 20.0f || v == 30.0f) << v;
  Select(sel, 1);
  EXPECT_EQ(Play(), 20.0f);
}

}  // namespace
}  // namespace kn::test
