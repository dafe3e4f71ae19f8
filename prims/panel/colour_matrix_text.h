// The text of a colour matrix: 25 numbers, each followed by a comma (the
// last comma may be left out), blanks allowed between them. A number has an
// optional sign, digits with an optional fractional part (".5" and "2."
// included) and an optional exponent; it is read as atof reads it in the
// "C" locale.
//
// The parse keeps no state beyond its call, so any thread may parse.
#pragma once

#include <array>
#include <string_view>

namespace kn::panel {

struct ColourMatrixText {
  // The numbers in text order, row by row; the positions no number reached
  // stay 0.
  std::array<float, 25> values{};
  // How many numbers were read (at most 25).
  int count = 0;
  // The whole text was exactly the 25 entries.
  bool success = false;
};

// Reads the numbers of the text up to the first entry that is not a
// number followed by a comma. Trailing blanks are ignored.
ColourMatrixText ParseColourMatrixText(std::string_view text);

}  // namespace kn::panel
