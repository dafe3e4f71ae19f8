// Colour Matrix (373) and Colour Matrix Set (374), and the matrix text.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "modules/module_io.h"
#include "prims/panel/colour_matrix.h"
#include "prims/panel/colour_matrix_text.h"
#include "prims/panel/edit_string.h"
#include "tests/support/module_round_trip.h"
#include "tests/prims/panel/bitmap_fixture.h"

namespace kn::test {
namespace {

using kn::panel::ParseColourMatrixText;

constexpr std::array<float, 25> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1,
                                             0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// n numbers 1, 2, 3, ... joined with ", ".
std::string Counting(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += (i > 1 ? ", " : "") + std::to_string(i);
  return text;
}

TEST(ColourMatrixText, Texts) {
  const std::string identity = "1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,0, 0,0,0,0,1";
  struct Case {
    std::string text;
    bool success;
    int count;
  };
  const Case cases[] = {
      {identity, true, 25},
      {identity + ",", true, 25},
      {" \t" + identity + " , \n", true, 25},
      {Counting(25), true, 25},
      {Counting(26), false, 25},
      {Counting(24), false, 24},
      {"", false, 0},
      {"   ", false, 0},
      {"0x10," + Counting(24), false, 1},  // "0" read, then "x" is no comma
      {"1,,2", false, 1},
      {"1 2,", false, 1},  // a number counts once matched, before its comma
      {"abc", false, 0},
      {"1e,2", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseColourMatrixText(c.text);
    EXPECT_EQ(parsed.success, c.success);
    EXPECT_EQ(parsed.count, c.count);
  }
  auto parsed = ParseColourMatrixText(identity);
  EXPECT_EQ(parsed.values, kIdentity);
  // The number forms.
  parsed = ParseColourMatrixText(".5, 2., -1e-3, +3, 1E2, -.25e+1");
  EXPECT_EQ(parsed.count, 6);
  EXPECT_FLOAT_EQ(parsed.values[0], 0.5f);
  EXPECT_FLOAT_EQ(parsed.values[1], 2.0f);
  EXPECT_FLOAT_EQ(parsed.values[2], -0.001f);
  EXPECT_FLOAT_EQ(parsed.values[3], 3.0f);
  EXPECT_FLOAT_EQ(parsed.values[4], 100.0f);
  EXPECT_FLOAT_EQ(parsed.values[5], -2.5f);
  // Positions no number reached are 0, whatever an earlier parse read.
  parsed = ParseColourMatrixText(Counting(24));
  EXPECT_EQ(parsed.values[23], 24.0f);
  EXPECT_EQ(parsed.values[24], 0.0f);
}

class ColourMatrixTest : public BitmapTest {};

// The text comes from the links of "Parse" (input 1); "Matrix" (input 0)
// is never read.
TEST_F(ColourMatrixTest, ParsesTheTextLinkedToParseOnParseAndAfterLoading) {
  auto* matrix = Make<CInstColourMatrix>(373);
  EXPECT_EQ(std::to_array(*reinterpret_cast<float(*)[25]>(matrix->R2L_GetColorMatrix(NewId(), 0))), kIdentity);
  EXPECT_FALSE(matrix->R2L_GetBoolean(NewId(), 1));
  ValueSource* success = Source();
  Link(matrix, 1, success, 0);
  // A text on "Matrix" only: a trigger on "Parse" parses the empty text.
  TextInto(matrix, 0, Counting(25).c_str());
  success->m_triggers.clear();
  Trigger(matrix, 0);  // triggers on the Matrix input are ignored
  EXPECT_EQ(matrix->m_matrix, kIdentity);
  EXPECT_TRUE(success->m_triggers.empty());
  Trigger(matrix, 1);
  EXPECT_EQ(success->m_triggers.size(), 1u);
  EXPECT_FALSE(matrix->m_bSuccess);
  EXPECT_EQ(matrix->m_matrix, (std::array<float, 25>{}));

  // Linked to "Parse", the text is parsed: at once (the link triggers the
  // input), and on every trigger.
  ValueSource* text = TextInto(matrix, 1, Counting(25).c_str());
  EXPECT_TRUE(matrix->m_bSuccess);
  matrix->m_matrix = kIdentity;
  success->m_triggers.clear();
  Trigger(matrix, 1);
  EXPECT_EQ(success->m_triggers.size(), 1u);
  EXPECT_TRUE(matrix->R2L_GetBoolean(NewId(), 1));
  EXPECT_FALSE(matrix->R2L_GetBoolean(NewId(), 0));
  EXPECT_EQ(matrix->R2L_GetColorMatrix(NewId(), 0)[0], 1.0f);
  EXPECT_EQ(matrix->R2L_GetColorMatrix(NewId(), 0)[24], 25.0f);

  // A partial text: the numbers read, zeros after them, success false.
  text->m_text = "0.5, 0.5";
  Trigger(matrix, 1);
  EXPECT_FALSE(matrix->m_bSuccess);
  EXPECT_EQ(matrix->m_matrix[1], 0.5f);
  EXPECT_EQ(matrix->m_matrix[2], 0.0f);
  EXPECT_EQ(matrix->m_matrix[24], 0.0f);

  // After loading the text of "Parse" is parsed again.
  text->m_text = Counting(25).c_str();
  matrix->InitAfterLoad();
  EXPECT_TRUE(matrix->m_bSuccess);
  EXPECT_EQ(matrix->m_matrix[24], 25.0f);
  EXPECT_EQ(success->m_triggers.size(), 3u);

  // Several links on "Parse": their texts joined in link order.
  TextInto(matrix, 1, ", 26");
  Trigger(matrix, 1);
  EXPECT_FALSE(matrix->m_bSuccess) << "26 numbers";
  EXPECT_EQ(matrix->m_matrix[24], 25.0f);
}

// A String box linked to "Parse", as a design links its text source: the
// design comes back through the module stream with the matrix parsed from
// the box's stored text, and every change of the text parses again.
TEST_F(ColourMatrixTest, AStringBoxOnParseDrivesTheMatrixOfALoadedDesign) {
  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  auto* box = MakeIn<CInstEditString>(module, 88);
  auto* matrix = MakeIn<CInstColourMatrix>(module, 373);
  LinkIn(module, box, 0, matrix, 1);
  const std::string halving = "0.5,0,0,0,0, 0,0.5,0,0,0, 0,0,0.5,0,0, 0,0,0,1,0, 0,0,0,0,1";
  box->m_sText = halving.c_str();
  box->SendChange();
  ASSERT_TRUE(matrix->m_bSuccess);

  CInstCustom* loaded = ModuleThroughStream(module, &m_synth, m_root.get());
  auto* boxBack = dynamic_cast<CInstEditString*>(loaded->m_pContents->GetChild(0));
  auto* back = dynamic_cast<CInstColourMatrix*>(loaded->m_pContents->GetChild(1));
  ASSERT_NE(boxBack, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->m_bSuccess);
  EXPECT_EQ(back->m_matrix, ParseColourMatrixText(halving).values);
  EXPECT_EQ(back->R2L_GetColorMatrix(NewId(), 0)[6], 0.5f);

  boxBack->m_sText = "1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,0, 0,0,0,0,1";
  boxBack->SendChange();
  EXPECT_TRUE(back->m_bSuccess);
  EXPECT_EQ(back->m_matrix, kIdentity);
}

// The matrix a component downstream reads while "success" travels is the
// new one.
class MatrixReader : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) { return new MatrixReader(s, p, sym, x, y); }
  void L2R_TriggerId(int id, int) override { m_seen = m_pMatrix->R2L_GetColorMatrix(id, 0)[0]; }
  CInstColourMatrix* m_pMatrix = nullptr;
  float m_seen = -1.0f;
};

TEST_F(ColourMatrixTest, SuccessIsAnnouncedAfterTheMatrixIsStored) {
  constexpr short kReaderType = 731;
  if (g_symbolsByType[kReaderType] == nullptr) {
    auto* s = new CSymbol(&g_catalogue);
    s->m_nType = kReaderType;
    s->SetRect(-1, 0, 4, 4);
    s->AddInput(kKindTrigger, 0.0f, 1.0f, "trigger");
    g_symbolsByType[kReaderType] = s;
    RegisterComponentClass(kReaderType, &MatrixReader::Create);
  }
  auto* matrix = Make<CInstColourMatrix>(373);
  TextInto(matrix, 1, ("7," + Counting(24)).c_str());
  auto* reader = Make<MatrixReader>(kReaderType);
  reader->m_pMatrix = matrix;
  Link(matrix, 1, reader, 0);
  Trigger(matrix, 1);
  EXPECT_EQ(reader->m_seen, 7.0f);
}

TEST_F(ColourMatrixTest, SetChangesOneElementOfEachRequestsCopy) {
  auto* matrix = Make<CInstColourMatrix>(373);
  auto* set = Make<CInstColourMatrixSet>(374);
  auto* set2 = Make<CInstColourMatrixSet>(374);
  Link(matrix, 0, set, 0);
  Link(set, 0, set2, 0);
  ViewProbe* row = IntInto(set, 1, 3);
  ViewProbe* column = IntInto(set, 2, 3);
  FloatInto(set, 3, 0.25f);
  IntInto(set2, 1, 0);
  IntInto(set2, 2, 4);
  FloatInto(set2, 3, 0.5f);
  const float* m = set2->R2L_GetColorMatrix(NewId(), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m[18], 0.25f);  // row 3, column 3 from the first
  EXPECT_EQ(m[4], 0.5f);    // row 0, column 4 from the second
  EXPECT_EQ(m[0], 1.0f);
  // The next request starts again from the parsed matrix.
  EXPECT_EQ(matrix->R2L_GetColorMatrix(NewId(), 0)[18], 1.0f);
  // Outside the matrix: passed on unchanged.
  for (auto [r, c] : {std::pair{5, 0}, std::pair{0, -1}}) {
    row->m_int = r;
    column->m_int = c;
    const float* unchanged = set->R2L_GetColorMatrix(NewId(), 0);
    EXPECT_EQ(std::to_array(*reinterpret_cast<const float(*)[25]>(unchanged)), kIdentity);
  }
  // No matrix upstream: none.
  EXPECT_EQ(Make<CInstColourMatrixSet>(374)->R2L_GetColorMatrix(NewId(), 0), nullptr);
}

}  // namespace
}  // namespace kn::test
