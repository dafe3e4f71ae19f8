// The runtime's view and the schematic window it holds: made by the
// program's document template, the window shows the document's engine in
// panel mode, hides itself for a design without a front panel (the view
// then shows its fallback picture) and repaints on zoom changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/statics.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "runtime/exe_app.h"
#include "runtime/exe_doc.h"
#include "runtime/exe_view.h"
#include "runtime/main_frame.h"

namespace {

// The front-panel root ("ModStart").
constexpr short kPanelType = 16;

std::vector<BYTE> WriteDesign(bool withPanel) {
  CSynth synth;
  auto* root = new CInstCustom(&synth, kn::AsModule(synth.m_pRootModule), nullptr, 10, 10);
  synth.m_pRootModule->m_pContents->AddChild(root);
  if (withPanel) {
    CInst* panel = root->CreateInst(&synth, root, kPanelType, 2, 2);
    root->m_pContents->AddChild(panel);
  }
  kn::DesignHeader header;
  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
  CMemFile file;
  CArchive ar(&file, CArchive::store, 4096);
  header.Write(ar);
  synth.m_bitmapStore.Save(ar);
  root->SaveBin(ar);
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

class RuntimeView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    static bool registered = false;
    if (!registered) {
      kn::RegisterComponentClasses();
      kn::RegisterRuntimeResources();
    }
    registered = true;
  }
  void SetUp() override {
    m_saved = {g_bExportedBuild, g_bStandalone, g_nPanelWidth, g_nPanelHeight};
    g_bExportedBuild = true;
    g_bStandalone = true;
  }
  void TearDown() override {
    if (m_app.m_pMainWnd) m_app.m_pMainWnd->SendMessage(WM_CLOSE);
    g_pDesignFile = nullptr;
    g_bExportedBuild = m_saved.exported;
    g_bStandalone = m_saved.standalone;
    g_nPanelWidth = m_saved.width;
    g_nPanelHeight = m_saved.height;
  }

  // Document, frame and view as the program makes them, with the design
  // as its appended entry.
  void Start(bool withPanel) {
    m_bytes = WriteDesign(withPanel);
    m_file = std::make_unique<CMemFile>(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    g_pDesignFile = m_file.get();
    g_nPanelWidth = 400;
    g_nPanelHeight = 240;
    m_app.AddDocTemplate(new CSingleDocTemplate(
        kn::kMenuMain, [] { return new CEXEDoc; }, [] { return new CMainFrame; },
        [] { return new CEXEView; }));
    CCommandLineInfo info;
    m_app.ParseCommandLine(info);
    ASSERT_TRUE(m_app.ProcessShellCommand(info));
    auto* frame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_SHOW);
    m_view = dynamic_cast<CEXEView*>(frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
    ASSERT_NE(m_doc, nullptr);
  }

  // What the schematic window shows.
  QImage Shown() const { return m_view->m_wndSchematic.GetQWidget()->grab().toImage(); }

  struct Saved {
    bool exported, standalone;
    int width, height;
  } m_saved{};
  kn::ScriptedMessageBoxes m_boxes;
  CEXEApp m_app;
  std::vector<BYTE> m_bytes;
  std::unique_ptr<CMemFile> m_file;
  CEXEView* m_view = nullptr;
  CEXEDoc* m_doc = nullptr;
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
