// Fixture of the data edit box tests: the panel fixture's module and value
// sources, with a window in the schematic window's place that records the
// edit-end notifications the boxes send it, and helpers that type into an
// open in-place edit.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QMouseEvent>

#include <functional>
#include <vector>

#include "core/ui_services.h"
#include "editing/edit_change_notify.h"
#include "platform/ui/wnd.h"
#include "prims/panel/edit_base.h"
#include "prims/panel/kn_edit.h"
#include "tests/prims/panel/value_source.h"
#include "tests/support/key_press.h"

namespace kn::test {

// Stands for the schematic window: a real window (the edits are its
// children) that records the data-edit notifications.
class EditHostWindow : public CWnd, public kn::SchematicView {
 public:
  struct Note {
    HWND from;
    UINT_PTR id;
    UINT code;
    CInst* inst;
    CString oldText, newText;
    bool byTab, byClick;
    bool sending;  // the box's m_bSending while the note arrived
  };

  bool IsVisible() override { return true; }
  void RedrawComponent(CInst*) override { ++repaints; }
  void RedrawComponentRect(CInst*, const CRect&) override { ++repaints; }
  void Refresh() override {}
  int NavigatorMode() override { return 0; }
  void UpdateNavigator(bool) override { ++navigatorUpdates; }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (wParam != EditChangeNotify::kDataEditId) return CWnd::OnNotify(wParam, lParam, result);
    const auto* r = reinterpret_cast<const EditChangeNotify*>(lParam);
    const auto* box = dynamic_cast<CInstEditBase*>(r->inst);
    notes.push_back({r->hdr.hwndFrom, r->hdr.idFrom, r->hdr.code, r->inst, r->oldText, r->newText,
                     r->byTab != 0, r->byClickOutside != 0, box && box->m_bSending});
    if (onNote) onNote(*r);
    *result = 0;
    return TRUE;
  }

  std::vector<Note> notes;
  std::function<void(const EditChangeNotify&)> onNote;
  int repaints = 0;
  int navigatorUpdates = 0;
};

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

  static void Key(CWnd* edit, int qtKey, unsigned xKeycode, const char* text,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    PressKey(edit, qtKey, xKeycode, text, mods);
  }
  // Lower-case letters and digits, one key each.
  static void Type(CWnd* edit, const char* text) {
    for (const char* p = text; *p; ++p) {
      const char one[2] = {*p, 0};
      const int key = (*p >= '0' && *p <= '9') ? Qt::Key_0 + (*p - '0') : Qt::Key_A + (*p - 'a');
      Key(edit, key, 0, one);
    }
  }
  static void Enter(CWnd* edit) { Key(edit, Qt::Key_Return, 36, "\r"); }
  static void Tab(CWnd* edit) { Key(edit, Qt::Key_Tab, 23, "\t"); }
  static void Escape(CWnd* edit) { Key(edit, Qt::Key_Escape, 9, "\x1b"); }

  static CString TextOf(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    return text;
  }

  EditHostWindow m_host;
};

}  // namespace kn::test
