// Packs a game's "Resource" folder into ".rpd" archives, one per folder
// directly below it, lists an archive, or makes a packed copy of a whole game
// folder (archives, the other files copied, the settings switched to Pack).
// The "Movie" folder is copied as it is, never packed: the movie player
// streams a movie from its own file by path, as a movie is too large to read
// into memory whole.
//   rpdpack <Resource folder> <output folder>
//   rpdpack --list <archive.rpd>
//   rpdpack --game <game folder> <output folder> <Pack value>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/FileLoader.h"
#include "data/InvertedStorage.h"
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
        if (key == "movie") {
            for (const fs::path& folder : folders) {
                fs::remove_all(output / folder.filename(), ec);
                fs::copy(folder, output / folder.filename(), fs::copy_options::recursive, ec);
                if (ec) {
                    std::fprintf(stderr, "rpdpack: cannot copy %s\n", folder.c_str());
                    ++failures;
                }
            }
            continue;
        }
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

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The packed copy of a game folder: its archives, every other top-level file
// copied, and the settings switched to the packed mode (the plain
// "Preference.xml" and its inverted "pf.dat" alike, as pf.dat is read first).
int PackGame(const fs::path& game, const fs::path& output, const std::string& packValue)
{
    std::error_code ec;
    fs::remove_all(output / "Resource", ec);
    if (const int result = Pack(game / "Resource", output / "Resource"); result != 0)
        return result;
    for (const auto& entry : fs::directory_iterator(game)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        if (name == "pf.dat")
            continue;
        if (name != "Preference.xml") {
            fs::copy_file(entry.path(), output / name, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "rpdpack: cannot copy %s\n", entry.path().c_str());
                return 1;
            }
            continue;
        }
        IO::ByteBuffer bytes;
        if (!IO::FileLoader::ReadLooseFile(entry.path().string(), bytes)) {
            std::fprintf(stderr, "rpdpack: cannot read %s\n", entry.path().c_str());
            return 1;
        }
        std::string xml(bytes.begin(), bytes.end());
        const size_t open = xml.find("<Pack>");
        const size_t close = open == std::string::npos ? open : xml.find("</Pack>", open);
        if (close == std::string::npos) {
            std::fprintf(stderr, "rpdpack: %s has no Pack element\n", entry.path().c_str());
            return 1;
        }
        xml.replace(open + 6, close - open - 6, packValue);
        std::string inverted = xml;
        IO::InvertBytes(inverted);
        if (!WriteFile(output / "Preference.xml", xml) ||
            (fs::exists(game / "pf.dat") && !WriteFile(output / "pf.dat", inverted))) {
            std::fprintf(stderr, "rpdpack: cannot write the settings of %s\n", output.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--list")
        return List(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--game")
        return PackGame(argv[2], argv[3], argv[4]);
    if (argc == 3)
        return Pack(argv[1], argv[2]);
    std::fprintf(stderr, "usage: rpdpack <Resource folder> <output folder>\n"
                         "       rpdpack --list <archive.rpd>\n"
                         "       rpdpack --game <game folder> <output folder> <Pack value>\n");
    return 2;
}
