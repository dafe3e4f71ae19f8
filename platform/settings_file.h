// The text file that stands in for one registry root: keys as sections,
// one typed value per line.
//
//   # comment
//   [Software\Valdenhof\Kestrion]
//   Default Zoom=double:8
//   Navigator Updates=dword:2
//   Plugins Folder=string:/usr/lib/vst
//   Window Position=binary:2c000000...
//
// Types: dword (32 bits; decimal, negative decimal or 0x hex), double (IEEE
// double, decimal), string and expand (text; the registry's plain and
// expandable strings), binary (hex pairs). Blanks around a name and its type
// are ignored; a string starts right after the colon and runs to the end of
// the line, with "\n", "\r" and "\\" standing for a line feed, a carriage
// return and a backslash (any other backslash is itself, so Windows-style
// paths need no doubling). Texts are UTF-8 in the file and Windows-1252 in the
// program. Key and value names compare without regard to case, as in the
// registry, and keep their spelling; they may not hold "=" or line breaks.
// Lines that do not parse are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Registry value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

namespace kn {

struct SettingsValue {
  enum class Kind { Dword, Double, String, ExpandString, Binary };
  Kind kind = Kind::Binary;
  std::string bytes;  // the value's bytes; strings without a terminator

  static SettingsValue FromDword(DWORD v);
  static SettingsValue FromDouble(double v);
  static SettingsValue FromString(const CString& s, bool expand = false);
  static SettingsValue FromBinary(const void* data, size_t size);

  // The registry's type and data size (strings count their terminator).
  DWORD RegistryType() const;
  size_t RegistrySize() const;
  bool IsString() const { return kind == Kind::String || kind == Kind::ExpandString; }
};

class SettingsFile {
 public:
  // The largest settings file read: far beyond what the program writes.
  static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

  // Reads the file; false (and empty) when it cannot be read, is no regular
  // file (a pipe or a device is not waited for) or holds more than kMaxBytes.
  bool Load(const CString& path);
  // Writes the file through a temporary file in the same folder, creating
  // missing folders; false on failure.
  bool Save(const CString& path) const;

  void Parse(std::string_view text);
  std::string Serialise() const;

  // A key exists when it or a key below it has a section.
  bool HasKey(const CString& key) const;
  void CreateKey(const CString& key);
  const SettingsValue* Find(const CString& key, const CString& name) const;
  // Creates the key when missing; replaces a value of the same name.
  void Set(const CString& key, const CString& name, const SettingsValue& value);
  bool Remove(const CString& key, const CString& name);

 private:
  struct Section {
    CString key;
    std::vector<std::pair<CString, SettingsValue>> values;
  };
  Section* FindSection(const CString& key);
  const Section* FindSection(const CString& key) const;

  std::vector<Section> m_sections;
};

}  // namespace kn
