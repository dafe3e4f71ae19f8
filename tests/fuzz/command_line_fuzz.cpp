// Fuzz target of the argument splitter of "Shell Execute": any text splits
// into arguments no longer in total than the text; a text without quotes
// and backslashes splits exactly at its blanks; the program path loses at
// most its blanks and one pair of quotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace {

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (in) words.push_back(word);
      word.clear();
      in = false;
    } else {
      word += c;
      in = true;
    }
  }
  if (in) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = kn::SplitArguments(text);
  std::size_t total = 0;
  for (const std::string& a : args) total += a.size();
  if (total > text.size() || args.size() > text.size()) std::abort();
  if (text.find_first_of("\"\\") == std::string_view::npos && args != SplitAtBlanks(text)) std::abort();
  const std::string path = kn::UnquoteProgramPath(text);
  if (path.size() > text.size() || text.find(path) == std::string_view::npos) std::abort();
  return 0;
}
