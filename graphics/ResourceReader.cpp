#include "graphics/ResourceReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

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

// Resolves each component of the path case-insensitively when the exact path
// does not exist.
bool ResolveNoCase(const std::string& path, std::filesystem::path& out)
{
    std::string normal = path;
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    std::filesystem::path p(normal);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) {
        out = p;
        return true;
    }
    std::filesystem::path current = p.is_absolute() ? p.root_path() : std::filesystem::path(".");
    for (const auto& part : p.relative_path()) {
        const std::filesystem::path exact = current / part;
        if (std::filesystem::exists(exact, ec)) {
            current = exact;
            continue;
        }
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(current, ec)) {
            if (strcasecmp(entry.path().filename().c_str(), part.c_str()) == 0) {
                current = entry.path();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    out = current;
    return std::filesystem::is_regular_file(out, ec);
}

} // namespace

bool ResourceReader::ReadDiskFile(const std::string& path, std::string& out)
{
    std::filesystem::path resolved;
    if (IO::FileManager* files = IO::FileManager::GetInstance()) {
        // Below the game folder the file manager matches names without regard
        // to case and refuses names that reach outside.
        const std::string found = files->ResolvePath(path);
        if (found.empty())
            return false;
        if (ReadWhole(found, out))
            return true;
    }
    if (!ResolveNoCase(path, resolved))
        return false;
    return ReadWhole(resolved, out);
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
