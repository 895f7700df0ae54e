#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/FontExists.h"

namespace Utility {

// Small string helpers shared by the data, object and screen code. Text is
// UTF-8 throughout; code page 932 conversion lives in util/Cp932.h.

// The database text boundary: SQLite's UTF-16 text to the engine's UTF-8 and
// back. Null or empty input gives an empty string; unpaired surrogates and
// invalid UTF-8 become U+FFFD.
std::string Utf16ToCString(const char16_t* text);
std::u16string CStringToUtf16(std::string_view text);
// Strings are UTF-8 already, so a path needs no conversion for SQLite; kept
// so the callers read as before, with no length limit.
std::string AnsiToUtf8(std::string_view text);

// Tokenises `text`: every character of `delimiters` separates, runs of
// separators are skipped, each token is trimmed of white space at both ends
// and appended to `out` (which is not cleared first).
void SplitString(std::vector<std::string>& out, std::string_view text, std::string_view delimiters);
// text followed by "%02d" of the number: 7 gives "07", 123 "123", -5 "-5".
std::string AppendTwoDigits(std::string_view text, int number);
// "%s%d": name followed by the number in decimal.
std::string FormatNameNumber(std::string_view name, int number);
// The text before the first run of digits that follows at least one
// character: "chara01" gives "chara", "a1b2" "a", "12" "1", "abc" "".
std::string StripTrailingNumber(std::string_view text);
// A photo play variable's system variable: "フォト" gains an "S" after it
// ("フォト3" -> "フォトS3"); names without "フォト" give "".
std::string MakePhotoSystemVariableName(std::string_view name);

// The white space of the C locale: space, tab, line feed, carriage return,
// vertical tab, form feed.
bool IsSpace(char c);
// Without white space at either end.
std::string_view Trim(std::string_view text);
// ASCII letters in lower case; every other byte (code page 932 and UTF-8
// included) as it is.
std::string LowerAscii(std::string_view text);
// A name pattern with its first "%d" replaced by the number ("adv_select%d",
// 3 -> "adv_select3"); a pattern without one is returned as it is.
std::string FormatNumbered(std::string_view pattern, int number);
// What a message quotes of a value it names: the first line, cut at a
// character boundary after at most `maxBytes` bytes, with "…" where anything
// was left out. A runaway value (megabytes, many lines) fills no log or box.
std::string Excerpt(std::string_view text, size_t maxBytes = 80);
// A folder with exactly one "/" at its end ("a//" -> "a/"; "" and "/" -> "/").
std::string WithOneSlash(std::string folder);
// `name` inside `folder`; an empty folder is the current one ("" -> name).
std::string JoinPath(const std::string& folder, std::string_view name);

// What sscanf("%d") reads, without its undefined behaviour on overflow:
// leading white space, an optional sign, the digits up to the first other
// character; 0 when there are none, INT_MAX / INT_MIN past the int range.
// The one reader of numbers written in scripts, settings and saves.
// `read` (when given) tells whether any digit was read.
int ReadInt(std::string_view text, bool* read = nullptr);
// The same, telling in `cut` whether the number lay beyond the int range and
// was cut to its end.
int ReadInt(std::string_view text, bool* read, bool* cut);
// What sscanf("%x") reads into an unsigned int: leading white space, an
// optional "0x" or "0X", the hexadecimal digits up to the first other
// character, keeping the low 32 bits (no overflow); 0 when there are none.
// `read` (when given) tells whether any digit was read. `width` is scanf's
// field width: at most that many characters after the white space, the
// prefix included ("%06x" reads "ff00ff00" as 0xFF00FF).
uint32_t ReadHex(std::string_view text, bool* read = nullptr, size_t width = SIZE_MAX);
// What sscanf("%f") reads, in the "C" locale whatever the program's locale:
// leading white space, an optional sign, a decimal or hexadecimal fraction
// with an optional exponent, "inf" or "nan"; 0 when there is none; +-infinity
// past the float range and 0 below it, as strtof gives.
// `read` (when given) tells whether a number was read.
float ReadFloat(std::string_view text, bool* read = nullptr);

// The text in full-width form, as titles of the extras are shown: ASCII
// U+0021..U+007E become U+FF01..U+FF5E, the blank U+3000, half-width
// katakana their full-width letters, a following voiced or semi-voiced mark
// joined to its letter where one exists ("ｶﾞ" -> "ガ"). Everything else,
// bytes that are no UTF-8 included, stays as it is; nothing is cut.
std::string ToFullWidth(std::string_view text);

} // namespace Utility
