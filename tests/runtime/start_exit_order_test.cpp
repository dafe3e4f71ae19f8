// The program's start-up and exit run their steps in order: the catalogue
// and classes before the drivers, the panel size before the document, the
// window shown last; at exit the devices stop before the tables are freed
// and the design entry goes last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/component_classes.h"
#include "platform/msgbox.h"
#include "runtime/exe_app.h"
#include "runtime/exe_doc.h"
#include "runtime/exe_view.h"

namespace {

std::vector<std::string> g_steps;

void Record(const char* step) { g_steps.emplace_back(step); }

// Also records when the view's first update runs, which the command-line
// step causes.
TEST(StartAndExit, StepsRunInOrder) {
  kn::ScriptedMessageBoxes boxes;
  g_steps.clear();
  kn::SetRuntimeStepHook(&Record);
  {
    CEXEApp app(kn::RegisterComponentClasses);
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    auto* view = dynamic_cast<CEXEView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Without an appended design: the default panel and the fallback.
    EXPECT_EQ(g_nPanelWidth, 200);
    EXPECT_EQ(g_nPanelHeight, 100);
    EXPECT_TRUE(view->GetDocument()->HasNoPanel());
    EXPECT_TRUE(g_bExportedBuild);
    EXPECT_TRUE(g_bStandaloneApp);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "closing the frame ends document and view first";
    g_steps.emplace_back("closed");
    app.ExitInstance();
  }
  kn::SetRuntimeStepHook(nullptr);
  const std::vector<std::string> expected{
      "catalogue", "classes", "drivers", "marks", "template", "panel size", "command line",
      "show", "closed", "bitmaps", "direct sound", "asio", "midi", "tables", "design file"};
  EXPECT_EQ(g_steps, expected);
}

}  // namespace
