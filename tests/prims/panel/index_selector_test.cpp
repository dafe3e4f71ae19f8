// The Index Selector: options from its inputs, selection kept across
// refills, triggers once per id, stored selection restored quietly, and the
// properties-panel protocol with a drop-list module.
#include "prims/panel/index_selector.h"

#include <memory>

#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kSelector = 408;

class IndexSelectorTest : public ValueTest {
 protected:
  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    RegisterModuleClasses();
  }

  CInstIndexSelector* Selector(const char* list) {
    auto* s = Make<CInstIndexSelector>(kSelector);
    m_list = TextInto(s, 0, list);
    s->FillOptions();
    return s;
  }
  static std::vector<CString> Options(CInstIndexSelector* s) {
    std::vector<CString> v;
    for (int i = 0; i < s->GetOptionCount(); ++i) v.push_back(s->GetOptionName(i));
    return v;
  }
  // Sinks on both outputs, emptied.
  std::pair<ValueSource*, ValueSource*> Sinks(CInstIndexSelector* s) {
    ValueSource* a = Source();
    ValueSource* b = Source();
    Link(s, 0, a, 0);
    Link(s, 1, b, 0);
    a->m_triggers.clear();
    b->m_triggers.clear();
    return {a, b};
  }

  ValueSource* m_list = nullptr;
};

TEST_F(IndexSelectorTest, OptionsSortAndTheSelectionKeepsWhileInside) {
  auto* s = Selector("b,a,c");
  EXPECT_EQ(Options(s), (std::vector<CString>{"b", "a", "c"}));
  EXPECT_EQ(s->m_nSelected, 0);
  ValueSource* sort = Source();
  sort->m_int = 1;
  Link(sort, 3, s, 1);
  s->FillOptions();
  EXPECT_EQ(Options(s), (std::vector<CString>{"a", "b", "c"}));
  EXPECT_EQ(s->OutputAt(1)->R2L_GetString(s->NewEventId(), 1, nullptr), "a");

  s->MarkSelected(1);
  m_list->m_text = "x,y,z";
  s->FillOptions();
  EXPECT_EQ(s->R2L_GetInt(0, 0), 1);
  s->MarkSelected(4);
  s->FillOptions();
  EXPECT_EQ(s->R2L_GetInt(0, 0), 0);

  m_list->m_text = "";
  s->FillOptions();
  EXPECT_EQ(s->m_nSelected, -1);
  EXPECT_EQ(s->R2L_GetInt(0, 0), 0);
  EXPECT_EQ(s->R2L_GetString(0, 1, nullptr), "");
  EXPECT_GE(s->GetListHeight(), 9);
}

TEST_F(IndexSelectorTest, SetSelectsAMatchingTextOnly) {
  auto* s = Selector("low,mid,high");
  ValueSource* set = TextInto(s, 2, "high");
  s->FillOptions();
  EXPECT_EQ(s->m_nSelected, 2);
  for (const char* text : {"", "HIGH", "none"}) {
    set->m_text = text;
    s->FillOptions();
    EXPECT_EQ(s->m_nSelected, 2) << '"' << text << '"';
  }
}

TEST_F(IndexSelectorTest, TriggersPassOncePerIdAndClicksSelectOthersOnly) {
  auto* s = Selector("a,b,c");
  auto [index, text] = Sinks(s);
  s->L2R_TriggerId(500, 0);
  s->L2R_TriggerId(500, 0);
  ASSERT_EQ(index->m_triggers.size(), 1u);
  ASSERT_EQ(text->m_triggers.size(), 1u);
  EXPECT_EQ(index->m_triggers[0].id, 500);

  s->ToggleOption(0);  // the selected one: nothing
  EXPECT_EQ(s->m_nSelected, 0);
  EXPECT_EQ(index->m_triggers.size(), 1u);
  s->ToggleOption(2);
  EXPECT_EQ(s->m_nSelected, 2);
  ASSERT_EQ(index->m_triggers.size(), 2u);
  ASSERT_EQ(text->m_triggers.size(), 2u);
  EXPECT_EQ(index->m_triggers[1].id, text->m_triggers[1].id);
  EXPECT_NE(index->m_triggers[1].id, 500);
}

TEST_F(IndexSelectorTest, StoredSelectionAndPanelStateLoadQuietly) {
  auto* s = Selector("a,b,c,d");
  s->MarkSelected(2);
  s->UpdateWinCtrl();  // no control module: the item alone
  ASSERT_NE(s->m_pPanelItem, nullptr);
  CMemFile file(64);
  {
    CArchive ar(&file, CArchive::store);
    s->SaveData(ar);
  }
  file.SeekToBegin();
  auto* copy = Make<CInstIndexSelector>(kSelector);
  auto [index, text] = Sinks(copy);
  {
    CArchive ar(&file, CArchive::load);
    copy->LoadData(ar, 100);
    EXPECT_EQ(ar.GetRemaining(), 0u);
  }
  EXPECT_TRUE(index->m_triggers.empty());
  EXPECT_TRUE(copy->m_bInPanel);
  EXPECT_NE(copy->m_pPanelItem, nullptr);
  TextInto(copy, 0, "p,q,r");  // a new link triggers the component
  index->m_triggers.clear();
  copy->InitAfterLoad();
  EXPECT_EQ(copy->R2L_GetString(0, 1, nullptr), "r");
  EXPECT_TRUE(index->m_triggers.empty());
}

// A stand-in for the drop list: module inputs 0 to 3 feed a probe, and the
// probe's int is module output 0.
TEST_F(IndexSelectorTest, TheDropListReadsTheOptionsAndSetsTheSelection) {
  auto* blobModule = new CInstCustom(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
  std::unique_ptr<CInstCustom> keep(blobModule);
  blobModule->m_sLabel = "Drop List";
  auto* probe = static_cast<ValueSource*>(
      blobModule->CreateInst(&m_synth, blobModule, kSourceType, 20, 0));
  blobModule->m_pContents->AddChild(probe);
  for (int i = 0; i < 4; ++i) {
    CInst* in = blobModule->CreateInst(&m_synth, blobModule, CInstAllIn::kGenericType, 0, 4 * i);
    blobModule->m_pContents->AddChild(in);
    in->SetOutType(0, i == 0 ? kKindInt : kKindString);
    blobModule->CreateLink(in, probe, 0, 0);
  }
  CInst* out = blobModule->CreateInst(&m_synth, blobModule, CInstAllOut::kGenericType, 40, 0);
  blobModule->m_pContents->AddChild(out);
  out->SetInType(0, kKindInt);
  blobModule->CreateLink(probe, out, 3, 0);
  blobModule->ArrangeConnectors();
  const std::vector<BYTE> blob = MakeBuiltinModuleBlob(blobModule);
  RegisterBuiltinModule(kBuiltinDropList, blob.data(), blob.size());

  auto* s = Selector("a,b,c");
  auto [index, text] = Sinks(s);
  s->UpdateWinCtrl();
  UnregisterBuiltinModule(kBuiltinDropList);
  CPanelItem* item = s->m_pPanelItem;
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->m_pModule, nullptr);
  CInstCustom* gui = item->m_pModule;
  ASSERT_EQ(gui->m_inComps.size(), 4u);
  // Switching on sent the list (input 3) and then the value (input 0).
  auto* inner = static_cast<ValueSource*>(gui->m_pContents->GetChild(0));
  ASSERT_EQ(inner->m_triggers.size(), 2u);
  EXPECT_NE(inner->m_triggers[0].id, inner->m_triggers[1].id);
  // Module input 3 reads the options, input 0 the index.
  EXPECT_EQ(gui->m_inComps[3]->R2L_GetString(s->NewEventId(), 0, nullptr), "a,b,c");
  s->MarkSelected(1);
  EXPECT_EQ(gui->m_inComps[0]->R2L_GetInt(s->NewEventId(), 0), 1);

  // The drop list chose option 2.
  inner->m_int = 2;
  gui->m_outComps[0]->L2R_TriggerId(900, 0);
  EXPECT_EQ(s->m_nSelected, 2);
  ASSERT_EQ(index->m_triggers.size(), 1u);
  EXPECT_EQ(index->m_triggers[0].id, 900);
  EXPECT_EQ(text->m_triggers.size(), 1u);

  // Hidden, the options are no longer offered at index 3.
  s->UpdateWinCtrl();
  EXPECT_EQ(s->R2L_GetString(0, 3, nullptr), "");
}

}  // namespace
}  // namespace kn::test
