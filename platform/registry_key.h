// The registry as the program reads it. Each root is a settings file
// (SettingsFile):
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/kestrion/settings.conf
//                       ($XDG_CONFIG_HOME defaults to ~/.config)
//   HKEY_LOCAL_MACHINE  <first folder of $XDG_CONFIG_DIRS>/kestrion/settings.conf
//                       ($XDG_CONFIG_DIRS defaults to /etc/xdg)
//   HKEY_CLASSES_ROOT, HKEY_USERS  classes.conf and users.conf beside it
// SetRegistryFile points a root at another file (tests use it so that they
// never touch the real configuration).
#pragma once

#include <string>

#include "platform/settings_file.h"
#include "platform/cstring.h"
#include "platform/types.h"

using HKEY = DWORD;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;

namespace kn {

bool IsPredefinedRoot(HKEY root);
// The file of a root: the override when one is set, else the XDG location
// from the environment; empty when neither gives one.
CString RegistryFilePath(HKEY root);
// Overrides the file of a root; an empty path restores the XDG location.
void SetRegistryFile(HKEY root, const CString& path);

}  // namespace kn

// Reads values of one key. It keeps no key open between calls: every read
// loads the root's file afresh. The writers are for the framework's own
// profile (the recent-file list) and for tools; the settings never write.
class CRegistryKey {
 public:
  CRegistryKey() = default;

  // Accepts only the four predefined roots; false keeps the previous root.
  bool SetRoot(HKEY root);
  HKEY GetRoot() const { return m_hRoot; }
  // Opens subKey and keeps its path for the reads. An empty subKey clears the
  // path and succeeds. With create, a missing key is created (and the file
  // written); without, a missing key fails with ERROR_FILE_NOT_FOUND. Read
  // only or all access makes no difference to a settings file.
  bool Open(const CString& subKey, bool create, bool readOnly);
  const CString& GetSubKey() const { return m_sSubKey; }
  LONG GetLastError() const { return m_nLastError; }

  // The registry type of a value; 0 when the key or value cannot be read.
  DWORD GetValueType(const CString& name) const;
  // Numbers are read from a non-string value of exactly 4 (DWORD, flag) or 8
  // (double) bytes; strings from a plain or expandable string of at most 255
  // bytes with its terminator; anything else answers the default.
  DWORD ReadDword(const CString& name, DWORD defaultValue) const;
  bool ReadFlag(const CString& name, bool defaultValue) const;
  double ReadDouble(const CString& name, double defaultValue) const;
  CString ReadString(const CString& name, const CString& defaultValue) const;
  // Copies a value of exactly size bytes (any type but a string).
  bool ReadBinary(const CString& name, void* buffer, size_t size) const;

  bool WriteDword(const CString& name, DWORD value);
  bool WriteDouble(const CString& name, double value);
  bool WriteString(const CString& name, const CString& value);
  bool WriteBinary(const CString& name, const void* data, size_t size);
  bool DeleteValue(const CString& name);

 private:
  // The value of name under the open key, read from the root's file.
  bool Lookup(const CString& name, kn::SettingsValue& value) const;
  bool Store(const CString& name, const kn::SettingsValue& value);

  HKEY m_hRoot = HKEY_CURRENT_USER;
  CString m_sSubKey;
  LONG m_nLastError = ERROR_SUCCESS;
};
