// Stores a UTF-8 text file of the demo in code page 932, the encoding the
// engine's game files are written in, optionally inverted ("pf.dat").
//
//   cp932-encode [--invert | --script] <utf8 input> <output>
//
// A character that code page 932 cannot hold, or bytes that are no UTF-8,
// fail the build, named by file, line and column, rather than turning into
// '?' in the game's files. An XML declaration naming UTF-8 is rewritten to
// name Shift_JIS, so the stored file says what it holds. --script stores a
// scenario script as the game's scripts are written: a leading byte-order
// mark dropped and every line ended by CR LF.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "data/InvertedStorage.h"
#include "util/Cp932.h"

namespace {

int Fail(const char* what, const char* path)
{
    std::fprintf(stderr, "cp932-encode: %s: %s\n", what, path);
    return 1;
}

// The first character of the text that code page 932 cannot store, or
// bytes that are no UTF-8, reported with its line and column (1-based, in
// characters); false when there is none.
bool FindUnstorable(const std::string& text, const char* path)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t c = Utility::NextCodepoint(text, pos);
        const std::string_view character(text.data() + start, pos - start);
        if (c == 0xFFFD && character != "\xEF\xBF\xBD") {
            std::fprintf(stderr, "cp932-encode: %s:%zu:%zu: byte 0x%02X is no UTF-8\n", path, line, column,
                         static_cast<unsigned>(static_cast<unsigned char>(text[start])));
            return true;
        }
        if (c >= 0x80 && Utility::Cp932ToUtf8(Utility::Utf8ToCp932(character)) != character) {
            std::fprintf(stderr, "cp932-encode: %s:%zu:%zu: U+%04X \"%.*s\" cannot be stored in code page 932\n",
                         path, line, column, static_cast<unsigned>(c), static_cast<int>(character.size()),
                         character.data());
            return true;
        }
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return false;
}

// Script form: no byte-order mark, CR LF after every line.
std::string ScriptLines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        const bool terminated = end != std::string_view::npos;
        if (!terminated)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.append(line);
        out.append("\r\n");
        pos = terminated ? end + 1 : end;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    bool invert = false;
    bool script = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--invert") == 0) {
        invert = true;
        first = 2;
    } else if (argc > 1 && std::strcmp(argv[1], "--script") == 0) {
        script = true;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: cp932-encode [--invert | --script] <utf8 input> <output>\n");
        return 2;
    }
    const char* inputPath = argv[first];
    const char* outputPath = argv[first + 1];

    std::ifstream in(inputPath, std::ios::binary);
    if (!in)
        return Fail("cannot read", inputPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    if (script)
        text = ScriptLines(text);
    if (FindUnstorable(text, inputPath))
        return 1;

    const std::string utf8Declaration = "encoding=\"UTF-8\"";
    if (text.rfind("<?xml", 0) == 0) {
        const size_t end = text.find("?>");
        const size_t at = text.find(utf8Declaration);
        if (at != std::string::npos && at < end)
            text.replace(at, utf8Declaration.size(), "encoding=\"Shift_JIS\"");
    }

    std::string bytes = Utility::Utf8ToCp932(text);
    if (Utility::Cp932ToUtf8(bytes) != text)
        return Fail("holds characters that code page 932 cannot store", inputPath);
    if (invert)
        IO::InvertBytes(bytes);

    // Written beside the target and renamed, so a failed run never leaves a
    // half-written file that the next build takes for finished.
    const std::string temporary = std::string(outputPath) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return Fail("cannot write", temporary.c_str());
    }
    std::error_code error;
    std::filesystem::rename(temporary, outputPath, error);
    if (error)
        return Fail("cannot write", outputPath);
    return 0;
}
