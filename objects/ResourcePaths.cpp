/*
 * Looks up the texture, object and movie folders from the file manager singleton. Each returns an
 * empty string when no file manager exists, so callers can still build paths.
 */
#include "objects/ResourcePaths.h"

#include "data/FileManager.h"

namespace Objects {

std::string TextureFolder()
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    return files != nullptr ? files->GetPath(IO::FolderKind::Texture) : std::string();
}

std::string ObjectFolder()
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    return files != nullptr ? files->GetPath(IO::FolderKind::Object) : std::string();
}

std::string MovieFolder()
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    return files != nullptr ? files->GetPath(IO::FolderKind::Movie) : std::string();
}

} // namespace Objects
