#pragma once

#include <string>

namespace Platform {

// Where Windows asked GetModuleFileName, SHGetFolderPath(CSIDL_APPDATA) and
// GetTempPath, Linux has /proc/self/exe, the XDG data folder and $TMPDIR.
// Every folder returned ends in exactly one "/".

// The running executable's folder; empty when it cannot be found.
std::string ExecutableFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty
// when neither $HOME nor the user's account names a home folder.
std::string UserDataFolder();
// $TMPDIR when it is an absolute path, else /tmp.
std::string TemporaryFolder();

// Creates one folder level with mode 0700 when it is missing. True when the
// folder exists afterwards.
bool MakeFolder(const std::string& path);

enum class OwnFolderResult { Ok, Failed, NotAFolder, NotOwned };
// Creates one folder level with mode 0700 when it is missing. An existing
// level is accepted only when it is a directory (not a symbolic link) owned
// by the user the program runs as.
OwnFolderResult MakeOwnFolder(const std::string& path);

} // namespace Platform
