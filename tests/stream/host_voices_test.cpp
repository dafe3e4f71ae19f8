// Host voices: the host program's "Voices" component as the voice source
// of a "Voices to Poly" section, as a plug-in build plays it. The test
// stands for the host glue: it makes the host voice records and sends
// their voices by id.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "core/value_record.h"
#include "devices/host_endpoints.h"
#include "modules/module_stream.h"
#include "stream/poly_section.h"
#include "stream/voices_to_poly.h"
#include "tests/stream/poly_fixture.h"

namespace {

// out0 = in0 + in1.
constexpr const char* kAdd = "movaps xmm0,in0;\naddps xmm0,in1;\nmovaps out0,xmm0;\n";

class HostVoicesTest : public ::testing::Test {
 protected:
  HostVoicesTest() : m_runner(1), m_savedMode(g_nHostMode) {
    m_voices = m_runner.Add<CInstVoicesToPoly>(m_runner.MakeSymbol(
        {kKindVoices}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean, kKindPoly, kKindPoly, kKindPoly}));
    m_host = m_runner.Add<CInstTPVoices>(m_runner.MakeSymbol(
        {kKindTrigger, kKindInt, kKindBoolean, kKindBoolean, kKindBoolean, kKindBoolean}, {kKindVoices}));
    m_polyToMono = m_runner.Add<CInstPolyToMono>(m_runner.MakeSymbol({kKindPoly}, {kKindMono, kKindString}));
    m_control = m_runner.Add<ControlValues>(m_runner.MakeSymbol({}, {kKindFloat}), std::vector<float>{0.5f});
    m_runner.Link(m_host, 0, m_voices, 0);
    m_runner.LinkToChannel(m_polyToMono, 0, 0);
  }
  ~HostVoicesTest() override { g_nHostMode = m_savedMode; }

  // The section: output `output` of Voices to Poly plus the event-rate
  // value of m_control.
  void Section(int output) {
    TextPrim* sum = m_runner.Add<TextPrim>(m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream}), kAdd);
    m_runner.Link(m_voices, output, sum, 0);
    m_runner.Link(m_control, 0, sum, 1);
    m_runner.Link(sum, 0, m_polyToMono, 0);
    ASSERT_TRUE(m_runner.Compile());
    // The value output joined the section's event-rate values, bound per
    // lane at voice starts.
    const CObArray& values = m_polyToMono->Section()->m_valueOutputs;
    ASSERT_EQ(values.GetSize(), 1);
    ASSERT_EQ(values[0], m_control->OutputAt(0));
  }

  HostVoiceRecord* Record() {
    auto* record = new HostVoiceRecord;
    m_host->m_records.push_back(record);
    return record;
  }
  void Play(const HostVoiceRecord* record, float pitch) {
    m_voices->L2R_VoiceNewById(m_voices->NewEventId(), record->VoiceId(), std::bit_cast<int>(pitch),
                               std::bit_cast<int>(0.0f), 0, m_host, 100, 0);
  }
  float Run(int frames = 64) {
    m_runner.Run(frames, 64);
    return m_runner.Channel(0).back();
  }
  float Rate() { return static_cast<float>(m_runner.Synth().GetSampleRate()); }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  WORD m_savedMode;
  CInstVoicesToPoly* m_voices;
  CInstTPVoices* m_host;
  CInstPolyToMono* m_polyToMono;
  ControlValues* m_control;
};

// The voice's pitch and frequency: the host's fractional pitch in host
// mode; standing alone the lane's note (a voice by id brings none: a fresh
// block's lanes hold note 1).
struct HostModeCase {
  WORD hostMode;
  int output;
  double expected;  // before the 0.5 of the value
};

class HostModeTest : public HostVoicesTest, public ::testing::WithParamInterface<HostModeCase> {};

TEST_P(HostModeTest, TheLaneTakesTheHostPitchOnlyInHostMode) {
  g_nHostMode = GetParam().hostMode;
  Section(GetParam().output);
  Play(Record(), 69.5f);
  const double expected = GetParam().expected < 0 ? std::pow(2.0, (69.5 - 57.0) / 12.0) * 440.0 / Rate()
                                                  : GetParam().expected;
  EXPECT_FLOAT_EQ(Run(), static_cast<float>(expected + 0.5));
}

INSTANTIATE_TEST_SUITE_P(Modes, HostModeTest,
                         ::testing::Values(HostModeCase{1, 1, 69.5}, HostModeCase{1, 0, -1.0} /* from the pitch */,
                                           HostModeCase{0, 1, 1.0}));

TEST_F(HostVoicesTest, HostVoicesAreBoundToTheirLanesAndFinishThroughTheirRecords) {
  g_nHostMode = 1;
  Section(1);
  HostVoiceRecord* first = Record();
  HostVoiceRecord* second = Record();
  Record();  // a voice the host has not started
  Play(first, 60.0f);
  Play(second, 64.0f);
  ASSERT_EQ(m_voices->BlockCount(), 1);
  CSoundProcess* block = m_voices->Block(0);
  EXPECT_EQ(first->process, block);
  EXPECT_EQ(first->lane, 0);
  EXPECT_EQ(second->process, block);
  EXPECT_EQ(second->lane, 1);
  EXPECT_EQ(Run(), 60.0f + 64.0f + 1.0f);

  // The status text counts the host's voices.
  const CString text = m_voices->R2L_GetString(0, 0, nullptr);
  EXPECT_EQ(text.Find("Sound Processes = 1\nVoices = 3  Stolen = 0\n\n***** Process 1 : Notes = 2 ****\n\n"), 0);

  // A lane's end reaches its record; the block's end unbinds the records.
  m_voices->L2R_VoiceReleaseById(m_voices->NewEventId(), first->VoiceId(), 0);
  Run();
  EXPECT_EQ(first->state, -2);
  EXPECT_EQ(second->state, 0);
  m_voices->L2R_VoiceReleaseById(m_voices->NewEventId(), second->VoiceId(), 0);
  Run();
  EXPECT_EQ(second->state, -2);
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_EQ(first->process, nullptr);
  EXPECT_EQ(second->process, nullptr);
}

TEST_F(HostVoicesTest, AVoiceOfAnotherSourceOrAStrangerIdIsNotBound) {
  g_nHostMode = 1;
  Section(1);
  HostVoiceRecord* record = Record();
  HostVoiceRecord stranger;
  // Not one of the host's records: played, not bound.
  m_voices->L2R_VoiceNewById(m_voices->NewEventId(), 12345, std::bit_cast<int>(50.0f), 0, 0, m_host, 100, 0);
  // One of its records, but sent by another source.
  m_voices->L2R_VoiceNewById(m_voices->NewEventId(), record->VoiceId(), std::bit_cast<int>(52.0f), 0, 0, m_control,
                             100, 0);
  EXPECT_EQ(record->process, nullptr);
  EXPECT_EQ(stranger.process, nullptr);
  EXPECT_EQ(Run(), 50.0f + 52.0f + 1.0f);
  // The status line is shown only when the first block comes from the host.
  EXPECT_GE(m_voices->R2L_GetString(0, 0, nullptr).Find("Voices = 1  Stolen = 0\n"), 0);
}

TEST_F(HostVoicesTest, APitchUpdateRewritesTheLaneAndBindsItsValuesAnew) {
  g_nHostMode = 1;
  Section(1);
  HostVoiceRecord* record = Record();
  Play(record, 60.0f);
  Play(Record(), 40.0f);
  EXPECT_EQ(Run(), 60.0f + 40.0f + 1.0f);
  CValueRecord* values = m_control->OutputAt(0)->m_pValueRecord;
  ASSERT_NE(values, nullptr);
  const int cells = values->CellCount();
  EXPECT_EQ(cells, CSoundProcess::kLanes);  // the block's four lanes

  // The host moves voice 1 to 62.25 and the value changed meanwhile
  // without a trigger: the lane takes both, the other lane keeps its own.
  CSoundProcess* block = record->process;
  block->m_fValue1[record->lane] = 62.25f;
  m_control->m_values[0] = 2.0f;
  for (int i = 0; i < 2; ++i) m_polyToMono->UpdateVoicePitch(m_polyToMono->NewEventId(), block, record->lane);
  EXPECT_EQ(Run(), 62.25f + 2.0f + 40.0f + 0.5f);
  EXPECT_EQ(values->CellCount(), cells);  // bound anew, not once more
}

TEST_F(HostVoicesTest, EndingAllVoicesFinishesTheHostVoices) {
  g_nHostMode = 1;
  Section(1);
  HostVoiceRecord* record = Record();
  Play(record, 60.0f);
  m_runner.Synth().KillAllVoices();
  EXPECT_EQ(record->state, -2);
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_EQ(record->process, nullptr);
  EXPECT_EQ(Run(), 0.0f);
}

TEST_F(HostVoicesTest, AHostComponentThatGoesFirstIsNotToldOfItsVoicesEnds) {
  g_nHostMode = 1;
  Section(1);
  HostVoiceRecord* record = Record();
  Play(record, 60.0f);
  const int voiceId = record->VoiceId();
  auto& children = m_runner.Root()->m_pContents->m_children;
  for (int i = 0; i < children.GetSize(); ++i) {
    if (children[i] == m_host) children.SetAt(i, nullptr);
  }
  delete m_host;  // its records go with it
  m_host = nullptr;
  EXPECT_EQ(m_runner.Synth().m_pInstTPVoices, nullptr);
  EXPECT_EQ(Run(), 60.5f);
  m_voices->L2R_VoiceReleaseById(m_voices->NewEventId(), voiceId, 0);
  Run();  // the lane ends and the block is deleted without reaching it
  EXPECT_EQ(m_voices->BlockCount(), 0);
  EXPECT_EQ(Run(), 0.0f);
}

}  // namespace
