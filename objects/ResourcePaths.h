#pragma once

#include <string>

namespace Objects {

// Folders the objects read from, each ending in "/"; empty when the file
// manager does not exist (tools and tests that build objects by hand).
std::string TextureFolder();
std::string ObjectFolder();
std::string MovieFolder();

} // namespace Objects
