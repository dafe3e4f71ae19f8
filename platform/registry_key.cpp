/*
 * Answers registry calls from settings files, one file for each root. A CRegistryKey holds only a
 * root, a sub key path and the last error. Reads go through Lookup, which loads the file and
 * copies one value out; writes go through Store or DeleteValue, which load, change and save the
 * whole file. Open must have set a sub key first: without one, reads answer their defaults and
 * writes fail. The file overrides are shared by the whole process under one lock.
 */
#include "platform/registry_key.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace kn {

namespace {

// Guards the map in Overrides(), which is built at first use; hold it for every access to that
// map.
std::mutex g_overridesLock;
std::map<HKEY, CString>& Overrides() {
  static std::map<HKEY, CString> overrides;
  return overrides;
}

CString Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? CString(value) : CString();
}

CString UserConfigFolder() {
  CString folder = Environment("XDG_CONFIG_HOME");
  // A relative folder counts as not set, and the default under HOME is used instead.
  if (folder.IsEmpty() || folder[0] != '/') {
    const CString home = Environment("HOME");
    if (home.IsEmpty()) return CString();
    folder = home + "/.config";
  }
  return folder;
}

// Only the first entry counts: "/a:/b" gives "/a". If that entry is not absolute the default is
// taken, not the next entry.
CString SystemConfigFolder() {
  CString dirs = Environment("XDG_CONFIG_DIRS");
  int pos = 0;
  CString first = dirs.Tokenize(":", pos);
  return first.IsEmpty() || first[0] != '/' ? CString("/etc/xdg") : first;
}

}  // namespace

bool IsPredefinedRoot(HKEY root) {
  return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_USERS;
}

CString RegistryFilePath(HKEY root) {
  {
    std::lock_guard lock(g_overridesLock);
    auto it = Overrides().find(root);
    // The path is copied while the lock is held, so a later SetRegistryFile cannot change it under
    // the caller.
    if (it != Overrides().end()) return it->second;
  }
  switch (root) {
    case HKEY_CURRENT_USER: {
      CString folder = UserConfigFolder();
      // Without a folder the answer stays empty; appending would name a file under "/".
      return folder.IsEmpty() ? folder : folder + "/kestrion/settings.conf";
    }
    case HKEY_LOCAL_MACHINE: return SystemConfigFolder() + "/kestrion/settings.conf";
    case HKEY_CLASSES_ROOT: return SystemConfigFolder() + "/kestrion/classes.conf";
    case HKEY_USERS: return SystemConfigFolder() + "/kestrion/users.conf";
    default: return CString();
  }
}

void SetRegistryFile(HKEY root, const CString& path) {
  std::lock_guard lock(g_overridesLock);
  if (path.IsEmpty())
    Overrides().erase(root);
  else
    Overrides()[root] = path;
}

}  // namespace kn

namespace {

bool LoadRoot(HKEY root, kn::SettingsFile& file) {
  const CString path = kn::RegistryFilePath(root);
  return !path.IsEmpty() && file.Load(path);
}

// The terminator counts: a string of 254 bytes is read, one of 255 answers the default.
constexpr size_t kMaxStringBytes = 255;

}  // namespace

// The sub key path is left alone, so later reads look for the same path under the new root.
bool CRegistryKey::SetRoot(HKEY root) {
  if (!kn::IsPredefinedRoot(root)) return false;
  m_hRoot = root;
  return true;
}

// The path is stored only on success; after a failed Open the earlier sub key remains in use.
bool CRegistryKey::Open(const CString& subKey, bool create, bool /*readOnly*/) {
  if (subKey.IsEmpty()) {
    m_sSubKey.Empty();
    return true;
  }
  kn::SettingsFile file;
  // The result is not needed: a file that is missing leaves no sections, which HasKey then reports
  // as a missing key.
  LoadRoot(m_hRoot, file);
  if (!file.HasKey(subKey)) {
    if (!create) {
      m_nLastError = ERROR_FILE_NOT_FOUND;
      return false;
    }
    file.CreateKey(subKey);
    const CString path = kn::RegistryFilePath(m_hRoot);
    // One error code stands for both causes, no file path for the root and a failed save.
    if (path.IsEmpty() || !file.Save(path)) {
      m_nLastError = ERROR_ACCESS_DENIED;
      return false;
    }
  }
  m_nLastError = ERROR_SUCCESS;
  m_sSubKey = subKey;
  return true;
}

// Copies the value because found points into the local file object, which ends with this call. On
// false, value is left as it was.
bool CRegistryKey::Lookup(const CString& name, kn::SettingsValue& value) const {
  kn::SettingsFile file;
  if (m_sSubKey.IsEmpty() || !LoadRoot(m_hRoot, file)) return false;
  const kn::SettingsValue* found = file.Find(m_sSubKey, name);
  if (!found) return false;
  value = *found;
  return true;
}

DWORD CRegistryKey::GetValueType(const CString& name) const {
  kn::SettingsValue value;
  return Lookup(name, value) ? value.RegistryType() : 0;
}

// The size must match exactly and the kind only has to be no string, so a binary value of 8 bytes
// also reads as a double. The buffer is untouched on false.
bool CRegistryKey::ReadBinary(const CString& name, void* buffer, size_t size) const {
  kn::SettingsValue value;
  if (!Lookup(name, value) || value.IsString() || value.bytes.size() != size) return false;
  std::memcpy(buffer, value.bytes.data(), size);
  return true;
}

DWORD CRegistryKey::ReadDword(const CString& name, DWORD defaultValue) const {
  // Needs no start value: ReadBinary fills all its bytes before it answers true.
  DWORD v;
  return ReadBinary(name, &v, sizeof v) ? v : defaultValue;
}

bool CRegistryKey::ReadFlag(const CString& name, bool defaultValue) const {
  DWORD v;
  return ReadBinary(name, &v, sizeof v) ? v != 0 : defaultValue;
}

double CRegistryKey::ReadDouble(const CString& name, double defaultValue) const {
  double v;
  return ReadBinary(name, &v, sizeof v) ? v : defaultValue;
}

CString CRegistryKey::ReadString(const CString& name, const CString& defaultValue) const {
  kn::SettingsValue value;
  if (!Lookup(name, value) || !value.IsString() || value.RegistrySize() > kMaxStringBytes) return defaultValue;
  // The registry hands a string over up to its first terminator.
  return CString(value.bytes.c_str());
}

// Loads first because Save writes the whole file: the other keys and values have to go out again
// with the changed one.
bool CRegistryKey::Store(const CString& name, const kn::SettingsValue& value) {
  const CString path = kn::RegistryFilePath(m_hRoot);
  if (m_sSubKey.IsEmpty() || path.IsEmpty()) return false;
  kn::SettingsFile file;
  file.Load(path);
  file.Set(m_sSubKey, name, value);
  return file.Save(path);
}

bool CRegistryKey::WriteDword(const CString& name, DWORD value) { return Store(name, kn::SettingsValue::FromDword(value)); }
bool CRegistryKey::WriteDouble(const CString& name, double value) { return Store(name, kn::SettingsValue::FromDouble(value)); }
bool CRegistryKey::WriteString(const CString& name, const CString& value) { return Store(name, kn::SettingsValue::FromString(value)); }
bool CRegistryKey::WriteBinary(const CString& name, const void* data, size_t size) {
  return Store(name, kn::SettingsValue::FromBinary(data, size));
}

// A value that is not there answers false and leaves the file unwritten. The key itself stays when
// its last value goes.
bool CRegistryKey::DeleteValue(const CString& name) {
  const CString path = kn::RegistryFilePath(m_hRoot);
  kn::SettingsFile file;
  if (m_sSubKey.IsEmpty() || path.IsEmpty() || !file.Load(path) || !file.Remove(m_sSubKey, name)) return false;
  return file.Save(path);
}
