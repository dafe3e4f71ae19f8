// Fixture of the data edit box tests: the panel fixture's module and value
// sources, with a window in the schematic window's place that records the
// edit-end notifications the boxes send it.
#pragma once

#include <QApplication>

#include "prims/panel/edit_base.h"
#include "prims/panel/kn_edit.h"
#include "tests/prims/panel/edit_host_window.h"
#include "tests/prims/panel/value_source.h"
#include "tests/support/key_press.h"

namespace kn::test {

class EditBoxWindowTest : public ValueTest {
 protected:
  void SetUp() override {
    ValueTest::SetUp();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "schematic", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    QApplication::setActiveWindow(m_host.GetQWidget());
    m_synth.m_pSchematicWnd = &m_host;
    m_synth.m_pCurrentModule = m_root.get();
  }
  void TearDown() override {
    // The boxes go first and take their edits with them.
    ValueTest::TearDown();
    if (CWnd::GetCapture()) ReleaseCapture();
    m_synth.m_pSchematicWnd = nullptr;
    m_synth.m_pCurrentModule = nullptr;
    m_host.DestroyWindow();
  }

  template <typename T>
  T* Box(short type, int x = 4, int y = 4) {
    T* box = Make<T>(type);
    box->m_x = static_cast<BYTE>(x);
    box->m_y = static_cast<BYTE>(y);
    return box;
  }

  // A left press on a body at a grid point relative to the module.
  static void Press(CInst* box, float x, float y, int kind = CMouseMsg::LButtonDown) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = x;
    msg.m_fY = y;
    box->OnBodyMouse(&msg);
  }

  static CString TextOf(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    return text;
  }

  EditHostWindow m_host;
};

}  // namespace kn::test
