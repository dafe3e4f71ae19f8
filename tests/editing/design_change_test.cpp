// Edits of links and sections while an engine runs: every step holds the
// audio lock and holds off recompilation, so that a delete of many linked
// components recompiles once, when the window records it.
#include <atomic>
#include <thread>

#include "core/engine_components.h"
#include "core/statics.h"
#include "editing/component_actions.h"
#include "editing/link_actions.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

// Counts the engine's audio resets (each clears the voice lists first).
class ResetCounter : public CInst, public kn::VoiceAllocator {
 public:
  using CInst::CInst;
  void ClearVoiceLists() override { ++resets; }
  int resets = 0;
};

// Notes, whenever its links change, whether another thread could take the
// audio lock and whether recompiling was held off.
class LockProbe : public CInst {
 public:
  using CInst::CInst;
  void InLinksChanged(int k) override {
    CInst::InLinksChanged(k);
    std::atomic<bool> taken{false};
    std::thread([&] {
      if (g_audioMutex.Lock(0)) {
        taken = true;
        g_audioMutex.Unlock();
      }
    }).join();
    lockFree = lockFree || taken;
    held = held && GetSynth()->m_bNoRecompile != 0;
    ++changes;
  }
  bool lockFree = false;
  bool held = true;
  int changes = 0;
};

constexpr short kBusCreate = 134;

class DesignChangeTest : public EditorWindowFixture {
 public:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_counter = new ResetCounter(&m_synth, m_design, GetSymbolByType(Types::kFloatSub), 60, 60);
    m_design->m_pContents->AddChild(m_counter);
    m_synth.m_voiceAllocators.AddOnce(m_counter);
  }
  void TearDown() override {
    m_synth.m_voiceAllocators.RemoveEvery(m_counter);
    EditorWindowFixture::TearDown();
  }
  ResetCounter* m_counter = nullptr;
};

// A "Bus Create" recompiles when its names input is triggered, and a link
// made to or taken from that input triggers it.
TEST_F(DesignChangeTest, DeletingManyBusLinksRecompilesOnce) {
  CInst* names = Make(m_design, Types::kStringBox, 2, 2, "names");
  CString text = "a,b,c";
  CPtrArray data;
  data.Add(&text);
  names->SetData(&data);
  for (int i = 0; i < 4; ++i) {
    m_counter->resets = 0;
    Link(names, 0, Make(m_design, kBusCreate, 20, 2 + 10 * i), 0);
    EXPECT_GE(m_counter->resets, 1) << "a link made outside an edit recompiles at once";
  }
  m_counter->resets = 0;
  Modifier().SetSelection({CInstHandle(names)});
  m_wnd->CommitAction(new ActDeleteSelected(&Modifier()));
  EXPECT_EQ(m_counter->resets, 1) << "one audio reset for the whole delete";
  EXPECT_EQ(m_synth.m_bNoRecompile, 0);
  m_counter->resets = 0;
  m_wnd->m_undoStack.m_undo.back()->Undo();
  m_wnd->m_undoStack.m_undo.back()->m_bDone = 0;
  EXPECT_EQ(m_counter->resets, 0) << "the links put back compile nothing until recorded";
}

TEST_F(DesignChangeTest, EveryLinkStepHoldsTheLockAndTheRecompile) {
  auto* probe = new LockProbe(&m_synth, m_design, GetSymbolByType(Types::kFloatSub), 20, 2);
  m_design->m_pContents->AddChild(probe);
  CInst* source = Make(m_design, Types::kFloatSub, 2, 2);
  CInst* other = Make(m_design, Types::kFloatSub, 2, 12);
  Link(other, 0, probe, 1);
  probe->changes = 0;
  probe->lockFree = false;
  probe->held = true;
  m_wnd->CommitAction(new ActCreateNewLink(&Modifier(), CInstHandle(source), 2, CInstHandle(probe),
                                           0, false, false));
  m_wnd->CommitAction(new ActMoveLink(&Modifier(), CInstHandle(probe), 0, CInstHandle(probe), 1));
  m_wnd->CommitAction(new ActDeleteLink(&Modifier(), CInstHandle(other), 2, CInstHandle(probe), 1));
  Modifier().SetSelection({CInstHandle(source)});
  m_wnd->CommitAction(new ActDeleteSelected(&Modifier()));
  EXPECT_GE(probe->changes, 4);
  EXPECT_FALSE(probe->lockFree) << "no other thread could take the audio lock meanwhile";
  EXPECT_TRUE(probe->held);
}

}  // namespace
}  // namespace kn::test
