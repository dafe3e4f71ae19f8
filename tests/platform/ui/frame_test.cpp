/*
 * Builds a document, a view and a frame through a CSingleDocTemplate and drives them with Qt
 * events and window messages, then covers command-line parsing and an emulated second
 * user-interface thread. Handlers in the document, view and frame append their ids to g_commands,
 * so a test reads from that list which commands ran and in what order. The fixture registers the
 * menu and accelerators before it asks for a new document, then finds frame, view and document by
 * walking down from the main window. Work that may be queued is awaited with PumpUntil; what is
 * checked without it must have happened inside the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/msgbox_owner.h"
#include "platform/ui/frame.h"
#include "ui_test_util.h"

namespace {

using kn::test::PumpUntil;
using kn::test::WhenShown;

constexpr UINT kResource = 128;
// The classes below leave kZoom75 without a handler on purpose, which is how the tests get a
// disabled menu entry. kCentre is handled by the view and is absent from the menu bar.
constexpr UINT kZoom100 = 32780, kZoom75 = 32781, kFullScreen = 32784, kFitScreen = 32788, kCentre = 32787;

// Ids in the order they were handled. It outlives a test, so SetUp has to clear it.
std::vector<UINT> g_commands;
// Read by the frame's update handler whenever that runs; changing it does not by itself touch a
// check mark that is already set.
bool g_zoom100Checked = true;

// The far end of the command route: one handler serves a whole block of ids and logs the id it was
// given, so 33105 is logged as 33105. Of the block, 33001 alone gets a check mark.
class TestDoc : public CDocument {
 public:
  TestDoc() {
    MapCommandRange(33000, 33399, [](UINT id) { g_commands.push_back(id); });
    MapUpdateCommandUIRange(33000, 33399, [](CCmdUI* ui) { ui->SetCheck(ui->m_nID == 33001); });
  }
  BOOL OnNewDocument() override {
    // Counted before the base call, so a base that fails would still leave a trace.
    newDocuments++;
    return CDocument::OnNewDocument();
  }
  int newDocuments = 0;
};

class TestView : public CView {
 public:
  TestView() {
    MapCommand(kFullScreen, [] { g_commands.push_back(kFullScreen); });
    MapCommand(kCentre, [] { g_commands.push_back(kCentre); });
  }
  void OnInitialUpdate() override {
    initialUpdates++;
    CView::OnInitialUpdate();
  }
  int initialUpdates = 0;
};

class TestFrame : public CFrameWnd {
 public:
  TestFrame() {
    MapCommand(kZoom100, [] { g_commands.push_back(kZoom100); });
    MapCommand(kFitScreen, [] { g_commands.push_back(kFitScreen); });
    MapUpdateCommandUI(kZoom100, [](CCmdUI* ui) { ui->SetCheck(g_zoom100Checked); });
  }
};

// Menu and accelerators go under the same id that SetUp gives to the document template; a
// different id here would leave the frame without them.
void RegisterResources() {
  kn::RegisterMenuResource(kResource, [](CMenu& menu) {
    auto* midi = new CMenu;
    midi->CreatePopupMenu();
    // A placeholder at position 0, which the menu-editing test deletes before it adds its own
    // entries.
    midi->AppendMenu(MF_STRING, 33000, "Dummy");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(midi), "MIDI &In");
    auto* zoom = new CMenu;
    zoom->CreatePopupMenu();
    zoom->AppendMenu(MF_STRING, kZoom100, "100%");
    zoom->AppendMenu(MF_STRING, kZoom75, "75%");  // no handler: disabled
    zoom->AppendMenu(MF_SEPARATOR);
    // The part after the tab is display text. The key works because of the accelerator table
    // below.
    zoom->AppendMenu(MF_STRING, kFullScreen, "Full Screen\tF11");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "Zoom");
  });
  // F11 and Escape share one command, so pressing both logs kFullScreen twice. FCONTROL makes Ctrl
  // part of the match for F.
  kn::RegisterAcceleratorResource(kResource, {{FVIRTKEY, VK_F11, kFullScreen},
                                              {FVIRTKEY, VK_ESCAPE, kFullScreen},
                                              {FVIRTKEY | FCONTROL, 'F', kFitScreen}});
}

class FrameTest : public ::testing::Test {
 protected:
  // Resources come first because OnFileNew creates the frame that uses them. Each lookup depends
  // on the one before it, hence an assertion after each cast.
  void SetUp() override {
    RegisterResources();
    g_commands.clear();
    g_zoom100Checked = true;
    // The factories create the test classes, which is what lets the casts below succeed.
    app.AddDocTemplate(new CSingleDocTemplate(
        kResource, [] { return new TestDoc; }, [] { return new TestFrame; }, [] { return new TestView; }));
    app.OnFileNew();
    frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view = dynamic_cast<TestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    doc = dynamic_cast<TestDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    // A test may have closed the frame already, and then the main window pointer is null.
    if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
    // Runs what the close left queued while `app`, a member of the fixture, still exists.
    kn::ProcessPendingEvents();
  }

  // Compares the full title with its ampersand, so "MIDI &In" matches and "MIDI In" does not. Null
  // means no such title, which a test uses to show that a submenu is gone.
  QMenu* BarMenu(const QString& title) {
    for (QAction* a : frame->GetQWidget()->findChild<QMenuBar*>()->actions())
      if (a->text() == title) return a->menu();
    return nullptr;
  }
  static QAction* Find(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // Sends press and release straight to the view's widget, so both have been handled on return and
  // the caller need not pump events.
  void SendKey(int qtKey, Qt::KeyboardModifiers mods, unsigned xKeycode) {
    QKeyEvent down(QEvent::KeyPress, qtKey, mods, xKeycode, 0, 0);
    QApplication::sendEvent(view->GetQWidget(), &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, mods, xKeycode, 0, 0);
    QApplication::sendEvent(view->GetQWidget(), &up);
  }

  CWinApp app{"Test"};
  // These three are borrowed pointers. They dangle once the frame has closed, so a test that
  // closes it takes life tokens beforehand.
  TestFrame* frame = nullptr;
  TestView* view = nullptr;
  TestDoc* doc = nullptr;
};

TEST_F(FrameTest, TemplateMakesDocumentFrameAndViewOnce) {
  EXPECT_EQ(doc->newDocuments, 1);
  EXPECT_EQ(view->initialUpdates, 1);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(view->GetParent(), frame);
  CRect client, viewRect;
  frame->GetClientRect(&client);
  view->GetClientRect(&viewRect);
  // Equal sizes mean the view fills the frame's client area.
  EXPECT_EQ(viewRect.Size(), client.Size());
  EXPECT_EQ(view->GetParentFrame(), frame);
}

TEST_F(FrameTest, MenuCommandReachesTheFrameHandlerAndUpdatesCheckMarks) {
  QMenu* zoom = BarMenu("Zoom");
  ASSERT_NE(zoom, nullptr);
  // Emitting the signal stands in for opening the menu: it triggers the update of check marks and
  // enabled states without a popup on screen.
  emit zoom->aboutToShow();
  QAction* z100 = Find(zoom, "100%");
  ASSERT_NE(z100, nullptr);
  EXPECT_TRUE(z100->isChecked());
  EXPECT_TRUE(z100->isEnabled());
  QAction* z75 = Find(zoom, "75%");
  ASSERT_NE(z75, nullptr);
  EXPECT_FALSE(z75->isEnabled());  // nobody handles it
  z100->trigger();
  // The command may reach its handler through the event queue, so the test waits for the log to
  // fill.
  ASSERT_TRUE(PumpUntil([] { return !g_commands.empty(); }));
  EXPECT_EQ(g_commands, std::vector<UINT>{kZoom100});

  g_zoom100Checked = false;
  // The flag shows in the menu only after another update, so the signal is sent again.
  emit zoom->aboutToShow();
  EXPECT_FALSE(Find(zoom, "100%")->isChecked());
}

TEST_F(FrameTest, CommandRangesRouteThroughViewToDocument) {
  // The frame has no handler for 33105 and neither has the view, so it must travel on to the
  // document; kCentre stops at the view. SendMessage returns after handling, so the log can be
  // compared at once.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(33105, 0), 0);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCentre, 0), 0);
  EXPECT_EQ(g_commands, (std::vector<UINT>{33105, kCentre}));
  CCmdUI ui;
  // The id 33001 is the one the document's update handler checks, giving m_check 1; 33002 would
  // give an unchecked entry.
  ui.m_nID = 33001;
  UpdateCommandUI(frame, ui);
  EXPECT_EQ(ui.m_check, 1);
  EXPECT_TRUE(ui.m_enabled);
}

TEST_F(FrameTest, DocumentMenuEditsShowWhenTheSubmenuOpens) {
  CMenu* midi = frame->GetMenu()->GetSubMenu(0);
  ASSERT_NE(midi, nullptr);
  // Removing the placeholder leaves the submenu empty, so the two entries added next make a count
  // of 2, with "Port 1" at index 1.
  midi->DeleteMenu(0, MF_BYPOSITION);
  midi->AppendMenu(MF_STRING, 33200, "PC Keyboard");
  midi->AppendMenu(MF_STRING, 33201, "Port 1");
  QMenu* qmidi = BarMenu("MIDI &In");
  ASSERT_NE(qmidi, nullptr);
  emit qmidi->aboutToShow();
  ASSERT_EQ(qmidi->actions().size(), 2);
  EXPECT_EQ(qmidi->actions()[1]->text(), "Port 1");
  // Removing a whole submenu shows once the bar is redrawn.
  frame->GetMenu()->DeleteMenu(0, MF_BYPOSITION);
  frame->DrawMenuBar();
  EXPECT_EQ(BarMenu("MIDI &In"), nullptr);
  EXPECT_NE(BarMenu("Zoom"), nullptr);
}

TEST_F(FrameTest, AcceleratorsSendTheirCommands) {
  // The last argument is an X key code, the Linux key code plus 8: for F11, 87 + 8 = 95.
  SendKey(Qt::Key_F11, Qt::NoModifier, 87 + 8);
  SendKey(Qt::Key_Escape, Qt::NoModifier, 1 + 8);
  SendKey(Qt::Key_F, Qt::ControlModifier, 33 + 8);
  SendKey(Qt::Key_F, Qt::NoModifier, 33 + 8);  // plain F is no accelerator
  EXPECT_EQ(g_commands, (std::vector<UINT>{kFullScreen, kFullScreen, kFitScreen}));
}

TEST_F(FrameTest, ContextMenuAnswersTheChosenCommand) {
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, kZoom100, "100%");
  auto* sub = new CMenu;
  sub->CreatePopupMenu();
  sub->AppendMenu(MF_STRING, kCentre, "Centre");
  popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
  // TrackPopupMenu does not return until the menu is done, so the choice has to come from a timer
  // that fires inside its loop. Ticks before the popup appears do nothing.
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->text() == "100%") {
        EXPECT_TRUE(a->isChecked());  // updated through the frame's handlers
        a->trigger();
      }
    menu->close();
  });
  picker.start(10);
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 20, 20, frame), static_cast<BOOL>(kZoom100));
  picker.stop();
  // With TPM_RETURNCMD the chosen id is the return value and no command is sent, so the log stays
  // empty.
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(FrameTest, ClosingTheMainFrameEndsDocumentAndViews) {
  // Tokens are taken before the close because they can be asked afterwards, when the raw pointers
  // no longer may be used.
  auto viewLife = view->LifeToken();
  auto frameLife = frame->LifeToken();
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(viewLife.expired());
  EXPECT_TRUE(frameLife.expired());
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(static_cast<CSingleDocTemplate*>(app.GetDocTemplate())->GetDocument(), nullptr);
}

TEST_F(FrameTest, CloseDuringABoxOfNoWindowWaitsUntilTheBoxHasReturned) {
  auto frameLife = frame->LifeToken();
  bool askedToClose = false;
  WhenShown<QMessageBox> closeDuringBox([&](QMessageBox* box) {
    askedToClose = true;
    frame->SendMessage(WM_CLOSE);  // the user closes the main window
    // A box the close left open is answered here, so the test ends.
    if (box->isVisible()) box->button(QMessageBox::No)->click();
  });
  // The box is answered with its default; the frame and its document are
  // still there when the caller of the box goes on.
  EXPECT_EQ(kn::ShowMessageBox({"Busy", "", MB_YESNO}, kn::MessageBoxOwner::None), IDNO);
  // Guards against a pass in which the box was never shown and no close was requested.
  EXPECT_TRUE(askedToClose);
  EXPECT_FALSE(frameLife.expired());
  EXPECT_NE(static_cast<CSingleDocTemplate*>(app.GetDocTemplate())->GetDocument(), nullptr);
  // Then the close goes through.
  EXPECT_TRUE(PumpUntil([&] { return frameLife.expired(); }));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameTest, CloseDuringAModalLoopAnswersItAndClosesOnceItsCallerHasReturned) {
  // A close posted from outside (a signal) arrives inside the loop of a box
  // of the main window, or of a context menu.
  auto frameLife = frame->LifeToken();
  // Posted rather than sent, so the message waits in the queue and is delivered by the loop of the
  // box.
  WhenShown<QMessageBox> postClose([&](QMessageBox*) { frame->PostMessage(WM_CLOSE); });
  EXPECT_EQ(AfxMessageBox("Busy", MB_OKCANCEL), IDCANCEL);  // its default
  EXPECT_FALSE(frameLife.expired());
  // The loop has ended but the frame still lives: the close waits until control is back in the
  // event loop, which PumpUntil provides next.
  EXPECT_FALSE(kn::ModalLoopOpen());
  EXPECT_TRUE(PumpUntil([&] { return frameLife.expired(); }));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(Application, WithoutANameIsCalledAfterItsProgramFile) {
  // The expected name is that of the test program, so renaming the test binary means changing this
  // string.
  EXPECT_EQ(CWinApp().m_pszAppName, "test_platform_ui");
  EXPECT_EQ(CWinApp("Test").m_pszAppName, "Test");
}

TEST(CommandLine, FlagsAndFileName) {
  CWinApp app("Test");
  // The list holds the arguments without the program name. The first clears the splash flag; the
  // second, having no option mark, becomes the file name and turns the command into FileOpen.
  app.m_args = {"-nologo", "design.kqe"};
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  EXPECT_FALSE(info.m_bShowSplash);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(info.m_strFileName, "design.kqe");
}

TEST(CommandLine, SlashMarksAnOptionUnlessThePathIsOne) {
  // The "/tmp" case depends on that directory existing on the machine; the entry with "no-such" in
  // its name must not exist.
  const struct {
    const char* param;
    bool option;
  } cases[] = {
      {"/nologo", true},
      {"/kn-no-such-entry", true},
      {"/tmp", false},                // names something that exists
      {"/tmp/kn-no-such/file", false},  // a second slash
      {"-x", true},
      {"design", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    CWinApp app("Test");
    app.m_args = {c.param};
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    // An option, even an unknown one such as "-x", leaves the command at FileNew.
    EXPECT_EQ(info.m_nShellCommand, c.option ? CCommandLineInfo::FileNew : CCommandLineInfo::FileOpen);
    if (!c.option) {
      EXPECT_EQ(info.m_strFileName, c.param);
    }
  }
}

// A second user-interface thread, emulated: its window paints at once and
// the thread ends with the window.
class SplashThread : public CWinThread {
 public:
  SplashThread(bool show, bool* ended, bool* deleted) : m_show(show), m_ended(ended), m_deleted(deleted) {
    // Comes after the members are set, because InitInstance runs inside this call and reads
    // m_show. The overrides of this class are reached from its own constructor; those of a class
    // derived from it would not be.
    CreateThread();
  }
  ~SplashThread() override { *m_deleted = true; }
  BOOL InitInstance() override {
    if (!m_show) return FALSE;
    auto* wnd = new SplashWnd;
    if (!wnd->CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, 0)) return FALSE;
    // Ties the thread to the window: when this window goes, the thread ends.
    m_pMainWnd = wnd;
    return TRUE;
  }
  // Also runs when InitInstance answers FALSE, which the failed-start test relies on.
  int ExitInstance() override {
    *m_ended = true;
    return 0;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && m_pMainWnd) {
      // Posted, so the window is not destroyed while its own key message is still being handled.
      m_pMainWnd->PostMessage(WM_CLOSE);
      return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
  }

  class SplashWnd : public CWnd {
   public:
    int paints = 0;

   protected:
    void OnPaint() override {
      CPaintDC dc(this);
      ++paints;
    }
    // The window is created with new and frees itself here, after its last message.
    void PostNcDestroy() override { delete this; }
  };

 private:
  bool m_show;
  // Both flags belong to the test and are written as late as the destructor, so a test must wait
  // for the deletion before it returns.
  bool* m_ended;
  bool* m_deleted;
};

TEST(SplashThreadEmulation, PaintsAtOnceAndEndsWithItsWindow) {
  bool ended = false, deleted = false;
  auto* thread = new SplashThread(true, &ended, &deleted);
  auto* wnd = dynamic_cast<SplashThread::SplashWnd*>(thread->GetMainWnd());
  ASSERT_NE(wnd, nullptr);
  // No events were pumped since the constructor, so this paint happened during creation.
  EXPECT_EQ(wnd->paints, 1);
  EXPECT_TRUE(thread->IsRunning());
  // Its input goes through the thread's own pre-translation.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, "a");
  QApplication::sendEvent(wnd->GetQWidget(), &key);
  // The key posts WM_CLOSE, the window goes, the thread ends and then deletes itself; `thread` and
  // `wnd` are not to be used after this wait.
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));
  EXPECT_TRUE(ended);
}

TEST(SplashThreadEmulation, FailedStartEndsTheThreadAtOnce) {
  bool ended = false, deleted = false;
  // The object deletes itself later, from the event loop, so `ended` is true at once while
  // `deleted` has to be awaited.
  new SplashThread(false, &ended, &deleted);
  EXPECT_TRUE(ended);
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));
}

}  // namespace
