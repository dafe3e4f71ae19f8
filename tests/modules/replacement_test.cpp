// The type replacements that loading makes for the standalone program and
// for a program running inside a host.
#include "modules/module_stream.h"

#include <set>

#include "tests/modules/module_fixture.h"

namespace {

class TypeReplacements : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // These types share one shape, MIDI in and stream out, so a component keeps fitting connectors
    // whichever of them it is replaced by.
    for (short type : {487, 169, 160, 486, 365, 500, 158}) {
      MakeSymbol(type, {kKindMidi}, {kKindStream});
      RegisterClass(type, &CountingInst::Create);
    }
    MakeSymbol(144, {}, {kKindMidi});
    RegisterClass(144, &CountingInst::Create);
    s_toggled.clear();
    kn::SetOptionToggle([](CInst* inst, int option) { s_toggled.push_back({inst, option}); });
  }
  void TearDown() override {
    // The toggle hook is set through a free function, not on the fixture's synth, so it is taken
    // back here to keep it from recording into s_toggled afterwards.
    kn::SetOptionToggle(nullptr);
    ModuleFixture::TearDown();
  }

  // A module holding one stored component of the type at (4, 5).
  CInstCustom* LoadWith(short storedType) {
    Bytes b;
    b.u16(1).f32(8).f32(0).f32(0).str("m").u8(0).u8(0);
    // The two bytes after the type are the position, x 4 and y 5, which the tests expect back on
    // the replaced component.
    b.u8(1).u16(storedType).u8(4).u8(5).str("stored").i32(1);
    b.u16(0);
    b.i32(6).i32(3).u8(0).u8(0).u8(0).u8(0).u8(0).i32(kSentinel);
    return Load(b.data(), 100);
  }

  // Static because the hook in SetUp is a lambda without captures and can reach no fixture member.
  static inline std::vector<std::pair<CInst*, int>> s_toggled;
};

// A replacement keeps the stored position and index. Stored 487 comes back as 169 with option 0
// toggled on the new component, while 500 becomes 158 with no toggle.
TEST_F(TypeReplacements, StandaloneTable) {
  struct Case {
    short stored;
    short expected;
    bool toggled;
  };
  for (const Case& c : {Case{487, 169, true}, Case{500, 158, false}, Case{169, 169, false},
                        Case{365, 365, false}}) {
    s_toggled.clear();
    CInstCustom* m = LoadWith(c.stored);
    ASSERT_EQ(m->m_pContents->GetChildCount(), 1) << c.stored;
    CInst* child = m->m_pContents->GetChild(0);
    EXPECT_EQ(child->m_pSymbol->m_nType, c.expected) << c.stored;
    EXPECT_EQ(child->m_x, 4);
    EXPECT_EQ(child->m_y, 5);
    EXPECT_EQ(child->m_nIndexInParent, 0);
    EXPECT_EQ(s_toggled.size(), c.toggled ? 1u : 0u) << c.stored;
    if (c.toggled) {
      EXPECT_EQ(s_toggled[0], std::make_pair(child, 0));
    }
  }
}

// One stored component gives two. The added MIDI input sits two left and one below the stored
// place, (4, 5) giving (2, 6), and is appended at index 1 so that the voices keep index 0. The
// toggle goes to the added input.
TEST_F(TypeReplacements, VoicesBecomeMidiToVoicesFedByNewMidiIn) {
  CInstCustom* m = LoadWith(486);
  ASSERT_EQ(m->m_pContents->GetChildCount(), 2);
  CInst* voices = m->m_pContents->GetChild(0);
  CInst* midiIn = m->m_pContents->GetChild(1);
  EXPECT_EQ(voices->m_pSymbol->m_nType, 365);
  EXPECT_EQ(midiIn->m_pSymbol->m_nType, 144);
  EXPECT_EQ(midiIn->m_x, 2);
  EXPECT_EQ(midiIn->m_y, 6);
  EXPECT_EQ(midiIn->m_nIndexInParent, 1);
  ASSERT_EQ(m->m_pContents->GetLinkCount(), 1);
  CLink* link = m->m_pContents->GetLink(0);
  EXPECT_EQ(link->m_pStart, midiIn->OutputAt(0));
  EXPECT_EQ(link->m_pEnd, voices->InputAt(0));
  ASSERT_EQ(s_toggled.size(), 1u);
  EXPECT_EQ(s_toggled[0], std::make_pair(midiIn, 0));
}

// The table is not the standalone one reversed: 169 and 160 both become 487, and 365 becomes 486
// without a second component.
TEST_F(TypeReplacements, HostModeTable) {
  g_nHostMode = 1;
  struct Case {
    short stored;
    short expected;
  };
  for (const Case& c : {Case{169, 487}, Case{160, 487}, Case{365, 486}, Case{158, 500},
                        Case{487, 487}, Case{486, 486}}) {
    CInstCustom* m = LoadWith(c.stored);
    ASSERT_EQ(m->m_pContents->GetChildCount(), 1) << c.stored;
    EXPECT_EQ(m->m_pContents->GetChild(0)->m_pSymbol->m_nType, c.expected) << c.stored;
  }
  // The list is not cleared between the rows, so this covers all of them.
  EXPECT_TRUE(s_toggled.empty());
}

}  // namespace
