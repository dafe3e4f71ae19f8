// The runtime library (runtime/): the runtime program's application,
// document, frame, view, splash and about box. It may include the libraries
// below it in the layer order. Threads: the user-interface thread only.
//
// CEXEApp: the runtime program. It reads the design appended to its own
// file, makes the document, frame and view, and shuts the devices down in
// order at exit.
//
// Thread rule: user-interface thread only.
#pragma once

#include "platform/ui/frame.h"

namespace kn {
// Called with the name of each start-up and exit step as it runs ("catalogue",
// "classes", "drivers", "marks", "template", "panel size", "command line",
// "show", "full screen"; "bitmaps", "direct sound", "asio", "midi", "tables",
// "design file"); null (the default) reports nothing. User-interface thread.
using RuntimeStepHook = void (*)(const char* step);
void SetRuntimeStepHook(RuntimeStepHook hook);
// How often the program looks whether its sound output went away.
constexpr unsigned kSoundOutputWatchMs = 250;
}  // namespace kn

class CEXEApp : public CWinApp {
 public:
  // registerClasses registers every component class after the catalogue
  // is built (the program passes kn::RegisterComponentClasses).
  explicit CEXEApp(void (*registerClasses)() = nullptr);
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The program path, the design entry and the panel size. A design entry
  // too short for the two size fields keeps the entry (the document then
  // reports it) and the size 200 x 100; a panel larger than a window's back
  // buffer can hold (a damaged header) refuses the design with a message.
  void ReadPanelSize();
  void OnAppAbout();

 private:
  void (*m_registerClasses)();
};
