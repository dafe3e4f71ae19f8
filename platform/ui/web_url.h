// Opening a web address in the desktop's browser. Only absolute http and
// https addresses with a host are opened; any other text (a file, another
// scheme, a command) is refused. The desktop's URL opener does the opening,
// unless an opener of the program's own is set (tests set one).
//
// User-interface thread.
#pragma once

#include <functional>
#include <string>

#include "platform/cstring.h"

namespace kn {

// Whether the text (Windows-1252) is an absolute http or https address
// with a host.
bool IsWebUrl(const CString& text);

// Opens the address when IsWebUrl; true when the desktop took it.
bool OpenWebUrl(const CString& text);

// Takes the addresses OpenWebUrl accepts (in UTF-8, as normalised) in place
// of the desktop; an empty function gives them back to the desktop.
using WebUrlOpener = std::function<bool(const std::string& url)>;
void SetWebUrlOpener(WebUrlOpener opener);

}  // namespace kn
