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

// Reads a whole regular file. False with error set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

bool FileExists(const std::string& path);

} // namespace Platform
