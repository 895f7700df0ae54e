#pragma once

#include <initializer_list>
#include <string_view>

namespace Effects {

// Readers of the effect tag's argument shared by the catalogue. Words are
// compared as bytes, whole: no trimming, no case folding.

// The index of the argument among the words; the empty argument is the
// first word (the default); -1 when it is none of them.
int MatchWord(std::string_view argument, std::initializer_list<std::string_view> words);

// True when the text starts as a decimal number reads: white space, an
// optional sign, then a digit. Such text is read as degrees by the effects
// that take them; other text reads as 0.
bool HasLeadingNumber(std::string_view text);

// Degrees of an argument (read as atoi reads them, saturating) in radians,
// in single precision.
float DegreesToRadians(std::string_view argument);

} // namespace Effects
