// What the program checks before the window layer starts: whether a desktop
// (an X or a Wayland display) answers when no platform was chosen, so that a
// machine without one gets a line saying what to do instead of the window
// layer's abort; and a private runtime folder for the window layer when the
// environment names none.
#pragma once

#include <string>

namespace kn {

// Whether an X server takes connections at the display name (the DISPLAY
// form [host]:number[.screen], or a socket path): a local display through
// its socket, a remote one through TCP port 6000 + number.
bool XDisplayAnswers(const std::string& display);

// Whether a Wayland compositor takes connections at the display name (the
// WAYLAND_DISPLAY form: a socket name inside the runtime folder, or a path).
bool WaylandDisplayAnswers(const std::string& display, const std::string& runtimeFolder);

// The one line the program writes and ends with (status 1) when it would
// open a window and no desktop answers; empty when a platform was chosen
// (QT_QPA_PLATFORM, or the option -platform) or a display answers.
std::string MissingDisplayMessage(int argc, char** argv);

// Gives the window layer a private runtime folder when XDG_RUNTIME_DIR is
// not set: the folder the window layer would take itself (runtime-USER in
// the temporary folder), made or mended to be the user's own with mode 0700,
// and named in XDG_RUNTIME_DIR. False (the variable stays unset) when the
// name is taken by something that is not the user's folder.
bool ProvideRuntimeFolder();

}  // namespace kn
