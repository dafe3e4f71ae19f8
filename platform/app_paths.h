// Path helpers: the program's own path and folder, the install folder and
// folder creation. Paths use the system's separator "/".
#pragma once

#include "platform/cstring.h"

// The program path as stored by the document; GetProgramFolder uses it.
extern CString g_sProgramPath;

void SetProgramPath(const CString& path);
// The folder of g_sProgramPath, or of the running executable while no path
// has been stored.
CString GetProgramFolder();
// The text before the last "/" (without it); empty when there is none.
CString GetFolderOfPath(const CString& path);
// The "Install Folder" string of "Software\Valdenhof\Kestrion" in the
// machine-wide settings file; the program's folder when that file, key or
// value is missing.
CString GetInstallFolder();
// Creates every missing folder along path, from the left; true when the path
// existed already. Errors are ignored (a later file open reports them).
bool CreateAllDirectories(const CString& path);
// Whether a name is a plain file name: not empty, not "." or "..", with no
// path separator ('/' or '\\') and no NUL. Joined to a folder, such a name
// stays inside that folder.
bool IsPlainFileName(const CString& name);
