// The poly summing loop's samples, bit for bit, against samples recorded from
// the loop as its assembly text first gave it (a call of the poly routine per
// voice block, the running sum through the mono cell, every constant a memory
// operand). The generated loop walks the block table with one indexed load,
// keeps the sum and the constants that no statement writes in registers,
// makes the voice's own leading loads of constants once per frame and runs
// the voice's code in the loop itself; none of that may change a single
// sample.
//
// Each case plays 1, 4, 5 or 64 voices of a sawtooth through a biquad, whose
// voices start and end in the middle of the runner's blocks and reuse the
// lanes of ended voices. The voice's template writes two of its own declared
// values every frame (a gain that decays and a phase offset that moves),
// so they must be read from the block, never held in registers; it has more
// constants than there are registers for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/thunks.h"
#include "tests/stream/poly_fixture.h"

namespace {

// stage 0 derives the phase step from the pitch (in0); stage 1 runs saw and
// biquad; `gain` and `offset` are written by stage 1 itself.
constexpr const char* kVoice =
    "float perNote=0.000158730159;\nfloat base=-0.00249433107;\nfloat fb1=1.60105228;\nfloat fb2=-0.668327212;\n"
    "float ff1=0.0168187283;\nfloat ff2=0.0336374566;\nfloat ff3=0.0168187283;\nfloat scale=0.25;\n"
    "float decay=0.9995;\nfloat drift=0.0001;\nfloat phase=0.0;\nfloat step=0.0;\nfloat w1=0.0;\nfloat w2=0.0;\n"
    "float one=1.0;\nfloat two=2.0;\nfloat gain=1.0;\nfloat offset=0.0;\n"
    "stage 0;\n"
    "movaps xmm0,in0;\nmulps xmm0,perNote;\naddps xmm0,base;\nmovaps step,xmm0;\n"
    "stage 1;\n"
    "movaps xmm7,one;\n"
    "movaps xmm0,phase;\nmovaps xmm1,xmm0;\nmulps xmm1,two;\nsubps xmm1,xmm7;\n"
    "addps xmm0,step;\nmovaps xmm2,xmm0;\ncmpps xmm2,xmm7,5;\nandps xmm2,xmm7;\nsubps xmm0,xmm2;\n"
    "movaps phase,xmm0;\n"
    "movaps xmm3,w1;\nmovaps xmm4,w2;\n"
    "movaps xmm5,xmm3;\nmulps xmm5,fb1;\naddps xmm1,xmm5;\n"
    "movaps xmm5,xmm4;\nmulps xmm5,fb2;\naddps xmm1,xmm5;\n"
    "movaps xmm6,xmm1;\nmulps xmm6,ff1;\n"
    "movaps xmm5,xmm3;\nmulps xmm5,ff2;\naddps xmm6,xmm5;\n"
    "movaps xmm5,xmm4;\nmulps xmm5,ff3;\naddps xmm6,xmm5;\n"
    "movaps w2,xmm3;\nmovaps w1,xmm1;\n"
    "movaps xmm5,gain;\nmulps xmm5,decay;\nmovaps gain,xmm5;\nmulps xmm6,xmm5;\n"
    "movaps xmm5,offset;\naddps xmm5,drift;\nmovaps offset,xmm5;\naddps xmm6,xmm5;\n"
    "mulps xmm6,scale;\nmovaps out0,xmm6;\n";

// FNV-1a over the samples' bit patterns.
std::uint64_t Fingerprint(const std::vector<float>& samples) {
  std::uint64_t hash = 14695981039346656037ull;
  for (float s : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

struct Case {
  int voices;
  std::uint64_t recorded;  // the fingerprint of the loop as the text gave it
  std::size_t frames;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.voices << " voices"; }

class SummingLoopSamplesTest : public PolyFixture, public ::testing::WithParamInterface<Case> {
 protected:
  // Starts every voice a few frames after the last, ends every other one
  // part-way through, starts new ones in the freed lanes, then ends all.
  std::vector<float> Play(int voices, const CString& text = kVoice) {
    auto* voice = m_runner.Add<TextPrim>(m_oneIn, text.GetString());
    m_runner.Link(m_midi, 1, voice, 0);
    m_runner.Link(voice, 0, m_polyToMono, 0);
    EXPECT_TRUE(m_runner.Compile());
    constexpr int kBlock = 64;
    auto note = [](int v) { return static_cast<short>(30 + v); };
    for (int v = 0; v < voices; ++v) {
      On(note(v), static_cast<short>(40 + v));
      m_runner.Run(1 + (v * 7) % 23, kBlock);
    }
    m_runner.Run(150, kBlock);
    for (int v = 1; v < voices; v += 2) {
      Off(note(v));
      m_runner.Run(3 + (v * 5) % 17, kBlock);
    }
    m_runner.Run(90, kBlock);
    for (int v = 1; v < voices; v += 2) {
      On(note(v + 70), 90);
      m_runner.Run(2 + (v * 3) % 11, kBlock);
    }
    m_runner.Run(120, kBlock);
    for (int v = 0; v < voices; ++v) {
      Off(note(v % 2 == 1 ? v + 70 : v));
      m_runner.Run(1 + (v * 11) % 13, kBlock);
    }
    m_runner.Run(100, kBlock);
    EXPECT_EQ(UsedLanes(), 0);
    return m_runner.Channel(0);
  }
};

void ExpectRecorded(const Case& c, const std::vector<float>& samples) {
  ASSERT_EQ(samples.size(), c.frames);
  int sounding = 0;
  for (float s : samples) sounding += s != 0.0f ? 1 : 0;
  EXPECT_GT(sounding, static_cast<int>(c.frames) / 2);
  EXPECT_EQ(Fingerprint(samples), c.recorded) << std::hex << Fingerprint(samples);
}

// The generated loop: the voice's first statement (the constant 1 into
// xmm7, which nothing else writes) made once per frame, and seven of the
// other nine constants that the voice reads in registers.
TEST_P(SummingLoopSamplesTest, TheGeneratedLoopPlaysTheRecordedSamples) {
  const std::vector<float> samples = Play(GetParam().voices);
  EXPECT_TRUE(m_polyToMono->LoopIsGenerated());
  EXPECT_EQ(m_polyToMono->LoopConstants(), kn::kVoiceConstantRegisters);
  EXPECT_EQ(m_polyToMono->LoopHoistedLoads(), 1);
  ExpectRecorded(GetParam(), samples);
}

// The loop a processor without the three-operand forms gets (no register
// copy merged) plays the same samples.
TEST_P(SummingLoopSamplesTest, TheLoopWithoutMergedCopiesPlaysTheRecordedSamples) {
  m_polyToMono->UseThreeOperandForms(false);
  const std::vector<float> samples = Play(GetParam().voices);
  EXPECT_TRUE(m_polyToMono->LoopIsGenerated());
  EXPECT_EQ(m_polyToMono->LoopMergedCopies(), 0);
  ExpectRecorded(GetParam(), samples);
}

// A voice whose code does not end with the store of its output: the loop
// reads the poly value back from its cell.
TEST_P(SummingLoopSamplesTest, TheLoopReadsThePolyCellWhenTheVoiceEndsWithAnotherStore) {
  CString text = kVoice;
  const CString stores = "movaps w2,xmm3;\nmovaps w1,xmm1;\n";
  text.Replace(stores, "");
  const std::vector<float> samples = Play(GetParam().voices, text + stores);
  EXPECT_TRUE(m_polyToMono->LoopIsGenerated());
  const std::string report = m_polyToMono->R2L_GetString(0, 1, nullptr).str();
  EXPECT_NE(report.find("movaps xmm0,dword ptr[ebp+4176]\r\nandps xmm0,dword ptr [ebp+4160]\r\n"
                        "addps xmm15,xmm0\r\n"),
            std::string::npos);
  ExpectRecorded(GetParam(), samples);
}

void Nothing(void*) {}

// Voice code that calls out (the callee may change any SSE register) runs
// in the loop as the text gives it: a call of the poly routine per block.
TEST_P(SummingLoopSamplesTest, VoiceCodeThatCallsOutTakesTheLoopAsTheTextGivesIt) {
  CString call;
  call.Format("mov eax,%d;\ncall eax;\n", static_cast<int>(kn::OutCallAddress(reinterpret_cast<void*>(&Nothing), 0)));
  CString text = kVoice;
  const int stage1 = text.Find("stage 1;\n") + 9;
  text = text.Left(stage1) + call + text.Mid(stage1);
  const std::vector<float> samples = Play(GetParam().voices, text);
  EXPECT_FALSE(m_polyToMono->LoopIsGenerated());
  ExpectRecorded(GetParam(), samples);
}

// A leading load of a constant stays in every block when another statement
// writes its register too, or when the loop writes that register between
// the blocks (xmm0, with which a loop whose voice does not end by storing
// its output reads the poly value back): the generated loop plays what the
// text's loop plays (forced by a call out at the voice's start).
TEST_P(SummingLoopSamplesTest, ALoadStaysInTheBlockWhenItsRegisterIsWrittenAgain) {
  const CString rewritten = [] {
    CString text = kVoice;
    text.Replace("subps xmm0,xmm2;\n", "subps xmm0,xmm2;\nmovaps xmm7,two;\n");
    return text;
  }();
  const CString scratch =
      "float c=0.5;\nfloat phase=0.0;\nstage 1;\nmovaps xmm0,c;\nmovaps xmm1,phase;\naddps xmm1,xmm0;\n"
      "movaps out0,xmm1;\nmovaps phase,xmm1;\n";
  CString call;
  call.Format("mov eax,%d;\ncall eax;\n", static_cast<int>(kn::OutCallAddress(reinterpret_cast<void*>(&Nothing), 0)));
  // A design of its own for each loop.
  struct Design : SummingLoopSamplesTest {
    void TestBody() override {}
    using SummingLoopSamplesTest::m_polyToMono;
    using SummingLoopSamplesTest::Play;
  };
  for (const CString& text : {rewritten, scratch}) {
    Design generated, textLoop;
    const std::vector<float> samples = generated.Play(GetParam().voices, text);
    EXPECT_TRUE(generated.m_polyToMono->LoopIsGenerated());
    EXPECT_EQ(generated.m_polyToMono->LoopHoistedLoads(), 0);
    const int stage1 = text.Find("stage 1;\n") + 9;
    const std::vector<float> reference = textLoop.Play(GetParam().voices, text.Left(stage1) + call + text.Mid(stage1));
    EXPECT_FALSE(textLoop.m_polyToMono->LoopIsGenerated());
    EXPECT_EQ(samples, reference);
  }
}

INSTANTIATE_TEST_SUITE_P(Voices, SummingLoopSamplesTest,
                         ::testing::Values(Case{1, 0x13c0058dc621861dull, 462}, Case{4, 0xd0ee8cb556acfcd5ull, 579}, Case{5, 0x9a75fa3c908a46d7ull, 591},
                                           Case{64, 0xa79f6a081ca6df7dull, 2254}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::to_string(info.param.voices);
                         });

// The report lists what runs every frame: the generated loop with the voice
// code inside it, its generator forms included, up to its return, and then
// the path of a frame with no voice block, which stores the mono cell's +0.0
// lanes and returns.
TEST_F(SummingLoopSamplesTest, TheReportListsTheLoopThatRuns) {
  Play(5);
  const std::string report = m_polyToMono->R2L_GetString(0, 1, nullptr).str();
  const std::string frame = report.substr(report.find("***** Sample Rate ***** \r\n"));
  // Where the processor has three-operand forms, the voice's register
  // copies are merged with the instruction after them.
  const bool merged = __builtin_cpu_supports("avx");
  EXPECT_EQ(m_polyToMono->LoopMergedCopies() > 0, merged);
  for (const char* line : {"xorps xmm15,xmm15\r\n", "movaps xmm8,dword ptr[ebp+0]\r\n",
                           "movaps xmm7,dword ptr[ebp+112]\r\n", "mov ebp,dword ptr[r8+ebx*4+-4];\r\n",
                           merged ? "vmulps xmm1,xmm0,xmm8\r\n" : "mulps xmm1,xmm8\r\n",
                           merged ? "vcmpps xmm2,xmm0,xmm7,5\r\n" : "cmpps xmm2,xmm7,5\r\n",
                           "andps xmm6,dword ptr [ebp+4160]\r\n", "addps xmm15,xmm6\r\n",
                           "dec ebx;\r\n", "movaps dword ptr[ebp+4176],xmm15\r\n"}) {
    EXPECT_NE(frame.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(frame.find("call"), std::string::npos);
  EXPECT_NE(frame.find("pop ebx\r\npop ebp\r\nret;\r\n"), std::string::npos);
  const std::string last = "movaps dword ptr[ebp+4176],xmm15\r\npop ebp\r\nret;\r\n";
  ASSERT_GE(frame.size(), last.size());
  EXPECT_EQ(frame.substr(frame.size() - last.size()), last);
}

// A frame with no voice block stores +0.0 in the mono cell's four lanes
// (what the sum of four +0.0 lanes gives), whatever the cell held.
TEST_F(SummingLoopSamplesTest, AFrameWithNoVoiceBlockStoresPositiveZero) {
  auto* voice = m_runner.Add<TextPrim>(m_oneIn, kVoice);
  m_runner.Link(m_midi, 1, voice, 0);
  m_runner.Link(voice, 0, m_polyToMono, 0);
  ASSERT_TRUE(m_runner.Compile());
  float* mono = m_runner.Driver().GetValueAddress(0);
  ASSERT_NE(mono, nullptr);
  for (int lane = 0; lane < 4; ++lane) mono[lane] = -1.5f;
  m_runner.Run(8, 8);
  std::uint32_t bits[4];
  std::memcpy(bits, mono, sizeof bits);
  EXPECT_EQ(bits[0] | bits[1] | bits[2] | bits[3], 0u);
  const std::vector<float> samples = m_runner.Channel(0);
  ASSERT_EQ(samples.size(), 8u);
  std::vector<std::uint32_t> sampleBits(8);
  std::memcpy(sampleBits.data(), samples.data(), sizeof(float) * 8);
  EXPECT_EQ(sampleBits, std::vector<std::uint32_t>(8, 0u));
}

}  // namespace
