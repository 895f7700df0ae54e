// Packs a game's "Resource" folder into ".rpd" archives, one per folder
// directly below it, or lists an archive.
//   rpdpack <Resource folder> <output folder>
//   rpdpack --list <archive.rpd>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/FileLoader.h"
#include "data/PackedFile.h"
#include "data/PackedFileWriter.h"

namespace fs = std::filesystem;

namespace {

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int List(const std::string& path)
{
    IO::PackedFile archive;
    if (!archive.Open(path)) {
        std::fprintf(stderr, "rpdpack: cannot read %s\n", path.c_str());
        return 1;
    }
    for (const std::string& name : archive.EntryNames())
        std::printf("%10u  %s\n", archive.Find(name)->size, name.c_str());
    return 0;
}

int Pack(const fs::path& resource, const fs::path& output)
{
    std::error_code ec;
    if (!fs::is_directory(resource, ec)) {
        std::fprintf(stderr, "rpdpack: %s is not a folder\n", resource.c_str());
        return 1;
    }
    fs::create_directories(output, ec);

    // Archive key -> folders; two folders whose names differ only in case
    // share one archive, sorted so the result is the same on every machine.
    std::map<std::string, std::vector<fs::path>> archives;
    for (const auto& entry : fs::directory_iterator(resource)) {
        if (entry.is_directory())
            archives[LowerAscii(entry.path().filename().string())].push_back(entry.path());
        else
            std::fprintf(stderr, "rpdpack: %s lies in no folder and is not packed\n",
                         entry.path().filename().c_str());
    }
    int failures = 0;
    for (auto& [key, folders] : archives) {
        std::sort(folders.begin(), folders.end());
        std::map<std::string, fs::path> files;
        for (const fs::path& folder : folders)
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (!entry.is_regular_file())
                    continue;
                const std::string name = key + "/" + LowerAscii(fs::relative(entry.path(), folder).generic_string());
                if (!files.emplace(name, entry.path()).second)
                    std::fprintf(stderr, "rpdpack: %s is packed once; %s is left out\n", name.c_str(),
                                 entry.path().c_str());
            }
        IO::PackedFileWriter writer;
        for (const auto& [name, path] : files) {
            IO::ByteBuffer bytes;
            if (!IO::FileLoader::ReadLooseFile(path.string(), bytes)) {
                std::fprintf(stderr, "rpdpack: cannot read %s\n", path.c_str());
                ++failures;
                continue;
            }
            writer.Add(name, std::move(bytes));
        }
        const fs::path archive = output / (key + ".rpd");
        if (!writer.Write(archive.string())) {
            std::fprintf(stderr, "rpdpack: cannot write %s\n", archive.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--list")
        return List(argv[2]);
    if (argc == 3)
        return Pack(argv[1], argv[2]);
    std::fprintf(stderr, "usage: rpdpack <Resource folder> <output folder>\n       rpdpack --list <archive.rpd>\n");
    return 2;
}
