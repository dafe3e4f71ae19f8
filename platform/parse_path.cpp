/*
 * Splits a path text into parts, rebuilds it and resolves it against a base folder. Parse fills
 * the parts, and the getters only join them again, so a changed part shows in the next answer.
 * GetAbsolutePath joins base and path, then folds the dots with Canonicalize. ResolvePath runs
 * these steps in turn and parses again after each change of the text.
 */
#include "platform/parse_path.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithSlashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// Removes "." components, folds ".." into the component before it (a ".."
// with nothing before it is dropped) and joins doubled separators. A drive
// and the separators at the start (the root, or the two of a network path)
// are kept as they stand.
std::string Canonicalize(std::string_view path) {
  // For "C:/a/./b/../c" the prefix is "C:/", the parts end as "a" and "c", and the result is
  // "C:/a/c". Only "/" separates here, so the caller converts backslashes first.
  std::size_t pos = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (pos < path.size() && path[pos] == '/') ++pos;
  const std::string prefix(path.substr(0, pos));
  // The parts are views into path, whose text must therefore outlive the loop and the join below.
  std::vector<std::string_view> parts;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }
  std::string result = prefix;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  // The prefix already ends in its own separator, so a final "/" is added only behind a component.
  if (!parts.empty() && path.back() == '/') result += '/';
  return result;
}

}  // namespace

CParsePath::CParsePath(const CString& text, bool folderMode) { Parse(text, folderMode); }

// The parts are emptied before text is read, so text must not be one of this object's own members.
void CParsePath::Parse(const CString& text, bool folderMode) {
  m_sDrive.Empty();
  m_sDir.Empty();
  m_sFileName.Empty();
  m_sExt.Empty();
  m_bRelative = false;

  std::string_view rest = text.view();
  // Quotes go only as a pair; the length test keeps a single quote character from counting as both
  // ends.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  if (rest.empty()) return;

  if (rest.size() >= 2 && rest[1] == ':') {
    m_sDrive = CString(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  std::size_t nameStart = 0;
  // i stands one past the character looked at, so nameStart lands just behind the last separator:
  // "a\b.txt" gives folder "a/" and name "b.txt".
  for (std::size_t i = rest.size(); i > 0; --i) {
    if (IsSeparator(rest[i - 1])) {
      nameStart = i;
      break;
    }
  }
  m_sDir = CString(WithSlashes(std::string(rest.substr(0, nameStart))));
  const std::string_view name = rest.substr(nameStart);
  // The last dot decides: "a.tar.gz" splits into "a.tar" and "gz".
  const std::size_t dot = name.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (!m_sDir.IsEmpty()) m_bRelative = m_sDir[0] != '/';

  if (folderMode) {
    m_sDir = kn::AppendSeparator(kn::AppendSeparator(m_sDir) + CString(name));
    return;
  }
  m_sFileName = CString(base);
  if (!m_sFileName.IsEmpty()) m_sExt = CString(ext);
}

CString CParsePath::GetDirectory() const { return m_sDrive + m_sDir; }

CString CParsePath::GetFileName() const { return m_sExt.IsEmpty() ? m_sFileName : m_sFileName + "." + m_sExt; }

CString CParsePath::GetFullPath() const { return GetDirectory() + GetFileName(); }

CString CParsePath::GetAbsolutePath(const CString& baseFolder) const {
  if (!m_bRelative || baseFolder.IsEmpty()) return CString();
  const std::string joined = WithSlashes((kn::AppendSeparator(baseFolder) + GetFullPath()).str());
  std::string result = Canonicalize(joined);
  // The limit applies after folding, so a longer joined text passes when its ".." components
  // shorten it enough.
  if (result.size() > static_cast<std::size_t>(kn::kMaxResolvedPath)) return CString();
  return CString(std::move(result));
}

namespace kn {

CString AppendSeparator(const CString& text) {
  // An empty text stays empty, since a lone "/" would turn "no folder" into the root.
  if (text.IsEmpty() || IsSeparator(text[text.GetLength() - 1])) return text;
  return text + "/";
}

// With base "/home/p", "..\x\a.txt" becomes "/home/x/a.txt", and a bare "a.txt" becomes
// "/home/p/a.txt" through the second step.
CString ResolvePath(const CString& text, const CString& baseFolder) {
  CParsePath path(text);
  if (path.IsRelative()) path.Parse(path.GetAbsolutePath(baseFolder));
  if (path.GetDirectory().IsEmpty()) {
    if (baseFolder.IsEmpty()) return CString();
    path.Parse(AppendSeparator(baseFolder) + path.GetFileName());
  }
  return path.GetFullPath();
}

}  // namespace kn
