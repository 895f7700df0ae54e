#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FolderIndex.h"
#include "util/Singleton.h"

namespace IO {

// The folders the engine reads from and writes to, by number. Kinds 0-7 and 11
// lie below the game folder (the executable's folder); 8 is the executable's
// folder itself, 9 the per-user save folder, 10 the temporary folder.
enum class FolderKind : int {
    Base = 0,
    Module = 1,
    Resource = 2,
    Movie = 3,
    Object = 4,
    Scenario = 5,
    Sound = 6,
    Texture = 7,
    Executable = 8,
    SaveData = 9,
    Temporary = 10,
    Layout = 11,
};

// The names that make up the save folder below the per-user data folder:
// company, product, version (times 100) and the optional disk name. They come
// from the settings' System block.
struct SaveFolderNames {
    std::string companyName;
    std::string productName;
    int version = 0;
    std::string diskName;
};

// One look-up of the save folder: the folder, or why there is none.
struct SaveFolderLookup {
    std::string path;  // ending in one "/"; empty when there is no save folder
    // The level that could not be made or used, and the system's reason; for
    // a name refused, which setting and why; for a path too long, the part
    // that is long and how long. Empty when the folder was found.
    std::string error;
    // The settings gave no usable names for the levels (a path too long for
    // a data folder of its own length is not theirs).
    bool namesRefused = false;
};

// The one place that knows where the engine's files live. Every folder it
// returns ends in exactly one "/", so callers append a file name (or a
// subfolder such as "BGM/") to it.
class FileManager : public Utility::Singleton<FileManager> {
public:
    // The game folder is the running executable's folder.
    FileManager();
    // The game folder given explicitly (tests and tools, which do not live in
    // the game folder).
    explicit FileManager(std::string gameFolder);
    ~FileManager() override;

    // The folder of that kind, ending in one "/". A kind outside 0..11 is a
    // programming error and throws std::invalid_argument. For kind 9 every
    // missing level is created (mode 0700); when the save folder's names are
    // unusable, there is no home folder, or an existing level below the data
    // folder is not a folder of this user's (a file, a symbolic link, another
    // user's folder), the error is logged and an empty string is returned, so
    // that nothing is ever written relative to the working folder.
    std::string GetPath(FolderKind kind) const;
    std::string GetPath(int kind) const;

    // The save folder's names. Until they are given here they are read from
    // the settings on every call, as the settings are what the player's game
    // was shipped with; tests and tools set them directly.
    void SetSaveFolderNames(std::optional<SaveFolderNames> names);

    // A file below a folder kind, found on disk: "\" in the name is taken as
    // "/", and when the exact path does not exist the name is matched again
    // without regard to ASCII case, one component at a time, as the game's
    // files were written for a case-insensitive file system. Returns the path
    // found, or an empty string when there is none. A name that would reach
    // outside its folder ("..", or an absolute name) is refused with a logged
    // error.
    std::string FindResource(FolderKind kind, std::string_view name) const;

    // The same for a full path built from GetPath and a name: the part below
    // the game folder is matched without regard to case; paths elsewhere are
    // only normalised. Returns the normalised path itself when nothing
    // matches, so callers report the name they were given, and an empty
    // string (logged) when the part below the game folder reaches outside it.
    std::string ResolvePath(std::string_view path) const;

    // Resource names as the game files write them ("UI\\Button.png") become
    // relative paths with "/" separators. False (nothing logged) when the name
    // is empty, absolute, or has a ".." component.
    static bool NormalizeResourceName(std::string_view name, std::string& out);
    // True when a name taken from the settings can be one level of the save
    // folder: not empty, not "." or "..", no "/" or "\".
    static bool IsUsableFolderName(std::string_view name) { return WhyNotAFolderName(name).empty(); }
    // Why a name cannot be such a level ("holds \"/\""); empty when it can.
    static std::string WhyNotAFolderName(std::string_view name);
    // "%1.1lf" of version / 100: 100 gives "1.0", 123 "1.2", 99 "1.0".
    static std::string FormatVersion(int version);

    const std::string& GameFolder() const { return m_baseFolder; }

    // The save folder as the settings name it, for telling the player which
    // folder could not be used: nothing is checked or created. Empty when
    // the names are not known.
    std::string DescribeSaveFolder() const;
    // Looks the save folder up as GetPath(FolderKind::SaveData) does,
    // creating the missing levels, and says why there is none.
    SaveFolderLookup FindSaveFolder() const;

private:
    bool CurrentSaveNames(SaveFolderNames& names) const;
    // Why the data folder and the levels below it make a path the system or
    // SQLite will not take (a level longer than the file system's names, or
    // the whole save folder with its files' names past the longest path),
    // naming the part that is long; empty when they do not. byTheSettings
    // tells whether that part is the settings' names rather than the data
    // folder.
    static std::string RefuseLongPath(const std::string& data, const SaveFolderNames& names, bool& byTheSettings);
    static std::vector<std::string> SaveLevels(const SaveFolderNames& names);
    std::string FindIgnoringCase(const std::string& folder, const std::string& relative) const;

    std::string m_baseFolder;
    std::optional<SaveFolderNames> m_saveNames;
    std::unique_ptr<FolderIndex> m_folderIndex;
};

} // namespace IO
