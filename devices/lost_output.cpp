/*
 * Words the notice for a sound output that stopped, with the device name filled in, and shows it
 * in a message box with an OK button.
 */
#include "devices/lost_output.h"

#include "platform/msgbox.h"

namespace kn {

CString LostSoundOutputText(const CString& device) {
  return FormatString(
      "The sound output \"%s\" has gone away (its sound server or device stopped), so the program is "
      "silent. Choose a device in the Audio menu to play again.",
      device.GetString());
}

void ReportLostSoundOutput(const CString& device) {
  MessageBox(LostSoundOutputText(device), "Sound output", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace kn
