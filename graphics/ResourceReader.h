#pragma once

#include <string>

namespace Drawing {

// Where picture bytes come from: a disk path, or a resource path that the
// archives serve when the game is packed. Both fall back to a case-insensitive
// match of each path component, as resource names in scripts and layouts were
// written for a file system that ignores case.
class ResourceReader {
public:
    static bool ReadDiskFile(const std::string& path, std::string& out);
    static bool ReadResource(const std::string& path, std::string& out);
};

} // namespace Drawing
