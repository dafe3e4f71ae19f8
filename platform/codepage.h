// Texts are 8-bit Windows-1252 strings throughout the program; they are
// converted to Unicode only where they are drawn or handed to the desktop.
#pragma once

#include <string>
#include <string_view>

namespace kn {

// Unicode code point of one Windows-1252 byte. The five bytes the code page
// leaves undefined map to the C1 control of the same value.
char32_t Cp1252ToCodePoint(unsigned char c);

// Windows-1252 byte of a code point, or '?' when the code page has none.
unsigned char CodePointToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view text);
std::u16string Cp1252ToUtf16(std::string_view text);

// Invalid UTF-8 sequences and characters outside the code page become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Utf16ToCp1252(std::u16string_view utf16);

}  // namespace kn
