// Further cases of the module stream: deeply nested records, field gates
// that depend on flag bits, the "Voices" replacement among empty slots and
// stored links, and a clone into a full module.
#include "modules/module_stream.h"

#include "tests/modules/module_fixture.h"

namespace {

using ModuleStreamLimitsTest = ModuleFixture;

// The fields that follow a module's contents record at the current version:
// width, height, sync flag, panel mode, both bundles off, flags.
void Tail(Bytes& b) { b.i32(6).i32(3).u8(0).u8(0).u8(0).u8(0).u8(0); }

// A module record holding levels modules, each the only child of the one
// above it, followed by the sentinel.
std::vector<BYTE> NestedRecord(int levels, int sentinel) {
  Bytes b;
  for (int i = 1; i < levels; ++i) b.u16(1).f32(8).f32(0).f32(0).str("").u8(0).u8(0).u8(1);
  b.u16(1).f32(8).f32(0).f32(0).str("deepest").u8(0).u8(0).u8(0).u16(0);
  Tail(b);
  for (int i = 1; i < levels; ++i) {
    b.u16(0);
    Tail(b);
  }
  b.i32(sentinel);
  return b.data();
}

TEST_F(ModuleStreamLimitsTest, NestingBeyondTheLimitIsRefusedAndTheLimitLoads) {
  const std::vector<BYTE> tooDeep = NestedRecord(kn::kMaxModuleNesting + 1, kSentinel);
  EXPECT_THROW(Load(tooDeep, 100, false), CSchematicLoadException);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Schematic Load: Modules are nested more than 1000 deep; the design cannot be read.");

  // The refusal unwinds the count of open levels: the limit itself still loads.
  CInstCustom* m = Load(NestedRecord(kn::kMaxModuleNesting, kSentinel), 100);
  int levels = 1;
  while (m->m_pContents->GetChildCount() == 1) {
    m = static_cast<CInstCustom*>(m->m_pContents->GetChild(0));
    ++levels;
  }
  EXPECT_EQ(levels, kn::kMaxModuleNesting);
  EXPECT_EQ(m->m_sLabel, "deepest");
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

// Fields whose presence follows bits of a flags byte rather than the version.
TEST_F(ModuleStreamLimitsTest, FlagBitsDecideWhichFieldsFollow) {
  struct Case {
    const char* name;
    short version;
    int syncFlag;   // field 12: only bit 0 brings the sync id
    int areaFlags;  // field 14: four floats unless bits 0 to 3 are all set
    int syncId;
  };
  for (const Case& c : {Case{"sync flag without bit 0", 100, 0xFE, 0, 0},
                        Case{"sync flag bit 0 among others", 100, 0x03, 0, 0x4321},
                        Case{"area flags: bit 4 without bit 3", 30, 0, 0x17, 0},
                        Case{"area flags: all four bits and more", 30, 0, 0xFF, 0}}) {
    Bytes b;
    b.u16(1).f32(8).f32(0).f32(0).str("f").u8(0).u8(0).u8(0);
    if (c.version >= 78) b.u16(0); else b.u8(0);
    b.i32(6).i32(3).u8(c.syncFlag);
    if (c.syncFlag & 1) b.u16(c.syncId);
    if (c.version >= 12 && c.version <= 54) {
      b.u8(c.areaFlags);
      if ((c.areaFlags & 0x0F) != 0x0F) b.f32(1).f32(2).f32(3).f32(4);
    }
    if (c.version >= 54) b.u8(0);
    if (c.version >= 57) b.u8(0);
    if (c.version >= 67) b.u8(0).u8(0);
    b.i32(kSentinel);
    CInstCustom* m = Load(b.data(), c.version);
    EXPECT_EQ(m->m_nSyncId, c.syncId) << c.name;
  }
}

class VoicesReplacement : public ModuleFixture {
 protected:
  static constexpr short kVoices = 486;
  static constexpr short kMidiToVoices = 365;
  static constexpr short kMidiIn = 144;

  void SetUp() override {
    ModuleFixture::SetUp();
    for (short type : {kVoices, kMidiToVoices}) {
      MakeSymbol(type, {kKindMidi}, {kKindStream});
      RegisterClass(type, &CountingInst::Create);
    }
    MakeSymbol(kMidiIn, {}, {kKindMidi});
    RegisterClass(kMidiIn, &CountingInst::Create);
  }
};

// The new "MIDI In" joins after the empty slots are gone, and its link comes
// after the links read from the stream, on the module and on the input.
TEST_F(VoicesReplacement, MidiInFollowsEmptySlotsAndStoredLinks) {
  Bytes b;
  b.u16(1).f32(8).f32(0).f32(0).str("synth").u8(0).u8(0);
  b.u8(3);
  b.u16(0xFFFF);
  b.u16(601).u8(1).u8(1).str("source").i32(0);
  b.u16(kVoices).u8(9).u8(3).str("voices").i32(0);
  b.u16(1).u8(0).u16(1).u8(0).u16(2).u8(0).u8(0).u8(0);  // source -> voices, slots counted
  Tail(b);
  b.i32(kSentinel);
  CInstCustom* m = Load(b.data(), 100);

  ASSERT_EQ(m->m_pContents->GetChildCount(), 3);
  CInst* source = m->m_pContents->GetChild(0);
  CInst* voices = m->m_pContents->GetChild(1);
  CInst* midiIn = m->m_pContents->GetChild(2);
  EXPECT_EQ(voices->m_pSymbol->m_nType, kMidiToVoices);
  EXPECT_EQ(voices->m_nIndexInParent, 1);
  EXPECT_EQ(voices->m_x, 9);
  ASSERT_EQ(midiIn->m_pSymbol->m_nType, kMidiIn);
  EXPECT_EQ(midiIn->m_nIndexInParent, 2);
  EXPECT_EQ(midiIn->m_x, 2);
  EXPECT_EQ(midiIn->m_y, 6);

  ASSERT_EQ(m->m_pContents->GetLinkCount(), 2);
  EXPECT_EQ(m->m_pContents->GetLink(0)->m_pStart, source->OutputAt(0));
  EXPECT_EQ(m->m_pContents->GetLink(1)->m_pStart, midiIn->OutputAt(0));
  CInstInput* in = voices->InputAt(0);
  ASSERT_EQ(in->GetLinkCount(), 2);
  EXPECT_EQ(in->GetLink(0), m->m_pContents->GetLink(0));
  EXPECT_EQ(in->GetLink(1), m->m_pContents->GetLink(1));
}

TEST_F(ModuleStreamLimitsTest, CloneIntoAFullModuleMakesNothing) {
  CInstCustom* full = AddModule(m_root.get(), 0, 0, "full");
  for (int i = 1; i < CInstCustomContents::kMaxChildren; ++i) Add(full, 1, 1);
  CInstCustom* m = AddModule(full, 4, 4, "m");
  Add(m, 1, 1, "a");

  EXPECT_EQ(m->Clone(full), nullptr);
  EXPECT_EQ(full->m_pContents->GetChildCount(), CInstCustomContents::kMaxChildren);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, "A module holds at most 255 components; module full is full.");
  EXPECT_EQ(m_synth.m_nBusy, 0);
}

}  // namespace
