// The file search of the original platform: a folder followed by a name
// pattern with the wildcards "*" (any run of characters) and "?" (any one
// character), matched without regard to case as the original platform's
// file system matched them; a pattern ending in ".*" also matches names
// without an extension ("*.*" is every name).
//
// Threads: no state; any thread.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace kn {

// Whether the name matches the pattern.
bool MatchesFilePattern(const CString& name, const CString& pattern);

// The names (with extension, without folder) of the entries of the filter's
// folder that match its last component, files and folders alike, "." and
// ".." included when they match, in name order (letters compared without
// regard to case, as the original file system listed them). The folder is
// the filter's text up to its last "/" or "\" (the current folder when
// there is none). Nothing for a folder that cannot be read or an empty
// pattern.
std::vector<CString> FindMatchingFiles(const CString& filter);

}  // namespace kn
