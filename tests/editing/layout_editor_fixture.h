// Fixture of the tests that edit a front panel through the window's layout
// gestures: the editor's build (not an exported one), the design shown at
// zoom 8, and the mouse sent to the window at points of the edited panel.
#pragma once

#include "core/statics.h"
#include "editing/gui_editor.h"
#include "platform/ui/keys.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {

class LayoutEditorFixture : public EditorWindowFixture {
 public:
  static constexpr float kZoom = 8.0f;

  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_savedExported = g_bExportedBuild;
    g_bExportedBuild = false;
    m_design->SetZoom(kZoom);
  }
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL}) kn::RecordKeyState(vk, false);
    g_bExportedBuild = m_savedExported;
    EditorWindowFixture::TearDown();
  }

  // The client pixel of a point of the panel that m_editor collected, in
  // squares.
  CPoint At(float x, float y) const {
    return m_editor.PanelToPixel(static_cast<int>(x * kZoom), static_cast<int>(y * kZoom), kZoom);
  }
  void Send(UINT message, CPoint p, WPARAM flags = 0) {
    m_wnd->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
  }
  // Press, two moves and release.
  void Drag(CPoint from, CPoint to, WPARAM flags = 0) {
    Send(WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
    Send(WM_MOUSEMOVE, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), flags | MK_LBUTTON);
    Send(WM_MOUSEMOVE, to, flags | MK_LBUTTON);
    Send(WM_LBUTTONUP, to, flags);
  }
  size_t UndoDepth() const { return m_wnd->m_undoStack.m_undo.size(); }

  bool m_savedExported = false;
  // The test's own editor of the edited panel, for its coordinates.
  CGuiEditor m_editor;
};

}  // namespace kn::test
