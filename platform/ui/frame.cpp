/*
 * Runs a single-document program on Qt's event loop: RunApplication starts the application object,
 * whose Run drives the loop and its idle work until the main window goes. A document template
 * makes a document, then a frame that creates the view, and links the three by bare pointers which
 * each side clears as it goes away. The template owns the document, while frames and views delete
 * themselves once their windows are destroyed, so code that may destroy a window must not touch
 * the object afterwards. Commands pass from the view and its document to the frame and then the
 * application.
 */
#include "platform/ui/frame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cstring>

#include "platform/msgbox_owner.h"
#include "platform/ui/ui_internal.h"

namespace {

CWinApp* g_app = nullptr;
CWinThread* g_current = nullptr;  // an emulated thread running its start-up

// The frame's client area below its menu bar.
class ClientArea : public QWidget {
 public:
  ClientArea(CFrameWnd* frame, QWidget* parent) : QWidget(parent), m_frame(frame) {}
  // Called by the frame's destructor: this widget can still get resize events after the frame
  // object is gone, and they must not reach it.
  void Detach() { m_frame = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The layout can resize this widget while the frame has no window handle; such a resize is
    // dropped. The size sent is that of the area below the menu bar, not of the whole frame.
    if (m_frame && m_frame->GetSafeHwnd())
      m_frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(), height()));
  }

 private:
  CFrameWnd* m_frame;
};

}  // namespace

// ---------------------------------------------------------------------------
// Threads and the application.

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
  // An object that outlives the QApplication finds qApp null and leaves the window layer alone.
  if (qApp) kn::ui::ForgetThread(this);
}

BOOL CWinThread::CreateThread(DWORD /*createFlags*/, UINT /*stackSize*/) {
  m_running = true;
  // While InitInstance runs, AfxGetThread answers this object. The previous value is put back
  // afterwards, so one thread's start-up may create another.
  CWinThread* previous = std::exchange(g_current, this);
  BOOL ok = InitInstance();
  g_current = previous;
  if (!ok) {
    End();
    return TRUE;  // the thread started and ended at once
  }
  // Paint its windows now: the user-interface thread may be busy for a while.
  if (m_pMainWnd) m_pMainWnd->UpdateWindow();
  return TRUE;
}

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  return WalkPreTranslateTree(CWnd::FromHandle(msg->hwnd), msg);
}

// TRUE for round 0 and FALSE from round 1 on, so without an override CWinApp::Run makes two idle
// rounds.
BOOL CWinThread::OnIdle(LONG count) { return count < 1; }

BOOL CWinThread::PumpMessage() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return TRUE;
}

void CWinThread::OnWindowDestroyed(CWnd* wnd) {
  if (wnd != m_pMainWnd) return;
  // Cleared before the thread ends, so ExitInstance finds no pointer to the destroyed window.
  m_pMainWnd = nullptr;
  if (this == g_app) PostQuitMessage(0);
  else End();
}

void CWinThread::End() {
  if (!m_running) return;
  // Reset before ExitInstance runs, so that a call back into End from there returns at once and
  // the thread ends a single time.
  m_running = false;
  ExitInstance();
  kn::ui::ForgetThread(this);
  // End is called from this object's own methods, which are still on the stack, so the deletion is
  // queued for the loop instead of done here.
  if (m_bAutoDelete) QMetaObject::invokeMethod(qApp, [this] { delete this; }, Qt::QueuedConnection);
}

CWinThread* AfxGetThread() { return g_current ? g_current : g_app; }

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL /*last*/) {
  if (flag) {
    CString p(param);
    if (p.CompareNoCase("nologo") == 0 || p.CompareNoCase("embedding") == 0 ||
        p.CompareNoCase("automation") == 0)
      m_bShowSplash = FALSE;
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

namespace {

// The name of the program file, without its folder.
CString ProgramFileName() {
  char path[4096] = {};
  // readlink writes no terminator, so one byte of the buffer is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return CString();
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return CString(slash != nullptr ? slash + 1 : path);
}

}  // namespace

// Without a name of its own the application is called after its program
// file, as the framework does when the resources give no title.
CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? CString(appName) : ProgramFileName()) {
  g_app = this;
  MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) { m_templates.emplace_back(tmpl); }

namespace {

// '-' marks an option; so does '/', as on the framework's platform, except
// before a path: a parameter with a second '/' or one that names something
// that exists ("/tmp", "/home/me/file") is a plain parameter.
bool IsOption(const CString& param) {
  if (param.IsEmpty()) return false;
  if (param[0] == '-') return true;
  if (param[0] != '/') return false;
  const std::string text = param.GetString();
  if (text.find('/', 1) != std::string::npos) return false;
  struct stat st {};
  // "/nologo" has no second '/' and counts as an option as long as the root folder has no entry of
  // that name.
  return stat(text.c_str(), &st) != 0;
}

}  // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (size_t i = 0; i < m_args.size(); ++i) {
    CString param = m_args[i];
    const bool flag = IsOption(param);
    if (flag) param = param.Mid(1);
    info.ParseParam(param, flag, i + 1 == m_args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // OnFileNew reports nothing, so success is read from the main window, which the template
      // sets when it creates the first frame.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: {
      CDocTemplate* tmpl = GetDocTemplate();
      // CSingleDocTemplate refuses any path that is not null, so with that template a file name on
      // the command line makes this answer FALSE.
      return tmpl && tmpl->OpenDocumentFile(info.m_strFileName) != nullptr;
    }
    default:
      return TRUE;
  }
}

void CWinApp::OnFileNew() {
  if (CDocTemplate* tmpl = GetDocTemplate()) tmpl->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
  // Sent as a close so that the exit command takes the same path as closing the window, including
  // OnClose's handling of open modal loops.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
  else PostQuitMessage(0);
}

BOOL CWinApp::OnIdle(LONG count) {
  // Once per idle period is enough: DrawMenuBar compares the whole bar each time it is called.
  if (count == 0)
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->DrawMenuBar();
  return CWinThread::OnIdle(count);
}

int CWinApp::Run() {
  QMetaObject::Connection idle;
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    // aboutToBlock comes when the loop has run out of events and is about to sleep. Rounds go on
    // while OnIdle answers TRUE, but stop at 16, so a handler that keeps asking for more cannot
    // hold up the events.
    idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [this] {
      const kn::GatedEvent gate;
      for (LONG n = 0; n < 16 && OnIdle(n); ++n) {
      }
    });
  }
  // If EnterMainLoop refuses, the loop is skipped, but the clean-up and ExitInstance below still
  // run.
  if (kn::ui::EnterMainLoop()) {
    QApplication::exec();
    kn::ui::LeaveMainLoop();
  }
  // The connection captures this object and the dispatcher lives on, so it is cut before Run
  // returns.
  QObject::disconnect(idle);
  // Objects given to deleteLater wait for a loop to delete them. This one has ended, so they are
  // deleted here, before ExitInstance.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ExitInstance();
}

HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(nullptr, id); }
HCURSOR CWinApp::LoadStandardCursor(UINT id) const { return ::LoadCursor(nullptr, id); }

void CWinApp::BeginWaitCursor() {
  // Calls nest: only the first pushes the override cursor and only the matching last EndWaitCursor
  // pops it. An EndWaitCursor without a beginning is ignored, so it cannot pop a cursor that
  // someone else pushed.
  if (m_waitCursor++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CWinApp::EndWaitCursor() {
  if (m_waitCursor > 0 && --m_waitCursor == 0) QGuiApplication::restoreOverrideCursor();
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

namespace kn {

int RunApplication(CWinApp& app, int argc, char** argv) {
  InitUi();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    // No one sees a box here and no one could answer it.
    SetMessageBoxPresenter(nullptr);
    SetOwnerlessMessageBoxPresenter(nullptr);
  }
  app.m_args.clear();
  for (int i = 1; i < argc; ++i) app.m_args.emplace_back(argv[i]);
  bool started = false;
  {
    // The start-up (the document's load, the first paint) runs as one
    // event: other threads may send into what it makes.
    const GatedEvent gate;
    started = app.InitInstance() != FALSE;
  }
  if (!started) {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    const int result = app.ExitInstance();
    // A program that did not start must not report success: a result of 3 stays 3, and 0 becomes
    // 1.
    return result != 0 ? result : 1;
  }
  // The start-up's hold on the gate ended with the block above. Held across Run, it would keep
  // other threads out for the life of the loop.
  return app.Run();
}

bool MainLoopRunning() { return ui::MainLoopRunning(); }

}  // namespace kn

// ---------------------------------------------------------------------------
// Document and view.

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // The document does not own its views. Their links are cleared so that a view destroyed later
  // does not call RemoveView on a dead document.
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument() {
  m_bModified = FALSE;
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Close the frames that show this document; then the template lets it go.
  std::vector<CFrameWnd*> frames;
  // The frames are gathered first because destroying one runs CView::OnDestroy, which takes the
  // view out of m_views during the walk.
  for (CView* view : m_views)
    if (CFrameWnd* frame = view->GetParentFrame()) frames.push_back(frame);
  for (CFrameWnd* frame : frames)
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
  // CloseDocument deletes this document, so nothing may use a member after this line.
  if (auto* single = dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate)) single->CloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A copy is walked, so an OnUpdate that adds or removes views does not upset the iteration.
  std::vector<CView*> views = m_views;
  for (CView* view : views)
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::SetTitle(LPCTSTR title) {
  m_strTitle = title ? title : "";
  for (CView* view : m_views)
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

POSITION CDocument::GetFirstViewPosition() const {
  // A POSITION here is no address but an index counted from 1, which leaves null free to mean the
  // end. With two views the walk goes 1, 2, null.
  return m_views.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CView* CDocument::GetNextView(POSITION& pos) const {
  auto index = reinterpret_cast<std::uintptr_t>(pos);
  if (index == 0 || index > m_views.size()) {
    pos = nullptr;
    return nullptr;
  }
  CView* view = m_views[index - 1];
  pos = index < m_views.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
  return view;
}

void CDocument::AddView(CView* view) {
  // Adding the same view twice has no effect, so UpdateAllViews reaches it once.
  if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  // The link is cleared only when it points here; a view that has since joined another document
  // keeps that one.
  if (view->m_pDocument == this) view->m_pDocument = nullptr;
}

CView::CView() = default;

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnDraw(CDC*) {}
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* CView::GetParentFrame() const {
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
  return nullptr;
}

void CView::OnDestroy() {
  // The frame and the document drop the view while it is still whole, so neither a layout nor
  // UpdateAllViews reaches a dying one. RemoveView also clears m_pDocument, which leaves the
  // destructor nothing to do.
  if (CFrameWnd* frame = GetParentFrame())
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr);
  if (m_pDocument) m_pDocument->RemoveView(this);
  CWnd::OnDestroy();
}

// Views must therefore be made with new, and their owner must not delete them once the window
// exists.
void CView::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// Frame.

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  if (m_client) static_cast<ClientArea*>(m_client)->Detach();
}

QWidget* CFrameWnd::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* qtParent) {
  auto* widget = new kn::ui::Host<QWidget>(this, qtParent);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_menuBar = new QMenuBar(widget);
  // Keeps the bar inside the window even on desktops that offer a shared menu bar.
  m_menuBar->setNativeMenuBar(false);
  layout->setMenuBar(m_menuBar);
  m_client = new ClientArea(this, widget);
  layout->addWidget(m_client, 1);
  m_ownPaint = false;
  return widget;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  auto menu = std::make_unique<CMenu>();
  if (menu->LoadMenu(resourceId)) m_menu = std::move(menu);
  m_hAccelTable = LoadAccelerators(nullptr, resourceId);
  // The frame deletes itself when its window is destroyed, which can happen during the steps
  // below. The token tells whether the object still exists without touching it.
  std::weak_ptr<int> life = LifeToken();
  // WS_VISIBLE is held back until the view, menu bar and layout are in place, so that no
  // half-built frame is shown.
  if (!CreateEx(0, nullptr, AfxGetApp() ? AfxGetApp()->m_pszAppName.GetString() : "", style & ~WS_VISIBLE,
                100, 100, 640, 480, parent, 0))
    return FALSE;
  if (context && context->m_newView) {
    CView* view = context->m_newView();
    if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
      if (context->m_pCurrentDoc) context->m_pCurrentDoc->RemoveView(view);
      delete view;
      // Destroying the window also deletes this frame, so the method returns without using a
      // member again.
      DestroyWindow();
      return FALSE;
    }
    SetActiveView(view);
  }
  // The token must be tested first: GetSafeHwnd would read a deleted object if it had expired.
  if (life.expired() || !GetSafeHwnd()) return FALSE;
  BuildMenuBar();
  RecalcLayout();
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

// One line for each entry of the bar: text, id, flags and whether it has a submenu. An entry
// "Help" with id 5, no flags and no submenu gives "Help|5|0|0". What a submenu contains is left
// out, so changes there do not rebuild the bar.
CString CFrameWnd::MenuBarSignature() const {
  CString signature;
  if (m_menu)
    for (const CMenu::Item& item : m_menu->Items())
      signature.AppendFormat("%s|%u|%u|%d\n", item.text.GetString(), item.id, item.flags, item.popup != nullptr);
  return signature;
}

void CFrameWnd::BuildMenuBar() {
  if (!m_menuBar) return;
  m_menuBar->clear();
  m_menuBar->setVisible(m_menu != nullptr);
  m_barSignature = MenuBarSignature();
  if (!m_menu) return;
  HWND hwnd = GetSafeHwnd();
  // Captures the handle, not the frame, and posts the command, so it runs from the loop after the
  // menu's own handler has returned.
  auto chosen = [hwnd](UINT id) { ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
  for (const CMenu::Item& item : m_menu->Items()) {
    if (item.flags & MF_SEPARATOR) {
      m_menuBar->addSeparator();
    } else if (item.popup) {
      QMenu* sub = m_menuBar->addMenu(kn::ui::ToQt(item.text));
      // Borrowed from m_menu, which must stay in place as long as the bar built from it.
      CMenu* popup = item.popup.get();
      QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, popup, chosen] {
        const kn::GatedEvent gate;
        popup->UpdateItems(this);
        kn::ui::FillQMenu(sub, popup, this, chosen);
      });
      kn::ui::FillQMenu(sub, popup, this, chosen);
    } else {
      QAction* action = m_menuBar->addAction(kn::ui::ToQt(item.text));
      UINT id = item.id;
      action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      QObject::connect(action, &QAction::triggered, m_menuBar, [chosen, id] { chosen(id); });
    }
  }
}

void CFrameWnd::DrawMenuBar() {
  // Rebuilt only when the bar's own entries changed: their submenus are
  // filled afresh each time they open.
  if (MenuBarSignature() != m_barSignature) BuildMenuBar();
}

void CFrameWnd::RecalcLayout(BOOL /*notify*/) {
  CRect client;
  GetClientRect(&client);
  // The single view fills the whole client area; each WM_SIZE from the client widget leads back
  // here through OnSize.
  if (m_pViewActive && m_pViewActive->GetSafeHwnd()) m_pViewActive->MoveWindow(client);
}

CDocument* CFrameWnd::GetActiveDocument() const {
  return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
  BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* /*doc*/, BOOL makeVisible) {
  // The view gets its first update before the frame is shown, so it does not appear with stale
  // content.
  if (m_pViewActive) m_pViewActive->OnInitialUpdate();
  OnUpdateFrameTitle(TRUE);
  if (makeVisible) ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CString title = AfxGetApp() ? AfxGetApp()->m_pszAppName : CString();
  CDocument* doc = GetActiveDocument();
  // A document "Plan" in an application "Editor" gives "Plan - Editor"; without an application
  // name the title is just "Plan". An untitled document leaves the application's name alone.
  if (addToTitle && doc && !doc->GetTitle().IsEmpty())
    title = title.IsEmpty() ? doc->GetTitle() : doc->GetTitle() + " - " + title;
  SetWindowText(title);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  // Only key messages are matched against the table; for others, or without a table, FALSE lets
  // the message go on to its window.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
    return TranslateAccelerator(m_hWnd, m_hAccelTable, msg);
  return FALSE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

void CFrameWnd::OnClose() {
  // A close may come while a modal loop runs further down the stack: a box
  // of no window leaves the main window usable, and a close posted from
  // outside (a signal) arrives in any loop. Closing now would destroy the
  // box or dialog under its own loop, and the document under the code that
  // waits for it. The loops are answered with their defaults first, and
  // the close comes back once their callers have returned.
  if (this == AfxGetMainWnd() && kn::ModalLoopOpen()) {
    kn::DismissModalLoops();
    PostMessage(WM_CLOSE);
    return;
  }
  if (CDocument* doc = GetActiveDocument()) {
    // The document destroys its frames, this one among them, so the method must return without
    // touching the frame again.
    doc->OnCloseDocument();
    return;
  }
  DestroyWindow();
}

void CFrameWnd::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// Document templates.

CDocTemplate::CDocTemplate(UINT resourceId, std::function<CDocument*()> newDocument,
                           std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView)
    : m_nIDResource(resourceId),
      m_newDocument(std::move(newDocument)),
      m_newFrame(std::move(newFrame)),
      m_newView(std::move(newView)) {}

CDocTemplate::~CDocTemplate() = default;

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc) {
  CFrameWnd* frame = m_newFrame();
  // Taken before LoadFrame, because after a failure the frame may have deleted itself and the
  // pointer cannot be asked.
  std::weak_ptr<int> life = frame->LifeToken();
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_newView = m_newView;
  if (frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) return frame;
  if (!life.expired()) delete frame;  // not created far enough to delete itself
  return nullptr;
}

CSingleDocTemplate::~CSingleDocTemplate() { CloseDocument(); }

void CSingleDocTemplate::CloseDocument() {
  // The link back is cut before the document is deleted. With no document both steps do nothing,
  // so repeated calls do no harm.
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
  m_pOnlyDoc.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  if (path) return nullptr;  // only new documents are offered
  // A document still open is closed with its frames first, since the template holds one at a time.
  if (m_pOnlyDoc) m_pOnlyDoc->OnCloseDocument();
  m_pOnlyDoc.reset(m_newDocument());
  CDocument* doc = m_pOnlyDoc.get();
  doc->m_pDocTemplate = this;
  CFrameWnd* frame = CreateNewFrame(doc);
  if (!frame) {
    CloseDocument();
    return nullptr;
  }
  CWinApp* app = AfxGetApp();
  // Set before OnNewDocument, so that code run from there already finds the main window. An
  // existing main window is kept.
  if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  if (!doc->OnNewDocument()) {
    // The frame goes before the document: the view's OnDestroy still calls RemoveView on it.
    frame->DestroyWindow();
    CloseDocument();
    return nullptr;
  }
  // Comes after OnNewDocument, so the views' first update and the title see the document's
  // content.
  frame->InitialUpdateFrame(doc, makeVisible);
  return doc;
}
