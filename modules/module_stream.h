// The module stream's module and contents records: what the loader needs
// beyond the module class itself (the process-wide host mode that selects
// the type replacements, the load failure that stops a design, the hook
// that selects a device on a replaced component).
#pragma once

#include "platform/file.h"
#include "platform/types.h"

class CInst;

// 0 in the standalone program; non-zero when the program runs inside a host
// as a plug-in. Selects the type replacement table of loading.
extern WORD g_nHostMode;

// A module stream that cannot be read on: its message has been shown
// already, and the caller drops the design (or the module) without another
// message. Raised instead of parsing bytes whose meaning is unknown.
class CSchematicLoadException : public CArchiveException {
 public:
  explicit CSchematicLoadException(const CString& message)
      : CArchiveException(CArchiveException::badSchema), m_sMessage(message) {}
  CString m_sMessage;
};

namespace kn {

// Stream version from which the link count of a contents record is 16 bits.
constexpr short kWideLinkCountVersion = 78;

// Levels of modules one module record may hold, its own included. Each level
// of a record takes some twenty bytes but a kilobyte or more of the reader's
// stack, so deeper records are refused rather than read.
constexpr int kMaxModuleNesting = 1000;

// Shows the message and raises CSchematicLoadException.
[[noreturn]] void AbandonSchematicLoad(const CString& message);

// Selects option n of a device selector component (its first device for 0).
// Installed by the device subsystem; without it, replaced device components
// are left with no device chosen.
using OptionToggle = void (*)(CInst* selector, int option);
void SetOptionToggle(OptionToggle toggle);

// The type numbers of the replacements made while loading.
struct TypeReplacement {
  short stored;
  short replacement;
  bool selectFirstDevice;  // option 0 of the new component is toggled
  bool feedFromMidiIn;     // a new "MIDI In" at (2, 6) is linked to input 0
};
// The replacement of a stored type under the given host mode, or null.
const TypeReplacement* FindTypeReplacement(WORD hostMode, short stored);

}  // namespace kn
