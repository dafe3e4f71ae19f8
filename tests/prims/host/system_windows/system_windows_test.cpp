// "DHtml Dialog" (a static page in a modeless window), "Custom Dialog" (the
// panel on its View output in a modal window) and "Full Screen" (the
// notification to the panel window's owner).
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "core/statics.h"
#include "platform/draw/gdiplus.h"
#include "platform/msgbox.h"
#include "platform/ui/frame.h"
#include "prims/host/system_dialogs.h"
#include "prims/host/system_primitives.h"
#include "prims/panel/html_dialog.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/schematic_view_stub.h"

namespace kn::test {
namespace {

class SystemWindows : public PresetDesign {
 protected:
  static void Fire(CInst* inst, int k) { inst->L2R_TriggerId(inst->NewEventId(), k); }
};

TEST_F(SystemWindows, DHtmlDialogShowsTheTextAsAStaticPage) {
  auto* html = Add<CInstDHtmlDialog>(371);
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->m_pDialog, nullptr);  // made by the first trigger
  ValueSource* text = Feed(html, 0, CString("<p>first</p>"));
  Fire(html, 0);  // the text input shows nothing
  EXPECT_EQ(html->m_pDialog, nullptr);
  Fire(html, 1);
  ASSERT_NE(html->m_pDialog, nullptr);
  ASSERT_NE(html->m_pDialog->m_hWnd, nullptr);
  EXPECT_TRUE(html->m_pDialog->IsWindowVisible());
  auto* browser = html->m_pDialog->GetQWidget()->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains("first"));
  text->m_value = CString("<p>second</p><script>document.write('ran')</script>");
  Fire(html, 1);
  EXPECT_TRUE(browser->toPlainText().contains("second"));
  EXPECT_FALSE(browser->toPlainText().contains("ran"));
  // Closed by the user, it comes back at the next trigger.
  html->m_pDialog->DestroyWindow();
  Fire(html, 1);
  EXPECT_NE(html->m_pDialog->m_hWnd, nullptr);
}

// A view below the dialog: paints a square at grid (1, 1) to (3, 3), answers
// hit tests there and records the mouse messages it gets.
class PanelView : public CInst {
 public:
  using CInst::CInst;
  void L2R_Draw(int, Gdiplus::Graphics* g, float x, float y, float zoom, int, CInstReference*,
                const Gdiplus::RectF*) override {
    draws.push_back({x, y, zoom});
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    g->FillRectangle(&red, 1.0f * zoom, 1.0f * zoom, 2.0f * zoom, 2.0f * zoom);
  }
  bool L2R_MouseQuery(int, int, float x, float y, int) override { return x >= 1 && x < 3 && y >= 1 && y < 3; }
  void L2R_MouseEvent(int, CMouseMsg* msg, int) override { kinds.push_back(msg->m_nKind); }
  struct Draw {
    float x, y, zoom;
  };
  std::vector<Draw> draws;
  std::vector<int> kinds;
};

TEST_F(SystemWindows, CustomDialogShowsItsPanelModally) {
  auto* custom = Add<CInstCustomDlg>(285);
  ASSERT_NE(custom, nullptr);
  CSymbol viewSymbol;
  viewSymbol.SetRect(-1, 0, 4, 4);
  viewSymbol.AddInput(kKindView, 0, 1, "in");
  auto* view = new PanelView(m_synth.get(), m_root.get(), &viewSymbol, 0, 0);
  m_root->m_pContents->AddChild(view);
  ASSERT_NE(m_root->CreateLink(custom, view, 0, 0), nullptr);

  float x = 1, y = 2, w = 3, h = 4;
  EXPECT_TRUE(custom->R2L_GetWndArea(0, &x, &y, &w, &h, 0));
  EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({8, 16, 24, 32}));
  custom->R2L_Invalidate(0, 0);  // nothing shown: nothing happens
  Fire(custom, 4);               // "Hide" and the value inputs do nothing
  EXPECT_EQ(custom->m_pDialog, nullptr);

  bool ran = false;
  // Runs inside the dialog's loop; the dialog is ended whatever the checks find.
  auto check = [&](CKNCustomDlg* dialog) {
    EXPECT_EQ(m_synth->m_pCustomDlg, custom);
    EXPECT_EQ(dialog->m_pOwner, custom);
    Fire(custom, 3);  // a second "Show" while shown opens nothing
    EXPECT_EQ(custom->m_pDialog, dialog);
    custom->R2L_Invalidate(0, 0);
    dialog->UpdateWindow();
    ASSERT_FALSE(view->draws.empty());
    EXPECT_EQ(view->draws.back().zoom, 8.0f);
    EXPECT_EQ(view->draws.back().x, 0.0f);
    const QImage* surface = dialog->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(QColor(surface->pixel(12, 12)), QColor(255, 0, 0));
    EXPECT_TRUE(custom->HitTestBody(2, 2));
    EXPECT_FALSE(custom->HitTestBody(5, 5));
    CMouseMsg msg;
    msg.m_nKind = CMouseMsg::LButtonDown;
    custom->OnBodyMouse(&msg);
    EXPECT_EQ(view->kinds, std::vector<int>{CMouseMsg::LButtonDown});
  };
  kn::PostToUiLoop([&] {
    ran = true;
    CKNCustomDlg* dialog = custom->m_pDialog;
    ASSERT_NE(dialog, nullptr);
    check(dialog);
    dialog->EndDialog(IDOK);
  });
  Fire(custom, 3);
  EXPECT_TRUE(ran);
  EXPECT_EQ(custom->m_pDialog, nullptr);
  EXPECT_EQ(m_synth->m_pCustomDlg, nullptr);
}

// The panel window and its owner, which records the notifications.
class Owner : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    records.push_back({static_cast<int>(wParam), *reinterpret_cast<const std::int32_t*>(lParam)});
    return CWnd::OnNotify(wParam, lParam, result);
  }
  std::vector<std::pair<int, int>> records;
};

class Panel : public CWnd, public SchematicViewStub {};

TEST_F(SystemWindows, FullScreenAsksThePanelWindowsOwnerInAStandaloneProgram) {
  const bool standalone = g_bStandalone;
  auto* full = Add<CInstFullScreen>(485);
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
  Panel panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_CHILD, 0, 0, 50, 50, &owner, 0));
  g_bStandalone = true;
  Fire(full, 0);  // no panel window yet
  EXPECT_TRUE(owner.records.empty());
  m_synth->m_pSchematicWnd = &panel;
  Fire(full, 0);
  EXPECT_EQ(owner.records, (std::vector<std::pair<int, int>>{{1, 5}}));
  g_bStandalone = false;  // inside the editing environment: nothing
  Fire(full, 0);
  EXPECT_EQ(owner.records.size(), 1u);
  m_synth->m_pSchematicWnd = nullptr;
  g_bStandalone = standalone;
}

}  // namespace
}  // namespace kn::test
