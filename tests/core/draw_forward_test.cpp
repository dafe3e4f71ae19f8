// Drawing dispatch of components, symbols and glyphs (with recording
// elements and painter: the drawing itself belongs to the element shapes and
// the schematic window), and forwarding generated from the operation table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/schematic_services.h"
#include "tests/core/core_fixture.h"

namespace {

// Collects one line of text for each drawing call that reaches a recording element or the
// recording painter, so a test can compare order, arguments and number of calls in one go.
// DrawTest empties the list, installs the painter and hangs a recording glyph on the float
// connector templates before each test, and takes them away afterwards. The recorders ignore the
// graphics pointer, which is why the tests can pass null. The last test draws nothing: it builds
// overrides from the operation table and checks which calls reach the target.
std::vector<std::string> g_calls;

class RecordingElement : public CSymbElement {
 public:
  explicit RecordingElement(std::string name) : m_name(std::move(name)) {}
  void Draw(Gdiplus::Graphics*, float zoom, float gx, float gy) override {
    g_calls.push_back(m_name + " draw " + Str(zoom) + " " + Str(gx) + " " + Str(gy));
  }
  // The zoom is left out of the line, so the tests do not check the zoom of a shadow.
  void DrawShadow(Gdiplus::Graphics*, float, int gx, int gy) override {
    g_calls.push_back(m_name + " shadow " + std::to_string(gx) + " " + std::to_string(gy));
  }
  void DrawAtPixel(Gdiplus::Graphics*, double zoom, double px, double py) override {
    g_calls.push_back(m_name + " pixel " + Str(zoom) + " " + Str(px) + " " + Str(py));
  }

 private:
  // std::to_string writes six decimals: "8.000000" loses its zeros to become "8." and then the
  // point. The point stops the trimming, so 10 stays "10".
  static std::string Str(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  std::string m_name;
};

class RecordingPainter : public kn::SchematicPainter {
 public:
  void DrawCompBody(Gdiplus::Graphics*, DWORD argb, const CString& text, float x, float y,
                    float size, int width) override {
    char buf[128];
    // %g keeps six significant digits, which hides float error: 8.8f is logged as 8.8.
    snprintf(buf, sizeof buf, "caption %08X %s %g %g %g %d", argb, text.GetString(), x, y, size,
             width);
    g_calls.emplace_back(buf);
  }
  void DrawOutlineRect(CDC*, const CRect& r, COLORREF colour, int width) override {
    char buf[128];
    snprintf(buf, sizeof buf, "outline %d %d %d %d %06X %d", r.left, r.top, r.right, r.bottom,
             colour, width);
    g_calls.emplace_back(buf);
  }
};

}  // namespace

class DrawTest : public CoreFixture {
 protected:
  void SetUp() override {
    g_calls.clear();
    kn::SetSchematicPainter(&m_painter);
    m_glyph = new CSymbolConnector(2);
    m_glyph->m_elements.Add(new RecordingElement("glyph"));
    // Slot 2 serves the lookup by connector type, the two templates below serve the drawing of
    // connectors; all three share one glyph.
    g_connGlyphs[2] = m_glyph;
    g_inputTemplates[kKindFloat]->m_pGlyph = m_glyph;
    g_outputTemplates[kKindFloat]->m_pGlyph = m_glyph;
  }
  void TearDown() override {
    // The templates outlive the test, so each pointer to the glyph is cleared before the glyph is
    // deleted.
    g_inputTemplates[kKindFloat]->m_pGlyph = nullptr;
    g_outputTemplates[kKindFloat]->m_pGlyph = nullptr;
    g_connGlyphs[2] = nullptr;
    delete m_glyph;
    // The painter is a member of this fixture and must not stay installed after it.
    kn::SetSchematicPainter(nullptr);
    CoreFixture::TearDown();
  }

  RecordingPainter m_painter;
  CSymbolConnector* m_glyph = nullptr;
};

TEST_F(DrawTest, ComponentDrawsShadowBodyConnectorsThenCaption) {
  CSymbol* s = MakeSymbol(80, {kKindFloat}, {kKindFloat});
  s->m_elements.Add(new RecordingElement("body"));
  TestInst inst(nullptr, nullptr, s, 10, 4);
  inst.m_sLabel = "L";
  // The connectors sit at (0, 1) and (3, 1) from the component at (10, 4), hence glyphs at (10, 5)
  // and (13, 5), output first. All shadows come before any body, so none falls over a drawn shape.
  // The caption is in pixels: x is 10 * 8 = 80, y is 4 * 8 - 12 = 20.
  inst.Draw(nullptr, 8.0f, 0, 0);
  const std::vector<std::string> expected = {
      "body shadow 10 4",   "glyph shadow 13 5", "glyph shadow 10 5", "body draw 8 10 4",
      "glyph draw 8 13 5",  "glyph draw 8 10 5", "caption 80FFFFFF L 80 20 8.8 32",
  };
  EXPECT_EQ(g_calls, expected);
}

TEST_F(DrawTest, DrawAtScalesFromPixels) {
  CSymbol* s = MakeSymbol(81, {}, {kKindFloat});
  TestInst inst(nullptr, nullptr, s, 1, 1);
  // A zoom of 0 must draw nothing, as no grid position can be worked out from pixels.
  inst.DrawAt(nullptr, 40.0f, 20.0f, 0.0f);
  EXPECT_TRUE(g_calls.empty());
  // Pixels (40, 20) at zoom 4 are grid (10, 5), so the output glyph lands on (13, 6). The caption
  // has two spaces because the label is empty.
  inst.DrawAt(nullptr, 40.0f, 20.0f, 4.0f);
  const std::vector<std::string> expected = {
      "glyph shadow 4 2",  // shadow at the stored grid position (1, 1)
      "glyph draw 4 13 6",
      "caption 80FFFFFF  40 14 4.4 16",
  };
  EXPECT_EQ(g_calls, expected);
}

TEST_F(DrawTest, OutlineAndGlyphBoxes) {
  CSymbol* s = MakeSymbol(82, {}, {});
  TestInst inst(nullptr, nullptr, s, 2, 3);
  // The body starts at (-1, 0) and is 4 by 4: left is (2 - 1) * 2 = 2 and right (1 + 4) * 2 = 10.
  inst.DrawOutline(nullptr, 2.0f, 2, 3);
  // The glyph goes to the middle of the box: (10 + 8 / 2, 20 + 4 / 2) = (14, 22). The two calls
  // after it, for type 7 and for a box without width, must add nothing.
  DrawConnTypeGlyph(nullptr, 2, 10.0f, 20.0f, 8.0f, 4.0f);
  DrawConnTypeGlyph(nullptr, 7, 10.0f, 20.0f, 8.0f, 4.0f);
  m_glyph->DrawInBox(nullptr, 0.0f, 0.0f, 0.0f, 4.0f);
  const std::vector<std::string> expected = {
      "outline 2 6 10 14 00FF00 3",
      "glyph pixel 2 14 22",
  };
  EXPECT_EQ(g_calls, expected);
}

// A component that passes every request (R2L) to another, generated from the
// operation table the way the link and module forwards are.
class RequestForwarder : public TestInst {
 public:
  RequestForwarder(CSymbol* s, CInst* target) : TestInst(nullptr, nullptr, s, 0, 0), m_target(target) {}

// The direction in each table row is pasted onto FWD_ to pick one of the macros below, so only R2L
// rows produce code. PARAMS and ARGS arrive with their parentheses, which keeps their commas
// inside one macro argument.
#define FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) FWD_##DIR(RET, NAME, PARAMS, ARGS)
#define FWD_LOCAL(...)
#define FWD_L2R(...)
// The override keyword makes the compiler reject a row whose signature differs from the virtual in
// CInst.
#define FWD_R2L(RET, NAME, PARAMS, ARGS) \
  RET NAME PARAMS override { return m_target->NAME ARGS; }
  KN_INST_OPS(FWD)
#undef FWD
#undef FWD_LOCAL
#undef FWD_L2R
#undef FWD_R2L

 private:
  // Not owned; the target must outlive the forwarder.
  CInst* m_target;
};

class IntSource : public TestInst {
 public:
  using TestInst::TestInst;
  // Both arguments show in the result: (3, 2) gives 302, and swapped ones would give 203.
  int R2L_GetInt(int id, int k) override { return id * 100 + k; }
  CString R2L_GetString(int, int k, CInstReference*) override { return k == 1 ? "one" : "other"; }
};

TEST(OperationTable, ForwardsGeneratedFromTheTable) {
  IntSource source(nullptr, nullptr, nullptr, 0, 0);
  RequestForwarder forwarder(nullptr, &source);
  CInst* asked = &forwarder;
  EXPECT_EQ(asked->R2L_GetInt(3, 2), 302);
  EXPECT_EQ(asked->R2L_GetString(0, 1, nullptr), "one");
  EXPECT_EQ(asked->L2R_GetMouseCursor(0, 0, 0, 0), -1);  // not forwarded
  // Pins the table's size: adding or removing an operation fails here until the number is changed
  // too.
  EXPECT_EQ(kn::kInstOpTableCount, 220);
}
