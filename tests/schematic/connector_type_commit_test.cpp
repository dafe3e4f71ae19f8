// A connector's kind chosen in the connector-type chooser is committed as
// one undoable action, repeated on every synchronised copy of the module
// that holds the component.
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "editing/connector_type_action.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Makes the fixture's root the engine's top module and fills it with three modules that share sync
// id 5. Each holds two probes at the same positions, so a component in the shown copy has a
// counterpart at the same child index in the others.
class ConnectorTypeCommitTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_savedTop = m_synth.m_pRootModule;
    m_synth.m_pRootModule = m_root.get();
    // Three copies of one module; the window shows the first.
    for (int i = 0; i < 3; ++i) {
      CInstCustom* m = AddModule(m_root.get(), 40 + 20 * i, 40, "copy");
      m->m_nSyncId = 5;
      // This probe takes index 0, so a commit that picked the first child of each copy would leave
      // the checked probes unchanged and fail the tests.
      AddTo(m, kProbe, 10, 10);
      m_probes.push_back(AddTo(m, kProbe, 20, 10));  // child 1 of each copy
      m_copies.push_back(m);
    }
    m_synth.m_pCurrentModule = m_copies[0];
  }
  // GoogleTest runs TearDown even after a fatal failure in the test body, so the engine gets its
  // own top module back in every case, before the base fixture is torn down.
  void TearDown() override {
    m_synth.m_pRootModule = m_savedTop;
    SchematicFixture::TearDown();
  }
  static int OutputKind(CInst* inst) { return inst->OutputAt(0)->GetType(); }

  CInstContainer* m_savedTop = nullptr;
  std::vector<CInstCustom*> m_copies;
  std::vector<CInst*> m_probes;
};

TEST_F(ConnectorTypeCommitTest, EverySynchronisedCopyChangesAndEachUndoes) {
  // Connector 1 is output 0 (one input first).
  m_wnd->CommitConnectorType(CInstHandle(m_probes[0]), 1, kKindPoly);
  for (CInst* probe : m_probes) EXPECT_EQ(OutputKind(probe), kKindPoly);
  EXPECT_EQ(m_probes[0]->InputAt(0)->GetType(), kKindFloat) << "the input keeps its kind";
  const std::vector<Action*>& undo = m_wnd->m_undoStack.m_undo;
  ASSERT_EQ(undo.size(), 3u);
  EXPECT_FALSE(undo[0]->IsJoined());
  EXPECT_TRUE(undo[1]->IsJoined());
  EXPECT_TRUE(undo[2]->IsJoined());
  EXPECT_EQ(m_view.notes, (std::vector<ViewProbe::Note>{{1, 0}, {1, 1}}));
  EXPECT_EQ(m_synth.m_bModified, 1);
  // The actions are called directly, not through the stack, so each one has to restore the kind in
  // its own copy, and the vector being walked keeps its three entries.
  for (Action* a : undo) a->Undo();
  for (CInst* probe : m_probes) EXPECT_EQ(OutputKind(probe), kKindFloat);
  for (Action* a : undo) a->Redo();
  for (CInst* probe : m_probes) EXPECT_EQ(OutputKind(probe), kKindPoly);
}

TEST_F(ConnectorTypeCommitTest, CopyWithoutThatPlaceIsSkipped) {
  // The third copy lost its second child: no component sits at the place.
  m_copies[2]->m_pContents->RemoveChild(m_probes[2]);
  // Connector 0 is the input, as inputs are numbered before outputs. The third copy now has only
  // child 0, so nothing is found at index 1 and the commit records two actions instead of three.
  m_wnd->CommitConnectorType(CInstHandle(m_probes[0]), 0, kKindMono);
  EXPECT_EQ(m_probes[0]->InputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(m_probes[1]->InputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(m_probes[2]->InputAt(0)->GetType(), kKindFloat);
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 2u);
  // The removed probe was detached, not deleted, and is still read above. It goes back so that its
  // copy holds it again at teardown.
  m_copies[2]->m_pContents->InsertChild(m_probes[2]);
}

TEST_F(ConnectorTypeCommitTest, UnsyncedModuleRecordsOneActionAndNoConnectorChangesNothing) {
  // The three ids are still equal, but 0 forms no group: only the shown module's probe changes.
  for (CInstCustom* m : m_copies) m->m_nSyncId = 0;
  m_wnd->CommitConnectorType(CInstHandle(m_probes[0]), 1, kKindInt);
  EXPECT_EQ(OutputKind(m_probes[0]), kKindInt);
  EXPECT_EQ(OutputKind(m_probes[1]), kKindFloat);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  // A connector number past the last one names nothing.
  ActChangeConnectorType beyond(&m_wnd->m_modifier,
                                CInstHandle(m_probes[0]), 2, kKindInt);
  // A probe has one input and one output, so the valid numbers are 0 and 1, and 2 is the first one
  // past the end. The old kind is then 0, and Do leaves both connectors as they were.
  EXPECT_EQ(beyond.m_nOldKind, 0);
  beyond.Do();
  EXPECT_EQ(OutputKind(m_probes[0]), kKindInt);
  EXPECT_EQ(m_probes[0]->InputAt(0)->GetType(), kKindFloat);
}

TEST_F(ConnectorTypeCommitTest, StreamSectionKindsAskForAnAudioReset) {
  struct Case {
    int from, to;
    bool reset;
  };
  // The old kind counts as well as the new one: Float to Int needs no reset, yet Mono to Float
  // does, although its new kind is Float.
  const Case cases[] = {
      {kKindFloat, kKindInt, false},   {kKindFloat, kKindPoly, true},
      {kKindMono, kKindFloat, true},   {kKindFloat, kKindBus, true},
      {kKindFloat, kKindMonoInt, true}, {kKindFloat, kKindStreamBoolean, true},
      {kKindFloat, kKindMidi, false},  {kKindFloat, kKindStreamDouble, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    // The kind must be set before the action is built, because the constructor reads it as the old
    // kind. The action is never run, so both answers come from the two kinds and the component
    // alone.
    m_probes[0]->SetOutType(0, c.from);
    ActChangeConnectorType action(&m_wnd->m_modifier,
                                  CInstHandle(m_probes[0]), 1, c.to);
    EXPECT_EQ(action.m_nOldKind, c.from);
    EXPECT_EQ(action.NeedsAudioReset(), c.reset);
    EXPECT_FALSE(action.TouchesWireless()) << "a probe is no wireless component";
  }
}

TEST_F(ConnectorTypeCommitTest, WirelessInputIsMatchedAgainUnderItsNewKind) {
  MakeSymbol(CInstWirelessOut::kType, {kKindTemplate}, {});
  MakeSymbol(CInstWirelessIn::kType, {}, {kKindTemplate});
  kn::RegisterWirelessClasses();
  auto* out = static_cast<CInstWirelessOut*>(AddTo(m_root.get(), CInstWirelessOut::kType, 1, 1));
  out->m_sLabel = "x";
  out->SetInType(0, kKindFloat);
  CInstCustom* below = AddModule(m_root.get(), 100, 1, "below");
  auto* in = static_cast<CInstWirelessIn*>(AddTo(below, CInstWirelessIn::kType, 1, 1));
  in->m_sLabel = "x";
  in->SetOutType(0, kKindFloat);
  // Links the pair once before the commit, so that the empty list checked later is the result of
  // the kind change and not of a match that never existed.
  m_synth.RelinkWireless();
  ASSERT_EQ(in->MatchedOutputs(), (std::vector<CInstWirelessOut*>{out}));

  // This component has no inputs, so number 0 names its output.
  m_wnd->CommitConnectorType(CInstHandle(in), 0, kKindString);
  EXPECT_TRUE(in->MatchedOutputs().empty()) << "a String input no longer matches a Float output";
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  auto* action = static_cast<ModifierAction*>(m_wnd->m_undoStack.m_undo[0]);
  EXPECT_TRUE(action->TouchesWireless());
  action->Undo();
  // Undo is called on the action itself here, so the test also calls the relink hook that the
  // commit path runs after Do. With Float restored, the pair matches again.
  action->RelinkWirelessAfter(false, false, true);
  EXPECT_EQ(in->MatchedOutputs(), (std::vector<CInstWirelessOut*>{out}));
}

}  // namespace
