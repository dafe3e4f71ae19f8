// The host endpoints standing alone: the factory and the engine's
// registrations, the ring readers of "Audio Input" and "VST input" run
// through a section, and the voice records of "Voices".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio_design_fixture.h"
#include "devices/host_endpoints.h"
#include "core/sound_process.h"
#include "devices/offline_runner.h"

namespace kn::test {
namespace {

class HostEndpointsTest : public AudioDesignFixture {};

TEST_F(HostEndpointsTest, CreatableAndRegisteredWithTheEngine) {
  // The rows' order counts: made[i] below is the endpoint of row i, so a row put in the middle
  // shifts the indices after it.
  const std::vector<std::pair<short, std::string>> types = {
      {207, "VST input"}, {332, "Mono Out"}, {486, "Voices"}, {487, "Audio Output"}, {500, "Audio Input"}};
  std::vector<CInst*> made;
  for (const auto& [type, name] : types) {
    CInst* inst = Add(type);
    ASSERT_NE(inst, nullptr) << type;
    EXPECT_EQ(std::string(inst->GetName().GetString()), name);
    made.push_back(inst);
  }
  CSynth& s = *m_synth;
  EXPECT_EQ(CInstVector(s.m_vstInInsts.begin(), s.m_vstInInsts.end()), CInstVector{made[0]});
  EXPECT_EQ(CInstVector(s.m_monoExtOuts.begin(), s.m_monoExtOuts.end()), CInstVector{made[1]});
  EXPECT_EQ(s.m_pInstTPVoices, made[2]);
  EXPECT_EQ(std::count(s.m_voiceAllocators.begin(), s.m_voiceAllocators.end(), made[2]), 1);
  EXPECT_EQ(s.m_pInstTPOut, made[3]);
  EXPECT_EQ(s.m_pInstTPIn, made[4]);
  for (CInst* inst : made) {
    // RemoveChild detaches the instance without deleting it; the test deletes it, and the engine
    // must then hold no pointer to it.
    ASSERT_TRUE(Root()->m_pContents->RemoveChild(inst));
    delete inst;
  }
  EXPECT_TRUE(s.m_vstInInsts.empty());
  EXPECT_TRUE(s.m_monoExtOuts.empty());
  EXPECT_EQ(s.m_pInstTPVoices, nullptr);
  EXPECT_TRUE(s.m_voiceAllocators.empty());
  EXPECT_EQ(s.m_pInstTPOut, nullptr);
  EXPECT_EQ(s.m_pInstTPIn, nullptr);
}

TEST(HostRingTest, VstInputReadsItsRingWithAMask) {
  kn::OfflineRunner runner(1);
  auto* vst = runner.Add<CInstVstIn>(runner.MakeSymbol({}, {kKindStream}));
  runner.LinkToChannel(vst, 0, 0);
  runner.Compile();
  runner.Run(CInstVstIn::kRingFrames, 512);
  EXPECT_EQ(runner.Channel(0), std::vector<float>(CInstVstIn::kRingFrames, 0.0f));  // silence standing alone
  // The read position counts on past the ring's end and only the index into the ring wraps: after
  // one full ring it stands at 8192, and the next two frames, at 8192 and 8193, come from slots 0
  // and 1.
  EXPECT_EQ(vst->m_nReadPos, 8192);
  vst->m_ring[0] = 0.75f;
  vst->m_ring[1] = -0.5f;
  runner.ClearRecordings();
  runner.Run(2, 2);
  EXPECT_EQ(runner.Channel(0), (std::vector<float>{0.75f, -0.5f}));
  EXPECT_EQ(vst->m_nReadPos, 8194);

  vst->Activate();  // constructed and activated: listed twice
  CSynth& s = runner.Synth();
  EXPECT_EQ(std::count(s.m_vstInInsts.begin(), s.m_vstInInsts.end(), vst), 2);
  // One call takes out one entry, so an instance listed twice needs two removals.
  s.RemoveVstIn(vst);
  EXPECT_EQ(std::count(s.m_vstInInsts.begin(), s.m_vstInInsts.end(), vst), 1);
}

TEST(HostRingTest, AudioInputWrapsAtTheRingsEnd) {
  kn::OfflineRunner runner(2);
  auto* in = runner.Add<CInstTPIn>(runner.MakeSymbol({}, {kKindStream, kKindStream}));
  runner.LinkToChannel(in, 0, 0);
  runner.LinkToChannel(in, 1, 1);
  runner.Compile();
  // Opposite signs in the same slot would show the two sides swapped.
  in->m_ringLeft[3] = 0.25f;
  in->m_ringRight[3] = -0.25f;
  runner.Run(CInstTPIn::kRingFrames, 1024);
  // Here the position itself wraps: a whole ring leaves it at 0, where the VST input's goes on to
  // the ring's length.
  EXPECT_EQ(in->m_nReadPos, 0);
  EXPECT_EQ(runner.Channel(0)[3], 0.25f);
  EXPECT_EQ(runner.Channel(1)[3], -0.25f);
  EXPECT_EQ(runner.Channel(0)[4], 0.0f);
  runner.ClearRecordings();
  // Four frames reach slot 3 again, and its value is still there: reading does not clear the ring.
  runner.Run(4, 4);
  EXPECT_EQ(runner.Channel(1)[3], -0.25f);  // read from the ring's start again
}

TEST_F(HostEndpointsTest, VoiceRecordsFinishAndReleaseTheirProcess) {
  auto* voices = Add<CInstTPVoices>(486);
  voices->VoiceFinished(nullptr);  // ignored
  auto* record = new HostVoiceRecord;
  voices->m_records.push_back(record);
  HostVoiceRecord stranger;
  auto* process = new CSoundProcess(m_synth.get(), 8192);
  // Only a record listed in m_records is attached; this one lives on the stack and was never
  // pushed.
  voices->AttachSoundProcess(process, 2, &stranger);  // not its record
  EXPECT_EQ(stranger.process, nullptr);
  voices->AttachSoundProcess(process, 2, record);
  EXPECT_EQ(record->process, process);
  EXPECT_EQ(record->lane, 2);
  // The link is cleared from the process's side, so the record keeps no pointer to a process that
  // has gone.
  process->Delete(nullptr);  // tells the components it served
  EXPECT_EQ(record->process, nullptr);
  EXPECT_EQ(record->lane, 0);
  voices->KillAllVoices();
  EXPECT_EQ(record->state, -2);
}

}  // namespace
}  // namespace kn::test
