// "Pointer", "Child" and "Ref": module pointers along links, the lookup of
// an inner module by label, and the reference's mirrored inputs, own edit
// values, stored connector kinds and free connectors.
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/link.h"
#include "core/inst_reference.h"
#include "modules/module_io.h"
#include "modules/module_pointer.h"
#include "platform/draw/gdiplus.h"
#include "platform/low_arena.h"
#include "tests/modules/module_fixture.h"

namespace {

// An edit component whose value lives in a reference: it counts one open
// edit and appends its present text when the module closes its edits.
class EditText : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new EditText(s, p, sym, x, y);
  }
  int CountOpenEdits() override { return 1; }
  void CloseEdits(int arg) override {
    kn::FromAddr32<CObArray>(static_cast<std::uint32_t>(arg))->Add(new CRefVarString(m_sText));
  }
  CString m_sText;
};

// A String output with a fixed text.
class Text : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new Text(s, p, sym, x, y);
  }
  CString R2L_GetString(int, int, CInstReference*) override { return m_sText; }
  CString m_sText;
};

}  // namespace

class ModulePointer : public ModuleFixture {
 protected:
  static constexpr short kRef = 120, kPointer = 121, kChild = 124;
  static constexpr short kFloatIn = 3, kStringIn = 2, kEdit = 620, kText = 621;

  void SetUp() override {
    ModuleFixture::SetUp();
    kn::RegisterModuleClasses();
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
    MakeSymbol(kRef, {kKindPointer, kKindTemplate}, {kKindTemplate});
    MakeSymbol(kPointer, {}, {kKindPointer});
    MakeSymbol(kChild, {kKindPointer, kKindString}, {kKindPointer});
    MakeSymbol(kEdit, {}, {});
    RegisterClass(kEdit, &EditText::Create);
    MakeSymbol(kText, {}, {kKindString});
    RegisterClass(kText, &Text::Create);
  }

  CInst* Make(CInstCustom* module, short type, int x = 0, int y = 0) {
    CInst* c = module->CreateInst(module->GetSynth(), module, type, x, y);
    if (c) module->m_pContents->AddChild(c);
    return c;
  }
  static void Link(CInstCustom* module, CInst* from, CInst* to, int out = 0, int in = 0) {
    ASSERT_NE(module->CreateLink(from, to, out, in), nullptr);
  }
  static void Unlink(CInstCustom* module, CLink* link) {
    link->Detach(false);
    module->m_pContents->RemoveLink(link);
    delete link;
  }
  Text* MakeText(CInstCustom* module, const char* text) {
    auto* t = static_cast<Text*>(Make(module, kText));
    t->m_sText = text;
    return t;
  }
  // A "Child" in the root looking for the label in the root (through a
  // "Pointer" beside it).
  CInst* ChildOfRoot(const char* label) {
    CInst* pointer = Make(m_root.get(), kPointer);
    CInst* child = Make(m_root.get(), kChild);
    Link(m_root.get(), pointer, child, 0, 0);
    Link(m_root.get(), MakeText(m_root.get(), label), child, 0, 1);
    return child;
  }
  CInstReference* RefTo(CInst* pointerSource) {
    auto* ref = static_cast<CInstReference*>(Make(m_root.get(), kRef, 40, 0));
    if (pointerSource) Link(m_root.get(), pointerSource, ref, 0, 0);
    return ref;
  }
  static CString ItemText(CInstReference* ref, int i) {
    CRefVarBase* item = ref->GetItemAt(i);
    return item ? item->GetString() : CString("<none>");
  }
};

TEST_F(ModulePointer, PointerGivesItsModule) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  CInst* inner = Make(m, kPointer);
  CInst* top = Make(m_root.get(), kPointer);
  EXPECT_EQ(inner->R2L_GetInstCustom(1, 0), m);
  EXPECT_EQ(top->OutputAt(0)->R2L_GetInstCustom(2, 0), m_root.get());
}

TEST_F(ModulePointer, ChildFindsTheFirstInnerModuleOfThatExactLabel) {
  Add(m_root.get(), 0, 0, "Filter");  // a primitive of that label is passed over
  AddModule(m_root.get(), 10, 0, "filter");
  auto* first = AddModule(m_root.get(), 20, 0, "Filter");
  AddModule(m_root.get(), 30, 0, "Filter");
  auto* unnamed = AddModule(m_root.get(), 40, 0, "");
  auto* outer = AddModule(m_root.get(), 50, 0, "Outer");
  AddModule(outer, 0, 0, "Deep");  // only direct children count

  struct Case {
    const char* label;
    CInstCustom* expected;
  };
  const Case cases[] = {
      {"Filter", first}, {"filter", m_root->m_pContents->GetChild(1)->IsModule()
                                         ? static_cast<CInstCustom*>(m_root->m_pContents->GetChild(1))
                                         : nullptr},
      {"FILTER", nullptr}, {"", unnamed}, {"Deep", nullptr}, {"Filter ", nullptr},
  };
  for (const Case& c : cases) {
    CInst* child = ChildOfRoot(c.label);
    EXPECT_EQ(child->OutputAt(0)->R2L_GetInstCustom(5, 0), c.expected) << '"' << c.label << '"';
  }
}

TEST_F(ModulePointer, ChildWithoutAModuleGivesNull) {
  AddModule(m_root.get(), 10, 0, "M");
  CInst* unlinked = Make(m_root.get(), kChild);
  Link(m_root.get(), MakeText(m_root.get(), "M"), unlinked, 0, 1);
  EXPECT_EQ(unlinked->R2L_GetInstCustom(1, 0), nullptr);
  // A pointer to a module without such a child.
  auto* empty = AddModule(m_root.get(), 20, 0, "Empty");
  CInst* inEmpty = Make(empty, kPointer);
  CInst* child = Make(empty, kChild);
  Link(empty, inEmpty, child, 0, 0);
  EXPECT_EQ(child->R2L_GetInstCustom(2, 0), nullptr);
}

// The reference mirrors the shown module's inputs on its first update, and
// keeps its extra inputs (as Template) when the pointer gives no module.
TEST_F(ModulePointer, ReferenceMirrorsTheInputsOfItsModule) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  Make(m, kStringIn, 0, 4);
  Make(m, kFloatIn, 0, 8);
  CInstReference* ref = RefTo(ChildOfRoot("M"));
  ASSERT_EQ(ref->GetInputCount(), 2);

  EXPECT_EQ(ref->UpdateShownModule(), m);
  ASSERT_EQ(ref->GetInputCount(), 4);
  EXPECT_EQ(ref->InputAt(0)->GetType(), kKindPointer);
  EXPECT_EQ(ref->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(ref->InputAt(2)->GetType(), kKindString);
  EXPECT_EQ(ref->InputAt(3)->GetType(), kKindFloat);
  EXPECT_EQ(ref->InputAt(3)->m_inIndex, 3);
  EXPECT_EQ(ref->InputAt(3)->GetY(), 2 * 3 + 3 + ref->m_y);

  // The label now names nothing: the extra inputs stay, as Template.
  m->m_sLabel = "Renamed";
  EXPECT_EQ(ref->UpdateShownModule(), nullptr);
  ASSERT_EQ(ref->GetInputCount(), 4);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(ref->InputAt(k)->GetType(), kKindTemplate) << k;
}

// Two references of one module keep their own edit values; a new module
// behind a reference rebuilds its items, losing what was edited.
TEST_F(ModulePointer, ReferenceKeepsItsOwnEditValues) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  static_cast<EditText*>(Make(m, kEdit))->m_sText = "first";
  static_cast<EditText*>(Make(m, kEdit))->m_sText = "second";
  auto* other = AddModule(m_root.get(), 20, 0, "Other");
  static_cast<EditText*>(Make(other, kEdit))->m_sText = "other";

  CInst* toM = ChildOfRoot("M");
  CInstReference* a = RefTo(toM);
  CInstReference* b = RefTo(toM);
  EXPECT_EQ(a->GetItemCount(), 0);  // nothing until the first update
  a->UpdateShownModule();
  b->UpdateShownModule();
  ASSERT_EQ(a->GetItemCount(), 2);
  ASSERT_EQ(b->GetItemCount(), 2);
  a->GetItemAt(1)->SetString("edited in a");

  EXPECT_EQ(ItemText(a, 0), "first");
  EXPECT_EQ(ItemText(a, 1), "edited in a");
  EXPECT_EQ(ItemText(b, 1), "second");
  EXPECT_EQ(ItemText(a, 2), "<none>");
  EXPECT_EQ(ItemText(a, -1), "<none>");

  // Updating again with the same module keeps the edited value.
  a->UpdateShownModule();
  EXPECT_EQ(ItemText(a, 1), "edited in a");

  // Relinked to another module: the items are rebuilt from it.
  CInstInput* pointer = a->InputAt(0);
  Unlink(m_root.get(), pointer->GetLink(0));
  Link(m_root.get(), ChildOfRoot("Other"), a, 0, 0);
  EXPECT_EQ(a->UpdateShownModule(), other);
  ASSERT_EQ(a->GetItemCount(), 1);
  EXPECT_EQ(ItemText(a, 0), "other");
}

TEST_F(ModulePointer, ReferenceDrawsItsModuleOrItself) {
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  Make(m, kFloatIn, 0, 0);
  static_cast<EditText*>(Make(m, kEdit))->m_sText = "value";
  CInstReference* shown = RefTo(ChildOfRoot("M"));
  CInstReference* alone = RefTo(nullptr);
  Gdiplus::Bitmap bitmap(200, 200);
  Gdiplus::Graphics g(&bitmap);
  shown->m_nItemBase = 7;
  shown->Draw(&g, 8.0f, 0, 0);
  alone->Draw(&g, 8.0f, 0, 0);
  EXPECT_EQ(shown->m_pModule, m);
  EXPECT_EQ(shown->m_nItemBase, 0);
  EXPECT_EQ(shown->GetItemCount(), 1);
  EXPECT_EQ(shown->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(alone->m_pModule, nullptr);
  EXPECT_EQ(alone->GetInputCount(), 2);
}

TEST_F(ModulePointer, ReferenceRectFollowsItsConnectors) {
  CInstReference* ref = RefTo(nullptr);
  ref->m_x = 5;
  ref->m_y = 2;
  int x = 0, y = 0, w = 0, h = 0;
  ref->GetRect(&x, &y, &w, &h, 10.0f);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 60);  // at least three
  for (int i = 0; i < 4; ++i) ref->Reload();  // no links: nothing added
  auto* m = AddModule(m_root.get(), 10, 0, "M");
  for (int i = 0; i < 5; ++i) Make(m, kFloatIn, 0, 4 * i);
  ref->m_pModule = nullptr;
  Link(m_root.get(), ChildOfRoot("M"), ref, 0, 0);
  ref->UpdateShownModule();
  ref->GetRect(&x, &y, &w, &h, 10.0f);
  EXPECT_EQ(h, 120);  // six inputs
}

// Reload keeps exactly one free connector at the end of each side.
TEST_F(ModulePointer, ReloadKeepsOneFreeConnector) {
  CInstReference* ref = RefTo(nullptr);
  Text* source = MakeText(m_root.get(), "x");
  Link(m_root.get(), source, ref, 0, 1);
  auto* sink = static_cast<CInst*>(Add(m_root.get(), 60, 0));
  Link(m_root.get(), ref, sink, 0, 0);

  ref->Reload();
  ASSERT_EQ(ref->GetInputCount(), 3);
  EXPECT_EQ(ref->InputAt(2)->GetType(), kKindTemplate);
  EXPECT_EQ(ref->InputAt(2)->GetY(), 2 * 2 + 1 + ref->m_y);
  ASSERT_EQ(ref->GetOutputCount(), 2);
  EXPECT_EQ(ref->OutputAt(1)->GetX(), 6 + ref->m_x);
  EXPECT_EQ(ref->OutputAt(1)->GetY(), 2 * 1 + 3 + ref->m_y);
  ref->Reload();
  EXPECT_EQ(ref->GetInputCount(), 3);
  EXPECT_EQ(ref->GetOutputCount(), 2);

  // Unlinked again: back to one free connector on each side.
  Unlink(m_root.get(), ref->InputAt(1)->GetLink(0));
  Unlink(m_root.get(), ref->OutputAt(0)->GetLink(0));
  ref->Reload();
  EXPECT_EQ(ref->GetInputCount(), 2);
  EXPECT_EQ(ref->GetOutputCount(), 1);
}

TEST_F(ModulePointer, ReferenceConnectorKindsRoundTrip) {
  auto* holder = AddModule(m_root.get(), 10, 0, "Holder");
  auto* ref = static_cast<CInstReference*>(Make(holder, kRef, 4, 4));
  ref->InputAt(1)->SetType(kKindFloat);
  ref->Reload();  // nothing linked: stays
  auto* in2 = new CInstInput(ref, 0, 5);
  in2->SetType(kKindString);
  in2->m_inIndex = 2;
  ref->m_inputs.Add(in2);
  ref->OutputAt(0)->SetType(kKindView);

  std::vector<BYTE> bytes = Save(holder);
  CInstCustom* copy = Load(bytes, CSynth::GetSchematicVersion(), false);
  auto* loaded = dynamic_cast<CInstReference*>(copy->m_pContents->GetChild(0));
  ASSERT_NE(loaded, nullptr);
  copy->InitAfterLoad();
  EXPECT_EQ(loaded->m_pModule, nullptr);
  EXPECT_EQ(loaded->GetItemCount(), 0);  // until it is first drawn
  ASSERT_EQ(loaded->GetInputCount(), 3);
  EXPECT_EQ(loaded->InputAt(0)->GetType(), kKindPointer);
  EXPECT_EQ(loaded->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(loaded->InputAt(2)->GetType(), kKindString);
  EXPECT_EQ(loaded->InputAt(2)->GetY(), 2 * 2 + 1 + loaded->m_y);
  ASSERT_EQ(loaded->GetOutputCount(), 1);
  EXPECT_EQ(loaded->OutputAt(0)->GetType(), kKindView);
  EXPECT_EQ(loaded->OutputAt(0)->GetX(), 6 + loaded->m_x);
}

// Connector counts beyond what the record can hold, or beyond what a link
// can address, are refused with a message instead of being read.
TEST_F(ModulePointer, DamagedReferenceRecordIsRefused) {
  struct Case {
    const char* what;
    std::vector<int> words;
  };
  const Case cases[] = {
      {"input count beyond the bytes", {1000, 2}},
      {"negative input count", {-1, 0}},
      {"input count beyond a link's index", {300, 0}},
      {"output count beyond the bytes", {0, 5, 2}},
  };
  for (const Case& c : cases) {
    Bytes b;
    for (int w : c.words) b.i32(w);
    std::vector<BYTE> copy = b.data();
    // Room for a few hundred kinds, so that only the limits refuse.
    if (std::string(c.what) == "input count beyond a link's index") copy.resize(4 + 4 * 400, 0);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    CInstReference* ref = RefTo(nullptr);
    const size_t before = m_boxes.Asked().size();
    EXPECT_THROW(ref->LoadData(ar, CSynth::GetSchematicVersion()), CSchematicLoadException) << c.what;
    EXPECT_EQ(m_boxes.Asked().size(), before + 1) << c.what;
    EXPECT_LE(ref->GetInputCount(), 256) << c.what;
  }
}
