/*
 * Converts and parses text for the rest of the engine: UTF-16 to and from UTF-8 through AppendUtf8
 * and NextCodepoint, half-width to full-width forms, splitting, trimming, name and path building,
 * and scanf-like number readers. ToFullWidth holds each converted kana back for one character, so
 * that a mark that follows can merge into it. ReadInt and ReadFloat share SkipSpaceAndSign, so
 * they accept the same leading white space and sign; ReadHex skips white space itself and takes no
 * sign.
 */
#include "util/StringUtility.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "util/Cp932.h"

namespace Utility {
namespace {

constexpr std::string_view kPhoto = "フォト";

// Full-width forms of the half-width katakana block U+FF61..U+FF9F.
constexpr char16_t kFullWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// True only for 0x30CF, 0x30D2, 0x30D5, 0x30D8 and 0x30DB, every third code point from 0x30CF.
// JoinMark adds 1 to these for the voiced mark and 2 for the semi-voiced one.
bool IsHaRow(char32_t kana) { return kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0; }

// The full-width letter with a voiced (0x309B) or semi-voiced (0x309C) mark
// joined, or 0 when the letter takes none.
char32_t JoinMark(char32_t kana, char32_t mark)
{
    if (mark == 0x309B) {
        // This letter is handled on its own because its voiced form is not the next code point.
        if (kana == 0x30A6)
            return 0x30F4;
        // カ..ト: every voiceable letter sits one below its voiced form.
        static constexpr char16_t kVoiceable[] = {0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9,
                                                  0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8};
        if (std::find(std::begin(kVoiceable), std::end(kVoiceable), kana) != std::end(kVoiceable) || IsHaRow(kana))
            return kana + 1;
    } else if (mark == 0x309C && IsHaRow(kana)) {
        return kana + 2;
    }
    return 0;
}

} // namespace

std::string Utf16ToCString(const char16_t* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    // Stops at the first zero unit. A high surrogate followed by a low one makes one code point
    // and consumes both units: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    for (const char16_t* p = text; *p != 0; ++p) {
        char32_t cp = *p;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
                ++p;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string CStringToUtf16(std::string_view text)
{
    std::u16string out;
    // The UTF-16 length never exceeds the UTF-8 byte count, so one reserve is enough.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextCodepoint(text, pos);
        // Code points above U+FFFF become a surrogate pair: 0x1F600 - 0x10000 = 0xF600, which
        // gives high 0xD800 + 0x3D and low 0xDC00 + 0x200.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string AnsiToUtf8(std::string_view text) { return std::string(text); }

std::string ToFullWidth(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    char32_t pending = 0;  // a full-width kana that a mark may still join
    const auto flush = [&] {
        if (pending != 0)
            AppendUtf8(out, pending);
        pending = 0;
    };
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t cp = NextCodepoint(text, pos);
        const std::string_view bytes = text.substr(start, pos - start);
        // A U+FFFD decoded from bytes other than its own encoding marks input that did not decode.
        // Those bytes are copied unchanged, after any pending kana.
        if (cp == 0xFFFD && bytes != "\xEF\xBF\xBD") {
            flush();
            out += bytes;
            continue;
        }
        if (cp >= 0xFF61 && cp <= 0xFF9F) {
            // The table is indexed by the code point minus 0xFF61, with one entry for each of the
            // 63 code points up to 0xFF9F.
            const char32_t full = kFullWidthKana[cp - 0xFF61];
            // A mark that JoinMark cannot join falls through and becomes pending itself, so it is
            // written later as its own character.
            if (pending != 0 && (full == 0x309B || full == 0x309C)) {
                if (const char32_t joined = JoinMark(pending, full)) {
                    AppendUtf8(out, joined);
                    pending = 0;
                    continue;
                }
            }
            flush();
            pending = full;
            continue;
        }
        flush();
        // ASCII moves up by 0xFF01 - 0x21 = 0xFEE0, so 'A' (0x41) becomes 0xFF21. Control bytes
        // and other characters are copied as they are.
        if (cp >= 0x21 && cp <= 0x7E)
            AppendUtf8(out, cp - 0x21 + 0xFF01);
        else if (cp == 0x20)
            AppendUtf8(out, 0x3000);
        else
            out += bytes;
    }
    flush();
    return out;
}

void SplitString(std::vector<std::string>& out, std::string_view text, std::string_view delimiters)
{
    size_t pos = 0;
    while (pos < text.size()) {
        // Skips a run of separators. An empty text, or one of separators only, appends nothing.
        const size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::string_view::npos)
            break;
        size_t end = text.find_first_of(delimiters, start);
        if (end == std::string_view::npos)
            end = text.size();
        // Trim can leave a token empty, for example a run of spaces when space is not a delimiter.
        // The empty string is still appended.
        out.emplace_back(Trim(text.substr(start, end - start)));
        pos = end;
    }
}

std::string AppendTwoDigits(std::string_view text, int number)
{
    char buffer[16];
    // Sixteen bytes hold any int with its sign, which needs at most 11 characters plus the
    // terminator.
    std::snprintf(buffer, sizeof(buffer), "%02d", number);
    return std::string(text) + buffer;
}

std::string FormatNameNumber(std::string_view name, int number) { return std::string(name) + std::to_string(number); }

std::string StripTrailingNumber(std::string_view text)
{
    // The first digit after the first character ends the name; a digit in
    // a multi-byte character is never an ASCII digit byte.
    for (size_t at = 1; at < text.size(); ++at)
        if (text[at] >= '0' && text[at] <= '9')
            return std::string(text.substr(0, at));
    return {};
}

std::string MakePhotoSystemVariableName(std::string_view name)
{
    // Only the first occurrence gains the "S".
    const size_t at = name.find(kPhoto);
    if (at == std::string_view::npos)
        return {};
    const size_t end = at + kPhoto.size();
    return std::string(name.substr(0, end)) + "S" + std::string(name.substr(end));
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string FormatNumbered(std::string_view pattern, int number)
{
    std::string text(pattern);
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string Excerpt(std::string_view text, size_t maxBytes)
{
    // find gives npos when there is no line break, and the min turns that into the text's length.
    const size_t lineEnd = std::min(text.find_first_of("\r\n"), text.size());
    size_t end = 0;
    for (size_t pos = 0; pos < lineEnd;) {
        size_t next = pos;
        NextCodepoint(text, next);
        // The scan stops before any character that would cross the line end or the byte limit, so
        // a multi-byte character is never split: with maxBytes 4, three 3-byte characters keep 3
        // bytes.
        if (next > lineEnd || next > maxBytes)
            break;
        pos = end = next;
    }
    std::string out(text.substr(0, end));
    // The dropped line break alone is enough for the mark: "ab\n" gives "ab…".
    if (end < text.size())
        out += "…";
    return out;
}

std::string WithOneSlash(std::string folder)
{
    // "/" empties to "" here and gets its one slash back below.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    folder += '/';
    return folder;
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return WithOneSlash(folder) + std::string(name);
}

// Where scanf's "%d" and "%f" start reading: past the leading white space
// and an optional sign.
static size_t SkipSpaceAndSign(std::string_view s, bool& negative)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    return i;
}

int ReadInt(std::string_view s, bool* read) { return ReadInt(s, read, nullptr); }

int ReadInt(std::string_view s, bool* read, bool* cut)
{
    if (cut != nullptr)
        *cut = false;
    bool negative = false;
    size_t i = SkipSpaceAndSign(s, negative);
    // The digits are gathered in 64 bits so that the clamp below can see a value past the int
    // range before it is narrowed.
    std::int64_t value = 0;
    if (read != nullptr)
        *read = i < s.size() && s[i] >= '0' && s[i] <= '9';
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Held one past the end: far enough to be cut either way.
        if (value > std::int64_t{INT_MAX} + 1)
            value = std::int64_t{INT_MAX} + 2;
    }
    if (negative)
        value = -value;
    // "-2147483648" gathers INT_MAX + 1, is not clamped, and negates to exactly INT_MIN, so it is
    // returned without `cut`. The clamped INT_MAX + 2 lands outside the range either way.
    if (value > INT_MAX || value < INT_MIN) {
        if (cut != nullptr)
            *cut = true;
        return value > INT_MAX ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(value);
}

uint32_t ReadHex(std::string_view s, bool* read, size_t width)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    // The field width counts from the first non-space character and is clamped to what remains, so
    // it never reads past the text.
    s = s.substr(0, i + std::min(width, s.size() - i));
    // "0x" is a prefix only when a digit follows; "0xg" reads the 0.
    auto digit = [&](size_t at) -> int {
        if (at >= s.size())
            return -1;
        const char c = s[at];
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The prefix is skipped only when a digit follows it within the width: "0x" alone reads the 0
    // and reports a digit.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && digit(i + 2) >= 0)
        i += 2;
    uint32_t value = 0;
    bool any = false;
    for (int d = digit(i); d >= 0; d = digit(++i)) {
        // The shift drops bits above 32, so nine digits keep only the low eight.
        value = (value << 4) | static_cast<uint32_t>(d);
        any = true;
    }
    if (read != nullptr)
        *read = any;
    return value;
}

float ReadFloat(std::string_view s, bool* read)
{
    bool negative = false;
    size_t i = SkipSpaceAndSign(s, negative);
    // from_chars takes neither a sign nor a "0x" prefix; scanf takes both.
    auto format = std::chars_format::general;
    // The hex format is chosen only when at least one character follows "0x". "0x" alone reads its
    // 0 in general format and stops at the x.
    if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        format = std::chars_format::hex;
        i += 2;
    }
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value, format);
    // An out-of-range result has still consumed characters, so it counts as a number read.
    const bool any = end != first && (error == std::errc{} || error == std::errc::result_out_of_range);
    if (read != nullptr)
        *read = any;
    if (!any)
        return 0.0f;
    if (error == std::errc::result_out_of_range) {
        // Out of range leaves `value` alone: a wider reading tells overflow
        // from underflow, which strtof rounds to infinity and to zero.
        long double wide = 0.0L;
        std::from_chars(first, end, wide, format);
        value = wide > 1.0L ? HUGE_VALF : 0.0f;
    }
    // The sign is applied last, so "-0" gives negative zero and "-inf" negative infinity.
    return negative ? -value : value;
}

} // namespace Utility
