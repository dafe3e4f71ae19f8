// The editor's link rules: which connector kinds may be linked (one table),
// the double-precision family, the section checks and the Shift+Ctrl
// override; and the proposals of automatic linking and "Link Selected".
#include "editing/link_handle.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Asks the modifier which links it would allow or propose, without the window. Components are
// given connector kinds or fixed types, then CanConnect judges a pair by connector number,
// CanLinkAt judges two pixel positions, and the automatic searches return lists of proposed ends.
// Links made with Link set up the state that a later question depends on, such as an occupied
// input or a section that ends in a "Poly to Mono". Key states and application settings outlive a
// single question, so the tests that change them put them back.
class LinkRulesTest : public EditingFixture {
 protected:
  // A template component whose output 0 and input 0 take the given kinds.
  CInst* WithKinds(int out, int in, int x, int y) {
    CInst* c = Make(m_design, Types::kTemplateAdd, x, y);
    c->SetOutType(0, out);
    c->SetInType(0, in);
    return c;
  }
  // The source connector is numbered across inputs and then outputs, so output 0 is
  // GetInputCount() and a smaller number names an input. The target is a plain input index. Link
  // differs: it takes an output index as its second argument.
  bool Can(CInst* from, int connector, CInst* to, int input) {
    return m_modifier.CanConnect(CInstHandle(from), connector, CInstHandle(to), input);
  }
};

// The pair has a direction, from a to b: Float into Poly is allowed while Poly into Float is
// refused.
struct KindCase {
  int a;
  int b;
  bool ok;
};

TEST_F(LinkRulesTest, KindTable) {
  const KindCase cases[] = {
      {kKindFloat, kKindPoly, true},         {kKindPoly, kKindFloat, false},
      {kKindPoly, kKindString, true},        {kKindTrigger, kKindMono, false},
      {kKindString, kKindColour, true},      {kKindColour, kKindString, false},
      {kKindMidi, kKindMidi, true},          {kKindTemplate, kKindMidi, true},
      {kKindArea, kKindTemplate, true},      {kKindInt, kKindBoolean, true},
      {kKindString, kKindTrigger, true},     {kKindStreamBoolean, kKindPolyBoolean, true},
      {kKindMonoBoolean, kKindStreamBoolean, true}, {kKindStreamBoolean, kKindPoly, false},
      {kKindStream, kKindMono4, true},       {kKindMono, kKindStream, true},
      {kKindPoly, kKindMono, false},         {kKindFloatArray, kKindInt, true},
      {kKindFloatArray, kKindGraph, true},   {kKindGraph, kKindFloatArray, true},
      {kKindGraph, kKindString, true},       {kKindCode, kKindString, true},
      {kKindString, kKindCode, false},       {kKindMem, kKindMemStereo, true},
      {kKindTrigger, kKindMemStereo, false}, {kKindMem, kKindTrigger, false},
      {kKindTrigger, kKindArea, true},       {kKindInt, kKindStream, true},
      {kKindBoolean, kKindMonoBoolean, true}, {kKindFloat, kKindPolyInt, false},
      {kKindPreset, kKindString, true},      {kKindString, kKindFloatArray, true},
      {kKindIntArray, kKindFloatArray, false}, {kKindMidi, kKindFloat, false},
  };
  // Each case adds two more components on the same squares. The overlap does not matter, because
  // CanConnect gets handles and not positions.
  for (const KindCase& c : cases) {
    CInst* from = WithKinds(c.a, kKindFloat, 2, 2);
    CInst* to = WithKinds(kKindFloat, c.b, 20, 2);
    // Confirms that both connectors really took their kinds; otherwise the answer below would
    // belong to another pair.
    ASSERT_EQ(from->OutputAt(0)->GetType(), c.a);
    ASSERT_EQ(to->InputAt(0)->GetType(), c.b);
    EXPECT_EQ(Can(from, from->GetInputCount(), to, 0), c.ok) << c.a << " -> " << c.b;
    // An input as the source takes its own kind.
    from->SetInType(0, c.a);
    EXPECT_EQ(Can(from, 0, to, 0), c.ok) << "input " << c.a << " -> " << c.b;
  }
}

TEST_F(LinkRulesTest, ShiftAndCtrlAllowAnyInputButNoMissingOne) {
  CInst* from = WithKinds(kKindTrigger, kKindFloat, 2, 2);
  CInst* to = WithKinds(kKindFloat, kKindMono, 20, 2);
  const int out = from->GetInputCount();
  // The refusal without keys shows that the later success comes from the keys and not from the
  // kind table.
  EXPECT_FALSE(Can(from, out, to, 0));
  RecordKeyState(VK_SHIFT, true);
  EXPECT_FALSE(Can(from, out, to, 0)) << "Shift alone";
  RecordKeyState(VK_CONTROL, true);
  EXPECT_TRUE(Can(from, out, to, 0));
  EXPECT_FALSE(Can(from, out, to, 5)) << "no such input";
  // The recorded key states stay until they are changed, so both are released before the last
  // check and before other tests run.
  RecordKeyState(VK_SHIFT, false);
  RecordKeyState(VK_CONTROL, false);
  EXPECT_FALSE(Can(from, out, to, 2)) << "an output index names no input";
}

TEST_F(LinkRulesTest, DoubleFamily) {
  CInst* stream = Make(m_design, Types::kStreamAdd, 2, 2);
  // Type 520 turns a stream into a double and 521 turns a double back into a stream, so each has
  // one connector on either side of the double family. 522 and 525 take doubles as inputs.
  CInst* toDouble = Make(m_design, 520, 2, 10);
  CInst* fromDouble = Make(m_design, 521, 2, 20);
  CInst* add = Make(m_design, 522, 20, 2);
  CInst* multiply = Make(m_design, 525, 20, 10);
  CInst* floatSub = Make(m_design, Types::kFloatSub, 20, 20);
  auto out = [](CInst* c) { return c->GetInputCount(); };
  EXPECT_FALSE(Can(stream, out(stream), add, 0)) << "a plain stream into double add";
  EXPECT_TRUE(Can(toDouble, out(toDouble), multiply, 1));
  EXPECT_FALSE(Can(toDouble, out(toDouble), floatSub, 0)) << "a double into a float";
  EXPECT_FALSE(Can(toDouble, 0, add, 0)) << "the stream input of 520 is no double";
  EXPECT_TRUE(Can(add, out(add), fromDouble, 0));
  EXPECT_FALSE(Can(fromDouble, 0, stream, 0)) << "the double input of 521 as a source";
  EXPECT_TRUE(Can(fromDouble, out(fromDouble), stream, 0)) << "521's output is a stream";
  EXPECT_FALSE(Can(add, out(add), stream, 0)) << "double arithmetic feeds doubles only";
}

TEST_F(LinkRulesTest, SectionChecksRefuseMonoIntoAPolyToMonoSection) {
  CInst* sum = Make(m_design, Types::kStreamAdd, 10, 2);
  CInst* polyToMono = Make(m_design, Types::kPolyToMono, 20, 2);
  // Puts sum into a section that ends in the "Poly to Mono", on input 0, which leaves input 1 free
  // for the question below.
  Link(sum, 0, polyToMono, 0);
  CInst* mono = WithKinds(kKindMono, kKindFloat, 2, 10);
  EXPECT_FALSE(Can(mono, mono->GetInputCount(), sum, 1));
  CInst* free = Make(m_design, Types::kStreamAdd, 10, 20);
  // The same mono output and the same input index are accepted here, so the refusal above comes
  // from the section and not from the kinds.
  EXPECT_TRUE(Can(mono, mono->GetInputCount(), free, 1)) << "no Poly to Mono downstream";
}

TEST_F(LinkRulesTest, CanLinkAtRefusesDuplicatesUnlessAllowed) {
  CInst* a = Make(m_design, Types::kFloatSub, 2, 2);
  CInst* b = Make(m_design, Types::kFloatSub, 20, 2);
  const float z = m_modifier.GetZoom();
  const CInstHandle ha(a), hb(b);
  // CanLinkAt works on pixel positions, so the centres are taken at the modifier's own zoom and
  // then cut to whole pixels.
  const PointF from = ha.GetConnectorCentre(a->GetInputCount(), z);
  const PointF to = hb.GetConnectorCentre(0, z);
  auto at = [&](bool dup) {
    return m_modifier.CanLinkAt(int(from.X), int(from.Y), int(to.X), int(to.Y), dup);
  };
  EXPECT_TRUE(at(false));
  Link(a, 0, b, 0);
  EXPECT_FALSE(at(false));
  // The flag lifts only the refusal of a duplicate; the two checks that follow pass true as well
  // and still fail for lack of a connector.
  EXPECT_TRUE(at(true));
  const RectF body = hb.GetPixelRect(z);
  EXPECT_FALSE(m_modifier.CanLinkAt(int(from.X), int(from.Y), int(body.X + body.Width / 2),
                                    int(body.Y + body.Height / 2), true))
      << "on the body, off its connectors";
  EXPECT_FALSE(m_modifier.CanLinkAt(0, 0, int(to.X), int(to.Y), true)) << "nothing at the start";
}

// A component whose input 0 is level with output 0 of a component `gap`
// grid units to its left.
class AutoLinkTest : public LinkRulesTest {
 protected:
  std::vector<CLinkEnds> LeftOf(int gap) {
    CInst* s = Make(m_design, Types::kFloatBox, 2, 10);
    const CInstHandle hs(s);
    int x, y, w, h;
    hs.GetRect(&x, &y, &w, &h);
    // The gap counts from the right edge of s, not from its x, so the width has to be read first.
    CInst* c = Make(m_design, Types::kFloatSub, x + w + gap, 10);
    const float z = m_modifier.GetZoom();
    const CInstHandle hc(c);
    // The two connectors sit at different heights on their bodies. The difference in pixels,
    // divided by the zoom, gives the grid units to move c: at a zoom of 8, 16 pixels move it down
    // by 2. Without this step the connectors would not be level.
    const float dy = hs.GetConnectorRect(s->GetInputCount(), z).Y - hc.GetConnectorRect(0, z).Y;
    c->m_y = static_cast<BYTE>(c->m_y + static_cast<int>(dy / z));
    m_s = s;
    m_c = c;
    return m_modifier.FindAutoLinksLeft(hc);
  }
  CInst* m_s = nullptr;
  CInst* m_c = nullptr;
};

TEST_F(AutoLinkTest, LeftNeighbourWithinTheProximity) {
  // The first search relies on the configured proximity being at least 5. The value is kept
  // because the test lowers it later.
  const int saved = GetSettings()->m_nAutoLinkProximity;
  const auto found = LeftOf(5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (CLinkEnds{CInstHandle(m_s), CInstHandle(m_c), m_s->GetInputCount(), 0}));
  EXPECT_EQ(m_modifier.AutoLinks({CInstHandle(m_c)}), found);
  EXPECT_TRUE(m_modifier.FindAutoLinksBelow(CInstHandle(m_c)).empty());
  Link(m_s, 0, m_c, 0);
  EXPECT_TRUE(m_modifier.FindAutoLinksLeft(CInstHandle(m_c)).empty()) << "linked already";
  GetSettings()->m_nAutoLinkProximity = 4;
  // A gap of 5 exceeds the proximity of 4. LeftOf builds a fresh, unlinked pair, so the empty
  // result is not caused by the link made above.
  EXPECT_TRUE(LeftOf(5).empty());
  GetSettings()->m_nAutoLinkProximity = saved;
}

TEST_F(LinkRulesTest, LinkSelectedLinksNeighbouringColumns) {
  CInst* a = Make(m_design, Types::kFloatSub, 2, 2);
  CInst* b = Make(m_design, Types::kFloatSub, 12, 2);
  CInst* c = Make(m_design, Types::kFloatSub, 22, 2);
  // The selection is given out of order on purpose: the proposals run from left to right by
  // column, a to b and b to c, whatever the order of selection.
  Select({c, a, b});
  const int out = a->GetInputCount();
  EXPECT_EQ(m_modifier.LinkSelectedProposals(),
            (std::vector<CLinkEnds>{{CInstHandle(a), CInstHandle(b), out, 0},
                                    {CInstHandle(b), CInstHandle(c), out, 0}}));
  // A column of two right of a: both get a link from a, each on a free input.
  CInst* under = Make(m_design, Types::kFloatSub, 12, 12);
  // Occupies input 0 of b, so the proposal for b moves on to input 1, while the unlinked component
  // below it still gets input 0. The link counts although c is not selected.
  Link(c, 0, b, 0);
  Select({a, b, under});
  EXPECT_EQ(m_modifier.LinkSelectedProposals(),
            (std::vector<CLinkEnds>{{CInstHandle(a), CInstHandle(b), out, 1},
                                    {CInstHandle(a), CInstHandle(under), out, 0}}));
  Select({});
  EXPECT_TRUE(m_modifier.LinkSelectedProposals().empty());
}

}  // namespace
}  // namespace kn::test
