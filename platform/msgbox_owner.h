// Message boxes of no window. A box of the message-box entry belongs to the
// main window, which it disables while it is open; a box of no window
// leaves every window of the program enabled (they keep painting and taking
// input) while the thread that asked waits for the answer. Its caption is
// shown as given, an empty one too.
#pragma once

#include "platform/msgbox.h"

namespace kn {

// The window a box belongs to.
enum class MessageBoxOwner { MainWindow, None };

// Shows a box for the owner by the rules of the message-box entry: logged;
// on the user-interface thread through the presenter installed for that
// owner, elsewhere (or with none installed) answered at once with the
// default; scripted answers first while ScriptedMessageBoxes is alive.
int ShowMessageBox(const MessageBoxRequest& request, MessageBoxOwner owner);

// Installed by the window layer; called only on the user-interface thread.
void SetOwnerlessMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace kn
