// Fixture of the editing tests that record through a real schematic
// window: the design of EditingFixture shown by a window (off-screen) that
// is the child of a view recording the window's notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/wnd.h"
#include "schematic/schematic_wnd.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {

class NotifiedView : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    notes.push_back({static_cast<int>(wParam), *reinterpret_cast<std::int32_t*>(lParam)});
    *result = 0;
    return TRUE;
  }
  struct Note {
    int code;
    int value;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
};

class EditorWindowFixture : public EditingFixture {
 public:
  void SetUp() override {
    EditingFixture::SetUp();
    ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    m_wnd = std::make_unique<CSchematicWnd>();
    m_wnd->m_modifier.SetSynth(&m_synth);
    ASSERT_TRUE(m_wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_view, 1));
    m_synth.m_pSchematicWnd = m_wnd.get();
  }
  void TearDown() override {
    m_synth.m_pSchematicWnd = nullptr;
    m_wnd.reset();
    m_view.DestroyWindow();
    EditingFixture::TearDown();
  }
  CSchematicModifier& Modifier() { return m_wnd->m_modifier; }
  void SelectInWindow(std::initializer_list<CInst*> list) {
    std::vector<CInstHandle> handles;
    for (CInst* c : list) handles.emplace_back(c);
    Modifier().SetSelection(handles);
  }

  // Reverts the newest step of the window's history as the history would.
  void UndoLast() {
    auto& undo = m_wnd->m_undoStack.m_undo;
    ASSERT_FALSE(undo.empty());
    undo.back()->Undo();
    undo.back()->m_bDone = 0;
    m_wnd->m_undoStack.m_redo.push_back(undo.back());
    undo.pop_back();
  }

  NotifiedView m_view;
  std::unique_ptr<CSchematicWnd> m_wnd;
};

}  // namespace kn::test
