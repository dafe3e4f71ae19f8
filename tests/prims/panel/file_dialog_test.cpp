// The File Dialog: the dialog it opens for its inputs (answered by a hook
// on the toolkit's dialog), the order of its outputs after OK and Cancel,
// the choice handed to the window's undo history, the start folder, and a
// path kept exactly as chosen and not stored.
#include "prims/panel/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include <fstream>

#include "platform/parse_path.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/prims/panel/value_source.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

constexpr short kFileDialog = 103;

// Logs the input index of every trigger that reaches it, in arrival order.
class OrderSink : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new OrderSink(s, p, sym, x, y);
  }
  void L2R_TriggerId(int, int k) override { m_order.push_back(kn::ConnIndex(k)); }
  bool TriggerOnConnect(int) override { return false; }
  std::vector<int> m_order;
};

// The window's undo history as the component reaches it: records the choice
// and applies it as the undo step does.
class ChoiceView : public CountingView {
 public:
  void RecordFileChoice(CInst* inst, const CString& before, const CString& after, int flags) override {
    m_before = before;
    m_after = after;
    m_nFlags = flags;
    CString path = after;
    CPtrArray data;
    data.Add(&path);
    inst->SetData(&data);
  }
  CString m_before, m_after;
  int m_nFlags = 0;
};

struct Shown {
  QString title, file;
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString suffix;
};

class FileDialogTest : public ValueTest {
 protected:
  static constexpr short kSinkType = 721;
  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    if (g_symbolsByType[kSinkType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kSinkType;
      s->SetRect(-1, 0, 4, 6);
      for (int k = 0; k < 3; ++k) s->AddInput(kKindTrigger, 0.0f, 1.0f + k, "t");
      g_symbolsByType[kSinkType] = s;
      RegisterComponentClass(kSinkType, &OrderSink::Create);
    }
  }
  void SetUp() override {
    ValueTest::SetUp();
    m_dialog = Make<CInstFileDialog>(kFileDialog);
    m_sink = Make<OrderSink>(kSinkType);
    for (int k = 0; k < 3; ++k) Link(m_dialog, k, m_sink, k);
  }
  // Opens the dialog; `answer` picks the file (empty: Cancel). Answers what
  // the dialog showed.
  Shown Open(const QString& answer) {
    Shown shown;
    {
      WhenShown<QFileDialog> hook([&](QFileDialog* dialog) {
        shown.title = dialog->windowTitle();
        shown.filters = dialog->nameFilters();
        shown.mode = dialog->acceptMode();
        shown.suffix = dialog->defaultSuffix();
        const QStringList selected = dialog->selectedFiles();
        shown.file = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
        if (answer.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(answer);
          static_cast<QDialog*>(dialog)->accept();
        }
      });
      m_dialog->L2R_TriggerId(NewId(), 0);
    }
    return shown;
  }

  CInstFileDialog* m_dialog = nullptr;
  OrderSink* m_sink = nullptr;
  TempFolder m_folder;
};

TEST_F(FileDialogTest, PlainTriggerOpensAnOpenDialogOnAllFiles) {
  const std::string chosen = m_folder / "chosen.txt";
  std::ofstream(chosen) << "x";
  const Shown shown = Open(QString::fromStdString(chosen));
  EXPECT_EQ(shown.title, "Choose File");
  EXPECT_EQ(shown.mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(shown.filters, QStringList{"All files (*.*) (*.*)"});  // description, then the patterns
  EXPECT_EQ(shown.file, "filename");
  // No window to keep the edit: the path is applied at once.
  EXPECT_STREQ(m_dialog->OutputAt(0)->R2L_GetString(NewId(), 0, nullptr).GetString(), chosen.c_str());
  EXPECT_EQ(m_sink->m_order, (std::vector<int>{0, 1}));  // the path before OK
}

TEST_F(FileDialogTest, InputsSetFilterModeTitleNameAndExtension) {
  TextInto(m_dialog, 1, "Wave files (*.wav)|*.wav||");
  ValueSource* type = Source();
  type->m_int = 0;
  Link(type, 3, m_dialog, 2);
  TextInto(m_dialog, 3, "Save the take");
  TextInto(m_dialog, 6, "wav");
  const Shown shown = Open(QString());
  EXPECT_EQ(shown.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(shown.title, "Save the take");
  EXPECT_EQ(shown.filters, QStringList{"Wave files (*.wav) (*.wav)"});
  EXPECT_EQ(shown.file, "filename.wav");  // the four characters from the filter's first dot
  EXPECT_EQ(shown.suffix, "wav");
  EXPECT_EQ(m_sink->m_order, (std::vector<int>{2}));  // Cancel only
  EXPECT_TRUE(m_dialog->m_sPath.IsEmpty());

  TextInto(m_dialog, 5, "take.aif");
  EXPECT_EQ(Open(QString()).file, "take.aif");
}

TEST_F(FileDialogTest, ChoiceGoesThroughTheWindowsUndoHistory) {
  ChoiceView view;
  m_synth.m_pSchematicWnd = &view;
  m_dialog->m_sPath = "/old/path.wav";
  const std::string chosen = m_folder / "new.wav";
  std::ofstream(chosen) << "x";
  Open(QString::fromStdString(chosen));
  m_synth.m_pSchematicWnd = nullptr;
  EXPECT_STREQ(view.m_before.GetString(), "/old/path.wav");
  EXPECT_STREQ(view.m_after.GetString(), chosen.c_str());
  EXPECT_EQ(view.m_nFlags, 1);
  EXPECT_STREQ(m_dialog->m_sPath.GetString(), chosen.c_str());
  EXPECT_EQ(m_sink->m_order, (std::vector<int>{0, 1}));
}

TEST_F(FileDialogTest, StartFolderResolvesAgainstTheBaseFolder) {
  const CString base = kn::AppendSeparator(m_synth.GetBaseFolder());
  struct Case {
    const char* text;
    bool linked;
    CString folder;
  };
  // A single word has no folder part of its own, so it counts as absolute
  // and stays as given.
  for (const Case& c : {Case{"", false, ""}, Case{"samples", true, "samples/"},
                        Case{"samples/kits", true, base + "samples/kits/"},
                        Case{"samples/../kits", true, base + "kits/"}, Case{"/abs/dir", true, "/abs/dir/"},
                        Case{"", true, base}}) {
    EXPECT_STREQ(m_dialog->InitialFolder(c.text, c.linked).GetString(), c.folder.GetString()) << c.text;
  }
}

TEST_F(FileDialogTest, PathIsKeptAsGivenAndNotStored) {
  for (const char* path : {"~/takes/$HOME one.wav", "C:\\Takes\\a b.wav", "`rm -rf x`.wav"}) {
    CString text = path;
    CPtrArray data;
    data.Add(&text);
    m_dialog->SetData(&data);
    EXPECT_STREQ(m_dialog->OutputAt(0)->R2L_GetString(NewId(), 0, nullptr).GetString(), path);
  }
  EXPECT_TRUE(Saved(m_dialog).empty());
  EXPECT_FALSE(m_dialog->TriggerOnConnect(0));
  m_sink->m_order.clear();
  m_dialog->L2R_TriggerId(NewId(), 1);  // only input 0 opens the dialog
  EXPECT_TRUE(m_sink->m_order.empty());
}

}  // namespace
}  // namespace kn::test
