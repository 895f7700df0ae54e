// Stores a UTF-8 text file of the demo in code page 932, the encoding the
// engine's game files are written in, optionally inverted ("pf.dat").
//
//   cp932-encode [--invert] <utf8 input> <output>
//
// A character that code page 932 cannot hold fails the build rather than
// turning into '?' in the game's files. An XML declaration naming UTF-8 is
// rewritten to name Shift_JIS, so the stored file says what it holds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/InvertedStorage.h"
#include "util/Cp932.h"

namespace {

int Fail(const char* what, const char* path)
{
    std::fprintf(stderr, "cp932-encode: %s: %s\n", what, path);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool invert = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--invert") == 0) {
        invert = true;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: cp932-encode [--invert] <utf8 input> <output>\n");
        return 2;
    }
    const char* inputPath = argv[first];
    const char* outputPath = argv[first + 1];

    std::ifstream in(inputPath, std::ios::binary);
    if (!in)
        return Fail("cannot read", inputPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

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
