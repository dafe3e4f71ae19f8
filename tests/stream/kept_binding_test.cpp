// A full compile that finds a component's offsets and code object as its
// last binding left them binds nothing there, and the four-lane init gives
// that component's own variables the first values the binding kept: the
// section's routines and data block come out as a compile that binds every
// component writes them. Every edit of a code object, of its variables or
// of an offset makes the next compile bind again (debug builds also stop on
// a kept binding that the code object contradicts).
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "asm/code.h"
#include "core/sound_process.h"
#include "platform/code_buffer.h"
#include "tests/stream/stream_fixture.h"

namespace {

constexpr const char* kSource = "float c=1.5;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n";
// Plain 4-byte values: their first values are kept.
constexpr const char* kPlain = "float g=0.5;\nint n=3;\nmovaps xmm0,in0;\nmulps xmm0,g;\nmovaps out0,xmm0;\n";
// More variables than a component keeps first values of.
constexpr const char* kMany =
    "float a=1.0;\nfloat b=2.0;\nfloat c=3.0;\nfloat d=4.0;\nfloat e=5.0;\nfloat f=6.0;\nfloat h=7.0;\n"
    "movaps xmm0,in0;\naddps xmm0,h;\nmovaps out0,xmm0;\n";
// An array: read from the variables each time.
constexpr const char* kWide = "float w[2]=0.25;\nmovaps xmm0,in0;\nmovaps out0,xmm0;\n";
constexpr int kChain = 24;

class KeptBindingTest : public StreamFixture {
 public:
  PlainTextPrim* Chain(int i) const { return m_chain[static_cast<std::size_t>(i)]; }

 protected:
  KeptBindingTest() {
    CInst* from = m_runner.Add<PlainTextPrim>(m_source, kSource);
    for (int i = 0; i < kChain; ++i) {
      static constexpr const char* kTexts[] = {kPlain, kPlain, kMany, kWide};
      // The base's InitVoiceData, so that the init takes the four-lane walk.
      auto* prim = m_runner.Add<PlainTextPrim>(m_oneInOneOut, kTexts[i % 4]);
      m_runner.Link(from, 0, prim, 0);
      m_chain.push_back(prim);
      from = prim;
    }
    m_runner.LinkToChannel(from, 0, 0);
  }

  struct Section {
    std::vector<BYTE> main, init, data;
    bool operator==(const Section&) const = default;
  };

  // The section after a full compile; with `bindAll`, no kept binding holds.
  Section Compiled(bool bindAll) {
    if (bindAll) kn::NoteStageCodeEdit();
    EXPECT_TRUE(m_runner.Compile());
    kn::SectionDriver& driver = m_runner.Driver();
    const BYTE* main = driver.MainBuffer().Data();
    const BYTE* init = driver.InitBuffer().Data();
    const BYTE* data = driver.GetData();
    return {std::vector<BYTE>(main, main + driver.GetCodeLength()),
            std::vector<BYTE>(init, init + driver.GetInitCodeLength()),
            std::vector<BYTE>(data, data + driver.GetDataSize())};
  }

  std::vector<PlainTextPrim*> m_chain;
};

TEST_F(KeptBindingTest, AnUnchangedChainIsBoundOnceAndCompilesToTheSameBytes) {
  for (PlainTextPrim* prim : m_chain) ASSERT_NE(prim->GetCode(), nullptr) << prim->GetCodeError().GetString();
  Compiled(true);
  const Section all = Compiled(true);
  const std::uint64_t bindings = CInstDynBase2::KeptBindings();
  const std::uint64_t inits = CInstDynBase2::KeptInitValues();
  const Section kept = Compiled(false);
  EXPECT_TRUE(kept == all);
  // Every component was left as bound; the source and the plain ones (half
  // of the chain) wrote kept first values, the others read their variables.
  EXPECT_EQ(CInstDynBase2::KeptBindings() - bindings, static_cast<std::uint64_t>(kChain + 1));
  EXPECT_EQ(CInstDynBase2::KeptInitValues() - inits, static_cast<std::uint64_t>(1 + kChain / 2));
  // The kept first values are the variables' own.
  const CVar* g = m_chain[0]->GetCode()->FindVar("g");
  ASSERT_NE(g, nullptr);
  float value = 0.0f;
  std::memcpy(&value, &kept.data[static_cast<std::size_t>(g->m_nAddress) + 12], 4);
  EXPECT_EQ(value, 0.5f);
}

struct Edit {
  const char* what;
  std::function<void(KeptBindingTest&)> apply;
};

class KeptBindingEditTest : public KeptBindingTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(KeptBindingEditTest, TheNextCompileBindsAgain) {
  Compiled(true);
  Compiled(true);
  GetParam().apply(*this);
  const std::uint64_t bindings = CInstDynBase2::KeptBindings();
  const Section next = Compiled(false);
  EXPECT_LT(CInstDynBase2::KeptBindings() - bindings, static_cast<std::uint64_t>(kChain + 1)) << GetParam().what;
  EXPECT_TRUE(next == Compiled(true)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, KeptBindingEditTest,
    ::testing::Values(
        // The object is deleted and a new one made, most likely at the same address.
        Edit{"code rebuilt from the same text", [](KeptBindingTest& t) { t.Chain(5)->Recompile(); }},
        Edit{"a longer text: every offset after it moves",
             [](KeptBindingTest& t) {
               t.Chain(1)->m_sCode = "float g=0.5;\nfloat k[3]=1.0;\nmovaps xmm0,in0;\nmovaps out0,xmm0;\n";
               t.Chain(1)->Recompile();
             }},
        Edit{"a variable added to a code object in use",
             [](KeptBindingTest& t) { t.Chain(4)->GetCode()->AddSVar("z,2.5,"); }},
        // "n" is in no instruction: only its offset changes, no word of the code.
        Edit{"a variable given another offset",
             [](KeptBindingTest& t) { t.Chain(8)->GetCode()->SetVarAddress("n", 5000); }},
        Edit{"an input variable given another offset",
             [](KeptBindingTest& t) { t.Chain(12)->GetCode()->SetVarAddress("in0", 4112); }}),
    [](const ::testing::TestParamInfo<Edit>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

}  // namespace
