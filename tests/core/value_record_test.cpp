#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/mem_float.h"
#include "core/sound_process.h"
#include "core/value_record.h"
#include "tests/core/core_fixture.h"

namespace {

// A component whose outputs answer a value that tests set.
class ValueInst : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return value; }
  void R2L_AllocateOffsets(int, int* offset, int k) override { askedOffsets.push_back(k); *offset += 100; }
  int R2L_GetInt(int, int) override { return static_cast<int>(value); }
  bool R2L_GetBoolean(int, int) override { return value != 0.0f; }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ValueInst(s, p, sym, x, y);
  }
  float value = 0.0f;
  std::vector<int> askedOffsets;
};

}  // namespace

class ValueRecordTest : public CoreFixture {
 protected:
  void SetUp() override {
    MakeSymbol(90, {}, {kKindFloat, kKindInt, kKindBoolean, kKindString});
    RegisterClass(90, &ValueInst::Create);
    m_inst = static_cast<ValueInst*>(Root()->CreateInst(&m_synth, Root(), 90, 0, 0));
    Root()->m_pContents->AddChild(m_inst);
    m_process = new CSoundProcess(&m_synth, 6000);
  }
  void TearDown() override {
    if (m_process) m_process->Delete(nullptr);
    CoreFixture::TearDown();
  }
  CInstCustom* Root() { return kn::AsModule(m_synth.m_pRootModule); }
  CInstOutput* Out(int k = 0) { return m_inst->OutputAt(k); }
  float Lane(CSoundProcess* p, int offset, int lane) {
    return *reinterpret_cast<float*>(p->m_pData + offset + 4 * lane);
  }
  // Reserves the slot at the first component offset.
  int Allocate(CInstOutput* out, int id) {
    int running = CSoundProcess::kFirstComponentData;
    kn::OutputAllocateOffsets(out, id, &running);
    return running;
  }

  CSynth m_synth;
  ValueInst* m_inst = nullptr;
  CSoundProcess* m_process = nullptr;
};

TEST_F(ValueRecordTest, OneSlotPerAllocationPass) {
  int running = 5000;
  kn::OutputAllocateOffsets(Out(), 7, &running);
  kn::OutputAllocateOffsets(Out(), 7, &running);  // reached over a second link
  EXPECT_EQ(running, 5016);
  EXPECT_EQ(kn::OutputGetOffset(Out()), 5000);
  kn::OutputAllocateOffsets(Out(), 8, &running);
  EXPECT_EQ(kn::GetValueData(Out()), 5016);
  EXPECT_EQ(kn::GetValueData(Out(1)), 0);  // no record
}

TEST_F(ValueRecordTest, ConvertedValuesMirroredPerLaneAndTriggered) {
  m_inst->value = 3.0f;
  for (int k : {0, 1, 2}) {
    Allocate(Out(k), 10);
    kn::OutputInitData(Out(k), 10, m_process, 0);
  }
  const int at = CSoundProcess::kFirstComponentData;
  EXPECT_EQ(Lane(m_process, at, 0), 1.0f);  // Boolean: 1.0; all three share the slot here
  m_inst->value = 0.0f;
  kn::OutputInitData(Out(2), 11, m_process, 0);
  EXPECT_EQ(Lane(m_process, at, 0), 0.0f);

  CValueRecord* r = Out(0)->m_pValueRecord;
  m_inst->value = 2.5f;
  kn::OutputInitData(Out(0), 12, m_process, 1);
  kn::OutputInitData(Out(0), 12, m_process, 1);  // same pass and lane: one cell
  kn::OutputInitData(Out(0), 12, m_process, 2);
  EXPECT_EQ(r->CellCount(), 3);

  m_inst->value = 0.5f;
  Out(0)->L2R_TriggerId(m_inst->NewEventId(), 0);
  for (int lane : {0, 1, 2}) EXPECT_EQ(Lane(m_process, at, lane), 0.5f) << lane;
  EXPECT_EQ(Lane(m_process, at, 3), 0.0f);
}

TEST_F(ValueRecordTest, VoiceStartWritesTheLastValueSent) {
  Allocate(Out(), 20);
  m_inst->value = 0.25f;
  kn::OutputInitData(Out(), 20, m_process, 0);
  m_inst->value = 0.75f;  // changed without a trigger
  auto* voices = new CSoundProcess(&m_synth, 6000);
  kn::OutputAddMemFloatAt(Out(), voices, 2, 4);
  kn::OutputAddMemFloatAt(Out(), voices, 3, 4);
  const int at = kn::GetValueData(Out());
  EXPECT_EQ(Lane(voices, at, 2), 0.25f);
  EXPECT_EQ(voices->m_valueOutputs.GetSize(), 1);  // registered once

  Out()->L2R_TriggerId(m_inst->NewEventId(), 0);
  EXPECT_EQ(Lane(voices, at, 3), 0.75f);

  // The voice block goes away: its cells leave the output, the others stay.
  voices->Delete(nullptr);
  EXPECT_EQ(Out()->m_pValueRecord->CellCount(), 1);
  m_inst->value = 0.125f;
  Out()->L2R_TriggerId(m_inst->NewEventId(), 0);
  EXPECT_EQ(Lane(m_process, at, 0), 0.125f);
}

TEST_F(ValueRecordTest, SoundAndDataInitOfOnePassKeepTheirOwnIds) {
  // One output feeding a poly section and a mono section in one pass: the
  // poly init must not swallow the mono section's lane-0 cell.
  Allocate(Out(), 30);
  CValueRecord* r = Out()->m_pValueRecord;
  EXPECT_TRUE(r->InitSound(30, 29));
  EXPECT_FALSE(r->InitSound(30, 29));
  EXPECT_FALSE(r->InitSound(31, 31));  // the section's reset pass
  kn::OutputInitData(Out(), 30, m_process, 0);
  EXPECT_EQ(r->CellCount(), 1);
}

TEST_F(ValueRecordTest, DestroyedOutputLeavesProcessesAndPool) {
  const int freeBefore = CMemFloatPool::Get().FreeCount();
  Allocate(Out(), 40);
  kn::OutputInitData(Out(), 40, m_process, 0);
  kn::OutputInitData(Out(), 40, m_process, 1);
  EXPECT_EQ(m_process->m_valueOutputs.GetSize(), 2);
  EXPECT_EQ(CMemFloatPool::Get().FreeCount(), freeBefore - 2);
  Root()->m_pContents->m_children.SetAt(0, nullptr);
  delete m_inst;
  EXPECT_TRUE(m_process->m_valueOutputs.IsEmpty());
  EXPECT_EQ(CMemFloatPool::Get().FreeCount(), freeBefore);
}

TEST_F(ValueRecordTest, DumpListsCells) {
  EXPECT_TRUE(Out()->m_pValueRecord == nullptr);
  Allocate(Out(), 50);
  m_inst->value = 1.5f;
  kn::OutputInitData(Out(), 50, m_process, 0);
  const CString dump = Out()->m_pValueRecord->DumpMemFloats();
  EXPECT_EQ(std::string(dump).rfind("**** Output ****\r\nn=1\r\n*(", 0), 0u);
  EXPECT_NE(std::string(dump).find(")=1.500000\r\n"), std::string::npos);
}

TEST_F(ValueRecordTest, TriggersNeverStoreIntoFreedBlocks) {
  // Voice blocks come and go on one thread while another sends values; a
  // store through a cell of a freed block would be caught by the sanitizer.
  Allocate(Out(), 60);
  std::atomic<bool> run{true};
  std::thread sender([&] {
    while (run) Out()->L2R_TriggerId(m_inst->NewEventId(), 0);
  });
  for (int i = 0; i < 300; ++i) {
    auto* voices = new CSoundProcess(&m_synth, 6000);
    {
      kn::AudioLock lock;
      kn::OutputAddMemFloatAt(Out(), voices, i % 4, 4);
    }
    voices->Delete(nullptr);
  }
  run = false;
  sender.join();
  EXPECT_EQ(Out()->m_pValueRecord->CellCount(), 0);
}

TEST_F(ValueRecordTest, ValueKindsAnswerStreamRequestsThemselves) {
  int running = 4176;
  Out(0)->R2L_AllocateOffsets(70, &running, 0);
  Out(3)->R2L_AllocateOffsets(70, &running, 0);  // a String output: the owner's
  EXPECT_EQ(running, 4176 + 16 + 100);
  EXPECT_EQ(m_inst->askedOffsets, std::vector<int>{3});
  EXPECT_EQ(Out(0)->R2L_GetOffset(0), 4176);
  EXPECT_EQ(Out(3)->m_pValueRecord, nullptr);
  m_inst->value = 7.0f;
  Out(1)->R2L_AllocateOffsets(70, &running, 0);
  Out(1)->R2L_InitData(70, m_process, 2, 0);
  EXPECT_EQ(Lane(m_process, Out(1)->R2L_GetOffset(0), 2), 7.0f);
}
