// The message-box entry: every box is written to standard error. On the UI
// thread a box is then shown by the presenter the window layer installs;
// elsewhere (the audio and MIDI threads, or with no window layer at all) it
// is recorded and the default answer comes back at once, never blocking.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONSTOP;
constexpr UINT MB_ICONHAND = MB_ICONSTOP;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace kn {

struct MessageBoxRequest {
  CString text;
  CString caption;
  UINT type = MB_OK;
};

// Shows a box and answers the button pressed. Installed by the window layer;
// called only on the user-interface thread.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Marks the calling thread as the user-interface thread.
void SetUiThread();
bool IsUiThread();
// Whether some thread has been marked as the user-interface thread.
bool IsUiThreadKnown();

// The answer given when no box can be shown: OK, or Cancel/No when the
// box offers them.
int DefaultMessageBoxAnswer(UINT type);

// Every message shown or logged is also appended to the log that tests read.
std::vector<MessageBoxRequest> MessageLog();
void ClearMessageLog();

// While alive, answers every box with the scripted answers in order (then
// with the default answer) without showing anything; for tests.
class ScriptedMessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::vector<int> answers = {});
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;
  // The boxes asked for since this object was made.
  std::vector<MessageBoxRequest> Asked() const;
};

}  // namespace kn

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int MessageBox(const char* text, const char* caption, UINT type = MB_OK);
