// Module operations through handles: neutral answers for components that
// are no modules, the zoom floor, the edit-panel flag, the automatic panels,
// and taking a component out of its module and putting it back.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "platform/app_settings.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

// Drives CInstHandle calls on components made in m_design and checks both the handle's answer and
// what lies behind it: the module's fields, the indices of its children, or the folder on disk. A
// handle on an ordinary component has to accept the same calls as one on a module. The panel tests
// start from a module without a kModuleGui child and add one to see the answers change. The export
// test also replaces a global setting and puts it back at its end.
class ModuleOperationsTest : public EditingFixture {};

TEST_F(ModuleOperationsTest, OrdinaryComponentAnswersNeutrally) {
  const CInstHandle h(Make(m_design, Types::kFloatSub, 2, 2));
  EXPECT_EQ(h.GetZoom(), 0.0f);
  const RectF r = h.GetPanelRect(8.0f);
  EXPECT_TRUE(r.X == 0 && r.Y == 0 && r.Width == 0 && r.Height == 0);
  EXPECT_TRUE(h.IsEditPanelOff());
  EXPECT_FALSE(h.HasModuleGui() || h.HasPropertiesPanel() || h.IsPropertiesModule() ||
               h.HasChildGuis() || h.CanToggleAutoGUI());
  // Both start away from zero, so an origin written as 0 would not pass for an untouched value.
  float x = 3, y = 4;
  h.GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 3.0f) << "left unchanged";
  h.ToggleEditPanel();
  h.ToggleAutoGUI();
  h.SetZoom(4.0f);
  EXPECT_FALSE(h.Enter(nullptr, 8.0f, 0, 0));
  EXPECT_EQ(h.GetPanelOrigin(8.0f).X, 0.0f);
}

TEST_F(ModuleOperationsTest, ZoomFloorAndEditPanelFlag) {
  CInstCustom* m = MakeModule(m_design, 2, 2, "m");
  const CInstHandle h(m);
  h.SetZoom(0.5f);
  EXPECT_EQ(h.GetZoom(), 1.0f);
  // The module stands at x 2 and the zoom passed in is 8, so its panel starts at 2 * 8 = 16; the
  // module's own zoom of 1 plays no part.
  EXPECT_EQ(h.GetPanelOrigin(8.0f).X, 16.0f);
  // Without a panel the flag still inverts, and the answer stays "off".
  h.ToggleEditPanel();
  EXPECT_EQ(m->m_bEditPanel, 1);
  EXPECT_TRUE(h.IsEditPanelOff());
  Make(m, Types::kModuleGui, 1, 1);
  EXPECT_FALSE(h.IsEditPanelOff()) << "with a panel the set flag counts";
  EXPECT_TRUE(h.HasModuleGui());
  EXPECT_TRUE(h.HasChildGuis());
  h.SetPropertiesOpen(true);
  EXPECT_TRUE(h.IsPropertiesOpen());
  h.SetPropertiesOpen(false);
  EXPECT_FALSE(h.IsPropertiesOpen());
}

TEST_F(ModuleOperationsTest, AutoGuiToggleOnlyWhereAllowed) {
  CInstCustom* own = MakeModule(m_design, 2, 2, "own");
  Make(own, Types::kModuleGui, 1, 1);
  const CInstHandle h(own);
  EXPECT_FALSE(h.CanToggleAutoGUI()) << "its own front panel";
  h.ToggleAutoGUI();
  EXPECT_FALSE(own->IsAutoGUIOn());
  const CInstHandle bare(MakeModule(m_design, 20, 2, "bare"));
  bare.ToggleAutoGUI();
  EXPECT_TRUE(bare.AsModule()->IsAutoGUIOn());
  EXPECT_TRUE(bare.LacksFrontPanel() == false);
  bare.ToggleAutoGUI();
  EXPECT_FALSE(bare.AsModule()->IsAutoGUIOn());
}

TEST_F(ModuleOperationsTest, RemoveFromParentAndBack) {
  CInstCustom* m = MakeModule(m_design, 2, 2, "m");
  CInst* first = Make(m, Types::kFloatIn, 1, 2);
  // Made second of three so that it holds index 1. Putting it back at the end of the list would
  // give index 2 and fail the check below.
  CInst* pin = Make(m, Types::kFloatIn, 1, 6);
  CInst* last = Make(m, Types::kFloatSub, 10, 2);
  m->ArrangeConnectors();
  ASSERT_EQ(m->GetInputCount(), 2);
  const CInstHandle h(pin);
  h.RemoveFromParent();
  EXPECT_EQ(m->m_pContents->GetChildCount(), 2);
  EXPECT_EQ(m->GetInputCount(), 1) << "the module's connectors rearranged";
  EXPECT_EQ(last->m_nIndexInParent, 1);
  h.InsertIntoParent();
  EXPECT_EQ(m->m_pContents->GetChild(1), pin) << "back at its index";
  EXPECT_EQ(m->GetInputCount(), 2);
  EXPECT_EQ(first->m_nIndexInParent, 0);
  // The count started at m_design goes down into the module: 1 + 3 = 4.
  int components = 0, links = 0;
  CInstHandle(m_design).GetStatistics(&components, &links);
  EXPECT_EQ(components, 4) << "the module and its three children";
}

TEST_F(ModuleOperationsTest, EnterShowsTheModule) {
  CInstCustom* m = MakeModule(m_design, 2, 2, "m");
  EXPECT_TRUE(CInstHandle(m).Enter(nullptr, 8.0f, 0, 0));
  EXPECT_EQ(m_synth.m_pCurrentModule, m);
}

TEST_F(ModuleOperationsTest, ExportsMakeThePluginFolderAndOpenTheModulesDialog) {
  TempFolder folder;
  // The settings are shared by the whole process. The checks below are EXPECTs, which carry on
  // after a failure, so the restore on the last line is still reached.
  CAppSettings saved = *GetSettings();
  GetSettings()->m_sPluginsFolder = (folder / "vst/new").c_str();
  // A component that is no module: nothing at all.
  CInstHandle(Make(m_design, Types::kFloatSub, 2, 2)).ExportVst();
  EXPECT_FALSE(std::filesystem::exists(folder / "vst"));
  // A module: the folder, then the plug-in dialog (cancelled here).
  QString caption;
  // Each export returns only once its dialog is closed, so the click has to come from inside the
  // call. The timer fires there every 5 ms, notes the title and presses Cancel. It keeps running
  // for the second export, whose title overwrites the first.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !w->windowTitle().startsWith("Create")) continue;
      caption = w->windowTitle();
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "Cancel") b->click();
    }
  });
  cancel.start(5);
  CInstCustom* m = MakeModule(m_design, 4, 4, "m");
  CInstHandle(m).ExportVst();
  EXPECT_TRUE(std::filesystem::is_directory(folder / "vst/new"));
  EXPECT_EQ(caption, "Create VST Plugin");
  CInstHandle(m).ExportStandalone();
  EXPECT_EQ(caption, "Create Standalone Application");
  *GetSettings() = saved;
}

}  // namespace
}  // namespace kn::test
