/*
 * Keeps settings as sections of named values and converts them to and from a text file with
 * "[key]" headers and "name=type:value" lines. Load reads the file and Parse fills the sections;
 * Serialise writes them out and Save replaces the file with that text. A value in memory is a kind
 * and its raw bytes. ParseValue and FormatValue are the two directions of one format, so a change
 * to one needs the other. Text is Windows-1252 in memory and UTF-8 in the file, and names compare
 * without regard to case.
 */
#include "platform/settings_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/codepage.h"
#include "platform/file_writer.h"
#include "platform/text_files.h"

namespace kn {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

std::string EscapeText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // A backslash is doubled only where it could be taken for an escape: "C:\temp" stays as it
      // is, while "C:\new" is written "C:\\new". Ordinary paths stay readable in the file.
      const char next = i + 1 < s.size() ? s[i + 1] : '\0';
      out += next == 'n' || next == 'r' || next == '\\' || next == '\0' ? "\\\\" : "\\";
    } else {
      out += c;
    }
  }
  return out;
}

// A backslash before any other character stands for itself, so a path typed by hand as "C:\temp"
// reads as meant.
std::string UnescapeText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (s[i] == '\\' && (next == 'n' || next == 'r' || next == '\\')) {
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
      // Skips the second character of the pair, which must not start another escape.
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Takes decimal or "0x" digits with an optional minus. Negative numbers reach down to -2147483648
// and wrap: "-1" gives 0xFFFFFFFF.
bool ParseDword(std::string_view text, DWORD& out) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // from_chars stops at the first character it cannot use, so the end is compared as well: "12x"
  // is refused, not read as 12.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  if (negative ? v > 0x80000000ULL : v > 0xFFFFFFFFULL) return false;
  out = static_cast<DWORD>(negative ? 0ULL - v : v);
  return true;
}

// Reads two digits for each byte: "0aff" gives the bytes 10 and 255. An empty text is a valid
// value of no bytes.
bool ParseHex(std::string_view text, std::string& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
    if (ec != std::errc() || end != text.data() + i + 2) return false;
    out += static_cast<char>(v);
  }
  return true;
}

// On false, out may already be partly changed and must be dropped, as Parse does.
bool ParseValue(std::string_view type, std::string_view text, SettingsValue& out) {
  using Kind = SettingsValue::Kind;
  // Strings are handled before the trimming, since blanks behind the colon belong to them:
  // "string: a" keeps its leading space.
  if (type == "string" || type == "expand") {
    out = SettingsValue::FromString(CString(Utf8ToCp1252(UnescapeText(text))), type == "expand");
    return true;
  }
  text = TrimBlanks(text);
  if (type == "dword") {
    DWORD v;
    if (!ParseDword(text, v)) return false;
    out = SettingsValue::FromDword(v);
    return true;
  }
  if (type == "double") {
    double v;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = SettingsValue::FromDouble(v);
    return true;
  }
  if (type == "binary") {
    out.kind = Kind::Binary;
    return ParseHex(text, out.bytes);
  }
  return false;
}

// Lowest byte first, the order FromDword writes. The cast to BYTE keeps a byte such as 0xFF from
// being sign-extended over the higher ones. The caller checks that there are four bytes.
DWORD LoadU32(const std::string& b) {
  DWORD v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<DWORD>(static_cast<BYTE>(b[i])) << (8 * i);
  return v;
}

// A number whose byte count does not fit its kind leaves the switch and is written as binary, so
// its bytes are kept.
std::string FormatValue(const SettingsValue& value) {
  using Kind = SettingsValue::Kind;
  switch (value.kind) {
    case Kind::Dword:
      if (value.bytes.size() == 4) return "dword:" + std::to_string(LoadU32(value.bytes));
      break;
    case Kind::Double:
      if (value.bytes.size() == 8) {
        double v;
        std::memcpy(&v, value.bytes.data(), 8);
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, whatever the locale.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        if (ec == std::errc()) return "double:" + std::string(buf, end);
      }
      break;
    case Kind::String:
    case Kind::ExpandString:
      return (value.kind == Kind::String ? "string:" : "expand:") + EscapeText(Cp1252ToUtf8(value.bytes));
    case Kind::Binary:
      break;
  }
  static const char digits[] = "0123456789abcdef";
  std::string out = "binary:";
  // The unsigned type keeps c >> 4 within 0 to 15, the range of the digit table.
  for (unsigned char c : value.bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

SettingsValue SettingsValue::FromDword(DWORD v) {
  SettingsValue r;
  r.kind = Kind::Dword;
  // 258 is stored as the bytes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) r.bytes += static_cast<char>(v >> (8 * i));
  return r;
}

SettingsValue SettingsValue::FromDouble(double v) {
  SettingsValue r;
  r.kind = Kind::Double;
  r.bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
  return r;
}

SettingsValue SettingsValue::FromString(const CString& s, bool expand) {
  SettingsValue r;
  r.kind = expand ? Kind::ExpandString : Kind::String;
  // Stored without a terminator; RegistrySize adds it to the count.
  r.bytes = s.str();
  return r;
}

SettingsValue SettingsValue::FromBinary(const void* data, size_t size) {
  SettingsValue r;
  r.kind = Kind::Binary;
  r.bytes.assign(static_cast<const char*>(data), size);
  return r;
}

DWORD SettingsValue::RegistryType() const {
  switch (kind) {
    case Kind::Dword: return REG_DWORD;
    case Kind::String: return REG_SZ;
    case Kind::ExpandString: return REG_EXPAND_SZ;
    // The registry has no type for doubles, so they report as binary.
    case Kind::Double:
    case Kind::Binary: break;
  }
  return REG_BINARY;
}

size_t SettingsValue::RegistrySize() const { return bytes.size() + (IsString() ? 1 : 0); }

// The old sections go first, so a failed load leaves the object empty rather than with earlier
// contents.
bool SettingsFile::Load(const CString& path) {
  m_sections.clear();
  std::string text;
  if (!ReadWholeFile(path, &text, kMaxBytes)) return false;
  Parse(text);
  return true;
}

bool SettingsFile::Save(const CString& path) const {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path target(path.str());
  // The error code form keeps a folder that cannot be made from throwing; the result of
  // ReplaceFile decides.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  WriteFailure failure;
  if (ReplaceFile(path.str(), Serialise(), &failure)) return true;
  // A settings file that is no file at all is said once for each path: the
  // settings are written value by value, and each write would say it again.
  if (failure.refused) {
    static std::mutex mutex;
    static std::set<std::string> told;  // guarded by mutex
    const std::lock_guard lock(mutex);
    if (told.insert(path.str()).second) std::fprintf(stderr, "Settings: %s\n", failure.message.c_str());
  }
  return false;
}

// A line that does not fit the format is skipped and the rest is still read. Values before the
// first header belong to no key and are dropped.
void SettingsFile::Parse(std::string_view text) {
  Section* section = nullptr;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      const CString key(Utf8ToCp1252(trimmed.substr(1, trimmed.size() - 2)));
      CreateKey(key);
      // Looked up after CreateKey, which may have added a section. A repeated header finds the
      // first section again and continues it. Set adds no section for a key that exists, so the
      // pointer holds until the next header.
      section = FindSection(key);
      continue;
    }
    // The first "=" ends the name and the first ":" after it ends the type; later ones belong to
    // the value. "p=string:C:\x=1" gives name "p" and text "C:\x=1".
    const size_t equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    const std::string_view rest = line.substr(equals + 1);
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) continue;
    const CString name(Utf8ToCp1252(TrimBlanks(line.substr(0, equals))));
    SettingsValue value;
    if (name.IsEmpty() || !ParseValue(TrimBlanks(rest.substr(0, colon)), rest.substr(colon + 1), value)) continue;
    // When a name comes twice in a section, the later line wins.
    Set(section->key, name, value);
  }
}

// Only sections and values are written, so comments and skipped lines of a loaded file are gone
// after a save. A key without values still gets its header and so survives.
std::string SettingsFile::Serialise() const {
  std::string out;
  for (const Section& section : m_sections) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += Cp1252ToUtf8(section.key.str());
    out += "]\n";
    for (const auto& [name, value] : section.values) out += Cp1252ToUtf8(name.str()) + "=" + FormatValue(value) + "\n";
  }
  return out;
}

SettingsFile::Section* SettingsFile::FindSection(const CString& key) {
  for (Section& section : m_sections)
    if (SameName(section.key, key)) return &section;
  return nullptr;
}

const SettingsFile::Section* SettingsFile::FindSection(const CString& key) const {
  return const_cast<SettingsFile*>(this)->FindSection(key);
}

bool SettingsFile::HasKey(const CString& key) const {
  // The backslash makes only whole components match: "Software" exists when "Software\App" has a
  // section, but "Soft" does not.
  const CString below = key + "\\";
  for (const Section& section : m_sections)
    if (SameName(section.key, key) || SameName(section.key.Left(below.GetLength()), below)) return true;
  return false;
}

// Adds no sections for the parents of key; HasKey infers them.
void SettingsFile::CreateKey(const CString& key) {
  if (!FindSection(key)) m_sections.push_back(Section{key, {}});
}

// The pointer leads into this object, so copy the value before changing or reloading the file.
const SettingsValue* SettingsFile::Find(const CString& key, const CString& name) const {
  const Section* section = FindSection(key);
  if (!section) return nullptr;
  for (const auto& [n, value] : section->values)
    if (SameName(n, name)) return &value;
  return nullptr;
}

void SettingsFile::Set(const CString& key, const CString& name, const SettingsValue& value) {
  CreateKey(key);
  // Cannot be null, as CreateKey has just made sure of the section.
  Section* section = FindSection(key);
  for (auto& [n, v] : section->values) {
    if (SameName(n, name)) {
      // Replaces kind and bytes together; the name keeps its first spelling and its place in the
      // file.
      v = value;
      return;
    }
  }
  section->values.emplace_back(name, value);
}

bool SettingsFile::Remove(const CString& key, const CString& name) {
  Section* section = FindSection(key);
  if (!section) return false;
  for (auto it = section->values.begin(); it != section->values.end(); ++it) {
    if (SameName(it->first, name)) {
      // erase invalidates the iterator, so the loop must end here. The section stays even when it
      // is now empty.
      section->values.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace kn
