// The 24 undo actions on one design: each step restores the design byte for
// byte (saved through the module stream), the preview protocol (Do, Undo,
// then a recording) leaves the design as one Do, and the faults of single
// actions stay mended.
#include <functional>
#include <memory>
#include <string>

#include "editing/component_actions.h"
#include "editing/connector_type_action.h"
#include "editing/link_actions.h"
#include "editing/panel_actions.h"
#include "editing/sync_action.h"
#include "editing/value_actions.h"
#include "modules/module_io.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// A design with a little of everything the actions touch.
class UndoActionsTest : public EditingFixture {
 public:
  // Builds the design anew for each test. The makers in kCases pick their targets from it, so a
  // link or component changed here can turn an action into one that changes nothing, which the
  // first EveryAction test reports as a failure.
  void SetUp() override {
    EditingFixture::SetUp();
    a = Make(m_design, Types::kFloatSub, 2, 2, "a");
    b = Make(m_design, Types::kFloatSub, 12, 2, "b");
    c = Make(m_design, Types::kFloatSub, 22, 2, "c");
    d = Make(m_design, Types::kFloatSub, 12, 12, "d");
    e = Make(m_design, Types::kFloatSub, 2, 12, "e");
    box = Make(m_design, Types::kFloatBox, 30, 2, "box");
    text = Make(m_design, Types::kStringBox, 30, 10, "text");
    colour = Make(m_design, Types::kColour, 30, 20, "colour");
    ab = Link(a, 0, b, 0);
    // At zoom 1 the points are given directly in grid units. They give ActChangeLinkPoints two
    // existing bends to replace and to bring back.
    CLinkHandle(ab).SetPoints({PointF(7, 3), PointF(8, 6)}, 1.0f);
    // A second link on b's input 0. ActMoveLinkPos needs two links there to have an order to
    // change, and ActDeleteTopLink leaves one behind.
    Link(e, 0, b, 0);
    Link(b, 0, c, 1);
    Link(a, 0, d, 0);
    Link(d, 0, c, 0);
    wout = Make(m_design, Types::kWirelessOut, 40, 2, "W");
    win = Make(m_design, Types::kWirelessIn, 40, 10, "W");
    Link(a, 0, wout, 0);
    Link(win, 0, d, 1);

    inner = MakeModule(m_design, 50, 2, "Inner");
    pin = Make(inner, Types::kModuleIn, 2, 4, "Freq");
    CInst* work = Make(inner, Types::kFloatSub, 10, 4, "work");
    CInst* pout = Make(inner, Types::kModuleOut, 20, 4, "Out");
    Link(pin, 0, work, 0);
    Link(work, 0, pout, 0);
    // The literal holds a backslash followed by the letter n, not a line break character.
    CInstHandle(pin).SetLabelText("Freq\\nHz");
    Link(a, 0, inner, 0);

    auto* plain = MakeModule(m_design, 50, 20, "Auto");
    autoModule = plain;
    synced1 = MakeModule(m_design, 60, 2, "S1");
    synced2 = MakeModule(m_design, 60, 12, "S2");
    // Both modules get the same components and wiring, and no sync id yet; ActChangeSync is what
    // assigns one.
    for (CInstCustom* s : {synced1, synced2}) {
      CInst* in = Make(s, Types::kFloatIn, 2, 4, "x");
      CInst* sub = Make(s, Types::kFloatSub, 10, 4, "s");
      Link(in, 0, sub, 0);
    }

    // A module with a front panel: a GUI object and two child modules whose
    // panels the parent's panel shows, one of them through a wireless link
    // (a linked item group).
    panel = MakeModule(m_design, 70, 20, "Panel");
    panelRoot = Make(panel, Types::kModuleGui, 1, 1, "root");
    childA = MakeModule(panel, 10, 2, "ChildA");
    Link(Make(childA, Types::kViewIn, 1, 1), 0, Make(childA, Types::kModuleGui, 5, 1), 0);
    Link(panelRoot, 0, childA, 0);
    CInst* panelOut = Make(panel, Types::kWirelessOut, 20, 2, "V");
    Link(panelRoot, 0, panelOut, 0);
    for (const char* name : {"ChildB", "ChildC"}) {
      // Character 5 is the last letter of the name: ChildB goes to y 12 and ChildC to y 22.
      CInstCustom* child = MakeModule(panel, 10, name[5] == 'B' ? 12 : 22, name);
      Link(Make(child, Types::kWirelessIn, 1, 1, "V"), 0, Make(child, Types::kModuleGui, 5, 1), 0);
    }
    panel->Resize(34.0f, 24.0f);
    Settle(m_design);
    // Comes after the last wireless component is made, so that both the W pair and the V output
    // with its two inputs are present when the links are built.
    m_synth.RelinkWireless();
  }

  // The layout editor's items of the panel module.
  std::vector<CGuiObjectHandle> PanelItems() {
    CObArray items;
    panel->CollectPanelItems(items);
    std::vector<CGuiObjectHandle> out;
    for (CObject* o : items) out.emplace_back(static_cast<CInst*>(o));
    return out;
  }
  CWirelessItemHandle FirstGroup() {
    CObArray inputs;
    CInstWirelessOut* out = nullptr;
    panel->CollectWirelessPanelItems(inputs, &out);
    // Without a linked item group there is no first entry to read, so the caller gets an empty
    // handle.
    if (inputs.GetSize() == 0) return CWirelessItemHandle();
    // Neither cast is checked at run time: the collected list must hold wireless inputs and
    // nothing else.
    return CWirelessItemHandle(static_cast<CInstWirelessIn*>(static_cast<CInst*>(inputs[0])), out);
  }

  // The preview test calls a maker a second time, after the first action was undone and destroyed.
  // The makers read these pointers again then, so an undone delete must bring back the same
  // objects, not new ones at other addresses.
  CInst *a, *b, *c, *d, *e, *box, *text, *colour, *wout, *win, *pin;
  CLink* ab;
  CInstCustom *inner, *autoModule, *synced1, *synced2, *panel;
  CInst* panelRoot;
  CInstCustom* childA;
};

// The steps as the window's recording and a history would run them: each
// with its notifications.
void RunDo(ModifierAction* action) {
  // The flags passed to the two notifications mean do, redo and undo, in that order, and one is
  // set per step. m_bDone is updated before they run.
  action->Do();
  action->m_bDone = 1;
  action->RelinkWirelessAfter(true, false, false);
  action->ReinitAfter(true, false, false);
}
void RunUndo(ModifierAction* action) {
  action->Undo();
  action->m_bDone = 0;
  action->RelinkWirelessAfter(false, false, true);
  action->ReinitAfter(false, false, true);
}
void RunRedo(ModifierAction* action) {
  action->Redo();
  action->m_bDone = 1;
  action->RelinkWirelessAfter(false, true, false);
  action->ReinitAfter(false, true, false);
}

using Maker = std::function<ModifierAction*(UndoActionsTest&)>;
// make returns a new action that the caller owns. It runs inside the test body, after SetUp, so it
// may select, measure or add components first. name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct Case {
  const char* name;
  Maker make;
};
// GoogleTest finds this overload by argument lookup; without it a failing case would be printed as
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Where two saved designs first differ, for the failure messages.
std::string Difference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  // Stops at the first unequal byte or at the end of the shorter design. For {1, 2, 3} and {1, 2,
  // 9, 4} it stops at 2 and the text gives sizes 3 and 4, then 3/9, -/4 and ten pairs of -/-.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  std::string text = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
                     ", first difference at byte " + std::to_string(i) + ":";
  for (size_t k = i; k < i + 12; ++k) {
    text += " " + (k < a.size() ? std::to_string(a[k]) : std::string("-")) + "/" +
            (k < b.size() ? std::to_string(b[k]) : std::string("-"));
  }
  return text;
}

// An entry here is run by the three EveryAction tests, so a new action is covered by adding its
// maker. Actions that work on the selection need it set before they are constructed or run, which
// is why those makers call Select first.
const Case kCases[] = {
    {"ActDeleteLink",
     [](UndoActionsTest& t) {
       return new ActDeleteLink(&t.m_modifier, CInstHandle(t.a), 2, CInstHandle(t.b), 0);
     }},
    {"ActChangeLinkPoints",
     [](UndoActionsTest& t) {
       // The action takes pixels at the current zoom: at zoom 8, 9 * z is 72, which is grid
       // position 9.
       const float z = t.m_modifier.GetZoom();
       return new ActChangeLinkPoints(&t.m_modifier, CLinkHandle(t.ab),
                                      CLinkHandle(t.ab).GetBendPoints(z),
                                      {PointF(9 * z, 9 * z)});
     }},
    {"ActChangeConnectorType",
     [](UndoActionsTest& t) {
       return new ActChangeConnectorType(&t.m_modifier, CInstHandle(t.wout), 0, kKindString);
     }},
    {"ActOffsetGuiSelection",
     [](UndoActionsTest& t) {
       return new ActOffsetGuiSelection(&t.m_modifier, t.PanelItems(), 16.0f, 8.0f);
     }},
    {"ActResizeGuiObject",
     [](UndoActionsTest& t) {
       // at() throws when the panel shows no items, so a broken setup fails the test instead of
       // reading past the end.
       return new ActResizeGuiObject(&t.m_modifier, t.PanelItems().at(0), 5.0f, 4.0f);
     }},
    {"ActResizeGuiClientArea",
     [](UndoActionsTest& t) {
       const float z = t.m_modifier.GetZoom();
       return new ActResizeGuiClientArea(&t.m_modifier, CInstHandle(t.panel),
                                         CInstHandle(t.panel).GetPanelRect(z),
                                         RectF(z, z, 30 * z, 20 * z));
     }},
    {"ActDropItems",
     [](UndoActionsTest& t) -> ModifierAction* {
       // The component is already in the design when the action is made, as after a real drop, so
       // undoing has to remove something the action did not create.
       CInst* dropped = t.Make(t.m_design, Types::kFloatSub, 40, 30, "new");
       return new ActDropItems(&t.m_modifier, {CInstHandle(dropped)});
     }},
    {"ActFileDialog",
     [](UndoActionsTest& t) {
       return new ActFileDialog(&t.m_modifier, CInstHandle(t.text), "", "sound.wav", 1);
     }},
    {"ActColourDialog",
     [](UndoActionsTest& t) {
       return new ActColourDialog(&t.m_modifier, CInstHandle(t.colour), 0x00000000, 0x00123456);
     }},
    {"ActToggleAutoGUI",
     [](UndoActionsTest& t) {
       t.Select({t.autoModule});
       return new ActToggleAutoGUI(&t.m_modifier, CInstHandle(t.autoModule));
     }},
    {"ActReorderGuiItem",
     [](UndoActionsTest& t) { return new ActReorderGuiItem(&t.m_modifier, t.FirstGroup(), 1); }},
    {"ActToggleAutoPGUI",
     [](UndoActionsTest& t) {
       t.Select({t.autoModule});
       return new ActToggleAutoPGUI(&t.m_modifier, CInstHandle(t.autoModule));
     }},
    {"ActChangeSync",
     [](UndoActionsTest& t) {
       return new ActChangeSync(&t.m_modifier, {CInstHandle(t.synced1), CInstHandle(t.synced2)}, 7,
                                true);
     }},
    {"ActOffsetSelected",
     [](UndoActionsTest& t) {
       t.Select({t.a, t.b});
       // At zoom 8 this is 3 squares right and 1 up. An undo that reused the pixels at zoom 16
       // would go back just 1.5 and 0.5 squares.
       return new ActOffsetSelected(&t.m_modifier, 24.0f, -8.0f);
     }},
    {"ActCreateNewLink",
     [](UndoActionsTest& t) {
       return new ActCreateNewLink(&t.m_modifier, CInstHandle(t.c), 2, CInstHandle(t.box), 0,
                                   false, false);
     }},
    {"ActMoveLink",
     [](UndoActionsTest& t) {
       // The link lands on d's input 1, where win's link already ends; undo must take back the
       // moved one and leave the other.
       return new ActMoveLink(&t.m_modifier, CInstHandle(t.b), 0, CInstHandle(t.d), 1);
     }},
    {"ActMoveLinkPos",
     [](UndoActionsTest& t) {
       return new ActMoveLinkPos(&t.m_modifier, CInstHandle(t.b), 0, -1, 0);
     }},
    {"ActDeleteTopLink",
     [](UndoActionsTest& t) { return new ActDeleteTopLink(&t.m_modifier, CInstHandle(t.b), 0); }},
    {"ActDeleteSelected",
     [](UndoActionsTest& t) {
       // Seven of the design's eight top-level links touch this selection; a to wout remains. The
       // link from win to d loses both of its ends, yet undo must restore it once.
       t.Select({t.b, t.inner, t.win, t.d});
       return new ActDeleteSelected(&t.m_modifier);
     }},
    {"ActmakeModule",
     [](UndoActionsTest& t) {
       // The links b to c and d to c move inside the new module, while those from a, e and win
       // cross its border and have to be carried through it.
       t.Select({t.b, t.d, t.c});
       return new ActmakeModule(&t.m_modifier);
     }},
    {"ActResizeSelected",
     [](UndoActionsTest& t) {
       t.Select({t.inner});
       int x, y, w, h;
       CInstHandle(t.inner).GetRect(&x, &y, &w, &h);
       return new ActResizeSelected(&t.m_modifier, {x, y, w, h}, {x, y, w + 6, h + 4});
     }},
    {"ActChangeCode",
     [](UndoActionsTest& t) {
       return new ActChangeCode(&t.m_modifier, CInstHandle(t.text), "", "stage2;");
     }},
    {"ActChangeEdit",
     [](UndoActionsTest& t) {
       return new ActChangeEdit(&t.m_modifier, CInstHandle(t.box), "0", "2.5");
     }},
    {"ActRenameComponent",
     [](UndoActionsTest& t) {
       return new ActRenameComponent(&t.m_modifier, CInstHandle(t.pin), "Gain\\n");
     }},
};

// The parameter is added in a derived class so that UndoActionsTest itself stays usable with plain
// TEST_F.
class EveryAction : public UndoActionsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryAction, EachStepRestoresTheDesignByteForByte) {
  const Case& c = GetParam();
  const std::vector<BYTE> before = Save();
  // A maker may add to the design (the new components of a drop): undoing
  // the action takes that away too.
  std::unique_ptr<ModifierAction> action(c.make(*this));
  RunDo(action.get());
  const std::vector<BYTE> done = Save();
  // An action that did nothing would pass the undo checks below without proving anything.
  EXPECT_NE(done, before) << "the action changes the design";
  RunUndo(action.get());
  EXPECT_EQ(Save(), before) << "undo: " << Difference(Save(), before);
  RunRedo(action.get());
  EXPECT_EQ(Save(), done) << "redo: " << Difference(Save(), done);
  // The second undo works from what the redo left behind, so it catches state that the first undo
  // used up or the redo failed to record again.
  RunUndo(action.get());
  EXPECT_EQ(Save(), before) << "second undo: " << Difference(Save(), before);
}

// A preview is applied and reverted while the user drags, then recorded,
// which applies it again: the design is as after one Do, and one undo
// returns it to the start.
TEST_P(EveryAction, PreviewThenRecordingActsOnce) {
  const Case& c = GetParam();
  const std::vector<BYTE> before = Save();
  std::unique_ptr<ModifierAction> action(c.make(*this));
  RunDo(action.get());
  const std::vector<BYTE> done = Save();
  RunUndo(action.get());
  // Destroying an action that has been undone must leave the design as it is. The assertion after
  // it ends the test otherwise, since the second maker needs the same starting point for done to
  // be comparable.
  action.reset();
  ASSERT_EQ(Save(), before);

  std::unique_ptr<ModifierAction> preview(c.make(*this));
  // Called directly, without the notifications or m_bDone, so Do and Undo alone have to restore
  // the bytes.
  preview->Do();
  preview->Undo();
  EXPECT_EQ(Save(), before) << "reverted preview: " << Difference(Save(), before);
  RunDo(preview.get());
  EXPECT_EQ(Save(), done) << "recorded preview: " << Difference(Save(), done);
  RunUndo(preview.get());
  EXPECT_EQ(Save(), before) << "undone recording: " << Difference(Save(), before);
}

// A step undone or redone after a zoom change acts as it did at the zoom it
// was made at: offsets given in pixels are kept in grid units.
TEST_P(EveryAction, UndoAndRedoAfterAZoomChangeRestoreTheDesign) {
  const Case& c = GetParam();
  // Set before the maker runs, because makers read the zoom to work out their pixel values.
  m_design->SetZoom(8.0f);
  const std::vector<BYTE> before = Save();
  std::unique_ptr<ModifierAction> action(c.make(*this));
  RunDo(action.get());
  const std::vector<BYTE> done = Save();
  m_design->SetZoom(16.0f);
  RunUndo(action.get());
  // Saves are compared at zoom 8 throughout, so the zoom itself cannot show up as a difference.
  m_design->SetZoom(8.0f);
  EXPECT_EQ(Save(), before) << "undo: " << Difference(Save(), before);
  m_design->SetZoom(16.0f);
  RunRedo(action.get());
  m_design->SetZoom(8.0f);
  EXPECT_EQ(Save(), done) << "redo: " << Difference(Save(), done);
}

// Every maker drops with no offset; one given moves by the grid units of
// the zoom the drop was made at.
TEST_F(UndoActionsTest, ADropOffsetIsKeptInGridUnits) {
  m_design->SetZoom(8.0f);
  CInst* dropped = Make(m_design, Types::kFloatSub, 40, 30, "new");
  // The offset is fixed at zoom 8: 16 pixels are 2 squares and -8 are -1, so (40, 30) becomes (42,
  // 29). Converted at zoom 16, when the action runs, x would be 41.
  ActDropItems drop(&m_modifier, {CInstHandle(dropped)}, 16, -8);
  m_design->SetZoom(16.0f);
  RunDo(&drop);
  EXPECT_EQ(dropped->m_x, 42);
  EXPECT_EQ(dropped->m_y, 29);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryAction, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kn::test
