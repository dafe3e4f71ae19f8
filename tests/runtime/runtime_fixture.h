// Shared by the runtime's tests: a design written by the system's own
// writers, and the program's document, frame and view made by its document
// template for a design given as the program's appended entry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/statics.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "app/design_header.h"
#include "runtime/exe_app.h"
#include "runtime/exe_doc.h"
#include "runtime/exe_view.h"
#include "runtime/main_frame.h"

namespace kn::test {

// The built catalogue, and every component class registered once for the
// test binary (a suite's set-up; the test's thread).
inline void BuildCatalogueWithClasses() {
  BuildCatalogue();
  static const bool registered = (RegisterComponentClasses(), true);
  (void)registered;
}

// Fills a design's root module and may change its header.
using DesignBuilder = std::function<void(CSynth&, CInstCustom&, DesignHeader&)>;

// The design entry's bytes: header, bitmap store and root module, written as
// the design writer writes them.
inline std::vector<BYTE> WriteDesign(DesignHeader header, const DesignBuilder& build) {
  CSynth synth;
  auto* root = new CInstCustom(&synth, AsModule(synth.m_pRootModule), nullptr, 10, 10);
  synth.m_pRootModule->m_pContents->AddChild(root);
  if (build) build(synth, *root, header);
  CMemFile file;
  CArchive ar(&file, CArchive::store, 4096);
  header.Write(ar);
  synth.m_bitmapStore.Save(ar);
  root->SaveBin(ar);
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// The program as it starts: an exported, standalone build whose document,
// frame and view come from its document template. The globals it changes
// are put back after each test.
class RuntimeProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogueWithClasses();
    static const bool registered = (RegisterRuntimeResources(), true);
    (void)registered;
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

  // Starts the program on the design with a 400 x 240 panel.
  void Open(std::vector<BYTE> bytes) {
    m_bytes = std::move(bytes);
    m_file = std::make_unique<CMemFile>(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    g_pDesignFile = m_file.get();
    g_nPanelWidth = 400;
    g_nPanelHeight = 240;
    m_app.AddDocTemplate(new CSingleDocTemplate(
        kMenuMain, [] { return new CEXEDoc; }, [] { return new CMainFrame; },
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

  struct Saved {
    bool exported, standalone;
    int width, height;
  } m_saved{};
  ScriptedMessageBoxes m_boxes;
  CEXEApp m_app;
  std::vector<BYTE> m_bytes;
  std::unique_ptr<CMemFile> m_file;
  CEXEView* m_view = nullptr;
  CEXEDoc* m_doc = nullptr;
};

}  // namespace kn::test
