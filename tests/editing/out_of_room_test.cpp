// Creating components once the memory below 4 GiB is full. A Delay holds
// 1 MiB of ring in itself; with the low arena capped a few megabytes above
// what it holds, Delays fill it at once. The factory then refuses a Delay as
// it refuses an unknown type (null, no exception), and the editor's
// creation, a copy of the selection, a synchronised copy, a module's copy
// and a module's load each say once that the design has run out of room,
// and leave the design as it was.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/component_registry.h"
#include "editing/component_actions.h"
#include "modules/module_stream.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

constexpr short kDelay = 77;
constexpr short kFloatSub = Types::kFloatSub;

class OutOfRoomTest : public EditingFixture {
 protected:
  void TearDown() override {
    kn::SetLowArenaLimitForTesting(0);
    EditingFixture::TearDown();
  }

  // Caps the arena a few megabytes above what it maps now and makes Delays
  // (outside the design) until the factory refuses one: none fits after.
  void FillTheArena() {
    m_filler = MakeModule(m_top, 60, 4, "Filler");
    kn::SetLowArenaLimitForTesting(kn::GetLowArenaStats().mappedBytes + (std::size_t{4} << 20));
    for (int i = 0; i < 64; ++i) {
      CInst* delay = nullptr;
      ASSERT_NO_THROW(delay = kn::CreateComponentOfType(&m_synth, m_filler, kDelay, 0, 0));
      if (delay == nullptr) return;
      m_filler->m_pContents->AddChild(delay);
    }
    FAIL() << "the capped arena still held Delays";
  }
  int OutOfRoomBoxes() const {
    const auto asked = m_boxes.Asked();
    return static_cast<int>(std::count_if(asked.begin(), asked.end(), [](const kn::MessageBoxRequest& box) {
      return box.text == CString(kn::kOutOfRoomMessage);
    }));
  }
  int Children() const { return m_design->m_pContents->GetChildCount(); }

  kn::ScriptedMessageBoxes m_boxes;
  CInstCustom* m_filler = nullptr;
};

TEST_F(OutOfRoomTest, TheFactoryRefusesADelayThatDoesNotFitAndServesAgainOnceThereIsRoom) {
  ASSERT_NO_FATAL_FAILURE(FillTheArena());
  EXPECT_EQ(kn::CreateComponentOfType(&m_synth, m_design, kDelay, 0, 0), nullptr);
  EXPECT_EQ(OutOfRoomBoxes(), 0) << "the factory itself says nothing";

  // A Delay deleted gives its room back.
  CInst* last = m_filler->m_pContents->GetChild(m_filler->m_pContents->GetChildCount() - 1);
  m_filler->m_pContents->RemoveChild(last);
  delete last;
  CInst* again = kn::CreateComponentOfType(&m_synth, m_design, kDelay, 0, 0);
  EXPECT_NE(again, nullptr);
  delete again;
}

TEST_F(OutOfRoomTest, TheEditorsCreationSaysSoOnceAndAddsNothing) {
  ASSERT_NO_FATAL_FAILURE(FillTheArena());
  const int before = Children();
  const float z = m_design->GetZoom();
  EXPECT_TRUE(m_modifier.CreateComponent(m_modifier.GetCurrentModule(), int(2 * z), int(2 * z), kDelay).IsEmpty());
  EXPECT_EQ(Children(), before);
  EXPECT_EQ(OutOfRoomBoxes(), 1);
  EXPECT_FALSE(m_modifier.CreateComponent(m_modifier.GetCurrentModule(), 0, 0, kFloatSub).IsEmpty())
      << "a component that fits is still made";
  EXPECT_EQ(OutOfRoomBoxes(), 1);
}

// The copy of a selection whose second component does not fit: the first
// copy is taken out again.
TEST_F(OutOfRoomTest, ACopyOfTheSelectionThatDoesNotFitLeavesTheDesignAsItWas) {
  CInst* sub = Make(m_design, kFloatSub, 2, 2);
  CInst* delay = Make(m_design, kDelay, 12, 2);
  ASSERT_NO_FATAL_FAILURE(FillTheArena());
  Select({sub, delay});
  const float z = m_modifier.GetZoom();
  m_modifier.DuplicateSelection(int(3 * z), int(5 * z));
  EXPECT_EQ(Children(), 2);
  EXPECT_EQ(m_design->m_pContents->GetChild(0), sub);
  EXPECT_EQ(m_design->m_pContents->GetChild(1), delay);
  EXPECT_TRUE(m_modifier.GetSelection().empty());
  EXPECT_EQ(OutOfRoomBoxes(), 1);

  // The same edit made in a synchronised module copies nothing there.
  CInstCustom* twin = MakeModule(m_top, 30, 4, "Twin");
  ActDropItems drop(&m_modifier, {CInstHandle(sub), CInstHandle(delay)});
  std::unique_ptr<ModifierAction> copy(drop.CloneForModule(CInstHandle(m_design), CInstHandle(twin)));
  EXPECT_EQ(twin->m_pContents->GetChildCount(), 0);
  EXPECT_EQ(OutOfRoomBoxes(), 2);
}

// A module holding a Delay: its copy and the load of its record stop at the
// Delay; the copy never joins the design, and the load raises the load
// failure without a second message.
TEST_F(OutOfRoomTest, AModulesCopyAndLoadStopAtTheComponentThatDoesNotFit) {
  CInstCustom* inner = MakeModule(m_design, 2, 2, "Inner");
  Make(inner, kFloatSub, 2, 2);
  Make(inner, kDelay, 12, 2);
  const std::vector<BYTE> record = SaveModule(inner);
  ASSERT_NO_FATAL_FAILURE(FillTheArena());

  EXPECT_TRUE(CInstHandle(inner).Duplicate().IsEmpty());
  EXPECT_EQ(Children(), 1);
  EXPECT_EQ(OutOfRoomBoxes(), 1);

  CMemFile file(const_cast<BYTE*>(record.data()), static_cast<UINT>(record.size()));
  CArchive ar(&file, CArchive::load);
  WORD type = 0;
  ar >> type;
  auto* loaded = new CInstCustom(&m_synth, nullptr, GetSymbolByType(Types::kModule), 0, 0);
  std::string reason;
  try {
    loaded->LoadBin(ar, CSynth::GetSchematicVersion());
  } catch (const CSchematicLoadException& e) {
    reason = e.m_sMessage.GetString();
  }
  delete loaded;
  EXPECT_EQ(reason, kn::kOutOfRoomMessage);
  EXPECT_EQ(OutOfRoomBoxes(), 2);
  const auto asked = m_boxes.Asked();
  EXPECT_EQ(asked.size(), 2u) << "no other message";
}

}  // namespace
}  // namespace kn::test
