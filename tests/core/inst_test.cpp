/*
 * Exercises the component base class through TestInst objects: creation, event ids, saving and
 * loading, cloning, position, hit tests, descriptor queries and registration with a parent. The
 * fixture holds an engine and a root module, and Add asks the root's factory for a component and
 * then enters it in the root's contents. Tests that need the case without an engine or a
 * descriptor build a loose TestInst on the stack with null pointers instead. Engine fields such as
 * the id counter, busy count and progress pointer are shared by the components of one test, so
 * tests set and read them directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/progress.h"
#include "core/statics.h"
#include "platform/low_arena.h"
#include "tests/core/core_fixture.h"

namespace {

// Bytes of a component record written by SaveBin.
std::vector<BYTE> SaveRecord(CInst* inst) {
  CMemFile file;
  {
    // The inner scope ends the archive before the file is read. CArchive buffers its writes, so
    // the bytes are complete in the file only after Close.
    CArchive ar(&file, CArchive::store);
    inst->SaveBin(ar);
    ar.Close();
  }
  // The bytes are copied out because the memory file frees its own buffer when it goes out of
  // scope.
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

}  // namespace

class InstTest : public CoreFixture {
 protected:
  void SetUp() override {
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 10, 10);
  }
  void TearDown() override {
    // The root goes first, so the base teardown never runs while the module still exists.
    m_root.reset();
    CoreFixture::TearDown();
  }

  // A new component of the type, a child of the root.
  TestInst* Add(short type, int x = 0, int y = 0) {
    // CreateInst gives null for a type it can't make, and Add passes that null on. The cast holds
    // only for types registered with TestInst::Create.
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, x, y);
    if (inst) m_root->m_pContents->AddChild(inst);
    return static_cast<TestInst*>(inst);
  }

  // Declared before m_root, which is built with its address: members are destroyed in reverse
  // order, so the engine outlives the module.
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};

TEST_F(InstTest, OutputsAreMadeBeforeInputsAndNumbered) {
  MakeTestType(50, {kKindFloat, kKindInt}, {kKindString, kKindFloat, kKindTrigger});
  TestInst* inst = Add(50);
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(inst->GetOutputCount(), 3);
  ASSERT_EQ(inst->GetInputCount(), 2);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(inst->OutputAt(k)->m_outIndex, k);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(inst->InputAt(k)->m_inIndex, k);
  EXPECT_EQ(inst->OutputAt(2)->GetType(), kKindTrigger);
  // With output 0 at offset (3, 1), as the hit tests below rely on, output 1 lies two grid units
  // further down.
  EXPECT_EQ(inst->OutputAt(1)->m_xOffset, 3);
  EXPECT_EQ(inst->OutputAt(1)->m_yOffset, 3);
  EXPECT_EQ(inst->InputAt(1)->GetName(), "in");
  EXPECT_EQ(inst->m_nIndexInParent, 0);
  EXPECT_EQ(inst->m_pLastEventId, -1);
  EXPECT_TRUE(kn::IsLowAddress(inst));
}

// Symbol 1 declares an input and an output, yet the constructor makes neither, unlike type 50
// above.
TEST_F(InstTest, ModuleTypeGetsNoConnectorsFromTheBase) {
  CSymbol* s = MakeSymbol(1, {kKindFloat}, {kKindFloat});
  TestInst inst(nullptr, nullptr, s, 0, 0);
  EXPECT_EQ(inst.GetInputCount(), 0);
  EXPECT_EQ(inst.GetOutputCount(), 0);
}

// A type needs both a descriptor and a registered class. Each half is tried alone, then the
// numbers 0 and -1, which have neither here.
TEST_F(InstTest, FactoryCreatesOnlyRegisteredTypesWithDescriptors) {
  MakeSymbol(51, {}, {});  // descriptor, no class
  EXPECT_EQ(Add(51), nullptr);
  RegisterClass(52, &TestInst::Create);  // class, no descriptor
  m_types.push_back(52);
  EXPECT_EQ(Add(52), nullptr);
  EXPECT_EQ(Add(0), nullptr);
  EXPECT_EQ(Add(-1), nullptr);
}

TEST_F(InstTest, EventIdsComeFromTheEngineElseTheGlobalCounter) {
  MakeTestType(53, {}, {});
  TestInst* inst = Add(53);
  // The counter holds the next id to hand out: from 41, three calls return 41, 42 and 43 and leave
  // 44.
  m_synth.m_nNextId = 41;
  EXPECT_EQ(inst->NewEventId(), 41);
  EXPECT_EQ(inst->NewEventId(), 42);
  EXPECT_EQ(inst->NewEventId(), 43);
  EXPECT_EQ(m_synth.m_nNextId.load(), 44);

  TestInst loose(nullptr, nullptr, nullptr, 0, 0);
  // The global counter outlives single tests, so its current value is read first and the checks
  // are relative to it.
  const int first = g_nNextEventId.load();
  EXPECT_EQ(loose.NewEventId(), first);
  EXPECT_EQ(loose.NewEventId(), first + 1);
  EXPECT_EQ(g_nNextEventId.load(), first + 2);
  EXPECT_EQ(m_synth.m_nNextId.load(), 44);
}

// The answers without an engine differ: a loose component reports a multi-link send, but not a
// closing engine.
TEST_F(InstTest, EngineStateWithAndWithoutEngine) {
  MakeTestType(54, {}, {});
  TestInst* inst = Add(54);
  EXPECT_FALSE(inst->InMultiLinkSend());
  m_synth.m_nFanOutCount = 1;
  EXPECT_TRUE(inst->InMultiLinkSend());
  m_synth.m_bClosing = 1;
  EXPECT_TRUE(inst->IsSynthClosing());

  TestInst loose(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_TRUE(loose.InMultiLinkSend());
  EXPECT_FALSE(loose.IsSynthClosing());
  EXPECT_EQ(loose.GetSynth(), nullptr);
}

TEST_F(InstTest, ComponentRecordBytesAndRoundTrip) {
  MakeTestType(300, {}, {});
  TestInst* inst = Add(300, 10, 4);
  inst->m_sLabel = "Q";
  inst->m_nValue = 0x01020304;
  // Type 300 is 0x012C, low byte first; then x, y, the label's length 1 and its character, and the
  // four value bytes, again low byte first.
  const std::vector<BYTE> expected = {0x2C, 0x01, 10, 4, 1, 'Q', 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(SaveRecord(inst), expected);

  // Read back the way the module loader does: the type first, then LoadBin.
  std::vector<BYTE> bytes = expected;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  WORD type = 0;
  ar >> type;
  // Created at (0, 0), so the position checked below can only have come from the record.
  TestInst* copy = Add(static_cast<short>(type));
  copy->LoadBin(ar, 77);
  EXPECT_EQ(copy->m_x, 10);
  EXPECT_EQ(copy->m_y, 4);
  EXPECT_EQ(copy->m_sLabel, "Q");
  EXPECT_EQ(copy->m_nValue, 0x01020304);
  EXPECT_EQ(copy->m_nLoadedVersion, 77);
}

TEST_F(InstTest, RecordWithoutDescriptorHasNoType) {
  TestInst loose(nullptr, nullptr, nullptr, 3, 5);
  // The type word is left out altogether, not written as zero: x, y, a zero label length and four
  // value bytes make seven bytes, where a typed record with an empty label has nine.
  EXPECT_EQ(SaveRecord(&loose), (std::vector<BYTE>{3, 5, 0, 0, 0, 0, 0}));
}

TEST_F(InstTest, ProgressStepsAndCancelStopsTheWrite) {
  MakeTestType(55, {}, {});
  TestInst* inst = Add(55);
  CProgressCounter progress(2);
  m_synth.m_pProgress = &progress;
  SaveRecord(inst);
  SaveRecord(inst);
  SaveRecord(inst);
  EXPECT_EQ(progress.GetPos(), 2);  // clamped to the total

  progress.Cancel();
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_THROW(inst->SaveBin(ar), CProgressCancelledException);
  // Abort drops the archive's buffer. Without it the destructor would close the archive and flush
  // whatever had been buffered into the file.
  ar.Abort();
  EXPECT_EQ(file.GetLength(), 0u);

  // A record as LoadBin sees it, with the type already taken off. Its x is 1, so m_x still being 0
  // shows that the cancel is noticed before the position is stored.
  std::vector<BYTE> bytes = {1, 2, 0, 0, 0, 0, 0};
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive loader(&in, CArchive::load);
  EXPECT_THROW(inst->LoadBin(loader, 100), CProgressCancelledException);
  EXPECT_EQ(inst->m_x, 0);
  // The counter is a local of this test while the engine belongs to the fixture, so the pointer
  // must not stay behind.
  m_synth.m_pProgress = nullptr;
}

TEST_F(InstTest, CloneCopiesDataAndLabelIntoTheModule) {
  MakeTestType(56, {kKindFloat}, {kKindFloat});
  TestInst* inst = Add(56, 7, 9);
  inst->m_sLabel = "gain";
  inst->m_nValue = 5;
  auto* copy = static_cast<TestInst*>(inst->Clone(m_root.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, inst);
  EXPECT_EQ(copy->m_nIndexInParent, 1);
  EXPECT_EQ(m_root->m_pContents->GetChild(1), copy);
  EXPECT_EQ(copy->m_x, 7);
  EXPECT_EQ(copy->m_y, 9);
  EXPECT_EQ(copy->m_sLabel, "gain");
  EXPECT_EQ(copy->m_nValue, 5);
  // LoadBin sets this field, as the round trip with 77 shows, so the copy was filled by loading a
  // record, with version 100.
  EXPECT_EQ(copy->m_nLoadedVersion, 100);
  EXPECT_EQ(inst->Clone(nullptr), nullptr);
  TestInst loose(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(loose.Clone(m_root.get()), nullptr);
}

// Positions are single bytes and wrap modulo 256: 10 + 250 gives 4, 0 - 1 gives 255, 255 + 1 gives
// 0 and 300 gives 44. Only MoveByZoomed goes through SetPos, which the call count shows; the
// deltas are grid units, not divided by the zoom of 8.
TEST_F(InstTest, PositionBytesWrap) {
  MakeTestType(57, {}, {});
  TestInst* inst = Add(57, 10, 0);
  inst->MoveBy(250, 0, 8.0f);
  EXPECT_EQ(inst->GetX(), 4);
  inst->MoveBy(0, -1, 8.0f);
  EXPECT_EQ(inst->GetY(), 255);
  EXPECT_EQ(inst->m_nSetPosCalls, 0);
  inst->MoveByZoomed(2, 1, 8.0f);
  EXPECT_EQ(inst->m_nSetPosCalls, 1);
  EXPECT_EQ(inst->GetX(), 6);
  EXPECT_EQ(inst->GetY(), 0);
  inst->SetPos(300, 2, 1.0f);
  EXPECT_EQ(inst->GetX(), 44);
}

TEST_F(InstTest, HitTestsIncludeBodyEdgesAndExcludeConnectorDistance) {
  MakeTestType(58, {kKindFloat}, {kKindFloat});
  TestInst* inst = Add(58, 10, 4);
  int x = 0, y = 0, w = 0, h = 0;
  inst->GetRect(&x, &y, &w, &h, 8.0f);
  // At zoom 8 the x position 10 would be pixel 80; the body starts one grid unit to the left of it
  // and is four units wide.
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_TRUE(inst->HitTest(72 + 32, 32 + 32, 8.0f));
  EXPECT_TRUE(inst->HitTest(72, 32, 8.0f));
  EXPECT_FALSE(inst->HitTest(72 + 33, 40, 8.0f));
  EXPECT_FALSE(inst->HitTest(71, 40, 8.0f));

  // Output 0 at grid (13, 5), input 0 at grid (10, 5).
  EXPECT_EQ(inst->HitTestOutputs(13 * 8, 5 * 8, 8.0f), inst->OutputAt(0));
  // The output is at pixel (104, 40). A point 7 pixels off on both axes still hits, while one
  // exactly a grid unit (8 pixels) off on either axis misses.
  EXPECT_EQ(inst->HitTestOutputs(13 * 8 + 7, 5 * 8 - 7, 8.0f), inst->OutputAt(0));
  EXPECT_EQ(inst->HitTestOutputs(14 * 8, 5 * 8, 8.0f), nullptr);
  EXPECT_EQ(inst->HitTestOutputs(13 * 8, 4 * 8, 8.0f), nullptr);
  EXPECT_EQ(inst->HitTestInputs(10 * 8 + 1, 5 * 8, 8.0f), inst->InputAt(0));
  EXPECT_EQ(inst->HitTestInputs(9 * 8, 5 * 8, 8.0f), nullptr);
}

TEST_F(InstTest, HighLevelClassification) {
  struct Case {
    std::vector<const char*> tags;
    std::vector<int> outputs;
    bool high;
  };
  // The "high" tag decides alone: a lone view output gives false without it and true with it.
  // Without the tag, the outputs count too.
  const Case cases[] = {
      {{"Maths", "high"}, {}, true},
      {{"high"}, {kKindView}, true},
      {{"Maths"}, {}, false},
      {{"Other"}, {}, false},
      {{}, {kKindView}, false},
      {{}, {kKindBus}, false},
      {{}, {kKindFloat, kKindPoly}, true},
      {{"Module stuff"}, {kKindString}, true},
  };
  for (const Case& c : cases) {
    CSymbol* s = MakeSymbol(59, {}, {});
    for (const char* t : c.tags) s->m_categories.Add(t);
    for (int kind : c.outputs) s->AddOutput(kind, 3, 1, "");
    TestInst inst(nullptr, nullptr, s, 0, 0);
    // The row's first tag labels a failure; rows without tags need the guard, as tags[0] would
    // read past an empty vector.
    EXPECT_EQ(inst.IsHighLevel(), c.high) << (c.tags.empty() ? "" : c.tags[0]);
  }
  TestInst loose(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(loose.IsHighLevel());
  EXPECT_FALSE(loose.HasKeyword("high"));
}

TEST_F(InstTest, ConnectorIndexIsTheLowSixteenBitsSigned) {
  MakeTestType(60, {kKindStream, kKindFloat}, {kKindTemplate});
  TestInst* inst = Add(60);
  EXPECT_TRUE(inst->IsInStream(0));
  // 65536 is 0x10000, whose low half is 0, so it means input 0, the stream; 65537 means input 1,
  // the float.
  EXPECT_TRUE(inst->IsInStream(65536));
  EXPECT_FALSE(inst->IsInStream(65537));
  EXPECT_FALSE(inst->IsInStream(-1));
  EXPECT_FALSE(inst->IsInStream(2));
  EXPECT_FALSE(inst->IsInStream(0xFFFF));  // -1 once read as 16 bits
  EXPECT_TRUE(inst->IsOutTemplate(0x30000));
  EXPECT_EQ(inst->GetInput(1), inst->InputAt(1));
  EXPECT_EQ(inst->GetInput(65537), nullptr);  // the whole int is the index here
  EXPECT_EQ(inst->GetOrAddInput(65537), inst->InputAt(1));
  EXPECT_EQ(inst->GetOrAddInput(2), nullptr);
  EXPECT_EQ(inst->GetOrAddOutput(-1), nullptr);
  // Narrowed to input 1 as well. Changing the kind keeps the old one in m_nPrevType.
  inst->SetInType(65537, kKindInt);
  EXPECT_EQ(inst->InputAt(1)->GetType(), kKindInt);
  EXPECT_EQ(inst->InputAt(1)->m_nPrevType, kKindFloat);
  inst->SetOutType(5, kKindInt);  // outside: nothing
  EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindTemplate);
}

TEST_F(InstTest, BaseDefaults) {
  TestInst inst(nullptr, nullptr, nullptr, 0, 0);
  EXPECT_TRUE(inst.TriggerOnConnect(0));
  EXPECT_EQ(inst.GetKindCode(), 2);
  EXPECT_EQ(inst.MapKindCode(0), 1);
  EXPECT_EQ(inst.MapKindCode(1), 2);
  EXPECT_EQ(inst.MapKindCode(2), 0);
  EXPECT_EQ(inst.GetBodyCursor(1, 1), -1);
  EXPECT_EQ(inst.L2R_GetMouseCursor(1, 0, 0.0f, 0.0f), -1);
  EXPECT_EQ(inst.R2L_GetString(1, 0, nullptr), "");
  EXPECT_EQ(inst.R2L_GetFloat(1, 0), 0.0f);
  EXPECT_FALSE(inst.IsModule());
  float x = 7.0f;
  // One variable stands for all four results, so a write through any of the pointers would show.
  EXPECT_FALSE(inst.R2L_GetWndArea(1, &x, &x, &x, &x, 0));
  EXPECT_EQ(x, 7.0f);

  kn::ScriptedMessageBoxes boxes;
  for (int i = 0; i < 2; ++i) {
    // The caller owns the returned array. Each call reports its own message and still returns an
    // empty array, never null.
    std::unique_ptr<CPtrArray> data(inst.GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsEmpty());
  }
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Asked()[1].text, "Error: GetData");
}

TEST_F(InstTest, ReInitRaisesBusyAroundInitAfterLoad) {
  MakeTestType(61, {}, {});
  TestInst* inst = Add(61);
  inst->ReInit();
  EXPECT_EQ(inst->m_nInits, 1);
  // TestInst notes the engine's busy count during its init: raised to 1 there, back to 0 once
  // ReInit returns.
  EXPECT_EQ(inst->m_nBusyDuringInit, 1);
  EXPECT_EQ(m_synth.m_nBusy, 0);
  TestInst loose(nullptr, nullptr, nullptr, 0, 0);
  loose.ReInit();
  EXPECT_EQ(loose.m_nInits, 1);
}

TEST_F(InstTest, RegistrationWithParentOutsideAnExportedBuild) {
  MakeTestType(62, {}, {});
  TestInst* inst = Add(62);
  inst->RegisterWithParent();
  ASSERT_EQ(m_root->GetNotifyList().size(), 1u);
  inst->UnregisterFromParent();
  EXPECT_TRUE(m_root->GetNotifyList().empty());
  // The flag is global, so it is set for this one call only. The list was empty before it and must
  // stay so.
  g_bExportedBuild = true;
  inst->RegisterWithParent();
  g_bExportedBuild = false;
  EXPECT_TRUE(m_root->GetNotifyList().empty());
}
