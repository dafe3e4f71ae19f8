// A file chosen in a component's file dialog goes through the commit path as
// one undoable edit that hands the component the path as a list of one text.
#include <string>
#include <vector>

#include "editing/value_actions.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Keeps the texts its SetData receives.
class PathProbe : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new PathProbe(s, p, sym, x, y);
  }
  void SetData(CPtrArray* data) override {
    if (data->GetSize() > 0) paths.push_back(static_cast<CString*>(data->GetAt(0))->GetString());
  }
  std::vector<std::string> paths;
};

class FileChoiceTest : public SchematicFixture {
 protected:
  static constexpr short kPath = 613;
  void SetUp() override {
    SchematicFixture::SetUp();
    MakeSymbol(kPath, {}, {kKindString});
    kn::RegisterComponentClass(kPath, &PathProbe::Create);
    m_probe = static_cast<PathProbe*>(AddTo(m_root.get(), kPath, 10, 10));
  }
  PathProbe* m_probe = nullptr;
};

TEST_F(FileChoiceTest, ChoiceIsCommittedAndUndone) {
  // The component reaches the window through the engine.
  m_synth.m_pSchematicWnd->RecordFileChoice(m_probe, "C:\\old.wav", "C:\\new.wav", 1);
  EXPECT_EQ(m_probe->paths, (std::vector<std::string>{"C:\\new.wav"}));
  EXPECT_EQ(m_view.notes, (std::vector<ViewProbe::Note>{{1, 0}, {1, 1}}));
  EXPECT_EQ(m_synth.m_bModified, 1);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  auto* action = dynamic_cast<ActFileDialog*>(m_wnd->m_undoStack.m_undo.back());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->m_nFlags, 1);
  action->Undo();
  action->Redo();
  EXPECT_EQ(m_probe->paths,
            (std::vector<std::string>{"C:\\new.wav", "C:\\old.wav", "C:\\new.wav"}));
}

}  // namespace
