// The runtime's view and the schematic window it holds: made by the
// program's document template, the window shows the document's engine in
// panel mode, hides itself for a design without a front panel (the view
// then shows its fallback picture) and repaints on zoom changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "core/symbol.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

// The front-panel root ("ModStart").
constexpr short kPanelType = 16;

class RuntimeView : public kn::test::RuntimeProgramTest {
 protected:
  // The program on a design with or without a front panel.
  void Start(bool withPanel) {
    const auto build = [withPanel](CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
      if (withPanel) {
        CInst* panel = root.CreateInst(&synth, &root, kPanelType, 2, 2);
        root.m_pContents->AddChild(panel);
      }
      header.panelWidth = 400;
      header.panelHeight = 240;
      header.designZoom = 8.0f;
      header.editorZoom = 8.0f;
    };
    Open(kn::test::WriteDesign({}, build));
  }

  // What the schematic window shows.
  QImage Shown() const { return m_view->m_wndSchematic.GetQWidget()->grab().toImage(); }
};

TEST_F(RuntimeView, SchematicWindowShowsTheDocumentsEngineInPanelMode) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(m_doc->HasNoPanel());
  CSchematicWnd& wnd = m_view->m_wndSchematic;
  ASSERT_NE(wnd.m_hWnd, nullptr);
  EXPECT_EQ(wnd.GetDlgCtrlID(), 1);
  EXPECT_EQ(wnd.GetParent(), m_view);
  EXPECT_TRUE(wnd.IsWindowVisible());
  EXPECT_FALSE(wnd.m_bEditable);
  EXPECT_TRUE(wnd.m_modifier.IsLocked());
  EXPECT_EQ(wnd.m_modifier.GetSynth(), &m_doc->m_synth);
  EXPECT_EQ(m_doc->m_synth.m_pSchematicWnd, &wnd);
  // The window fills the view and its picture is painted: the standalone
  // program's black outside the panels.
  CRect client, own;
  m_view->GetClientRect(&client);
  wnd.GetClientRect(&own);
  EXPECT_EQ(own.Size(), client.Size());
  ASSERT_EQ(wnd.m_frontBuffer.GetWidth(), client.Width());
  const QImage shown = Shown();
  ASSERT_EQ(shown.width(), client.Width());
  EXPECT_EQ(shown.pixel(client.Width() / 2, client.Height() / 2), 0xFF000000u);
}

TEST_F(RuntimeView, DesignWithoutFrontPanelHidesTheWindowAndShowsTheFallback) {
  Start(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(m_doc->HasNoPanel());
  EXPECT_FALSE(m_view->m_wndSchematic.IsWindowVisible());
  // The engine still knows the window, so repaint requests stay safe.
  EXPECT_EQ(m_doc->m_synth.m_pSchematicWnd, &m_view->m_wndSchematic);
  const QImage grab = m_view->GetQWidget()->grab().toImage();
  ASSERT_FALSE(grab.isNull());
  int coloured = 0;
  for (int y = 0; y < grab.height(); y += 8) {
    for (int x = 0; x < grab.width(); x += 8) {
      const QRgb p = grab.pixel(x, y);
      if (qRed(p) + qGreen(p) + qBlue(p) > 60) ++coloured;
    }
  }
  EXPECT_GT(coloured, 0) << "the fallback picture is drawn over the view";
}

TEST_F(RuntimeView, ZoomChangeRepaintsThePanelAtTheNewSize) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CRect full;
  m_view->GetClientRect(&full);
  frame->SendMessage(WM_COMMAND, kn::kZoomLevels[2].command);  // 50 %
  CRect client;
  m_view->GetClientRect(&client);
  EXPECT_NEAR(full.Width() - client.Width(), 200, 8);
  EXPECT_EQ(m_view->m_wndSchematic.m_frontBuffer.GetWidth(), client.Width());
  EXPECT_FLOAT_EQ(kn::AsModule(m_doc->m_synth.m_pRootModule)->GetZoom(), 4.0f);
}

}  // namespace
