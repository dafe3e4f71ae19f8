// The single-document application: threads of the user interface, the
// application object and its message loop, the document, the view, the main
// frame with its menu bar and accelerators, and the document template.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/wnd.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// A user-interface thread. The toolkit has one user-interface thread, so a
// second one is emulated on it: CreateThread runs InitInstance at once on
// the user-interface thread, the windows it creates belong to this object
// (their input goes through its PreTranslateMessage), and the thread ends
// when its main window is destroyed: ExitInstance, then the object deletes
// itself when m_bAutoDelete is set.
class CWinThread : public CCmdTarget {
 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;

  // Runs InitInstance; when it answers FALSE the thread ends (ExitInstance,
  // then deletion from the message loop). TRUE when the thread runs on.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0);
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Called when the loop runs out of messages; TRUE asks for more idle time.
  virtual BOOL OnIdle(LONG count);
  // Handles the pending messages once.
  BOOL PumpMessage();
  CWnd* GetMainWnd() const { return m_pMainWnd; }
  bool IsRunning() const { return m_running; }

  // The window layer tells the thread that one of its windows is gone.
  void OnWindowDestroyed(CWnd* wnd);

 private:
  void End();
  bool m_running = false;
};

// The thread whose code runs now: an emulated thread while its windows
// handle messages, else the application.
CWinThread* AfxGetThread();

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FileNothing };
  virtual ~CCommandLineInfo() = default;
  // One parameter; flag when it began with '-' or '/' (which is removed).
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  ShellCommand m_nShellCommand = FileNew;
  CString m_strFileName;
};

class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  CString m_pszAppName;
  // The program's arguments after its name; set by kn::RunApplication.
  std::vector<CString> m_args;

  void AddDocTemplate(CDocTemplate* tmpl);  // takes it
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  void OnFileNew();
  void OnAppExit();
  // Runs the message loop until the main window is gone or a quit message;
  // then ExitInstance, whose result it answers.
  virtual int Run();
  BOOL OnIdle(LONG count) override;

  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(UINT id) const;
  void BeginWaitCursor();
  void EndWaitCursor();
  CDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  int m_waitCursor = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

namespace kn {
// Runs an application object: InitInstance, then the loop. When
// InitInstance answers FALSE the program did not start: ExitInstance, and
// the answer is its result or, when that is 0, 1. On the off-screen
// platform, where no one sees a message box, every box is answered with its
// default at once (its caption and text go to standard error, as for every
// box).
int RunApplication(CWinApp& app, int argc, char** argv);
// Whether the application's message loop (CWinApp::Run) runs now.
bool MainLoopRunning();
// Queues a function for the user-interface thread's loop; any thread.
// Nothing happens without a window layer (InitUi).
void PostToUiLoop(std::function<void()> fn);
// Whether a modal loop (a message box, a modal dialog, a chooser, a context
// menu) is open on the user-interface thread; its caller waits further down
// the stack.
bool ModalLoopOpen();
// Ends every open modal loop, innermost first, each with its default
// answer; each caller goes on once control returns to its loop. A loop must
// never be torn down from inside (its window destroyed under it).
void DismissModalLoops();
}  // namespace kn

// ---------------------------------------------------------------------------

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;

  virtual BOOL OnNewDocument();
  virtual void OnCloseDocument();
  // OnUpdate of every view but the sender.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL IsModified() const { return m_bModified; }
  virtual void SetTitle(LPCTSTR title);
  const CString& GetTitle() const { return m_strTitle; }
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& pos) const;
  void AddView(CView* view);
  void RemoveView(CView* view);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

 private:
  friend class CDocTemplate;
  friend class CSingleDocTemplate;
  std::vector<CView*> m_views;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;
};

class CView : public CWnd {
 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* dc);
  virtual void OnInitialUpdate();
  // Hint 0 repaints the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  void OnPaint() override;
  // The view, then its document.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  CFrameWnd* GetParentFrame() const;

 protected:
  void PostNcDestroy() override;
  void OnDestroy() override;

 private:
  friend class CDocument;
  friend class CFrameWnd;
  CDocument* m_pDocument = nullptr;
};

// What the frame needs to make its view.
struct CCreateContext {
  CDocument* m_pCurrentDoc = nullptr;
  std::function<CView*()> m_newView;
};

// Child window id of the frame's view.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the frame with the menu and accelerator table registered under
  // resourceId (either may be missing) and the view of the context.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  CMenu* GetMenu() const override { return m_menu.get(); }
  // Rebuilds the menu bar from the menu.
  void DrawMenuBar();
  virtual void RecalcLayout(BOOL notify = TRUE);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view) { m_pViewActive = view; }
  CDocument* GetActiveDocument() const;
  virtual void ActivateFrame(int cmdShow = -1);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);

  // Commands go to the active view (and its document), then the frame, then the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  QWidget* ClientWidget() const override { return m_client; }

  HACCEL m_hAccelTable = nullptr;

 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;
  void PostNcDestroy() override;

 private:
  void BuildMenuBar();
  CString MenuBarSignature() const;
  std::unique_ptr<CMenu> m_menu;
  CString m_barSignature;
  QWidget* m_client = nullptr;
  class QMenuBar* m_menuBar = nullptr;
  CView* m_pViewActive = nullptr;
};

// ---------------------------------------------------------------------------

class CDocTemplate : public CCmdTarget {
 public:
  CDocTemplate(UINT resourceId, std::function<CDocument*()> newDocument,
               std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView);
  ~CDocTemplate() override;
  // A new document with its frame and view (path must be null: only new
  // documents are offered). Null when a step failed.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;

 protected:
  CFrameWnd* CreateNewFrame(CDocument* doc);
  UINT m_nIDResource;
  std::function<CDocument*()> m_newDocument;
  std::function<CFrameWnd*()> m_newFrame;
  std::function<CView*()> m_newView;
};

// One document at a time, in one frame.
class CSingleDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
  CDocument* GetDocument() const { return m_pOnlyDoc.get(); }
  void CloseDocument();

 private:
  std::unique_ptr<CDocument> m_pOnlyDoc;
};
