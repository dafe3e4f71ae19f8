// CInstHandle: the neutral answers of an empty handle, the members by
// component kind, connector numbering, geometry, hit tests, mouse messages
// and changes.
#include <QImage>

#include "core/mouse_msg.h"
#include "canvas/drawing_helpers.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Exercises CInstHandle, the wrapper through which the editor asks about a component and changes
// it. Components are made in the fixture's design module and then questioned only through their
// handles, mostly at zoom 8, where a grid unit is 8 pixels. Where the outcome can't be read back
// from a stock component, a small CInst subclass overrides a virtual method and records what the
// handle passed on. Connector numbers count inputs first and outputs after them, in contrast to
// InputAt and OutputAt, which each start at 0.
class InstHandleTest : public EditingFixture {};

TEST_F(InstHandleTest, EmptyHandleAnswersNeutrally) {
  // Holds no component, so each call below has to cope with a null one.
  const CInstHandle h;
  EXPECT_EQ(h.GetTypeNumber(), -1);
  EXPECT_EQ(h.GetConnectorType(0), 0);
  EXPECT_EQ(h.HitTestConnector(8, 8, 8.0f), -1);
  EXPECT_EQ(h.GetOutputColour(0), 0x80000000u);
  const RectF r = h.GetPixelRect(8.0f);
  EXPECT_TRUE(r.X == 0 && r.Y == 0 && r.Width == 0 && r.Height == 0);
  EXPECT_FALSE(h.SendLButtonDown(1, 1, 8.0f, nullptr) || h.SendMouseDrag(1, 1, 8.0f, nullptr) ||
               h.SendRButtonDblClk(1, 1, 8.0f, nullptr));
  EXPECT_TRUE(h.GetParent().IsEmpty());
  EXPECT_TRUE(h.Duplicate().IsEmpty());
  EXPECT_TRUE(h.GetLabelText().IsEmpty() && h.GetTooltipText().IsEmpty());
  EXPECT_EQ(h.GetBodyCursorId(1, 1), 0);
  // Changes do nothing.
  h.MoveBy(1, 1, 8.0f);
  h.ResizeBy(3, 3);
  h.SetSize(0, 0, 5, 5);
  h.SetConnectorType(0, kKindInt);
  h.SetLabelText("x");
}

// The members that tell kinds apart, by component kind.
TEST_F(InstHandleTest, MembersByComponentKind) {
  struct Row {
    const char* name;
    short type;
    short number;
    bool module, reference, wireless, wirelessOutput, oneBoundary, severalTemplates;
  };
  const Row rows[] = {
      {"plain", Types::kFloatSub, 63, false, false, false, false, false, false},
      {"module", Types::kModule, 1, true, false, false, false, false, false},
      {"wireless output", Types::kWirelessOut, 401, false, false, true, true, true, false},
      {"wireless input", Types::kWirelessIn, 402, false, false, true, false, true, false},
      {"module wireless output", Types::kModuleWirelessOut, 419, false, false, true, true, true,
       false},
      {"reference", 120, 120, false, true, false, false, false, true},
      {"template connectors", Types::kTemplateAdd, 127, false, false, false, false, false, true},
      {"module input", Types::kModuleIn, 138, false, false, false, false, true, false},
  };
  int y = 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row sits 6 units below the last, starting at y 8, so no two components share a place.
    const CInstHandle h(Make(m_design, row.type, 2, y += 6, row.name));
    EXPECT_EQ(h.GetTypeNumber(), row.number);
    EXPECT_EQ(h.IsModule(), row.module);
    // Compared with the module column on purpose: modules are the only kind here that can be
    // entered.
    EXPECT_EQ(h.CanEnter(), row.module);
    EXPECT_EQ(h.IsReference(), row.reference);
    EXPECT_EQ(h.IsWireless(), row.wireless);
    EXPECT_EQ(h.IsWirelessOutput(), row.wirelessOutput);
    EXPECT_EQ(h.HasOneBoundaryConnector(), row.oneBoundary);
    EXPECT_EQ(h.HasSeveralTemplateConnectors(), row.severalTemplates);
    EXPECT_EQ(h.GetParent(), CInstHandle(m_design));
  }
}

// A module with 2 inputs and 3 outputs numbers its connectors inputs first.
TEST_F(InstHandleTest, ConnectorNumbering) {
  CInstCustom* m = MakeModule(m_design, 10, 10, "m");
  // A module's connectors come from the boundary components inside it: two kFloatIn give inputs 0
  // and 1, three kFloatOut give outputs 2 to 4.
  Make(m, Types::kFloatIn, 1, 2);
  Make(m, Types::kFloatIn, 1, 6);
  for (int y : {2, 6, 10}) Make(m, Types::kFloatOut, 20, y);
  const CInstHandle h(m);
  ASSERT_EQ(h.GetInputCount(), 2);
  ASSERT_EQ(h.GetOutputCount(), 3);
  EXPECT_TRUE(h.IsInputIndex(1));
  EXPECT_TRUE(h.IsOutputIndex(2));
  EXPECT_TRUE(h.IsOutputIndex(4));
  // 5 is the first number past the end and belongs to neither side; lookups with it answer type 0
  // and an empty rectangle.
  EXPECT_FALSE(h.IsInputIndex(5) || h.IsOutputIndex(5));
  EXPECT_EQ(h.GetConnectorType(5), 0);
  const RectF none = h.GetConnectorRect(5, 8.0f);
  EXPECT_EQ(none.Width, 0.0f);
  EXPECT_EQ(h.GetInputType(2), 0) << "2 is an output";
  EXPECT_EQ(h.GetOutputType(4), kKindFloat);
  EXPECT_EQ(h.GetOutputType(1), 0) << "1 is an input";
  // The connector rectangle: a 2 x zoom square centred on the grid point.
  const CInstOutput* out = m->OutputAt(2);
  // Output 2 by its own count is connector 2 + 2 = 4 for the handle.
  const RectF r = h.GetConnectorRect(4, 8.0f);
  EXPECT_EQ(r.X, 8.0f * out->GetGridX() - 8.0f);
  EXPECT_EQ(r.Y, 8.0f * out->GetGridY() - 8.0f);
  EXPECT_EQ(r.Width, 16.0f);
  const PointF c = h.GetConnectorCentre(4, 8.0f);
  EXPECT_EQ(c.X, 8.0f * out->GetGridX());
}

TEST_F(InstHandleTest, ConnectorHitTestIsStrictAndPrefersInputs) {
  const CInstHandle h(Make(m_design, Types::kFloatSub, 10, 10));
  const float z = 8.0f;
  const CInstInput* in = h.Inst()->InputAt(0);
  const int gx = in->GetGridX();
  const int gy = in->GetGridY();
  EXPECT_EQ(h.HitTestConnector(static_cast<int>(z * gx), static_cast<int>(z * gy), z), 0);
  // A hit needs a distance below the zoom, so exactly 8 pixels away already misses.
  EXPECT_EQ(h.HitTestConnector(static_cast<int>(z * gx + z), static_cast<int>(z * gy), z), -1)
      << "zoom pixels to the right is outside";
  // The component has inputs 0 and 1, so its single output is connector 2.
  const CInstOutput* out = h.Inst()->OutputAt(0);
  EXPECT_EQ(h.HitTestConnector(static_cast<int>(z * out->GetGridX()),
                               static_cast<int>(z * out->GetGridY()), z),
            2);
  // An output moved onto the input's square: the input wins.
  CInstOutput* moved = h.Inst()->OutputAt(0);
  // Offsets are relative to the component, so copying both puts the output on the input's grid
  // point.
  moved->m_xOffset = static_cast<BYTE>(in->m_xOffset);
  moved->m_yOffset = static_cast<BYTE>(in->m_yOffset);
  EXPECT_EQ(h.HitTestConnector(static_cast<int>(z * gx), static_cast<int>(z * gy), z), 0);
}

// A 6 x 3 body that records what it is resized to.
struct Sizer : CInst {
  using CInst::CInst;
  // The size stays 6 x 3 whatever Resize was told, so each case below starts from the same body
  // and the cases don't build on each other.
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override {
    *x = static_cast<int>(m_x * zoom);
    *y = static_cast<int>(m_y * zoom);
    *w = static_cast<int>(6 * zoom);
    *h = static_cast<int>(3 * zoom);
  }
  void Resize(float w, float h) override {
    width = w;
    height = h;
  }
  bool IsResizable() override { return true; }
  float width = 0, height = 0;
};

TEST_F(InstHandleTest, ResizeRoundsAndKeepsTwoUnits) {
  // Handed to the module's children; the test doesn't delete it itself.
  auto* sizer = new Sizer(&m_synth, m_design, GetSymbolByType(Types::kFloatSub), 9, 9);
  m_design->m_pContents->AddChild(sizer);
  const CInstHandle h(sizer);
  struct Case {
    float dw, dh, width, height;
  };
  // New size is 6 or 3 plus the change, rounded, with a floor of 2: 6 - 10 = -4 gives 2, 6.4 gives
  // 6, 6.5 gives 7, 6 - 3.6 = 2.4 gives 2, and 3 + 2.2 = 5.2 gives 5.
  const Case cases[] = {{-10, -10, 2, 2}, {0.4f, 0, 6, 3}, {0.5f, 0, 7, 3}, {-3.6f, 2.2f, 2, 5}};
  for (const Case& c : cases) {
    h.ResizeBy(c.dw, c.dh);
    EXPECT_EQ(sizer->width, c.width) << c.dw;
    EXPECT_EQ(sizer->height, c.height) << c.dh;
  }
  // The floor of 2 holds for a size set outright as well.
  h.SetSize(100, 100, 1, 0);
  EXPECT_EQ(sizer->width, 2.0f);
  EXPECT_EQ(sizer->height, 2.0f);
  EXPECT_EQ(sizer->m_x, 9) << "x and y given have no effect";
}

TEST_F(InstHandleTest, ResizeGripEdgesAndMoveWraps) {
  const CInstHandle h(MakeModule(m_design, 10, 10, "m"));
  const float z = 8.0f;
  const RectF r = h.GetPixelRect(z);
  // The grip is the square of one unit in the body's lower right corner.
  const int left = static_cast<int>(r.GetRight() - z);
  const int top = static_cast<int>(r.GetBottom() - z);
  EXPECT_TRUE(h.HitTestResizeGrip(left, top, z)) << "left and top edges are in";
  // The right and bottom edges count too, so the grip takes 9 pixels each way at zoom 8; one more
  // misses.
  EXPECT_TRUE(h.HitTestResizeGrip(left + static_cast<int>(z), top + static_cast<int>(z), z));
  EXPECT_FALSE(h.HitTestResizeGrip(left + static_cast<int>(z) + 1, top, z));
  EXPECT_FALSE(CInstHandle(Make(m_design, Types::kFloatSub, 40, 40)).HitTestResizeGrip(0, 0, z));

  const CInstHandle plain(Make(m_design, Types::kFloatSub, 250, 3));
  // The move is in grid units although a zoom is passed: 250 + 10 = 260 wraps to 4, and 3 - 5 = -2
  // wraps to 254.
  plain.MoveBy(10, -5, z);
  EXPECT_EQ(plain.Inst()->m_x, 4) << "the position is a byte: it wraps";
  EXPECT_EQ(plain.Inst()->m_y, 254);
}

TEST_F(InstHandleTest, LabelRectangle) {
  const float z = 8.0f;
  const CInstHandle plain(Make(m_design, Types::kFloatSub, 10, 10));
  const RectF body = plain.GetPixelRect(z);
  // A null Graphics is accepted here, as it is by MeasureTextString below.
  const RectF empty = plain.GetLabelRect(nullptr, z);
  EXPECT_FLOAT_EQ(empty.Width, body.Width - 2 * z) << "an empty label: the body less two units";
  // The label starts at the component's own grid x, 10 * 8 = 80 pixels.
  EXPECT_FLOAT_EQ(empty.X, z * 10);
  EXPECT_TRUE(plain.HitTestLabel(nullptr, static_cast<int>(empty.X), static_cast<int>(empty.Y + 1), z));
  // A label wider than a module's body is centred over it.
  CInstCustom* m = MakeModule(m_design, 30, 10, "A rather long module label");
  const CInstHandle module(m);
  const RectF wide = module.GetLabelRect(nullptr, z);
  // A module's body begins one unit left of its x, so the centre is 29 * 8 = 232 pixels plus half
  // the body's width.
  const float bodyCentre = z * (30 - 1) + m->GetBodyWidth() * z / 2;
  // Font, size and style have to match those of the label, or the expected width differs.
  const RectF text = kn::MeasureTextString(nullptr, m->m_sLabel, "Arial", 1.1f * z,
                                           FontStyleRegular, 1000.0f);
  // The text is what gets centred: the extra 0.6 text heights of width checked below are added on
  // the right and don't shift it.
  EXPECT_NEAR(wide.X + text.Width / 2, bodyCentre, 0.01f);
  EXPECT_FLOAT_EQ(wide.Width, text.Width + 0.6f * text.Height);
}

TEST_F(InstHandleTest, MouseMessagesCarryTheModulesGridPoint) {
  struct Catcher : CInst {
    using CInst::CInst;
    void OnBodyMouse(CMouseMsg* msg) override {
      seen = *msg;
      // Copying the message copies only the m_pPixel pointer, so the pixel itself is saved while
      // the call is running.
      pixel[0] = msg->m_pPixel[0];
      // Only a right button release is marked handled, which lets the test see that the handle
      // returns this flag: false for the left press, true for the release.
      msg->m_bHandled = kind == msg->m_nKind;
    }
    CMouseMsg seen;
    int pixel[1] = {0};
    int kind = CMouseMsg::RButtonUp;
  };
  auto* c = new Catcher(&m_synth, m_design, GetSymbolByType(Types::kFloatSub), 5, 5);
  m_design->m_pContents->AddChild(c);
  const CInstHandle h(c);
  // Pixels (40,24) at zoom 8 are grid point (5,3).
  EXPECT_FALSE(h.SendLButtonDown(40, 24, 8.0f, nullptr));
  EXPECT_EQ(c->seen.m_nKind, CMouseMsg::LButtonDown);
  // The component stands at x 5 itself, so a relative coordinate would be 0.
  EXPECT_FLOAT_EQ(c->seen.m_fX, 5.0f) << "not relative to the component";
  EXPECT_FLOAT_EQ(c->seen.m_fPanelY, 3.0f);
  // The raw window pixel travels along unscaled.
  EXPECT_EQ(c->pixel[0], 40);
  EXPECT_TRUE(h.SendRButtonUp(8, 8, 8.0f, nullptr));
}

TEST_F(InstHandleTest, CloneIntoAndDuplicate) {
  CInstCustom* target = MakeModule(m_design, 40, 40, "target");
  const CInstHandle h(Make(m_design, Types::kFloatSub, 7, 9, "x"));
  const CInstHandle copy = h.CloneInto(CInstHandle(target));
  ASSERT_FALSE(copy.IsEmpty());
  EXPECT_EQ(copy.GetParent(), CInstHandle(target));
  EXPECT_EQ(copy.Inst()->m_x, 7);
  // The plain component serves as its own target; since it can't hold children, the result is an
  // empty handle.
  EXPECT_TRUE(h.CloneInto(h).IsEmpty()) << "a target that is no module";
  const CInstHandle twin = h.Duplicate();
  EXPECT_EQ(twin.GetParent(), CInstHandle(m_design));
  // The target was added to the module first, so the order isn't that of creation; here the
  // component at (7,9) comes before the one at (40,40).
  EXPECT_TRUE(h.IsBefore(CInstHandle(target)));
  EXPECT_FALSE(CInstHandle(target).IsBefore(h));
}

}  // namespace
}  // namespace kn::test
