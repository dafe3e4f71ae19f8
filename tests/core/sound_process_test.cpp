/*
 * Follows a voice on one of the four lanes of a CSoundProcess from its start through release until
 * the lane is free, and checks how CSynth lists and disposes of processes. The link between the
 * two sides is the stage cell, a float in the process's data: a trigger sets it to 1.0, a release
 * raises it to 4.0 if it is lower than 4.2, and a held cell counts as finished at 4.5 but not at
 * 4.4. The tests write these cells by hand, as running audio code would, and then ask for the lane
 * ends. The last test covers the pool that CMemFloat cells are taken from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/mem_float.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "tests/core/core_fixture.h"

namespace {

// A voice source that records the voices it was told have finished.
class VoiceSourceInst : public CInst {
 public:
  VoiceSourceInst() : CInst(nullptr, nullptr, nullptr, 0, 0) {}
  // The pointer carries the voice id itself and is not an address to follow, so it is cast back to
  // a number.
  void VoiceFinished(void* voice) override { finished.push_back(reinterpret_cast<std::intptr_t>(voice)); }
  void SoundProcessReleased(CSoundProcess* process) override { released.push_back(process); }
  std::vector<std::intptr_t> finished;
  std::vector<CSoundProcess*> released;
};

// Counts entries instead of searching for one, so a process listed twice would show as 2.
int ActiveCount(CSynth& synth, CSoundProcess* p) {
  const auto& v = synth.m_activeProcesses;
  return static_cast<int>(std::count(v.begin(), v.end(), p));
}

}  // namespace

class SoundProcessTest : public ::testing::Test {
 protected:
  // Two stage cells per lane in the process's own data block, the first
  // held (the lane waits for it), the second free-running.
  float* Stage(int lane, int which) {
    // The cells of one stage lie side by side, 4 bytes per lane, and the second stage follows 16
    // bytes later: Stage(2, 1) is 16 + 8 = 24 bytes behind the first component's data.
    return reinterpret_cast<float*>(m_p->m_pData + CSoundProcess::kFirstComponentData + 16 * which + 4 * lane);
  }
  void AddStages(short lane, BYTE waitRelease = 0, int32_t* fast = nullptr) {
    // waitRelease and fast reach the held cell alone; the free-running one gets 0 and no fast
    // cell.
    m_p->AddReleaseAddress(Stage(lane, 0), lane, 0, waitRelease, fast);
    m_p->AddReleaseAddressNoHold(Stage(lane, 1), lane, 0, 0, nullptr);
  }

  CSoundProcess* m_p = new CSoundProcess(nullptr, 8000);
  void TearDown() override {
    if (m_p) m_p->Delete(nullptr);
  }
};

TEST_F(SoundProcessTest, NewProcessIsFreeAlignedAndZeroed) {
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m_p->m_pData) % 16, 0u);
  EXPECT_EQ(m_p->m_nDataSize, 8000);
  EXPECT_TRUE(std::all_of(m_p->m_pData, m_p->m_pData + 8000, [](BYTE b) { return b == 0; }));
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_TRUE(m_p->IsLaneFree(lane));
    EXPECT_EQ(m_p->m_note[lane], 1);
    EXPECT_EQ(m_p->m_velocity[lane], 100);
  }
  auto* big = new CSoundProcess(nullptr);
  EXPECT_EQ(big->m_nDataSize, 120000);
  big->Delete(nullptr);
}

TEST_F(SoundProcessTest, LaneStateMachineAndWords) {
  m_p->StartLane(1, false);
  EXPECT_TRUE(m_p->IsLaneActive(1));
  EXPECT_EQ(m_p->GateMask()[1], -1);
  EXPECT_EQ(m_p->VoiceAlive()[1], -1);
  // Starting the lane already counts as one trigger, so the attack below brings the counter to 2.
  EXPECT_EQ(m_p->TriggerCounter()[1], 1.0f);
  EXPECT_EQ(m_p->FindFreeLane(), 0);

  AddStages(1);
  m_p->VoiceAttack(1, 0x13C, 0x17F, 3, 0.25f, 0.5f);
  // Bits above the MIDI range are cut off: 0x13C is stored as 0x3C and the velocity 0x17F as 0x7F.
  EXPECT_EQ(m_p->m_note[1], 0x3C);
  EXPECT_EQ(m_p->m_velocity[1], 0x7F);
  EXPECT_EQ(m_p->m_fValue3[1], 3.0f);
  EXPECT_EQ(m_p->TriggerCounter()[1], 2.0f);
  EXPECT_EQ(*Stage(1, 0), 1.0f);
  EXPECT_EQ(*Stage(1, 1), 1.0f);

  // An update of an active lane neither counts a trigger nor restarts.
  *Stage(1, 0) = 2.0f;
  m_p->VoiceUpdate(1, 0x3D, 90, 0, 0.0f, 0.0f);
  EXPECT_EQ(m_p->TriggerCounter()[1], 2.0f);
  EXPECT_EQ(*Stage(1, 0), 2.0f);

  *Stage(1, 1) = 4.3f;
  m_p->VoiceRelease(1);
  EXPECT_TRUE(m_p->IsLaneReleasing(1));
  EXPECT_EQ(m_p->GateMask()[1], 0);
  // The remembered note is the one from the last update, 0x3D, not the 0x3C of the attack.
  EXPECT_EQ(m_p->m_prevNote[1], 0x3D);
  EXPECT_EQ(*Stage(1, 0), 4.0f);  // below 4.2: raised
  EXPECT_EQ(*Stage(1, 1), 4.3f);  // left alone

  // An update of a releasing lane restarts it.
  m_p->VoiceUpdate(1, 0x3E, 90, 0, 0.0f, 0.0f);
  EXPECT_TRUE(m_p->IsLaneActive(1));
  EXPECT_EQ(m_p->TriggerCounter()[1], 3.0f);
  EXPECT_EQ(*Stage(1, 0), 1.0f);
}

TEST_F(SoundProcessTest, ForceReleaseAndFastRelease) {
  int32_t fast = 0;
  AddStages(0, 0, &fast);
  m_p->StartLane(0, false);
  *Stage(0, 0) = 2.0f;
  m_p->ForceLaneRelease(0);  // active: nothing
  EXPECT_EQ(*Stage(0, 0), 2.0f);

  // The -1 goes into the cell whose address was given to AddStages. The lane itself stays active
  // until VoiceRelease.
  m_p->VoiceUpdate(0, 60, 0, 0, 0.0f, 0.0f);  // velocity 0: fast release only
  EXPECT_EQ(fast, -1);
  EXPECT_TRUE(m_p->IsLaneActive(0));

  m_p->VoiceRelease(0);
  *Stage(0, 0) = 2.0f;
  *Stage(0, 1) = 4.6f;
  // Once the lane is releasing, the call raises the cell at 2.0 to 4.0; the one at 4.6 is already
  // past the release point and stays.
  m_p->ForceLaneRelease(0);
  EXPECT_EQ(*Stage(0, 0), 4.0f);
  EXPECT_EQ(*Stage(0, 1), 4.6f);
}

TEST_F(SoundProcessTest, VelocityZeroWithoutFastCellsChangesNothing) {
  AddStages(2);
  m_p->StartLane(2, false);
  m_p->VoiceUpdate(2, 61, 0, 7, 1.0f, 2.0f);
  // Still the starting note, so velocity 0 leaves before any of the new values is stored.
  EXPECT_EQ(m_p->m_note[2], 1);
  EXPECT_EQ(m_p->m_fValue1[2], 0.0f);
}

TEST_F(SoundProcessTest, FindLaneByNoteSeesOnlyHeldNotes) {
  // Free lanes start with note 1 and released lanes hold note 0: neither
  // may answer for MIDI notes 0 and 1.
  EXPECT_EQ(m_p->FindLaneByNote(1), -1);
  m_p->VoiceAttack(0, 64, 100, 0, 0, 0);
  m_p->VoiceRelease(0);
  EXPECT_EQ(m_p->FindLaneByNote(0), -1);
  m_p->VoiceAttack(2, 0, 100, 0, 0, 0);
  m_p->VoiceAttack(3, 1, 100, 0, 0, 0);
  EXPECT_EQ(m_p->FindLaneByNote(0), 2);
  EXPECT_EQ(m_p->FindLaneByNote(1), 3);
  m_p->m_voiceId[3] = 77;
  EXPECT_EQ(m_p->FindLaneByVoiceId(77), 3);
  EXPECT_EQ(m_p->FindLaneByVoiceId(78), -1);
}

TEST_F(SoundProcessTest, LaneEndsAfterItsHeldStagesFinish) {
  VoiceSourceInst source;
  m_p->m_pVoiceSource = &source;
  AddStages(0, /*waitRelease=*/1);
  // Lane 0 has a held cell that also waits for the release, lane 1 has no cells at all. This pair
  // shows both ways a lane can end.
  m_p->StartLane(0, false);
  m_p->m_voiceId[0] = 42;
  m_p->StartLane(1, false);  // no hold entries

  *Stage(0, 0) = 4.5f;
  // The held cell is already at 4.5, but lane 0 has not been released and waitRelease is set, so
  // it goes on. No release time is counted yet either.
  EXPECT_FALSE(m_p->CheckLaneEnds(64));  // lane 0 still held, lane 1 active
  EXPECT_FALSE(m_p->IsLaneFree(0));
  EXPECT_EQ(m_p->m_nReleaseSamples[0], 0);

  m_p->VoiceRelease(0);
  m_p->VoiceRelease(1);
  *Stage(0, 0) = 4.4f;
  EXPECT_FALSE(m_p->CheckLaneEnds(64));
  EXPECT_FALSE(m_p->IsLaneFree(0));
  EXPECT_TRUE(m_p->IsLaneFree(1));  // no hold entries: ends at once
  // The releasing lane lived through one check of 64 samples.
  EXPECT_EQ(m_p->m_nReleaseSamples[0], 64);

  *Stage(0, 0) = 4.5f;
  // Lane 2 keeps the process in use, so the next check still returns false although lane 0 ends in
  // it.
  m_p->StartLane(2, false);
  EXPECT_FALSE(m_p->CheckLaneEnds(64));
  EXPECT_TRUE(m_p->IsLaneFree(0));
  EXPECT_EQ(m_p->VoiceAlive()[0], 0);
  EXPECT_EQ(m_p->TriggerCounter()[0], 0.0f);
  EXPECT_TRUE(m_p->m_holdReleases[0].IsEmpty());
  EXPECT_EQ(m_p->m_freeReleases[0].GetSize(), 1);  // kept
  EXPECT_EQ(source.finished, std::vector<std::intptr_t>{42});
}

TEST(SoundProcessEngineTest, RegistersOnceAndDisposesWhenAllLanesEnd) {
  CSynth synth;
  auto* p = new CSoundProcess(&synth, 5000);
  VoiceSourceInst compiled;
  p->AddInst(&compiled);
  p->AddInst(&compiled);
  // All four starts put the process on the engine's list, but it appears there once; the component
  // added twice is likewise kept once.
  for (short lane = 0; lane < 4; ++lane) p->StartLane(lane, true);
  EXPECT_EQ(ActiveCount(synth, p), 1);
  EXPECT_EQ(p->m_insts.GetSize(), 1);

  p->ReleaseAllLanes();
  // From here on p is compared as an address and never followed.
  synth.CheckVoiceEnds(128);  // all four end: the process is gone
  EXPECT_EQ(ActiveCount(synth, p), 0);
  EXPECT_EQ(compiled.released, std::vector<CSoundProcess*>{p});
}

TEST(SoundProcessEngineTest, OneCheckEndsEveryFinishedProcess) {
  CSynth synth;
  for (int i = 0; i < 3; ++i) {
    auto* p = new CSoundProcess(&synth, 5000);
    // No held cells are added, so the released lane ends at the first check. Each disposal takes
    // an entry out of the list that is being walked.
    p->StartLane(0, true);
    p->VoiceRelease(0);
  }
  ASSERT_EQ(synth.m_activeProcesses.GetSize(), 3);
  synth.CheckVoiceEnds(64);  // a disposed process must not hide the next one
  EXPECT_EQ(synth.m_activeProcesses.GetSize(), 0);
}

TEST(SoundProcessEngineTest, ClearTellsAllButTheExempt) {
  CSynth synth;
  auto* p = new CSoundProcess(&synth, 5000);
  VoiceSourceInst a;
  VoiceSourceInst b;
  p->AddInst(&a);
  p->AddInst(&b);
  p->StartLane(0, true);
  // The exempt component is not told, yet it leaves the list too. Clear also takes the process off
  // the engine's list but does not free it, hence the Delete below.
  p->Clear(&a);
  EXPECT_TRUE(a.released.empty());
  EXPECT_EQ(b.released.size(), 1u);
  EXPECT_TRUE(p->m_insts.IsEmpty());
  EXPECT_EQ(ActiveCount(synth, p), 0);
  p->Delete(nullptr);
}

TEST(MemFloatPoolTest, GrowsByTheCallersCountWhenEmpty) {
  CMemFloatPool& pool = CMemFloatPool::Get();
  EXPECT_GE(pool.BlockCount(), 1);
  std::vector<CMemFloat*> taken;
  float cell = 0.0f;
  while (pool.FreeCount() > 0) taken.push_back(pool.Take(&cell, nullptr, 0, 4));
  const int blocks = pool.BlockCount();
  // The loop above has emptied the pool, so this call adds a block of 7 cells and takes one, which
  // leaves 6 free.
  CMemFloat* extra = pool.Take(&cell, nullptr, 3, 7);
  EXPECT_EQ(pool.BlockCount(), blocks + 1);
  EXPECT_EQ(pool.FreeCount(), 6);
  EXPECT_EQ(extra->m_nLane, 3);
  EXPECT_EQ(extra->m_pAddress, &cell);
  pool.Give(extra);
  for (CMemFloat* c : taken) pool.Give(c);
  // These cells have gone back to the pool; without the clear they would be given back a second
  // time at the end.
  taken.clear();
  // A count of 0 still gives a cell.
  while (pool.FreeCount() > 0) taken.push_back(pool.Take(&cell, nullptr, 0, 4));
  taken.push_back(pool.Take(&cell, nullptr, 0, 0));
  for (CMemFloat* c : taken) pool.Give(c);
}
