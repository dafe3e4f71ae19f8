// The module's lookups over the tree: synchronised copies, components by
// type in depth-first order, the tooltip text, the statistics and the
// connector layouts the plug-in export asks about.
#include "tests/modules/module_fixture.h"

#include "tests/support/midi_in_stand_in.h"

namespace {

class ModuleTree : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The design's top is the fixture's root while a test runs.
    m_pOwnTop = m_synth.m_pRootModule;
    m_synth.m_pRootModule = m_root.get();
  }
  void TearDown() override {
    m_synth.m_pRootModule = m_pOwnTop;
    ModuleFixture::TearDown();
  }
  CInstContainer* m_pOwnTop = nullptr;
};

TEST_F(ModuleTree, SyncedCopiesAreCountedAcrossTheDesign) {
  CInstCustom* a = AddModule(m_root.get(), 1, 1, "a");
  CInstCustom* b = AddModule(m_root.get(), 9, 1, "b");
  CInstCustom* deep = AddModule(AddModule(b, 1, 1, "holder"), 1, 1, "deep");
  CInstCustom* inside = AddModule(a, 2, 2, "inside");
  a->m_nSyncId = 5;
  deep->m_nSyncId = 5;
  inside->m_nSyncId = 5;  // inside a itself: not another copy of a
  EXPECT_TRUE(a->HasSyncedCopies());
  EXPECT_EQ(a->CountSyncedCopies(), 2);
  b->m_nSyncId = 5;
  EXPECT_EQ(a->CountSyncedCopies(), 3);
  EXPECT_EQ(deep->CountSyncedCopies(), 4);  // a, b and inside a
  a->m_nSyncId = 0;
  EXPECT_FALSE(a->HasSyncedCopies());
  EXPECT_EQ(a->CountSyncedCopies(), 0);
  CInstCustom* lone = AddModule(m_root.get(), 5, 9, "lone");
  lone->m_nSyncId = 9;
  EXPECT_FALSE(lone->HasSyncedCopies());
  EXPECT_EQ(lone->CountSyncedCopies(), 1);
}

TEST_F(ModuleTree, FindInstByTypeSearchesDepthFirstInChildOrder) {
  CInstCustom* first = AddModule(m_root.get(), 1, 1, "first");
  CInstCustom* second = AddModule(m_root.get(), 5, 1, "second");
  CInstCustom* deeper = AddModule(first, 1, 1, "deeper");
  CInst* early = Add(deeper, 1, 1, "early");
  Add(second, 1, 1, "late");
  EXPECT_EQ(m_root->FindInstByType(kPlain), early);
  EXPECT_EQ(second->FindInstByType(kPlain)->m_sLabel, "late");
  EXPECT_EQ(m_root->FindInstByType(1), first);  // a matching module is not searched
  EXPECT_EQ(m_root->FindInstByType(777), nullptr);
}

TEST_F(ModuleTree, SelectFirstMidiInTakesTheFirstUnselectedDepthFirst) {
  constexpr short kMidiIn = 144;
  MakeSymbol(kMidiIn, {}, {});
  RegisterClass(kMidiIn, &kn::test::MidiInStandIn::Create);
  auto midiIn = [&](CInstCustom* module) {
    CInst* inst = module->CreateInst(&m_synth, module, kMidiIn, 1, 1);
    module->m_pContents->AddChild(inst);
    return static_cast<kn::test::MidiInStandIn*>(inst);
  };
  // Child order: a selected one, a module holding one, then one after it.
  kn::test::MidiInStandIn* selected = midiIn(m_root.get());
  selected->m_bPcKeyboard = true;
  CInstCustom* inner = AddModule(m_root.get(), 5, 1, "inner");
  Add(inner, 1, 1);
  kn::test::MidiInStandIn* nested = midiIn(inner);
  kn::test::MidiInStandIn* last = midiIn(m_root.get());

  EXPECT_TRUE(m_root->SelectFirstMidiIn());
  EXPECT_TRUE(selected->m_bPcKeyboard);  // skipped, not toggled off
  EXPECT_TRUE(nested->m_bPcKeyboard);    // depth first: inside the module first
  EXPECT_FALSE(last->m_bPcKeyboard);
  EXPECT_TRUE(m_root->SelectFirstMidiIn());
  EXPECT_TRUE(last->m_bPcKeyboard);
  // All selected: nothing found, nothing changed.
  EXPECT_FALSE(m_root->SelectFirstMidiIn());
  EXPECT_TRUE(selected->m_bPcKeyboard && nested->m_bPcKeyboard && last->m_bPcKeyboard);
  EXPECT_FALSE(AddModule(m_root.get(), 9, 9, "empty")->SelectFirstMidiIn());
}

TEST_F(ModuleTree, StatisticsCountModulesPrimitivesAndLinks) {
  CInstCustom* m = AddModule(m_root.get(), 1, 1, "m");
  CountingInst* a = Add(m, 1, 1);
  CountingInst* b = Add(m, 1, 5);
  m->CreateLink(a, b, 0, 0);
  Add(m_root.get(), 9, 9);
  CInstCustom::Statistics s;
  m_root->GetStatistics(s, true, true, true, false);
  EXPECT_EQ(s.modules, 1);
  EXPECT_EQ(s.primitives, 3);
  EXPECT_EQ(s.links, 1);
  CInstCustom::Statistics none;
  m_root->GetStatistics(none, false, false, false, false);
  EXPECT_EQ(none.modules + none.primitives + none.links, 0);
}

TEST_F(ModuleTree, InstrumentLayoutNeedsOneMidiInputAndTwoAudioOutputs) {
  CInstCustom* m = AddModule(m_root.get(), 1, 1, "m");
  EXPECT_FALSE(m->IsVstInstrumentLayout());
  EXPECT_FALSE(m->HasOnlyAudioAndMidiConnectors());
  CInst* in = m->CreateInst(&m_synth, m, kEdgeIn, 1, 1);
  m->m_pContents->AddChild(in);
  CInst* out1 = m->CreateInst(&m_synth, m, kEdgeOut, 9, 1);
  m->m_pContents->AddChild(out1);
  CInst* out2 = m->CreateInst(&m_synth, m, kEdgeOut, 9, 5);
  m->m_pContents->AddChild(out2);
  m->InputAt(0)->SetType(kKindMidi);
  m->OutputAt(0)->SetType(kKindMono);
  m->OutputAt(1)->SetType(kKindStream);
  EXPECT_TRUE(m->IsVstInstrumentLayout());
  EXPECT_TRUE(m->HasOnlyAudioAndMidiConnectors());
  m->OutputAt(1)->SetType(kKindFloat);
  EXPECT_FALSE(m->IsVstInstrumentLayout());
  EXPECT_FALSE(m->HasOnlyAudioAndMidiConnectors());
}

}  // namespace
