/*
 * Answers message box requests in one function, which logs each and then takes the answer from a
 * script, an installed presenter or the default for its buttons, in that order. The functions
 * share one State object behind a mutex that is not recursive, so none of them calls another that
 * locks while it holds the lock. A box can only be shown after a thread has been marked with
 * SetUiThread and a presenter for that owner installed; until then the default answer is returned.
 */
#include "platform/msgbox.h"
#include "platform/msgbox_owner.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace kn {
namespace {

struct State {
  std::mutex mutex;
  MessageBoxPresenter presenter;
  MessageBoxPresenter ownerlessPresenter;
  std::thread::id uiThread;
  bool uiThreadSet = false;
  std::vector<MessageBoxRequest> log;
  bool scripted = false;
  std::deque<int> answers;
  // Index into log of the first box asked under the current script; it has to move whenever
  // entries are dropped from the front of log.
  size_t scriptStart = 0;
};

// The static is built on first use, so calls made during the start-up of other files still find it
// constructed.
State& GetState() {
  static State state;
  return state;
}

constexpr size_t kMaxLog = 10000;

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.presenter = std::move(presenter);
}

void SetOwnerlessMessageBoxPresenter(MessageBoxPresenter presenter) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.ownerlessPresenter = std::move(presenter);
}

void SetUiThread() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.uiThread = std::this_thread::get_id();
  s.uiThreadSet = true;
}

bool IsUiThread() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.uiThreadSet && s.uiThread == std::this_thread::get_id();
}

bool IsUiThreadKnown() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.uiThreadSet;
}

// The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x4 and gives
// IDNO.
int DefaultMessageBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_YESNOCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

std::vector<MessageBoxRequest> MessageLog() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.log;
}

void ClearMessageLog() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.log.clear();
  s.scriptStart = 0;
}

// The script lives in the shared State, not in the object: a second one made while the first is
// alive replaces its answers, and the first destructor to run ends scripting for both.
ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.scripted = true;
  s.answers.assign(answers.begin(), answers.end());
  s.scriptStart = s.log.size();
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.scripted = false;
  s.answers.clear();
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Asked() const {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  size_t start = std::min(s.scriptStart, s.log.size());
  return {s.log.begin() + static_cast<long>(start), s.log.end()};
}

int ShowMessageBox(const MessageBoxRequest& request, MessageBoxOwner owner) {
  State& s = GetState();
  MessageBoxPresenter presenter;
  {
    std::lock_guard lock(s.mutex);
    if (s.log.size() >= kMaxLog) {
      s.log.erase(s.log.begin(), s.log.begin() + kMaxLog / 2);
      // With 10000 entries the oldest 5000 go, so a start of 7000 becomes 2000. A start of 3000
      // becomes 0, since a plain subtraction would wrap around.
      s.scriptStart = s.scriptStart > kMaxLog / 2 ? s.scriptStart - kMaxLog / 2 : 0;
    }
    s.log.push_back(request);
    if (s.scripted) {
      if (s.answers.empty()) return DefaultMessageBoxAnswer(request.type);
      int answer = s.answers.front();
      s.answers.pop_front();
      return answer;
    }
    bool onUi = s.uiThreadSet && s.uiThread == std::this_thread::get_id();
    // The presenter is copied under the lock but called after its release, so it can ask for
    // another box without deadlock, and replacing it meanwhile does not destroy the running copy.
    // On other threads it stays empty.
    if (onUi) presenter = owner == MessageBoxOwner::None ? s.ownerlessPresenter : s.presenter;
  }
  // Every box is written to standard error as well, so that a terminal or
  // a log shows what the program said.
  std::fprintf(stderr, "[message] %s%s%s\n", request.caption.IsEmpty() ? "" : request.caption.GetString(),
               request.caption.IsEmpty() ? "" : ": ", request.text.GetString());
  if (presenter) return presenter(request);
  return DefaultMessageBoxAnswer(request.type);
}

}  // namespace kn

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) {
  return kn::ShowMessageBox({CString(text), CString(), type}, kn::MessageBoxOwner::MainWindow);
}

int MessageBox(const char* text, const char* caption, UINT type) {
  return kn::ShowMessageBox({CString(text), CString(caption), type}, kn::MessageBoxOwner::MainWindow);
}
