// "Poly to Graph", "Mono to Graph" and "Float Array to Poly" through the
// offline runner: what the captures hold and in which order they answer,
// and how the table is indexed and refilled.
#include "stream/graph_conversions.h"
#include "tests/stream/audio_fixture.h"
#include "tests/stream/event_probes.h"

namespace kn::test {
namespace {

// out0 = the frame's counter, as a float, in every lane.
constexpr const char* kRamp =
    "float c=0.0;\nfloat one=1.0;\nmovaps xmm0,c;\nmovaps out0,xmm0;\naddps xmm0,one;\nmovaps c,xmm0;\n";

class GraphConversionsTest : public AudioFixture {
 protected:
  TextPrim* Ramp() { return Source(kRamp); }
};

TEST_F(GraphConversionsTest, PolyToGraphKeepsTheFirst2047SamplesAndTheNewestInTheLastCell) {
  auto* graph = static_cast<CInstPolyToGraph*>(Make(177));
  EXPECT_EQ(*graph->R2L_GetFloatArray(1, 1), kn::FloatVector(2048, 0.0f));  // before any sample
  m_runner.Link(Ramp(), 0, graph, 0);
  auto* counter = m_runner.Add<TriggerCounter>(m_runner.MakeSymbol({kKindFloatArray}, {}));
  m_runner.Link(graph, 1, counter, 0);
  const std::vector<float>& passed = Render(graph, 5000);
  EXPECT_EQ(passed[4999], 4999.0f);  // the input passes through
  const kn::FloatVector& array = *graph->R2L_GetFloatArray(2, 1);
  ASSERT_EQ(array.size(), 2048u);
  for (int i = 0; i < 2047; ++i) ASSERT_EQ(array[i], static_cast<float>(i)) << i;
  EXPECT_EQ(array[2047], 4999.0f);
  // "Get" sends a trigger of its own out of the array output.
  counter->m_ids.clear();
  graph->L2R_TriggerId(77, 1);
  graph->L2R_TriggerId(78, 0);
  ASSERT_EQ(counter->m_ids.size(), 1u);
  EXPECT_NE(counter->m_ids[0], 77);
}

TEST_F(GraphConversionsTest, MonoToGraphAnswersTheNewest512SamplesInTimeOrder) {
  auto* graph = static_cast<CInstMonoToGraph*>(Make(159));
  m_runner.Link(Ramp(), 0, graph, 0);
  Render(graph, 1030);
  // The ring in place: the last 1,024 samples, position 0 overwritten.
  EXPECT_EQ(graph->m_capture[0], 1024.0f);
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(graph->m_capture[p], 1024.0f + p);
  EXPECT_EQ(graph->m_capture[6], 6.0f);
  EXPECT_EQ(graph->m_nCounter, 6);
  // The answer: samples 518 to 1,029, oldest first, across the ring's seam.
  const kn::FloatVector& array = *graph->R2L_GetFloatArray(1, 1);
  ASSERT_EQ(array.size(), 512u);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(array[i], 518.0f + i) << i;
  // The counter is the component's own: a relink keeps the ring running.
  ASSERT_TRUE(m_runner.Relink());
  m_runner.Run(10, 10);
  EXPECT_EQ(graph->m_nCounter, 16);
}

TEST_F(GraphConversionsTest, FloatArrayToPolyIndexesItsTableModulo2048) {
  auto* array = m_runner.Add<ArraySource>(m_runner.MakeSymbol({}, {kKindFloatArray}));
  array->m_values = {1.0f, 2.0f, 3.0f};
  auto* table = static_cast<CInstGraphToPoly*>(Make(184));
  TextPrim* index = Knob(0.0f);
  m_runner.Link(array, 0, table, 0);
  m_runner.Link(index, 0, table, 1);
  table->InitAfterLoad();  // fills the table
  m_runner.LinkToChannel(table, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  auto setIndexes = [&](std::initializer_list<std::int32_t> lanes) {
    BYTE* cell = m_runner.Data() + index->Var("v")->m_nAddress;
    std::memcpy(cell, std::data(lanes), 16);
  };
  setIndexes({1, 2049, 5, -1});
  m_runner.Run(1, 1);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 0), 2.0f);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 1), 2.0f);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 2), 0.0f);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 3), 0.0f);  // entry 2,047
  // A shorter array refills only its own entries; an empty one nothing.
  array->m_values = {7.0f, 8.0f};
  table->L2R_TriggerId(5, 0);
  array->m_values.clear();
  table->L2R_TriggerId(6, 1);
  setIndexes({0, 1, 2, 2047});
  m_runner.Run(1, 1);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 0), 7.0f);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 1), 8.0f);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 2), 3.0f);
  array->m_values.assign(2048, 0.0f);
  array->m_values[2047] = -4.5f;
  table->L2R_TriggerId(7, 0);
  m_runner.Run(1, 1);
  EXPECT_EQ(m_runner.OutputValue(table, 0, 3), -4.5f);
}

}  // namespace
}  // namespace kn::test
