/*
 * Finds the program and install folders, creates directory chains and checks bare file names,
 * splitting paths at '/'. A path stored by SetProgramPath takes precedence over the platform's
 * own.
 */
#include "platform/app_paths.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/app_settings.h"
#include "platform/registry_key.h"
#include "platform/system.h"

CString g_sProgramPath;

void SetProgramPath(const CString& path) { g_sProgramPath = path; }

CString GetProgramFolder() {
  return GetFolderOfPath(g_sProgramPath.IsEmpty() ? kn::GetProgramPath() : g_sProgramPath);
}

// Drops the slash too: "/a/b" gives "/a", while "/a" gives an empty string.
CString GetFolderOfPath(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

CString GetInstallFolder() {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  CString folder;
  if (key.Open(CAppSettings::kKey, false, true)) folder = key.ReadString("Install Folder", CString());
  return folder.IsEmpty() ? GetProgramFolder() : folder;
}

namespace {

bool Exists(const CString& path) {
  struct stat st {};
  return ::stat(path.GetString(), &st) == 0;
}

}  // namespace

bool CreateAllDirectories(const CString& path) {
  if (Exists(path)) return true;
  // For "/a/b/c" the leading slash gives an empty prefix, skipped, then "/a" and "/a/b" are made;
  // "c" is left to the mkdir after the loop.
  for (int slash = path.Find('/'); slash >= 0; slash = path.Find('/', slash + 1)) {
    const CString folder = path.Left(slash);
    if (!folder.IsEmpty() && !Exists(folder)) ::mkdir(folder.GetString(), 0777);
  }
  ::mkdir(path.GetString(), 0777);
  return false;
}

bool IsPlainFileName(const CString& name) {
  if (name.IsEmpty() || name == "." || name == "..") return false;
  const std::string_view text = name.view();
  // The explicit length 3 keeps the NUL in the searched set.
  return text.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
