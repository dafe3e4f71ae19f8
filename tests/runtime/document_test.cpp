/*
 * Checks how CEXEDoc takes a design into its engine, wires MIDI devices beside it and lists their
 * options in the menus. A test either writes a design to bytes with WriteDesign and reads it
 * through Load, or skips the stream and places a root with UseRoot. Wiring and menu tests take the
 * second way, since AutoWireDevices works on the document's current module and the menus are then
 * filled from the devices it found or made. The About texts and the full-screen flag are globals
 * that loading changes, so SetUp resets them before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "devices/option_selector.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "runtime/exe_doc.h"
#include "runtime/main_frame.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

// Connector types placed inside a module. They give the root the input and output at index 0 that
// the wiring tests look for.
constexpr short kMidiModuleInput = 73;
constexpr short kMidiModuleOutput = 74;

using Builder = std::function<void(CSynth&, CInstCustom&)>;

// A module stream written by the system's writers: header, bitmap store, root.
std::vector<BYTE> WriteDesign(const kn::DesignHeader& header, const Builder& build) {
  // Drops the header argument that the shared writer also passes. A null builder adds nothing to
  // the root, which is enough for tests that only look at the header.
  return kn::test::WriteDesign(header, [&](CSynth& synth, CInstCustom& root, kn::DesignHeader&) {
    if (build) build(synth, root);
  });
}

// Returns void because ASSERT_NE needs it. A failed assertion leaves only this helper, so the
// calling builder carries on without the module.
void Add(CSynth& synth, CInstCustom& module, short type, int x, int y) {
  CInst* inst = module.CreateInst(&synth, &module, type, x, y);
  ASSERT_NE(inst, nullptr) << type;
  module.m_pContents->AddChild(inst);
}

class Document : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kn::test::BuildCatalogueWithClasses(); }
  void SetUp() override {
    // Known starting values: a header with an empty title or About text leaves them in place,
    // which the header cases rely on.
    g_sAboutCaption = "About This Application";
    g_sAboutText = "default";
    g_bStartFullScreen = false;
  }
  // Takes the bytes by value because CMemFile wants a writable buffer. The archive is declared
  // after the file, so it is destroyed first, while the file still exists.
  bool Load(std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    return m_doc.LoadDesign(ar);
  }
  CInstCustom* Top() { return kn::AsModule(m_doc.m_synth.m_pRootModule); }
  // A root module built in the document's engine, as loading leaves it.
  CInstCustom* UseRoot(const Builder& build) {
    auto* root = new CInstCustom(&m_doc.m_synth, Top(), nullptr, 10, 10);
    build(m_doc.m_synth, *root);
    Top()->m_pContents->AddChild(root);
    m_doc.m_pModule = root;
    return root;
  }
  // Searches the top module only, where links between the root and its sibling devices lie.
  // Direction counts: from must be the start and to the end. An index may hold no link, hence the
  // null check.
  CLink* FindLink(CInstOutput* from, CInstInput* to) {
    for (int i = 0; i < Top()->m_pContents->GetLinkCount(); ++i) {
      CLink* link = Top()->m_pContents->GetLink(i);
      if (link && link->m_pStart == from && link->m_pEnd == to) return link;
    }
    return nullptr;
  }
  // Declared before the document, so it is in place for the document's whole life and catches its
  // messages instead of showing them.
  kn::ScriptedMessageBoxes m_boxes;
  CEXEDoc m_doc;
};

// The first three fields go into the header; the last three are what the program must show after
// loading.
struct HeaderCase {
  const char* title;
  const char* aboutText;
  BYTE fullScreen;
  const char* caption;
  const char* about;
  bool startsFullScreen;
};

class DocumentHeader : public Document, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(DocumentHeader, AppliesTitleAboutAndFullScreen) {
  const HeaderCase& c = GetParam();
  kn::DesignHeader header;
  header.title = c.title;
  header.aboutText = c.aboutText;
  header.fullScreen = c.fullScreen;
  header.designZoom = 6.0f;
  ASSERT_TRUE(Load(WriteDesign(header, nullptr)));
  EXPECT_STREQ(g_sAboutCaption, c.caption);
  EXPECT_STREQ(g_sAboutText, c.about);
  EXPECT_EQ(g_bStartFullScreen, c.startsFullScreen);
  EXPECT_FLOAT_EQ(Top()->m_fZoom, 6.0f);
  ASSERT_NE(m_doc.m_pModule, nullptr);
  // Loading must leave both the busy count and the recompile block at zero, on success as well as
  // on failure.
  EXPECT_EQ(m_doc.m_synth.m_nBusy, 0);
  EXPECT_EQ(m_doc.m_synth.m_bNoRecompile, 0);
  m_doc.UpdateTitle();
  // An empty title falls back to the built-in program name here, while the About caption keeps its
  // earlier value.
  EXPECT_STREQ(m_doc.GetTitle(), *c.title ? c.title : "Kestrion Built Application");
  EXPECT_TRUE(m_doc.HasNoPanel());
  EXPECT_TRUE(m_boxes.Asked().empty());
}

// The last case shows that only the value 1 of these three starts full screen: 2 does not. Its
// empty About text also keeps "default" although the title is applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentHeader,
    ::testing::Values(HeaderCase{"", "", 0, "About This Application", "default", false},
                      HeaderCase{"Synth", "Made by me", 1, "About Synth", "Made by me", true},
                      HeaderCase{"Synth", "", 2, "About Synth", "default", false}));

TEST_F(Document, DamagedStreamLeavesAnEmptyEngineAndOneMessage) {
  kn::DesignHeader header;
  std::vector<BYTE> bytes = WriteDesign(header, [](CSynth& synth, CInstCustom& root) {
    Add(synth, root, kMidiModuleInput, 2, 2);
    Add(synth, root, kMidiModuleOutput, 20, 2);
  });
  // The root is written last, so cutting six bytes spares the header and makes the load fail late,
  // when there may be half-read modules to take out again.
  bytes.resize(bytes.size() - 6);
  EXPECT_FALSE(Load(bytes));
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_doc.m_pModule, nullptr);
  EXPECT_EQ(Top()->m_pContents->GetChildCount(), 0);
  EXPECT_EQ(m_doc.m_synth.m_nBusy, 0);
  EXPECT_EQ(m_doc.m_synth.m_bNoRecompile, 0);
  EXPECT_TRUE(m_doc.HasNoPanel());
  // The program goes on: a design loads into the same engine afterwards.
  EXPECT_TRUE(Load(WriteDesign(header, nullptr)));
  EXPECT_NE(m_doc.m_pModule, nullptr);
}

TEST_F(Document, WiresMidiDevicesBesideTheRoot) {
  CInstCustom* root = UseRoot([](CSynth& synth, CInstCustom& r) {
    Add(synth, r, kMidiModuleInput, 2, 2);
    Add(synth, r, kMidiModuleOutput, 20, 2);
  });
  m_doc.AutoWireDevices(kn::DevicePresence{true, true});
  ASSERT_NE(m_doc.m_pMidiIn, nullptr);
  ASSERT_NE(m_doc.m_pMidiOut, nullptr);
  EXPECT_EQ(m_doc.m_pMidiIn->m_pParent, Top());
  EXPECT_EQ(m_doc.m_pMidiOut->m_pParent, Top());
  EXPECT_EQ(m_doc.m_pMidiIn->m_x, 2);
  EXPECT_EQ(m_doc.m_pMidiIn->m_y, 12);
  EXPECT_EQ(m_doc.m_pMidiOut->m_x, 100);
  EXPECT_EQ(m_doc.m_pMidiOut->m_y, 22);
  // The new MIDI In must come with its first option chosen, or the wiring would carry no notes.
  EXPECT_TRUE(m_doc.m_pMidiIn->IsSelected(0));
  EXPECT_NE(FindLink(m_doc.m_pMidiIn->OutputAt(0), root->InputAt(0)), nullptr);
  EXPECT_NE(FindLink(root->OutputAt(0), m_doc.m_pMidiOut->InputAt(0)), nullptr);
  // The root, the MIDI In and the MIDI Out.
  EXPECT_EQ(Top()->m_pContents->GetChildCount(), 3);
}

TEST_F(Document, DesignWithItsOwnMidiInGetsNoWiring) {
  UseRoot([](CSynth& synth, CInstCustom& r) {
    Add(synth, r, kMidiModuleInput, 2, 2);
    Add(synth, r, kMidiModuleOutput, 20, 2);
    Add(synth, r, kn::kTypeMidiIn, 2, 20);
  });
  // Both devices are reported present, yet the design's own MIDI In stops the wiring: m_pMidiIn
  // points to the one inside the module, no MIDI Out is made, and the root stays the top module's
  // only child.
  m_doc.AutoWireDevices(kn::DevicePresence{true, true});
  ASSERT_NE(m_doc.m_pMidiIn, nullptr);
  EXPECT_EQ(m_doc.m_pMidiIn->m_pParent, m_doc.m_pModule);
  EXPECT_EQ(m_doc.m_pMidiOut, nullptr);
  EXPECT_EQ(Top()->m_pContents->GetChildCount(), 1);
}

TEST_F(Document, DeviceMenusListOptionsUpToTheRangeAndDropEmptyMenus) {
  UseRoot([](CSynth& synth, CInstCustom& r) { Add(synth, r, kMidiModuleInput, 2, 2); });
  m_doc.AutoWireDevices(kn::DevicePresence{});
  ASSERT_NE(m_doc.m_pMidiIn, nullptr);
  m_doc.m_pMidiIn->m_options.RemoveAll();
  // The options are replaced by a known list, longer than kDeviceMenuCapacity so that the cut-off
  // is exercised.
  for (int i = 0; i < 150; ++i) m_doc.m_pMidiIn->m_options.Add(CString("Device ") + CString(std::to_string(i).c_str()));
  // Registered first so that LoadMenu can find the menu.
  kn::RegisterRuntimeResources();
  CMenu bar;
  ASSERT_TRUE(bar.LoadMenu(kn::kMenuMain));
  m_doc.FillAudioMenu(&bar);
  m_doc.FillMidiOutMenu(&bar);
  m_doc.FillMidiInMenu(&bar);
  // No audio device component, no MIDI Out: only MIDI In, Zoom and Help stay.
  ASSERT_EQ(bar.GetMenuItemCount(), 3);
  // MIDI In has moved to position 0 because the empty menus before it were removed; code that
  // addresses menus by position must allow for this.
  CMenu* midiIn = bar.GetSubMenu(0);
  ASSERT_NE(midiIn, nullptr);
  ASSERT_EQ(midiIn->GetMenuItemCount(), kn::kDeviceMenuCapacity);
  // Command ids follow the option index, so position 99 carries the first id plus 99 and the text
  // "Device 99".
  EXPECT_EQ(midiIn->GetMenuItemID(0), kn::kCmdMidiInFirst);
  EXPECT_EQ(midiIn->GetMenuItemID(99), kn::kCmdMidiInFirst + 99);
  CString text;
  midiIn->GetMenuString(99, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Device 99");
  // The command toggles the option; an id past the range is not a device command.
  const bool was = m_doc.m_pMidiIn->IsSelected(0);
  EXPECT_TRUE(m_doc.OnCmdMsg(kn::kCmdMidiInFirst, CN_COMMAND, nullptr, nullptr));
  EXPECT_NE(m_doc.m_pMidiIn->IsSelected(0), was);
  EXPECT_FALSE(m_doc.OnCmdMsg(kn::kCmdMidiOutFirst + 100, CN_COMMAND, nullptr, nullptr));
}

}  // namespace
