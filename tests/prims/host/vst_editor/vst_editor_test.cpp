// The "VST plugin" component's face: its editor window (off-screen, where a
// plug-in's own editor has no native window to embed itself into), the
// snapshot the body shows, the choice dialog over the plug-ins folder, and
// the body's size, hit test and caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "core/mouse_msg.h"
#include "tests/prims/host/vst_fixture.h"

namespace kn::test {
namespace {

using Editor = VstFixture;

void Press(CInst* inst) {
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  inst->OnBodyMouse(&press);
}

// Answers the next modal dialog: picks the entry `choice` of its list (none
// when empty) and presses `button`; records the entries it offered.
class ChoiceDialogDriver {
 public:
  ChoiceDialogDriver(QString choice, QString button) : m_choice(std::move(choice)), m_button(std::move(button)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(5);
  }
  QStringList offered;

 private:
  void Answer() {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
    if (list == nullptr) return;
    m_timer.stop();
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    if (!m_choice.isEmpty()) {
      const auto found = list->findItems(m_choice, Qt::MatchExactly);
      if (!found.isEmpty()) list->setCurrentItem(found.front());
    }
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == m_button) button->click();
    }
  }
  QString m_choice, m_button;
  QTimer m_timer;
};

TEST_F(Editor, ALoadOpensTheWindowAndTakesItsSnapshot) {
  ProbeLibrary probe;
  probe.Config().editor = true;
  CInstVst2* vst = LoadVst("KnProbe.so");
  ASSERT_EQ(vst->m_bEditorCreated, 1);
  CDlgVstGui& window = vst->m_dlgEditor;
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.GetWindowTextString(), "Kn Probe");
  // Off-screen there is no native window for the plug-in's editor.
  EXPECT_EQ(window.m_bEditorOpen, 0);
  EXPECT_EQ(probe.Log().editorWindow, 0u);
  EXPECT_EQ(std::count(probe.Log().opcodes.begin(), probe.Log().opcodes.end(), effEditOpen), 0);
  ASSERT_NE(window.m_pSnapshot, nullptr);
  CRect outer;
  window.GetWindowRect(&outer);
  EXPECT_EQ(window.m_nWidth, outer.Width());
  EXPECT_EQ(window.m_nHeight, outer.Height());
  EXPECT_EQ(static_cast<int>(window.m_pSnapshot->GetWidth()), window.m_nWidth);
  EXPECT_FLOAT_EQ(vst->m_fBodyWidth, 10.0f);
  EXPECT_FLOAT_EQ(vst->m_fBodyHeight, 10.0f * window.m_nHeight / window.m_nWidth);
  // A release on the window shows nothing.
  window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(m_boxes.Asked().empty());
  // Closed, the window only hides; a click on the body shows it again.
  window.SendMessage(WM_CLOSE);
  EXPECT_FALSE(window.IsWindowVisible());
  EXPECT_NE(window.GetSafeHwnd(), nullptr);
  Press(vst);
  EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(Editor, APluginWithoutAnEditorGetsTheEmptyWindowAndItsSnapshot) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* kars = LoadVst("Kars-vst.so");
  ASSERT_EQ(kars->m_bEditorCreated, 1);
  EXPECT_EQ(kars->m_dlgEditor.m_bEditorOpen, 0);
  EXPECT_NE(kars->m_dlgEditor.m_pSnapshot, nullptr);
  // The body draws the snapshot.
  Gdiplus::Bitmap picture(300, 300, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&picture);
  kars->Draw(&g, 8.0f, 0, 0);
  Gdiplus::Color inside;
  picture.GetPixel(3 * 8, 5 * 8, &inside);
  EXPECT_NE(inside.GetValue(), 0xFF606060u);  // not the bare body
}

TEST_F(Editor, ARestoredPluginHidesItsWindowUntilTheBodyIsClicked) {
  ProbeLibrary probe;
  const std::vector<BYTE> saved = SavedProbe([](AEffect*) {});
  ASSERT_FALSE(saved.empty());
  CInstVst2* vst = AddVst();
  LoadSavedData(vst, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(vst->m_pPlugin, nullptr);
  EXPECT_FALSE(vst->m_dlgEditor.IsWindowVisible());
  Press(vst);
  EXPECT_TRUE(vst->m_dlgEditor.IsWindowVisible());
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Editor, TheChoiceDialogOffersThePluginFilesAndLoadsTheChosenOne) {
  ProbeLibrary probe;
  CInstVst2* vst = AddVst();
  {
    ChoiceDialogDriver cancel("KnProbe.so", "Cancel");
    Press(vst);
    EXPECT_EQ(cancel.offered, (QStringList{"KnBadMagic.so", "KnNoEntry.so", "KnProbe.so"}));
  }
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  {
    ChoiceDialogDriver nothing("", "OK");
    Press(vst);
  }
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  {
    ChoiceDialogDriver choose("KnProbe.so", "OK");
    Press(vst);
  }
  ASSERT_NE(vst->m_pPlugin, nullptr);
  EXPECT_EQ(vst->m_sPluginName, "KnProbe.so");
  EXPECT_EQ(vst->GetOutputCount(), 3);
}

TEST(VstDialogs, TheListHoldsTheSharedObjectsOfTheFolderOnly) {
  const auto folder = std::filesystem::temp_directory_path() / "kn_vst_list_test";
  std::filesystem::create_directories(folder / "d.so");
  for (const char* name : {"b.so", "a.so", "c.txt", "so"}) std::ofstream(folder / name) << "x";
  EXPECT_EQ(ListPluginFiles(folder.c_str()), (std::vector<CString>{"a.so", "b.so"}));
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(ListPluginFiles(folder.c_str()).empty());
  EXPECT_TRUE(ListPluginFiles("").empty());
}

TEST(VstDialogs, AnEditorWindowIsSizedToItsEditorAndCentred) {
  const CRect r = EditorWindowRect(400, 300, CSize(8, 31), CSize(1920, 1080));
  EXPECT_EQ(r, CRect(760, 390, 760 + 408, 390 + 331));
}

TEST_F(Editor, TheBodyIsHitInsideItsBoxAndMeasuredWithItsConnectors) {
  CInstVst2* vst = AddVst();
  vst->m_x = 10;
  vst->m_y = 5;
  EXPECT_TRUE(vst->HitTestBody(2.0f, 2.0f));
  EXPECT_TRUE(vst->HitTestBody(12.0f, 8.0f));
  EXPECT_FALSE(vst->HitTestBody(1.9f, 2.0f));
  EXPECT_FALSE(vst->HitTestBody(vst->m_fBodyWidth + 2.1f, 2.0f));
  EXPECT_FALSE(vst->HitTestBody(3.0f, 8.1f));
  int x = 0, y = 0, w = 0, h = 0;
  vst->GetRect(&x, &y, &w, &h, 1.0f);
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(9, 5, 9 + 16, 5 + 9));
  // With connectors the height follows the longer column.
  PluginSettingsScope::Use(kSystemPluginFolder);
  ASSERT_TRUE(vst->LoadPlugin("3BandSplitter-vst.so"));  // 2 inputs, 6 outputs
  vst->GetRect(&x, &y, &w, &h, 2.0f);
  EXPECT_EQ(h, std::max(static_cast<int>((vst->m_fBodyHeight + 3.0f) * 2.0f), 1 + 14 * 2));
}

TEST_F(Editor, ALongMissingNameIsShortenedToFitTheBody) {
  const auto folder = std::filesystem::temp_directory_path() / "kn_vst_caption_test";
  std::filesystem::create_directories(folder);
  PluginSettingsScope::Use(folder.c_str());
  const char* name = "AVeryLongPluginNameThatCannotPossiblyFitInsideTheBody.so";
  CInstVst2* vst = AddVst();
  std::vector<BYTE> stored = {0, 0, 0, 0, static_cast<BYTE>(std::strlen(name))};
  stored.insert(stored.end(), name, name + std::strlen(name));
  stored.push_back(0);
  stored.push_back(0);
  LoadSavedData(vst, stored, CSynth::GetSchematicVersion());
  ASSERT_EQ(vst->m_bPluginMissing, 1);
  const float z = 10.0f;
  Gdiplus::Bitmap picture(400, 200, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&picture);
  vst->DrawAt(&g, 0.0f, 0.0f, z);
  // White text only inside the caption's box: from (x + 1.5) z, (10 - 2.5) z wide.
  const int left = static_cast<int>(3.5f * z), right = static_cast<int>((3.5f + 7.5f) * z);
  int lastWhite = -1;
  for (int px = 0; px < 400; ++px) {
    for (int py = static_cast<int>(2.3f * z); py < static_cast<int>(3.9f * z); ++py) {
      Gdiplus::Color c;
      picture.GetPixel(px, py, &c);
      if (c.GetR() > 200 && c.GetG() > 200 && c.GetB() > 200) lastWhite = px;
    }
  }
  EXPECT_GT(lastWhite, left);
  EXPECT_LE(lastWhite, right);
  // Clicking says what is missing, once per click.
  Press(vst);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kn::test
