// Cloning a module and loading a built-in module from its blob.
#include "modules/builtin_modules.h"

#include "tests/modules/module_fixture.h"

namespace {

using ModuleClone = ModuleFixture;


// Cloning into a parent has to append a complete second module: label, sync id, position, children
// and inner links are carried over, while parent, index and synth come from its new place.
TEST_F(ModuleClone, CopyIsNewObjectsLinkedAmongThemselves) {
  CInstCustom* m = AddModule(m_root.get(), 4, 5, "orig");
  CountingInst* a = Add(m, 1, 1, "a", 3);
  CountingInst* b = Add(m, 8, 1, "b", 4);
  m->CreateLink(a, b, 0, 0);
  m->m_nSyncId = 12;
  // Taken before the clone, this count is also the index an appended copy must get: the root holds
  // only m, so it is 1, and the copy becomes child 1 of 2.
  const int children = m_root->m_pContents->GetChildCount();

  auto* copy = dynamic_cast<CInstCustom*>(m->Clone(m_root.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), children + 1);
  EXPECT_EQ(copy->m_nIndexInParent, children);
  EXPECT_EQ(copy->m_pParent, m_root.get());
  EXPECT_EQ(copy->GetSynth(), &m_synth);
  EXPECT_EQ(copy->m_sLabel, "orig");
  EXPECT_EQ(copy->m_nSyncId, 12);
  EXPECT_EQ(copy->m_x, 4);
  ASSERT_EQ(copy->m_pContents->GetChildCount(), 2);
  CountingInst* ca = Child(copy, 0);
  CountingInst* cb = Child(copy, 1);
  EXPECT_NE(ca, a);
  EXPECT_EQ(cb->m_nValue, 4);
  EXPECT_EQ(ca->m_nInits, 1);
  ASSERT_EQ(copy->m_pContents->GetLinkCount(), 1);
  // Both link ends must belong to the copied children. A link still pointing at a or b would tie
  // the two modules together, and the original's output would then count more than its one link.
  EXPECT_EQ(copy->m_pContents->GetLink(0)->m_pStart->m_pOwner, ca);
  EXPECT_EQ(copy->m_pContents->GetLink(0)->m_pEnd->m_pOwner, cb);
  EXPECT_EQ(a->OutputAt(0)->GetLinkCount(), 1);
  EXPECT_EQ(m_synth.m_nBusy, 0);
}

TEST_F(ModuleClone, WithoutTargetTheCopyIsDetached) {
  CInstCustom* m = AddModule(m_root.get(), 4, 5, "orig");
  Add(m, 1, 1, "a", 3);
  // No parent lists this copy, so the test owns it and must delete it.
  std::unique_ptr<CInst> copy(m->Clone(nullptr));
  ASSERT_NE(copy, nullptr);
  // The source has a synth, so null here shows that a copy does not inherit it from the module it
  // was cloned from.
  EXPECT_EQ(copy->GetSynth(), nullptr);
  EXPECT_EQ(copy->m_pParent, nullptr);
  EXPECT_EQ(static_cast<CInstCustom*>(copy.get())->m_pContents->GetChildCount(), 1);
}

TEST_F(ModuleClone, FailingCloneLeavesTheTargetUnchanged) {
  CInstCustom* m = AddModule(m_root.get(), 4, 5, "orig");
  Add(m, 1, 1, "a", 3);
  // CountingInst::LoadData throws once it has read this value. The good child "a" comes first, so
  // the clone fails with its contents partly built.
  Add(m, 1, 5, "bad", CountingInst::kFailValue);  // its load fails
  const int children = m_root->m_pContents->GetChildCount();
  const size_t notified = m_root->GetNotifyList().size();

  EXPECT_THROW(m->Clone(m_root.get()), CArchiveException);
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), children);
  EXPECT_EQ(m_root->GetNotifyList().size(), notified);
  EXPECT_EQ(m_synth.m_nBusy, 0);
}

using BuiltinModules = ModuleFixture;

TEST_F(BuiltinModules, ModuleLoadsFromItsBlob) {
  CInstCustom* m = AddModule(m_root.get(), 4, 5, "EditControl");
  Add(m, 1, 1, "a", 3);
  m->m_nSyncId = 9;
  const std::vector<BYTE> blob = kn::MakeBuiltinModuleBlob(m);
  ASSERT_GE(blob.size(), 6u);
  // The blob opens with a six-byte header: a little-endian 32-bit length that leaves out the
  // header itself, then a 16-bit version.
  EXPECT_EQ(blob[0] | blob[1] << 8 | blob[2] << 16 | blob[3] << 24,
            static_cast<int>(blob.size() - 6));
  EXPECT_EQ(blob[4] | blob[5] << 8, 100);

  kn::RegisterBuiltinModule(kn::kBuiltinEditControl, blob.data(), blob.size());
  std::unique_ptr<CInstCustom> loaded(LoadModuleResource(kn::kBuiltinEditControl, &m_synth));
  // Unregistering comes before the assertions because a failing ASSERT leaves the test at once and
  // would leave the id registered for later tests.
  kn::UnregisterBuiltinModule(kn::kBuiltinEditControl);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_sLabel, "EditControl");
  // The source was saved with sync id 9, yet a built-in module starts at 0, unlike a clone, which
  // keeps its id.
  EXPECT_EQ(loaded->m_nSyncId, 0);
  EXPECT_EQ(loaded->m_pParent, nullptr);
  EXPECT_EQ(loaded->GetSynth(), &m_synth);
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), 1);
  EXPECT_EQ(Child(loaded.get(), 0)->m_nInits, 1);
}

TEST_F(BuiltinModules, OldVersionInTheHeaderGatesTheRecord) {
  Bytes record;
  record.u16(1).f32(8).f32(0).f32(0).str("CheckBox").u8(0).u8(0).u8(0).u8(0);  // byte link count
  record.i32(6).i32(3).u8(0).u8(0).u8(0).u8(0).u8(0);  // v61: sync, mode, auto GUI, no flags
  record.u8(0).u8(0);  // two bytes past the record: the header's length ends before them
  const std::vector<BYTE>& r = record.data();
  Bytes blob;
  // The record has 42 bytes, so the header states 40, and version 61 tells the loader which fields
  // to expect.
  blob.i32(static_cast<int>(r.size()) - 2).u16(61).append(r);
  kn::RegisterBuiltinModule(kn::kBuiltinCheckBox, blob.data().data(), blob.data().size());
  std::unique_ptr<CInstCustom> loaded(LoadModuleResource(kn::kBuiltinCheckBox, &m_synth));
  kn::UnregisterBuiltinModule(kn::kBuiltinCheckBox);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_sLabel, "CheckBox");
}

TEST_F(BuiltinModules, UnknownIdGivesNullAndDamagedBlobRaises) {
  EXPECT_EQ(LoadModuleResource(193, &m_synth), nullptr);
  Bytes liar;
  // The header promises 1000 bytes but only two follow.
  liar.i32(1000).u16(100).u16(1);
  kn::RegisterBuiltinModule(kn::kBuiltinDropList, liar.data().data(), liar.data().size());
  EXPECT_THROW(LoadModuleResource(kn::kBuiltinDropList, &m_synth), CArchiveException);
  Bytes cut;
  // Here the length is true, four bytes, but the record itself stops just after its type and one
  // more word.
  cut.i32(4).u16(100).u16(1).u16(0);
  kn::RegisterBuiltinModule(kn::kBuiltinDropList, cut.data().data(), cut.data().size());
  EXPECT_THROW(LoadModuleResource(kn::kBuiltinDropList, &m_synth), CArchiveException);
  kn::UnregisterBuiltinModule(kn::kBuiltinDropList);
}

}  // namespace
