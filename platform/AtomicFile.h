#pragma once

#include <string>

namespace Platform {

enum class PublishResult {
    Published,      // the file now holds exactly the given bytes
    AlreadyExists,  // something was already at the path; it was left untouched
    Failed,         // nothing was created; error says why
};

// Creates path holding bytes, all or nothing: the bytes go to a temporary
// file in the same folder, are synced to disk, then the file is linked into
// place without replacing an existing one, and the folder is synced. A crash
// at any point leaves either no file at path or the complete one.
// (Windows' CopyFile with bFailIfExists kept the "never replace"; this adds
// the "never half a file".)
PublishResult PublishFile(const std::string& path, const std::string& bytes, std::string& error);

// Replaces (or creates) path with bytes, all or nothing: the same temporary
// file and sync as PublishFile, then renamed over the target and the folder
// synced. A crash leaves either the old file or the whole new one.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// The two halves of ReplaceFile, for a caller that must decide between them
// (a save writes the picture first and renames it only once its rows are
// committed). WriteTemporaryFile creates folder/prefix + six random
// characters with mode 0600, writes and syncs it, and answers its path (empty
// on failure, nothing left behind). RenameOver moves it over path and syncs
// the folder; on failure the temporary file is removed.
std::string WriteTemporaryFile(const std::string& folder, const std::string& prefix, const std::string& bytes,
                               std::string& error);
bool RenameOver(const std::string& temporary, const std::string& path, std::string& error);
// Removes what a process that died between the two halves left behind:
// files of folder named prefix + six characters. Nothing else is touched.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix);

// Reads a whole regular file. False with error set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

bool FileExists(const std::string& path);

} // namespace Platform
