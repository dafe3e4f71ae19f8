// Every registered stream primitive is creatable through the factory with
// its catalogue entry and assembles its template.
#include "asm/code.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

using StreamClassesTest = AudioFixture;

TEST_F(StreamClassesTest, EveryTypeIsCreatableAndAssembles) {
  struct Type {
    short type;
    const char* name;
  };
  const Type types[] = {
      {27, "Sawtooth"},     {157, "Sawtooth HB"}, {196, "Sawtooth DB"},   {165, "Triangle"},
      {72, "Sawtooth NI"},  {33, "Sine"},         {32, "Ramp"},           {46, "Sine LFO"},
      {45, "Ramp LFO"},     {36, "Impulse"},      {35, "Pitch to Freq"},  {343, "Mono Counter"},
      {47, "Biquad Filter"}, {79, "Biquad Filter"}, {41, "Filter Coefficients"}, {40, "Biquad Filter Coeff"},
      {42, "Poly Sine"},    {43, "Poly Cosine"},  {44, "Poly Tangent"},
  };
  for (const Type& t : types) {
    SCOPED_TRACE(t.type);
    auto* inst = dynamic_cast<CInstDynBase2*>(Make(t.type));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->GetName(), CString(t.name));
    ASSERT_NE(inst->GetCode(), nullptr) << inst->GetCodeError().GetString();
    // A register the assembler took for a variable means a missing form.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(inst->GetCode()->FindVar(FormatString("xmm%d", r).GetString()), nullptr) << r;
    m_runner.LinkToChannel(inst, 0, 0);
  }
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(64, 64);
  for (float y : m_runner.Channel(0)) EXPECT_TRUE(std::isfinite(y));
}

}  // namespace
}  // namespace kn::test
