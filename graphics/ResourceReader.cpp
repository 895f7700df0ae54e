#include "graphics/ResourceReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"

namespace Drawing {
namespace {

bool ReadWhole(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool ResourceReader::ReadDiskFile(const std::string& path, std::string& out)
{
    if (IO::FileManager* files = IO::FileManager::GetInstance()) {
        // Below the game folder the file manager matches names without regard
        // to case and refuses names that reach outside.
        const std::string found = files->ResolvePath(path);
        return !found.empty() && ReadWhole(found, out);
    }
    std::string normal = path;
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    return ReadWhole(normal, out);
}

bool ResourceReader::ReadResource(const std::string& path, std::string& out)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const IO::PackedFileManager* packed = IO::PackedFileManager::GetInstance();
    if (settings != nullptr && settings->System.Pack != 0 && packed != nullptr) {
        // A packed game serves its pictures from the archives only.
        IO::ByteBuffer bytes;
        if (!packed->Lookup(path, bytes))
            return false;
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    return ReadDiskFile(path, out);
}

} // namespace Drawing
