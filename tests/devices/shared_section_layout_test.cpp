// Sections that share components: a relink of one section after another
// section's compile laid out a component they share compiles in full, so
// its code stays inside its own data block; where nothing of the section
// moved, the relink re-emits into the block in use.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "asm/data_operands.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "modules/inst_custom.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "stream/dyn_base2.h"
#include "tests/stream/stream_fixture.h"

namespace {

// A second output in the runner's engine, with a section of its own (as an
// ASIO Out beside the host's Audio Output).
class SecondOutput : public CInst {
 public:
  SecondOutput(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y), m_driver(this, kn::SectionDriverConfig()) {}
  void L2R_ReLink(int id, int) override { m_driver.Relink(id); }
  CString GetName() override { return "Second Output"; }
  kn::SectionDriver m_driver;
};

// Both routines write out0 from v: the init routine runs after every
// compile and relink.
constexpr const char* kShared =
    "float v=0.5;\nstage 0;\nmovaps xmm0,v;\nmovaps out0,xmm0;\nstage 1;\nmovaps xmm0,v;\nmovaps out0,xmm0;\n";
// 9,600 bytes of data ahead of the shared source in the second section.
constexpr const char* kLarge = "float big[600]=0.25;\nmovaps xmm0,big;\nmovaps out0,xmm0;\n";
// A source of its own for each section; k is never written by its code.
constexpr const char* kOwn = "float k=1.0;\nmovaps xmm0,k;\nmovaps out0,xmm0;\n";

// Where a driver's installed routines reach, against its block.
void ExpectInsideBlock(const kn::SectionDriver& driver) {
  const int size = driver.GetDataSize();
  for (const auto& [buffer, length] : {std::pair{&driver.MainBuffer(), driver.GetCodeLength()},
                                       std::pair{&driver.InitBuffer(), driver.GetInitCodeLength()}}) {
    const kn::DataReach reach = kn::CheckDataOperands(buffer->Data(), length, size);
    EXPECT_TRUE(reach.complete);
    EXPECT_GT(reach.operands, 0);
    EXPECT_EQ(reach.outside.at, -1) << "offset " << reach.outside.offset << " of a block of " << size;
  }
}

class SharedSectionLayoutTest : public ::testing::Test {
 protected:
  SharedSectionLayoutTest()
      : m_source(m_runner.MakeSymbol({}, {kKindStream})),
        m_second(m_runner.Add<SecondOutput>(m_runner.MakeSymbol({kKindStream, kKindStream}, {}))) {}

  PlainTextPrim* Prim(const char* text) { return m_runner.Add<PlainTextPrim>(m_source, text); }
  // The second section's full compile, with a pass id of its own as every
  // compile of the engine has.
  bool CompileSecond() {
    const bool installed = m_second->m_driver.Compile();
    ++m_runner.Synth().m_nNextId;
    return installed;
  }
  float Second(int frames) {
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    float* channels[2] = {left.data(), right.data()};
    m_second->m_driver.RunBlock(frames, channels, 2);
    return right.back();
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{1};
  CSymbol* m_source;
  SecondOutput* m_second;
};

TEST_F(SharedSectionLayoutTest, RelinkAfterTheOtherSectionsCompileStaysInItsBlock) {
  PlainTextPrim* shared = Prim(kShared);
  m_runner.LinkToChannel(shared, 0, 0);
  m_runner.Link(Prim(kLarge), 0, m_second, 0);
  m_runner.Link(shared, 0, m_second, 1);

  ASSERT_TRUE(m_runner.Compile());
  kn::SectionDriver& first = m_runner.Driver();
  EXPECT_EQ(first.GetDataSize(), 4208);
  ASSERT_TRUE(CompileSecond());
  // The second compile gave the shared source offsets past the first block.
  EXPECT_GT(shared->R2L_GetOffset(0), first.GetDataSize());
  EXPECT_FALSE(first.LayoutHolds());
  EXPECT_TRUE(m_second->m_driver.LayoutHolds());

  // The relink compiles the first section in full: its routines address its
  // own block, its init routine ran there, and it plays the source.
  ASSERT_TRUE(m_runner.Relink());
  EXPECT_TRUE(first.LayoutHolds());
  EXPECT_FALSE(m_second->m_driver.LayoutHolds());
  EXPECT_EQ(first.GetDataSize(), 4208);
  ExpectInsideBlock(first);
  m_runner.Run(4, 4);
  EXPECT_EQ(m_runner.Channel(0), std::vector<float>(4, 0.5f));

  // And the second section in turn, by a relink as the events bring it.
  ASSERT_TRUE(m_second->m_driver.Relink(m_second->NewEventId()));
  ExpectInsideBlock(m_second->m_driver);
  EXPECT_EQ(Second(4), 0.5f);
}

TEST_F(SharedSectionLayoutTest, RelinkStaysInPlaceWhereNothingMoved) {
  PlainTextPrim* own = Prim(kOwn);
  m_runner.LinkToChannel(own, 0, 0);
  m_runner.Link(Prim(kOwn), 0, m_second, 1);
  ASSERT_TRUE(m_runner.Compile());
  ASSERT_TRUE(CompileSecond());
  EXPECT_TRUE(m_runner.Driver().LayoutHolds());

  // A value the code never writes: the relink keeps the block with it, as a
  // full compile's init pass would not.
  const int k = own->R2L_GetOffset(0) + 16;
  const float marker = 7.0f;
  std::memcpy(m_runner.Data() + k, &marker, sizeof marker);
  ASSERT_TRUE(m_runner.Relink());
  EXPECT_TRUE(m_runner.Driver().LayoutHolds());
  EXPECT_EQ(m_runner.Cell(k), marker);
  m_runner.Run(2, 2);
  EXPECT_EQ(m_runner.Channel(0).back(), marker);
}

}  // namespace
