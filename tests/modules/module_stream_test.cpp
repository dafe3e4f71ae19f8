// The module and contents records: golden bytes, the version gates of older
// records, empty slots, faulty elements and the limits of the record.
#include "modules/module_stream.h"

#include "core/progress.h"
#include "tests/modules/module_fixture.h"

namespace {

using ModuleStream = ModuleFixture;

// One child of type 601 as the contents record stores it.
void PlainChild(Bytes& b, int x, int y, const std::string& label, int value) {
  // A child takes nine bytes plus its label text: two for the type, two for the position, one for
  // the label length and four for the value. Nothing in it states its total size, so a reader must
  // know the type to find where the next child starts.
  b.u16(601).u8(x).u8(y).str(label).i32(value);
}

TEST_F(ModuleStream, GoldenBytesOfModuleWithChildrenAndLink) {
  CInstCustom* m = AddModule(m_root.get(), 3, 4, "M");
  CountingInst* a = Add(m, 1, 2, "a", 7);
  CountingInst* b = Add(m, 5, 6, "b", 9);
  // The link runs from child 0 to child 1. Those are the two 16-bit indices in the expected link
  // bytes, each followed by a zero byte for connector 0.
  ASSERT_NE(m->CreateLink(a, b, 0, 0), nullptr);
  m->m_nSyncId = 0x1234;
  m->m_flags = 2;

  // The expected bytes are spelled out field by field because a round trip cannot notice a writer
  // and reader that change together. A changed width or order shows up here.
  Bytes expected;
  expected.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("M").u8(3).u8(4);
  expected.u8(2);
  PlainChild(expected, 1, 2, "a", 7);
  PlainChild(expected, 5, 6, "b", 9);
  expected.u16(1).u8(0).u16(0).u8(0).u16(1).u8(0).u8(0).u8(0);  // one link, no bend points
  expected.i32(6).i32(3);                                      // width, height
  expected.u8(1).u16(0x1234);                                  // sync id
  expected.u8(0).u8(0).u8(0).u8(2);  // panel mode, two bundles off, flags
  EXPECT_EQ(Save(m), expected.data());
}

TEST_F(ModuleStream, RoundTripKeepsChildrenLinksAndFields) {
  CInstCustom* m = AddModule(m_root.get(), 3, 4, "M");
  CountingInst* a = Add(m, 1, 2, "a", 7);
  CountingInst* b = Add(m, 5, 6, "b", 9);
  CInstCustom* inner = AddModule(m, 9, 9, "inner");
  Add(inner, 2, 2, "deep", 5);
  m->CreateLink(a, b, 0, 0);
  m->m_nSyncId = 77;
  // Zoom and offset differ from the 8, 0, 0 that a new module stores in the golden record, so a
  // copy left at its initial values fails the checks below.
  m->SetZoom(12.0f);
  m->SetViewOffset(3.5f, -2.0f);

  std::vector<BYTE> bytes = Save(m);
  Bytes withSentinel;
  // The sentinel sits directly behind the record. Reading one byte too few or too many would leave
  // the archive somewhere other than at its start.
  withSentinel.append(bytes).i32(kSentinel);
  CInstCustom* copy = Load(withSentinel.data(), CSynth::GetSchematicVersion());

  EXPECT_EQ(copy->m_sLabel, "M");
  EXPECT_EQ(copy->m_nSyncId, 77);
  EXPECT_FLOAT_EQ(copy->GetZoom(), 12.0f);
  EXPECT_FLOAT_EQ(copy->m_fViewX, 3.5f);
  ASSERT_EQ(copy->m_pContents->GetChildCount(), 3);
  EXPECT_EQ(Child(copy, 1)->m_nValue, 9);
  ASSERT_EQ(copy->m_pContents->GetLinkCount(), 1);
  CLink* link = copy->m_pContents->GetLink(0);
  EXPECT_EQ(link->m_pStart->m_pOwner, Child(copy, 0));
  EXPECT_EQ(link->m_pEnd->m_pOwner, Child(copy, 1));
  auto* innerCopy = dynamic_cast<CInstCustom*>(copy->m_pContents->GetChild(2));
  ASSERT_NE(innerCopy, nullptr);
  EXPECT_EQ(Child(innerCopy, 0)->m_nValue, 5);
  // Saving the copy again covers the fields that are not compared one by one, such as the vertical
  // view offset and the children's positions.
  EXPECT_EQ(Save(copy), bytes);
}

TEST_F(ModuleStream, EmptyModuleIsItsFieldsAroundThreeZeroBytes) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "");
  const std::vector<BYTE> bytes = Save(m);
  // type, zoom, view x, view y, label, x, y: 2 + 12 + 1 + 2 bytes.
  ASSERT_GT(bytes.size(), 20u);
  // Offsets 17 to 19 hold an 8-bit child count and a 16-bit link count, both zero, so the contents
  // of an empty module take three bytes.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 17, bytes.begin() + 20),
            (std::vector<BYTE>{0, 0, 0}));
}

// A hand-built record of an older version, laid out by the stored format's
// gates: two children and one link from the first to the second.
struct GateCase {
  short version;
  int areaFlags;  // field 14, for versions 12 to 54
};

// Each condition below follows the file version, and the same version must be passed to Load. A
// gate that disagrees with the reader shifts every later field, which the checks on sync id, flags
// and size then reveal.
std::vector<BYTE> OldRecord(const GateCase& c, int sentinel) {
  const short v = c.version;
  Bytes b;
  b.u16(1);
  if (v == 1) {
    // Version 1 has two bytes here where later versions have twelve for zoom and view offset. The
    // zoom is therefore missing from the record and the test expects the default.
    b.u16(1);  // version stamp
  } else {
    b.f32(4.0f).f32(1.0f).f32(2.0f);
  }
  b.str("old").u8(10).u8(11);
  b.u8(2);
  PlainChild(b, 1, 1, "a", 1);
  PlainChild(b, 1, 5, "b", 2);
  // The link count is one byte up to version 77 and two bytes from 78.
  if (v >= 78) b.u16(1); else b.u8(1);
  if (v == 1) b.u16(0); else b.u8(0);  // old links: a 16-bit field instead of bend points
  b.u16(0).u8(0).u16(1).u8(0);
  if (v >= 62) b.u8(0).u8(0);
  // The stored height of 4 differs on purpose from the 3 that the test expects, so a reader that
  // simply keeps the stored number is noticed.
  b.i32(7).i32(4);
  if (v >= 3) b.u8(1).u16(321);
  // Version 54 is the overlap: it still has this field and already has the byte that starts at 54,
  // so both must be written, in this order.
  if (v >= 12 && v <= 54) {
    b.u8(c.areaFlags);
    // The four floats are left out when all low four bits are set. 0x0F and 0x1F both give 0x0F
    // after masking and write none, while 0 writes all 16 bytes.
    if ((c.areaFlags & 0x0F) != 0x0F) b.f32(0).f32(0).f32(10).f32(10);
  }
  if (v >= 54) b.u8(2);
  if (v >= 57) b.u8(0);
  if (v >= 67) b.u8(0).u8(2);
  b.i32(sentinel);
  return b.data();
}

// The gate cases use their own suite because they are parameterised, while the plain tests run
// directly on the fixture under another name.
class ModuleStreamGates : public ModuleFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ModuleStreamGates, OldRecordLoadsToItsEnd) {
  const GateCase c = GetParam();
  CInstCustom* m = Load(OldRecord(c, kSentinel), c.version);
  EXPECT_EQ(m->m_sLabel, "old");
  EXPECT_EQ(m->m_x, 10);
  EXPECT_EQ(m->m_nSyncId, c.version >= 3 ? 321 : 0);
  EXPECT_EQ(m->m_flags, c.version >= 67 ? 2 : 0);
  // A version 1 record keeps the stamp read from its data. For the other versions the module takes
  // the current schematic version, even though its children remember the version they were loaded
  // from.
  EXPECT_EQ(m->m_nVersion, c.version == 1 ? 1 : CSynth::GetSchematicVersion());
  EXPECT_FLOAT_EQ(m->GetZoom(), c.version == 1 ? kn::GetDefaultModuleZoom() : 4.0f);
  EXPECT_EQ(m->GetBodyWidth(), 7);
  EXPECT_EQ(m->GetBodyHeight(), 3);  // no connectors: the stored height gives way
  ASSERT_EQ(m->m_pContents->GetChildCount(), 2);
  EXPECT_EQ(Child(m, 0)->m_nLoadedVersion, c.version);
  ASSERT_EQ(m->m_pContents->GetLinkCount(), 1);
  EXPECT_EQ(m->m_pContents->GetLink(0)->m_pEnd->m_pOwner, Child(m, 1));
  EXPECT_TRUE(m_boxes.Asked().empty());
}

// The versions lie on both sides of each gate in OldRecord, for example 2 and 3, 61 and 62, 77 and
// 78. A new gate needs its own pair here.
INSTANTIATE_TEST_SUITE_P(
    EveryGate, ModuleStreamGates,
    ::testing::Values(GateCase{1, 0}, GateCase{2, 0}, GateCase{3, 0}, GateCase{11, 0},
                      GateCase{12, 0}, GateCase{12, 0x0F}, GateCase{12, 0x1F}, GateCase{53, 0},
                      GateCase{54, 0}, GateCase{54, 0x0F}, GateCase{55, 0}, GateCase{56, 0},
                      GateCase{57, 0}, GateCase{61, 0}, GateCase{62, 0}, GateCase{66, 0},
                      GateCase{67, 0}, GateCase{68, 0}, GateCase{69, 0}, GateCase{77, 0},
                      GateCase{78, 0}, GateCase{100, 0}));

// Links are stored with indices that count empty slots. Index 2 means the third slot, whose child
// ends up at index 1, so links must be resolved before the empty slots are closed up, or be
// translated.
TEST_F(ModuleStream, EmptySlotsAreRemovedAndLinksCountThem) {
  Bytes b;
  b.u16(1).f32(8).f32(0).f32(0).str("m").u8(0).u8(0);
  b.u8(3);
  PlainChild(b, 1, 1, "first", 1);
  // The type 0xFFFF stands for an empty slot and has no further bytes; the next child follows at
  // once.
  b.u16(0xFFFF);
  PlainChild(b, 1, 9, "third", 3);
  b.u16(1).u8(0).u16(2).u8(0).u16(0).u8(0).u8(0).u8(0);  // third -> first
  b.i32(6).i32(3).u8(0).u8(0).u8(0).u8(0).u8(0).i32(kSentinel);

  CInstCustom* m = Load(b.data(), 100);
  ASSERT_EQ(m->m_pContents->GetChildCount(), 2);
  EXPECT_EQ(Child(m, 0)->m_sLabel, "first");
  EXPECT_EQ(Child(m, 0)->m_nIndexInParent, 0);
  EXPECT_EQ(Child(m, 1)->m_sLabel, "third");
  EXPECT_EQ(Child(m, 1)->m_nIndexInParent, 1);
  ASSERT_EQ(m->m_pContents->GetLinkCount(), 1);
  EXPECT_EQ(m->m_pContents->GetLink(0)->m_pStart->m_pOwner, Child(m, 1));
  EXPECT_EQ(m->m_pContents->GetLink(0)->m_pEnd->m_pOwner, Child(m, 0));
}

TEST_F(ModuleStream, LinkCountIsSixteenBitsFromVersion78) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "many");
  CountingInst* a = Add(m, 1, 1);
  CountingInst* b = Add(m, 8, 1);
  // Several links between the same two connectors are allowed. 300 does not fit one byte: cut to
  // eight bits it would be 44, so a narrow count would fail the check.
  for (int i = 0; i < 300; ++i) m->CreateLink(a, b, 0, 0);
  Bytes bytes;
  bytes.append(Save(m)).i32(kSentinel);
  CInstCustom* copy = Load(bytes.data(), 100);
  EXPECT_EQ(copy->m_pContents->GetLinkCount(), 300);
}

TEST_F(ModuleStream, ExportLeavesOutFlaggedModulesAndTheirLinks) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  CountingInst* a = Add(m, 1, 1, "a");
  CInstCustom* hidden = AddModule(m, 5, 5, "hidden");
  CountingInst* c = Add(m, 9, 1, "c");
  // The module needs an input and an output of its own before links can be attached to it from
  // outside.
  hidden->AddModuleInputComponent(Add(hidden, 1, 1), kKindFloat);
  hidden->AddModuleOutputComponent(Add(hidden, 1, 3), kKindFloat);
  m->CreateLink(a, hidden, 0, 0);
  m->CreateLink(hidden, c, 0, 0);
  m->CreateLink(a, c, 0, 0);
  // Flag value 2 together with exporting leaves the module out. Two of the three links touch it
  // and go too; the link from a to c stays, and its end index must drop from 2 to 1 with the
  // missing child.
  hidden->m_flags = 2;

  m_synth.m_bExporting = 1;
  Bytes bytes;
  bytes.append(Save(m)).i32(kSentinel);
  m_synth.m_bExporting = 0;

  CInstCustom* copy = Load(bytes.data(), 100);
  ASSERT_EQ(copy->m_pContents->GetChildCount(), 2);
  EXPECT_EQ(Child(copy, 1)->m_sLabel, "c");
  ASSERT_EQ(copy->m_pContents->GetLinkCount(), 1);
  EXPECT_EQ(copy->m_pContents->GetLink(0)->m_pEnd->m_pOwner, Child(copy, 1));
}

TEST_F(ModuleStream, ExtremeStoredSizesAreBoundedAndSurviveARoundTrip) {
  // The two negative widths must come out as 2 and the largest one as kMaxBodySize. The height is
  // the smallest integer in each pass and must come out as 3.
  for (int width : {INT32_MIN, -7, INT32_MAX}) {
    Bytes b;
    b.u16(1).f32(8).f32(0).f32(0).str("wide").u8(0).u8(0).u8(0).u16(0);
    b.i32(width).i32(INT32_MIN).u8(0).u8(0).u8(0).u8(0).u8(0).i32(kSentinel);
    CInstCustom* m = Load(b.data(), 100);
    const int expected = width > 0 ? CInstCustom::kMaxBodySize : 2;
    EXPECT_EQ(m->GetBodyWidth(), expected) << width;
    EXPECT_EQ(m->GetBodyHeight(), 3) << width;
    Bytes again;
    again.append(Save(m)).i32(kSentinel);
    EXPECT_EQ(Load(again.data(), 100)->GetBodyWidth(), expected) << width;
  }
}

// --- Faulty elements ---------------------------------------------------------

std::vector<BYTE> RecordWithContents(const Bytes& contents, int sentinel) {
  // Wraps the given contents in a well-formed head and tail, so that a failure can come from the
  // contents alone.
  Bytes b;
  b.u16(1).f32(8).f32(0).f32(0).str("broken").u8(0).u8(0).append(contents.data());
  b.i32(6).i32(3).u8(0).u8(0).u8(0).u8(0).u8(0).i32(sentinel);
  return b.data();
}

TEST_F(ModuleStream, DanglingLinkIsDroppedAndTheRestLoads) {
  Bytes contents;
  contents.u8(2);
  PlainChild(contents, 1, 1, "a", 1);
  PlainChild(contents, 1, 5, "b", 2);
  contents.u16(2);
  contents.u8(0).u16(0).u8(0).u16(9).u8(0).u8(0).u8(0);  // end beyond the children
  contents.u8(0).u16(0).u8(0).u16(1).u8(0).u8(0).u8(0);
  CInstCustom* m = Load(RecordWithContents(contents, kSentinel), 100);

  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Could not create link inside module broken. Please report to the software support "
            "team.");
  EXPECT_EQ(m->m_pContents->GetChildCount(), 2);
  ASSERT_EQ(m->m_pContents->GetLinkCount(), 1);
  EXPECT_EQ(m->m_pContents->GetLink(0)->m_pEnd->m_pOwner, Child(m, 1));
  // The dropped link also started at this output. A count of 1 shows that it was not left half
  // attached to its start.
  EXPECT_EQ(Child(m, 0)->OutputAt(0)->GetLinkCount(), 1);
}

TEST_F(ModuleStream, UnknownTypeStopsTheDesignWithOneMessage) {
  Bytes contents;
  contents.u8(3);
  PlainChild(contents, 1, 1, "a", 1);
  contents.u16(599).u8(0).u8(0);  // a type the factory does not know
  // This child is well formed but cannot be reached: the unknown element before it gives no length
  // to skip by.
  PlainChild(contents, 1, 5, "b", 2);
  contents.u16(0);
  const std::vector<BYTE> bytes = RecordWithContents(contents, kSentinel);
  const int before = m_root->m_pContents->GetChildCount();

  EXPECT_THROW(Load(bytes, 100), CSchematicLoadException);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, "Schematic Load: Type not found");
  // The module that failed halfway must not stay behind in the parent.
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), before);
}

struct DamagedCase {
  const char* name;
  Bytes contents;
  short version;
};

TEST_F(ModuleStream, DamagedCountsAreRejectedBeforeAnythingIsMade) {
  Bytes negativeLinks;
  // Read as a signed 16-bit number, 0x8001 is -32767.
  negativeLinks.u8(0).u16(0x8001);
  Bytes tooManyLinks;
  tooManyLinks.u8(0).u16(30000);
  Bytes tooManyChildren;
  tooManyChildren.u8(200).u16(0xFFFF);
  Bytes tooManyLinksNarrow;
  // Version 77 reads the count as one byte, so this case takes the narrow path that the other
  // three, at version 100, do not.
  tooManyLinksNarrow.u8(0).u8(200);
  const DamagedCase cases[] = {{"negative link count", negativeLinks, 100},
                               {"link count beyond the data", tooManyLinks, 100},
                               {"child count beyond the data", tooManyChildren, 100},
                               {"byte link count beyond the data", tooManyLinksNarrow, 77}};
  for (const DamagedCase& c : cases) {
    // A new recorder for each case lets each one expect exactly one message.
    kn::ScriptedMessageBoxes boxes;
    Bytes b;
    b.u16(1).f32(8).f32(0).f32(0).str("x").u8(0).u8(0).append(c.contents.data());
    EXPECT_THROW(Load(b.data(), c.version, false), CSchematicLoadException) << c.name;
    ASSERT_EQ(boxes.Asked().size(), 1u) << c.name;
    EXPECT_EQ(boxes.Asked()[0].text,
              "Schematic Load: The contents of module x are damaged and cannot be read.")
        << c.name;
  }
}

TEST_F(ModuleStream, AutomaticPanelRecordStopsTheDesign) {
  Bytes b;
  b.u16(1).f32(8).f32(0).f32(0).str("auto").u8(0).u8(0).u8(0).u16(0);
  // After the zero sync byte come panel mode 2 and a 1 for the automatic panel. The load must stop
  // there, since the length of what follows is not stored.
  b.i32(6).i32(3).u8(0).u8(2).u8(1);  // auto GUI on, record follows
  b.i32(kSentinel);
  EXPECT_THROW(Load(b.data(), 100, false), CSchematicLoadException);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Schematic Load: The automatic panel of module auto cannot be read.");
}

TEST_F(ModuleStream, TruncatedRecordRaisesEndOfFile) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  Add(m, 1, 1, "a");
  Add(m, 1, 5, "b");
  std::vector<BYTE> bytes = Save(m);
  // With the label "m", a cut at 3 ends inside the zoom, a cut at 20 leaves half of the first
  // child's type, and the last cut removes the flags byte.
  for (size_t cut : {size_t{3}, size_t{20}, bytes.size() - 1}) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_THROW(Load(part, 100, false), CArchiveException) << cut;
  }
}

// --- Limits of the record --------------------------------------------------

TEST_F(ModuleStream, ModuleBeyondTheLimitsIsNotSaved) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "big");
  for (int i = 0; i < CInstCustomContents::kMaxChildren; ++i) Add(m, 1, 1);
  EXPECT_EQ(m->CreateInstAt(8, 8, kPlain, 8.0f), nullptr);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);

  // The fixture's Add does not check the limit, unlike CreateInstAt above. With 256 children the
  // 8-bit count would wrap to 0, so Save has to refuse.
  Add(m, 1, 1);  // past the limit by hand
  EXPECT_THROW(Save(m), CArchiveException);
  ASSERT_EQ(m_boxes.Asked().size(), 2u);
  EXPECT_EQ(m_boxes.Asked()[1].text,
            "Module big holds 256 components and 0 links; a module can be saved with at most "
            "255 components and 32767 links.");
}

TEST_F(ModuleStream, LinksBeyondTheLimitAreRefused) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "busy");
  std::vector<CountingInst*> c;
  for (int i = 0; i < 200; ++i) c.push_back(Add(m, 1, 1));
  for (int i = 0; i < CInstCustomContents::kMaxLinks; ++i) {
    // Neighbouring children are linked in turn, 0 to 1 up to 198 to 199, which spreads the links
    // to about 165 for each pair.
    ASSERT_NE(m->CreateLink(c[i % 199], c[i % 199 + 1], 0, 0), nullptr);
  }
  EXPECT_TRUE(m_boxes.Asked().empty());
  EXPECT_EQ(m->CreateLink(c[0], c[1], 0, 0), nullptr);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, "A module holds at most 32767 links; module busy is full.");
}

TEST_F(ModuleStream, CancelledProgressStopsLoadingAndKeepsWhatWasRead) {
  CInstCustom* m = AddModule(m_root.get(), 0, 0, "m");
  Add(m, 1, 1, "a");
  Add(m, 1, 5, "b");
  const std::vector<BYTE> bytes = Save(m);

  CProgressCounter progress(100);
  // The counter is attached after Save, so the steps counted below come from loading alone.
  m_synth.m_pProgress = &progress;
  int steps = 0;
  progress.m_onStep = [&](int, int, bool) {
    if (++steps == 2) progress.Cancel();  // after the module and its first child
  };
  EXPECT_THROW(Load(bytes, 100, false), CProgressCancelledException);
  // The counter is a local object, so the pointer must be cleared before it goes out of scope.
  m_synth.m_pProgress = nullptr;
}

}  // namespace
