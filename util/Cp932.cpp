/*
 * Converts between code page 932 bytes and UTF-8, and decodes or encodes single UTF-8 characters.
 * Each direction returns pure ASCII unchanged. Other text goes through a per-thread Converter,
 * whose Run feeds an iconv descriptor in 1024-byte output chunks and inserts a replacement for
 * each sequence iconv rejects, then steps past it. For UTF-8 input, Run asks NextCodepoint how
 * many bytes to skip.
 */
#include "util/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace Utility {
namespace {

// iconv descriptors are not thread-safe; one pair per thread keeps conversion
// lock-free and cheap after the first call.
class Converter {
public:
    // A failed iconv_open leaves m_cd at (iconv_t)-1. The destructor skips it, and Run then
    // returns an empty string.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts input; a byte sequence that cannot be converted is replaced by
    // `replacement` and skipped by `skip` bytes (or one UTF-8 character).
    std::string Run(std::string_view input, std::string_view replacement, bool inputIsUtf8,
                    size_t* replaced = nullptr) const
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return out;
        // Null buffers reset the shift state, so an unfinished sequence from a previous call
        // cannot leak into this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.reserve(input.size() * 3 / 2 + 8);
        char buffer[1024];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* o = buffer;
            size_t oLeft = sizeof(buffer);
            // iconv moves in and o past what it converted even when it fails, so that output is
            // appended before errno is read.
            const size_t r = iconv(m_cd, &in, &inLeft, &o, &oLeft);
            out.append(buffer, static_cast<size_t>(o - buffer));
            if (r != static_cast<size_t>(-1))
                continue;
            // E2BIG only means the buffer is full, so the next pass continues with an empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated at the end): replace and step over.
            out.append(replacement);
            if (replaced != nullptr)
                ++*replaced;
            size_t skip = 1;
            if (inputIsUtf8) {
                size_t pos = 0;
                NextCodepoint(std::string_view(in, inLeft), pos);
                skip = pos > 0 ? pos : 1;
            } else {
                const unsigned char lead = static_cast<unsigned char>(*in);
                // A lead byte in 0x81..0x9F or 0xE0..0xFC that is followed by a byte of at least
                // 0x40 is skipped as a pair. For example, 0x82 0xFF skips 2, while a lone trailing
                // 0x82 skips 1.
                const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
                skip = (doubleByte && inLeft >= 2 && static_cast<unsigned char>(in[1]) >= 0x40) ? 2 : 1;
            }
            if (skip > inLeft)
                skip = inLeft;
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    size_t replaced = 0;
    return Cp932ToUtf8(cp932, replaced);
}

std::string Cp932ToUtf8(std::string_view cp932, size_t& replaced)
{
    replaced = 0;
    // Plain ASCII is the same in both; skip iconv for it.
    bool ascii = true;
    for (unsigned char c : cp932)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(cp932);
    // Built on this thread's first non-ASCII call and kept until the thread ends.
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Run(cp932, "\xEF\xBF\xBD", false, &replaced);
}

std::string Utf8ToCp932(std::string_view utf8)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(utf8);
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Run(utf8, "?", true);
}

// U+FF76 gives 1 and U+3042 gives 2. Latin-1 codepoints such as U+00E9 also give 2.
int Cp932Width(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp >= 0xFF61 && cp <= 0xFF9F) // half-width katakana
        return 1;
    return 2;
}

char32_t NextCodepoint(std::string_view s, size_t& pos)
{
    const size_t n = s.size();
    if (pos >= n)
        return 0;
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // A truncated sequence or a missing continuation byte yields U+FFFD and advances one byte, so
    // decoding resumes at the next byte.
    if (pos + static_cast<size_t>(len) > n) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        const unsigned char cc = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. For example, C0 80 builds 0,
    // which is below the two-byte minimum of 0x80. A valid E3 81 82 builds 0x3, then 0xC1, then
    // 0x3042, and advances 3.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<size_t>(len);
    return cp;
}

// Surrogates and values past U+10FFFF are written as U+FFFD. For example, U+3042 becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace Utility
