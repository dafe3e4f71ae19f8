// The module object: children, connectors from the inner input and output
// components, body size, zoom and edit numbering.
#include "tests/modules/module_fixture.h"

namespace {

using ModuleObject = ModuleFixture;

// Creates a component of the given type and adds it to m's contents. The cast is unchecked, so
// type has to be kEdgeIn or kEdgeOut. The module already has a connector for the component on
// return: the first test looks one up before it arranges anything.
EdgeInst* AddEdge(CInstCustom* m, short type, int x, int y) {
  CInst* inst = m->CreateInst(m->GetSynth(), m, type, x, y);
  m->m_pContents->AddChild(inst);
  return static_cast<EdgeInst*>(inst);
}

TEST_F(ModuleObject, ConnectorsFollowTheirComponentsTopFirstThenLeft) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  // Made in this order; the wanted order is by (top, left), ties keep order.
  EdgeInst* lowLeft = AddEdge(m, kEdgeIn, 1, 20);
  EdgeInst* highRight = AddEdge(m, kEdgeIn, 30, 2);
  EdgeInst* sameRowLeft = AddEdge(m, kEdgeIn, 5, 10);
  EdgeInst* sameRowRight = AddEdge(m, kEdgeIn, 9, 10);
  EdgeInst* tieFirst = AddEdge(m, kEdgeIn, 2, 15);
  EdgeInst* tieSecond = AddEdge(m, kEdgeIn, 2, 15);
  // Taken before the sort so that the check at the end can tell a moved connector from a newly
  // made one.
  CInstInput* lowLeftConnector = m->FindOuterInput(lowLeft);
  ASSERT_NE(lowLeftConnector, nullptr);

  m->ArrangeConnectors();
  // Tops run 2, 10, 10, 15, 15, 20. In the row at 10, left 5 precedes 9; the two at (2, 15)
  // compare equal and stay in creation order, which takes a stable sort.
  const std::vector<CInst*> expected = {highRight, sameRowLeft, sameRowRight,
                                        tieFirst,  tieSecond,   lowLeft};
  EXPECT_EQ(m->m_inComps, expected);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<EdgeInst*>(expected[i])->m_nIndex, i);
    CInstInput* in = m->InputAt(i);
    EXPECT_EQ(in->m_inIndex, i);
    // Connectors are two units apart from offset 2: index 0 sits at 2, index 5 at 12.
    EXPECT_EQ(in->m_yOffset, 2 * i + 2);
    EXPECT_EQ(in->m_xOffset, -1);
    EXPECT_EQ(m->FindOuterInput(expected[i]), in);
  }
  EXPECT_EQ(m->InputAt(5), lowLeftConnector);  // the connector moved with its component
  // Six inputs need 2 * 6 + 2 = 14 units.
  EXPECT_EQ(m->GetBodyHeight(), 14);
}

TEST_F(ModuleObject, OutputConnectorsSitAtTheBodyEdge) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  EdgeInst* lower = AddEdge(m, kEdgeOut, 1, 9);
  EdgeInst* upper = AddEdge(m, kEdgeOut, 1, 3);
  m->Resize(12.0f, 1.0f);
  EXPECT_EQ(m->m_outComps, (std::vector<CInst*>{upper, lower}));
  // A width of 12 leaves a body of 10, whose last column is 9.
  EXPECT_EQ(m->OutputAt(0)->m_xOffset, 10 - 1);
  EXPECT_EQ(m->OutputAt(1)->m_yOffset, 4);
  EXPECT_EQ(lower->m_nIndex, 1);
}

TEST_F(ModuleObject, ResizeKeepsRoomForConnectors) {
  struct Case {
    float w;
    int inputs;
    int outputs;
    int width;
    int height;
  };
  // The body is two narrower than the requested width, held between 2 and 1 << 20: 10 gives 8,
  // while 3 and 0.5 both give 2. The fuller side sets the height, 2 * 3 + 2 = 8 for three inputs
  // and 2 * 2 + 2 = 6 for two outputs, with 3 as the minimum. 4e9 doesn't fit an int, so the upper
  // limit has to apply before the conversion.
  for (const Case& c : {Case{10, 0, 0, 8, 3}, Case{3, 0, 0, 2, 3}, Case{10, 3, 1, 8, 8},
                        Case{0.5f, 1, 2, 2, 6}, Case{4e9f, 0, 0, 1 << 20, 3}}) {
    CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
    for (int i = 0; i < c.inputs; ++i) AddEdge(m, kEdgeIn, 1, 2 * i);
    for (int i = 0; i < c.outputs; ++i) AddEdge(m, kEdgeOut, 5, 2 * i);
    m->Resize(c.w, 1.0f);
    EXPECT_EQ(m->GetBodyWidth(), c.width) << c.w;
    EXPECT_EQ(m->GetBodyHeight(), c.height) << c.w;
  }
}

TEST_F(ModuleObject, LoadedModuleGetsConnectorsInOrder) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  AddEdge(m, kEdgeIn, 1, 8);
  AddEdge(m, kEdgeIn, 1, 2);
  AddEdge(m, kEdgeIn, 1, 5);
  AddEdge(m, kEdgeOut, 9, 1);
  Bytes bytes;
  bytes.append(Save(m)).i32(kSentinel);
  CInstCustom* copy = Load(bytes.data(), 100);
  ASSERT_EQ(copy->GetInputCount(), 3);
  ASSERT_EQ(copy->GetOutputCount(), 1);
  // The inputs were added at tops 8, 2 and 5 as children 0, 1 and 2, so sorting by top gives 1, 2,
  // 0. Loading sorts the connectors but leaves the child positions alone.
  const std::vector<int> order = {1, 2, 0};  // child positions of the inputs, top first
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->m_inComps[i]->m_nIndexInParent, order[i]);
  EXPECT_EQ(copy->GetBodyHeight(), 8);
}

TEST_F(ModuleObject, ZoomStaysAtLeastOne) {
  m_root->SetZoom(0.5f);
  EXPECT_FLOAT_EQ(m_root->GetZoom(), 1.0f);
  m_root->SetZoom(2.5f);
  EXPECT_FLOAT_EQ(m_root->GetZoom(), 2.5f);
}

TEST_F(ModuleObject, RemoveAndInsertChildRestoreIndices) {
  CountingInst* a = Add(m_root.get(), 1, 1, "a");
  CountingInst* b = Add(m_root.get(), 1, 1, "b");
  CountingInst* c = Add(m_root.get(), 1, 1, "c");
  ASSERT_TRUE(m_root->m_pContents->RemoveChild(b));
  EXPECT_EQ(b->m_nDeactivations, 1);
  EXPECT_EQ(c->m_nIndexInParent, 1);
  // No position is passed, yet b returns between a and c, so its old place has to outlast the
  // removal. RemoveChild doesn't delete the child either; b is still used here.
  m_root->m_pContents->InsertChild(b);
  EXPECT_EQ(m_root->m_pContents->GetChild(1), b);
  EXPECT_EQ(b->m_nIndexInParent, 1);
  EXPECT_EQ(c->m_nIndexInParent, 2);
  EXPECT_EQ(a->m_nIndexInParent, 0);
}

TEST_F(ModuleObject, RemovingAStrangerDoesNotDeactivateIt) {
  CInstCustom* other = AddModule(m_root.get(), 0, 0, "other");
  CountingInst* stranger = Add(other, 1, 1);
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  EXPECT_FALSE(m->m_pContents->RemoveChild(stranger));
  // Membership has to be settled before the child is deactivated, or a failed removal would still
  // disturb a component living in another module.
  EXPECT_EQ(stranger->m_nDeactivations, 0);
  EXPECT_EQ(other->m_pContents->GetChild(0), stranger);
}

TEST_F(ModuleObject, CountOpenEditsNumbersTheEditsInChildOrder) {
  CountingInst* a = Add(m_root.get(), 1, 1);
  CInstCustom* inner = AddModule(m_root.get(), 0, 0, "inner");
  CountingInst* innerA = Add(inner, 1, 1);
  CountingInst* innerB = Add(inner, 1, 1);
  CountingInst* c = Add(m_root.get(), 1, 1);
  a->m_nEdits = 1;
  innerA->m_nEdits = 1;
  innerB->m_nEdits = 1;
  c->m_nEdits = 1;
  EXPECT_EQ(m_root->CountOpenEdits(), 4);
  EXPECT_EQ(a->m_nEditBase, 0);
  EXPECT_EQ(inner->m_nEditBase, 1);
  EXPECT_EQ(inner->m_nEditCount, 2);
  // Numbering restarts inside each module: innerA takes 0 and innerB 1, relative to inner's own
  // base of 1. Only the module's total moves its later siblings, so c starts at 1 + 2 = 3.
  EXPECT_EQ(innerB->m_nEditBase, 1);
  EXPECT_EQ(c->m_nEditBase, 3);
}

TEST_F(ModuleObject, InitAfterLoadRunsOverTheTreeDepthFirst) {
  CountingInst* a = Add(m_root.get(), 1, 1);
  CInstCustom* inner = AddModule(m_root.get(), 0, 0, "inner");
  CountingInst* deep = Add(inner, 1, 1);
  m_root->InitAfterLoad();
  EXPECT_EQ(a->m_nInits, 1);
  EXPECT_EQ(deep->m_nInits, 1);
}

TEST_F(ModuleObject, CreateInstAtPlacesOnTheGrid) {
  CInst* inst = m_root->CreateInstAt(20, 43, kPlain, 8.0f);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->m_x, 3);  // trunc(20 / 8 + 0.5)
  // 43 / 8 + 0.5 = 5.875, truncated to 5.
  EXPECT_EQ(inst->m_y, 5);
  // -1 / 8 + 0.5 = 0.375 would truncate to a valid cell 0, so the sign has to be tested on the raw
  // coordinate.
  EXPECT_EQ(m_root->CreateInstAt(-1, 4, kPlain, 8.0f), nullptr);
  EXPECT_EQ(m_root->CreateInstAt(4, 4, 599, 8.0f), nullptr);
}

TEST_F(ModuleObject, ExtentCoversEveryChild) {
  int right = -1, bottom = -1;
  m_root->m_pContents->GetExtent(&right, &bottom);
  // An empty module overwrites both values with 0 instead of leaving the -1 passed in.
  EXPECT_EQ(right, 0);
  EXPECT_EQ(bottom, 0);
  Add(m_root.get(), 5, 6);  // body (-1, 0, 4, 4) from its position
  Add(m_root.get(), 2, 9);
  m_root->m_pContents->GetExtent(&right, &bottom);
  // Each maximum is taken separately: the first child gives the right edge, 5 - 1 + 4 = 8, and the
  // second the bottom, 9 + 0 + 4 = 13.
  EXPECT_EQ(right, 8);
  EXPECT_EQ(bottom, 13);
}

TEST_F(ModuleObject, AdderTypeReachesTheInnerInputComponentOnly) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  EdgeInst* in = AddEdge(m, kEdgeIn, 1, 1);
  // The last argument picks the input component by its index among the module's inputs.
  m->L2R_SetAdderType(0, 0, kKindInt, 0);
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindInt);
  m->L2R_SetAdderType(0, 0, kKindString, 1);  // no component 1: nothing
  EXPECT_EQ(in->OutputAt(0)->GetType(), kKindInt);
  EXPECT_EQ(m->R2L_GetString(0, 3, nullptr), "");
}

TEST_F(ModuleObject, ModuleOperations) {
  EXPECT_EQ(m_root->GetName(), "Module");
  EXPECT_EQ(m_root->GetKindCode(), 3);
  EXPECT_TRUE(m_root->IsResizable());
  // 2 and 3 both give 3, so the mapping can't be reversed; 5 and -1, on either side of the mapped
  // codes, give 0.
  const int map[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 6}, {5, 0}, {-1, 0}};
  for (const auto& m : map) EXPECT_EQ(m_root->MapKindCode(m[0]), m[1]) << m[0];
}

}  // namespace
