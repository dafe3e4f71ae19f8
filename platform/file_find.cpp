/*
 * Lists the entries of one folder whose names match a wildcard pattern. FindMatchingFiles splits
 * the filter at its last separator, tests each entry with MatchesFilePattern, and sorts the result
 * with NameOrder because readdir promises no order.
 */
#include "platform/file_find.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace kn {

namespace {

// The cast matters because tolower is undefined for negative values other than EOF, which a plain
// char above 127 can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// "*" and "?" against the whole name, letters without regard to case; the
// last "*" seen is retried one character further on a mismatch.
bool Wildcard(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // For "aab" against "*ab", the star first takes nothing and "b" fails on the second "a"; the
      // retry lets it take one "a", and the rest matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameOrder(const CString& a, const CString& b) {
  const std::string_view x = a.view(), y = b.view();
  const auto lower = [](char c, char d) { return Lower(c) < Lower(d); };
  if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), lower)) return true;
  if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), lower)) return false;
  // Names that differ only in case are ordered by their bytes, so "A" comes before "a" and the
  // order is the same each time.
  return x < y;
}

}  // namespace

bool MatchesFilePattern(const CString& name, const CString& pattern) {
  const std::string_view p = pattern.view();
  if (Wildcard(name.view(), p)) return true;
  // "name.*" also matches "name" without an extension.
  return p.size() >= 2 && p.substr(p.size() - 2) == ".*" && name.Find('.') < 0 &&
         Wildcard(name.view(), p.substr(0, p.size() - 2));
}

std::vector<CString> FindMatchingFiles(const CString& filter) {
  std::vector<CString> names;
  const std::string_view text = filter.view();
  const std::size_t cut = text.find_last_of("/\\");
  // The separator stays with the folder, so "/x*" searches "/" and not an empty path.
  const std::string folder = cut == std::string_view::npos ? std::string(".") : std::string(text.substr(0, cut + 1));
  const CString pattern(cut == std::string_view::npos ? text : text.substr(cut + 1));
  if (pattern.IsEmpty()) return names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const CString name(entry->d_name);
    if (MatchesFilePattern(name, pattern)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), NameOrder);
  return names;
}

}  // namespace kn
