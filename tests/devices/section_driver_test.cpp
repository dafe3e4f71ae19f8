// The section compile driver: full compile, relink, code report, size
// limits and the per-frame call, through the offline runner.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "asm/disassembler.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "stream/dyn_base2.h"
#include "modules/inst_custom.h"

namespace {

// Sets the text before Recompile(), which takes no argument and so has to find it in the member.
// Doing this in the constructor means a component from Add is ready to be linked and compiled into
// the section.
class TextPrim : public CInstDynBase2 {
 public:
  TextPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const CString& text)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = text;
    Recompile();
  }
};

// Counts the triggers reaching its String input and fetches the text.
class ReportListener : public CInst {
 public:
  using CInst::CInst;
  // Fetches the text inside the trigger, with the id of the same pass, so m_sReport holds the
  // report as it stood at the latest trigger.
  void L2R_TriggerId(int id, int) override {
    ++m_nTriggers;
    m_sReport = InputAt(0)->R2L_GetString(id, 0, nullptr);
  }
  int m_nTriggers = 0;
  CString m_sReport;
};

// Stores the running sample counter, which the section keeps in ecx, as raw integer bits in the
// first lane of out0. The value is never converted to float, so tests read it back through
// ChannelBits().
constexpr const char* kCounter = "mov eax,ecx;\nmov out0[0],eax;\n";
// A routine without statements: 3 bytes of entry and 2 of exit. The code lengths expected further
// down all include these 5 bytes.
const std::vector<BYTE> kBareFrame = {0x55, 0x8B, 0xEF, 0x5D, 0xC3};

CString Repeat(const char* line, int n) {
  CString text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

class SectionDriverTest : public ::testing::Test {
 protected:
  explicit SectionDriverTest(const kn::SectionDriverConfig& config = kn::SectionDriverConfig())
      : m_runner(1, config), m_source(m_runner.MakeSymbol({}, {kKindStream})) {}

  TextPrim* Source(const CString& text) { return m_runner.Add<TextPrim>(m_source, text); }
  // The const_cast is there because this method is const and Driver() is called on a non-const
  // runner; the bytes are only copied. The caller must keep n within the buffer.
  std::vector<BYTE> MainBytes(int n) const {
    const BYTE* p = const_cast<kn::OfflineRunner&>(m_runner).Driver().MainBuffer().Data();
    return std::vector<BYTE>(p, p + n);
  }
  // Copies the bits instead of converting the values. Integers written by kCounter make odd
  // floats: small ones are denormals, and -1 or -2 are NaNs, which would not even compare equal to
  // themselves.
  std::vector<std::int32_t> ChannelBits() const {
    const auto& c = m_runner.Channel(0);
    std::vector<std::int32_t> bits(c.size());
    std::memcpy(bits.data(), c.data(), 4 * c.size());
    return bits;
  }

  // The order of these members matters: the message boxes are in place before the runner is built
  // and outlive it, and m_source is made by m_runner in the initializer list.
  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_source;
};

TEST_F(SectionDriverTest, EmptySectionIsTheBareFrameInBothBuffers) {
  ASSERT_TRUE(m_runner.Compile());
  kn::SectionDriver& driver = m_runner.Driver();
  EXPECT_EQ(driver.GetDataSize(), 4176);
  EXPECT_EQ(MainBytes(5), kBareFrame);
  EXPECT_EQ(std::vector<BYTE>(driver.InitBuffer().Data(), driver.InitBuffer().Data() + 5), kBareFrame);
  EXPECT_EQ(m_runner.CellInt(CSoundProcess::kVoiceAlive, 0), -1);
  const CString report = driver.CodeReport();
  // The input has no link, so its offset is reported as 0. The 48 characters reach just past the
  // first instruction name of the init listing.
  EXPECT_EQ(report.Left(48), "Data Size=4176\r\nin0=0\r\n\r\n***** Init ***** \r\npush");
  m_runner.Run(3, 3);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{0, 0, 0}));
}

TEST_F(SectionDriverTest, ReportListsTheGeneratedRoutineAndFollowsEveryCompile) {
  CSymbol* listenerType = m_runner.MakeSymbol({kKindString}, {});
  auto* listener = m_runner.Add<ReportListener>(listenerType);
  // Linked before the compile, so that the trigger of the very first compile is counted as well.
  m_runner.Link(m_runner.Output(), 0, listener, 0);
  TextPrim* counter = Source(kCounter);
  m_runner.LinkToChannel(counter, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(listener->m_nTriggers, 1);

  kn::SectionDriver& driver = m_runner.Driver();
  // The expected listing is disassembled from the installed bytes, so the report is checked
  // against the code that really runs and not against a fixed text.
  const CString listing = DisassembleCode(driver.MainBuffer().Data(), static_cast<std::uint32_t>(driver.GetCodeLength()));
  int lines = 0;
  for (int i = 0; i + 1 < listing.GetLength(); ++i) lines += listing[i] == '\r' && listing[i + 1] == '\n';
  EXPECT_EQ(lines, 2 + 2 + 2);  // prologue, the two statements, epilogue
  const CString expectedTail = "***** Sample Rate ***** \r\n" + listing;
  // The source's 16 bytes of output lie behind the 4176 bytes that an empty section has: in0 is at
  // 4176 and the size grows to 4192.
  EXPECT_EQ(listener->m_sReport.Left(24), "Data Size=4192\r\nin0=4176");
  EXPECT_EQ(listener->m_sReport.Right(expectedTail.GetLength()), expectedTail);

  EXPECT_TRUE(m_runner.Relink());
  EXPECT_EQ(listener->m_nTriggers, 2);
}

TEST_F(SectionDriverTest, CounterRunsOnAcrossBlocksAndWraps) {
  m_runner.LinkToChannel(Source(kCounter), 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // 300 is no multiple of 7, so the run ends on a short block of 6 frames after 42 full ones; the
  // count must have no gap at any of the seams.
  m_runner.Run(300, 7);
  std::vector<std::int32_t> expected(300);
  for (int i = 0; i < 300; ++i) expected[i] = i;
  EXPECT_EQ(ChannelBits(), expected);
  EXPECT_EQ(m_runner.Driver().GetSampleCounter(), 300u);

  m_runner.ClearRecordings();
  // Two samples before the 32-bit counter overflows. The wrap from -1 to 0 falls inside the first
  // block of 3 frames, and the last frame continues in the next block.
  m_runner.Driver().SetSampleCounter(0xFFFFFFFEu);
  m_runner.Run(4, 3);
  EXPECT_EQ(ChannelBits(), (std::vector<std::int32_t>{-2, -1, 0, 1}));
}

TEST_F(SectionDriverTest, RelinkWithTheLastIdChangesNothing) {
  m_runner.LinkToChannel(Source(kCounter), 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  const int id = m_runner.Synth().m_nNextId;
  // Claims the id, so that no later pass gets the same one. The driver accepts it once and answers
  // false when it comes again.
  ++m_runner.Synth().m_nNextId;
  EXPECT_TRUE(m_runner.Driver().Relink(id));
  EXPECT_FALSE(m_runner.Driver().Relink(id));
}

TEST_F(SectionDriverTest, NothingRunsBeforeTheFirstCompile) {
  m_runner.LinkToChannel(Source(kCounter), 0, 0);
  // Filled with 7 so that the zeros below prove that RunBlock clears the block even without code,
  // and does not just leave it alone.
  std::vector<float> block(4, 7.0f);
  float* channels[] = {block.data()};
  m_runner.Driver().RunBlock(4, channels, 1);
  EXPECT_EQ(block, (std::vector<float>{0, 0, 0, 0}));
  EXPECT_FALSE(m_runner.Driver().IsCompiled());
}

TEST(SectionDriverEngineTest, WithoutAnEngineNothingIsCompiled) {
  CInst loose(nullptr, nullptr, nullptr, 0, 0);
  kn::SectionDriver driver(&loose, kn::SectionDriverConfig());
  EXPECT_FALSE(driver.Compile());
  EXPECT_FALSE(driver.Relink(3));
  EXPECT_FALSE(driver.IsCompiled());
  EXPECT_EQ(driver.MainBuffer().Data()[0], 0xC3);
}

TEST(SectionDriverConfigTest, ReportWithCodeLengthsAndSilencedTemplateInputs) {
  kn::SectionDriverConfig config;
  config.reportCodeLengths = true;
  config.silenceTemplateInputs = true;
  kn::OfflineRunner runner(2, config);
  auto* source = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), CString(kCounter));
  runner.LinkToChannel(source, 0, 0);
  runner.LinkToChannel(source, 0, 1);
  // Changed after linking, so input 1 still has its link to the same source as input 0. Only its
  // kind makes the driver give it no value address and leave channel 1 silent.
  runner.Output()->InputAt(1)->SetType(kKindTemplate);
  ASSERT_TRUE(runner.Compile());
  // The init routine is the bare 5-byte frame; the main routine adds 8 bytes for the two
  // statements of kCounter, which makes 13.
  EXPECT_EQ(runner.Driver().CodeReport().Left(40), "Data Size=4192\r\nInit Code=5\r\nCode=13\r\nin");
  EXPECT_NE(runner.Driver().GetValueAddress(0), nullptr);
  EXPECT_EQ(runner.Driver().GetValueAddress(1), nullptr);
  runner.Run(3, 3);
  EXPECT_EQ(runner.Channel(1), (std::vector<float>{0, 0, 0}));
}

// A section whose main or init routine is beyond the limit installs
// nothing: the code, data block and values in use stay, and the message
// names the routine.
TEST(SectionDriverLimitTest, SectionOverTheLimitSoundsNothingUntilItFits) {
  struct Case {
    const char* stage;  // where the 80 bytes of padding go
    // The longest routine still accepted, in bytes: a main routine of 113 bytes installs at 113
    // and is refused at 112.
    int limit;
    bool installs;
    const char* message;
  };
  const kn::SectionDriverConfig defaults;
  // With the padding in stage 1 the main routine has 3 + 14 + 80 + 14 + 2
  // bytes; in stage 0 the init routine has 3 + 80 + 2.
  for (const Case& c : {Case{"", 113, true, ""}, Case{"", 112, false, defaults.messages.mainTooLarge},
                        Case{"stage 0;\n", 84, false, defaults.messages.initTooLarge}}) {
    SCOPED_TRACE(c.stage + std::to_string(c.limit));
    kn::ScriptedMessageBoxes boxes;
    kn::SectionDriverConfig config;
    // The first section: 3 + 14 + 2 bytes of main code (a constant copied
    // out), 3 + 2 bytes of init code.
    const CString constant = "float c=3.0;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n";
    // Even the smallest limit, 84, leaves room for the first section's 19 bytes, so the first
    // compile succeeds in every case.
    config.codeLimit = c.limit;
    kn::OfflineRunner runner(1, config);
    CSymbol* source = runner.MakeSymbol({}, {kKindStream});
    auto* first = runner.Add<TextPrim>(source, constant);
    runner.LinkToChannel(first, 0, 0);
    ASSERT_TRUE(runner.Compile());
    ASSERT_EQ(runner.Driver().GetCodeLength(), 19);
    runner.Run(2, 2);

    // Each fld1 and fstp pair takes 4 bytes and leaves the FPU stack as it was, so 20 pairs give
    // the 80 bytes. With an empty stage they land in the main routine; "stage 0;" moves them to
    // the init routine, and "stage 1;" then returns to the main one for the copy.
    auto* pad = runner.Add<TextPrim>(runner.MakeSymbol({kKindStream}, {kKindStream}),
                                     CString(c.stage) + Repeat("fld1;\nfstp st(0);\n", 20) +
                                         "stage 1;\nmovaps xmm0,in0;\nmovaps out0,xmm0;\n");
    runner.Link(first, 0, pad, 0);
    runner.Unlink(runner.Output()->InputAt(0)->GetLink(0));
    runner.LinkToChannel(pad, 0, 0);
    EXPECT_EQ(runner.Compile(), c.installs);
    if (c.installs) {
      EXPECT_TRUE(runner.Driver().GetLastMessages().empty());
      continue;
    }
    ASSERT_EQ(runner.Driver().GetLastMessages().size(), 1u);
    EXPECT_EQ(runner.Driver().GetLastMessages()[0], c.message);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    // The old code read the old block by offsets the components no longer
    // hold: the section is silent on its new block, whose size is the new
    // layout's.
    EXPECT_FALSE(runner.Driver().IsCompiled());
    EXPECT_EQ(runner.Driver().MainBuffer().Data()[0], 0xC3);
    EXPECT_EQ(runner.Driver().GetSoundProcess()->m_nDataSize, runner.Driver().GetDataSize());
    runner.Run(2, 2);
    // Recordings accumulate over the runs: the two 3s come from the run before the failed compile.
    EXPECT_EQ(runner.Channel(0), (std::vector<float>{3, 3, 0, 0}));
    // A relink into that block is refused too.
    EXPECT_FALSE(runner.Relink());
    runner.Run(2, 2);
    EXPECT_EQ(runner.Channel(0), (std::vector<float>{3, 3, 0, 0, 0, 0}));

    // Without the padding the section fits and sounds again.
    runner.Unlink(runner.Output()->InputAt(0)->GetLink(0));
    // The padding component is still fed by first but no longer reaches the output, so its code
    // drops out of the section and 19 bytes remain.
    runner.LinkToChannel(first, 0, 0);
    ASSERT_TRUE(runner.Compile());
    runner.Run(2, 2);
    EXPECT_EQ(runner.Channel(0), (std::vector<float>{3, 3, 0, 0, 0, 0, 3, 3}));
  }
}

}  // namespace
