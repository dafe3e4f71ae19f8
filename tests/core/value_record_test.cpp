#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/mem_float.h"
#include "core/poly_section.h"
#include "core/sound_process.h"
#include "core/value_record.h"
#include "platform/low_arena.h"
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
  // Float, Int and Boolean outputs, each in its own slot.
  m_inst->value = 3.75f;
  int running = CSoundProcess::kFirstComponentData;
  for (int k : {0, 1, 2}) {
    kn::OutputAllocateOffsets(Out(k), 10, &running);
    kn::OutputInitData(Out(k), 10, m_process, 0);
  }
  const int at = CSoundProcess::kFirstComponentData;
  const float expected[] = {3.75f, 3.0f, 1.0f};
  for (int k : {0, 1, 2}) {
    EXPECT_EQ(kn::GetValueData(Out(k)), at + 16 * k);
    EXPECT_EQ(Lane(m_process, at + 16 * k, 0), expected[k]) << k;
  }
  m_inst->value = 0.0f;
  kn::OutputInitData(Out(2), 11, m_process, 0);
  EXPECT_EQ(Lane(m_process, at + 32, 0), 0.0f);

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

TEST_F(ValueRecordTest, EachLayoutOfAPassGetsItsOwnSlotAndCell) {
  // The voice blocks are laid out first, then the mono block, in one pass.
  int poly = 5000;
  {
    const kn::PolyLayoutScope scope;
    kn::OutputAllocateOffsets(Out(), 90, &poly);
    kn::OutputAllocateOffsets(Out(), 90, &poly);  // reached over a second link
    EXPECT_EQ(kn::OutputGetOffset(Out()), 5000);
  }
  EXPECT_EQ(poly, 5016);
  int mono = CSoundProcess::kFirstComponentData;
  kn::OutputAllocateOffsets(Out(), 90, &mono);
  EXPECT_EQ(mono, CSoundProcess::kFirstComponentData + 16);
  EXPECT_EQ(kn::OutputGetOffset(Out()), CSoundProcess::kFirstComponentData);

  m_inst->value = 1.25f;
  kn::OutputInitData(Out(), 90, m_process, 0);
  EXPECT_EQ(Lane(m_process, CSoundProcess::kFirstComponentData, 0), 1.25f);
  EXPECT_EQ(Lane(m_process, 5000, 0), 0.0f);
  auto* voices = new CSoundProcess(&m_synth, 6000);
  kn::OutputAddMemFloatAt(Out(), voices, 1, 4);
  EXPECT_EQ(Lane(voices, 5000, 1), 1.25f);
  EXPECT_EQ(Lane(voices, CSoundProcess::kFirstComponentData, 1), 0.0f);

  m_inst->value = -0.5f;
  Out()->L2R_TriggerId(m_inst->NewEventId(), 0);
  EXPECT_EQ(Lane(m_process, CSoundProcess::kFirstComponentData, 0), -0.5f);
  EXPECT_EQ(Lane(voices, 5000, 1), -0.5f);
  voices->Delete(nullptr);
}

TEST_F(ValueRecordTest, SoundAndDataInitOfOnePassKeepTheirOwnIds) {
  // One output feeding a poly section and a mono section in one pass: it
  // joins the section once, and the poly init does not swallow the mono
  // section's lane-0 cell.
  Allocate(Out(), 30);
  CPolySection section;
  Out()->R2L_InitSound(30, &section, 0);
  Out()->R2L_InitSound(30, &section, 0);
  EXPECT_EQ(section.m_valueOutputs.GetSize(), 1);
  kn::OutputInitData(Out(), 30, m_process, 0);
  EXPECT_EQ(Out()->m_pValueRecord->CellCount(), 1);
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

// The cell dump of the output, offered as well by its links and by the
// input for its first link.
TEST_F(ValueRecordTest, DumpListsCells) {
  MakeTestType(91, {kKindFloat}, {});
  CInst* sink = Root()->CreateInst(&m_synth, Root(), 91, 5, 0);
  Root()->m_pContents->AddChild(sink);
  CInstInput* in = sink->InputAt(0);
  EXPECT_EQ(in->DumpMemFloats(), "");  // no link
  CLink* link = Root()->CreateLink(m_inst, sink, 0, 0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(Out()->DumpMemFloats(), "");  // no record
  EXPECT_EQ(link->DumpMemFloats(), "");

  Allocate(Out(), 50);
  m_inst->value = 1.5f;
  kn::OutputInitData(Out(), 50, m_process, 0);
  const CString dump = Out()->DumpMemFloats();
  char expected[64];
  std::snprintf(expected, sizeof expected, "**** Output ****\r\nn=1\r\n*(%d)=1.500000\r\n",
                static_cast<int>(kn::Addr32(m_process->m_pData + kn::GetValueData(Out()))));
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(link->DumpMemFloats(), dump);
  EXPECT_EQ(in->DumpMemFloats(), dump);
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

TEST_F(ValueRecordTest, VoiceStartsDuringTriggersEndWithTheLastValue) {
  // Voices start on one thread while another sends values: a voice's cell
  // gets either the value last sent before it joined, or is reached by the
  // next one. Once the sender stops, every lane holds its final value.
  Allocate(Out(), 80);
  CValueRecord* record = Out()->m_pValueRecord;
  constexpr int kValues = 4000;
  std::atomic<bool> started{false};
  std::thread sender([&] {
    started = true;
    for (int i = 1; i <= kValues; ++i) record->Store(static_cast<float>(i));
  });
  while (!started) std::this_thread::yield();
  auto* voices = new CSoundProcess(&m_synth, 6000);
  for (int i = 0; i < 400; ++i) kn::OutputAddMemFloatAt(Out(), voices, i % 4, 4);
  sender.join();
  const int at = kn::GetValueData(Out());
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(Lane(voices, at, lane), float{kValues}) << lane;
  EXPECT_EQ(record->GetLastValue(), float{kValues});
  voices->Delete(nullptr);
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
