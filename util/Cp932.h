#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utility {

// Text is UTF-8 in memory; game files store code page 932 (Shift-JIS with the
// Windows extensions). Conversion goes through iconv's "CP932", whose 0x5C,
// 0x7E and NEC/IBM rows match what the files were written with. Invalid or
// unmappable input is replaced (U+FFFD when decoding, '?' when encoding) and
// the conversion carries on.
std::string Cp932ToUtf8(std::string_view cp932);
// The same, counting the sequences that were replaced by U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932, size_t& replaced);
std::string Utf8ToCp932(std::string_view utf8);

// Width of one character in code page 932 bytes: 1 for ASCII and half-width
// katakana, 2 for everything else. Where the engine counts double-byte text,
// it counts these widths.
int Cp932Width(char32_t codepoint);

// Decodes one UTF-8 character at text[pos], advancing pos; invalid sequences
// yield U+FFFD and advance by one byte.
char32_t NextCodepoint(std::string_view text, size_t& pos);
// Appends the UTF-8 form of a codepoint.
void AppendUtf8(std::string& out, char32_t codepoint);

} // namespace Utility
