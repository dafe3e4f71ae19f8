// A section whose code would address outside its data block, in every
// build: the code is never installed, so never run; the compile says so
// once, through the compile's messages; the section plays silence; relinks
// do nothing and say nothing until the next full compile, which says it
// once again. Code that stays inside its block installs and plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"

namespace {

// A stream source whose per-frame code reads its value from a fixed
// offset of the block (movaps xmm0,[ebp+offset]), as a component's own
// bytes do, and answers the zero cell as its value's offset.
class FixedOffsetReader : public CInst {
 public:
  FixedOffsetReader(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, std::int32_t offset)
      : CInst(synth, parent, symbol, x, y), m_nOffset(offset) {}
  void R2L_Compile(int, CCode*, int stage, CString* buffer, int* position, int) override {
    if (stage != 1 || buffer == nullptr) return;
    BYTE bytes[7] = {0x0F, 0x28, 0x85};
    std::memcpy(bytes + 3, &m_nOffset, 4);
    const int at = std::max(*position, 0);
    char* chars = buffer->GetBufferSetLength(std::max(buffer->GetLength(), at + 7));
    std::memcpy(chars + at, bytes, 7);
    *position = at + 7;
  }
  int R2L_GetOffset(int) override { return 0; }

 private:
  std::int32_t m_nOffset;
};

// Far past a block of a few hundred bytes; and the block's zero area.
constexpr std::int32_t kFar = 100000, kNear = 16;

class RoutineBlockBounds : public ::testing::Test {
 protected:
  RoutineBlockBounds() : m_source(m_runner.MakeSymbol({}, {kKindStream})) {}

  // The messages boxed so far that name the block.
  int OutsideMessages() const {
    int count = 0;
    for (const kn::MessageBoxRequest& box : m_boxes.Asked()) {
      count += std::string(box.text.GetString()).find("of its data block") != std::string::npos ? 1 : 0;
    }
    return count;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{1};
  CSymbol* m_source;
};

TEST_F(RoutineBlockBounds, CodeOutsideItsBlockNeverRunsAndIsReportedOncePerCompile) {
  m_runner.LinkToChannel(m_runner.Add<FixedOffsetReader>(m_source, kFar), 0, 0);
  EXPECT_FALSE(m_runner.Compile());
  const kn::SectionDriver& driver = m_runner.Driver();
  EXPECT_FALSE(driver.IsCompiled());
  EXPECT_EQ(driver.GetCodeLength(), 0);
  ASSERT_EQ(driver.GetLastMessages().size(), 1u);
  EXPECT_NE(std::string(driver.GetLastMessages()[0].GetString()).find("the main routine of Offline Output addresses"),
            std::string::npos)
      << driver.GetLastMessages()[0].GetString();
  EXPECT_EQ(OutsideMessages(), 1);

  m_runner.Run(8, 4);
  EXPECT_EQ(m_runner.Channel(0), std::vector<float>(8, 0.0f));
  // Relinks, as events bring them: nothing installed, nothing said.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m_runner.Relink());
  EXPECT_FALSE(driver.IsCompiled());
  EXPECT_EQ(OutsideMessages(), 1);

  EXPECT_FALSE(m_runner.Compile());
  EXPECT_EQ(OutsideMessages(), 2);
}

TEST_F(RoutineBlockBounds, CodeInsideItsBlockInstallsAndPlays) {
  m_runner.LinkToChannel(m_runner.Add<FixedOffsetReader>(m_source, kNear), 0, 0);
  EXPECT_TRUE(m_runner.Compile());
  EXPECT_TRUE(m_runner.Driver().IsCompiled());
  EXPECT_TRUE(m_runner.Driver().GetLastMessages().empty());
  EXPECT_TRUE(m_runner.Relink());
  EXPECT_EQ(OutsideMessages(), 0);
}

}  // namespace
