#include "graphics/ResourceReader.h"

#include "data/FileLoader.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"

namespace Drawing {
bool ResourceReader::ReadDiskFile(const std::string& path, std::string& out)
{
    // Below the game folder the file manager matches names without regard to
    // case and refuses names that reach outside.
    IO::ByteBuffer bytes;
    if (!IO::FileLoader::ReadLooseFile(path, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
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
