#include "data/SettingManager.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "data/FileManager.h"
#include "data/InvertedStorage.h"
#include "data/SettingSerialization.h"
#include "debug/DebugManager.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/SystemFolders.h"

namespace Setting {

namespace {

constexpr const char* kInvertedFileName = "pf.dat";
constexpr const char* kPlainFileName = "Preference.xml";
// Shown before the window exists, so there is no title from the settings yet.
constexpr const char* kCaption = "Quorvane";
constexpr const char* kErrorText = "設定ファイルが不正です。修正してから再度起動してください。";

// The game folder: the file manager's when it exists (it is created first at
// start-up), otherwise the executable's folder. In a shipped game both are
// the executable's folder; a game folder given to the file manager (tools,
// tests) is followed too.
std::filesystem::path GameFolder()
{
    if (const IO::FileManager* files = IO::FileManager::GetInstance())
        return files->GameFolder();
    const std::string exe = Platform::ExecutableFolder();
    std::error_code error;
    return exe.empty() ? std::filesystem::current_path(error) : std::filesystem::path(exe);
}

// A settings file in the folder; inside the game folder its name is matched
// without regard to case, as the game was written for a file system that
// ignores it ("PF.DAT").
std::filesystem::path SettingsFile(const std::filesystem::path& folder, const char* name)
{
    const std::filesystem::path path = folder / name;
    if (const IO::FileManager* files = IO::FileManager::GetInstance()) {
        const std::string found = files->ResolvePath(path.string());
        if (!found.empty())
            return found;
    }
    return path;
}

} // namespace

SettingManager::SettingManager() = default;
SettingManager::~SettingManager() = default;

bool SettingManager::Load()
{
    return Load(GameFolder());
}

bool SettingManager::Load(const std::filesystem::path& folder)
{
    // A second read starts from the defaults, so it gives the same values
    // rather than lists holding every item twice.
    System = {};
    Position = {};
    Select = {};
    Tips = {};
    Dialog = {};
    Voice = {};
    Bgm = {};
    TextBox = {};
    Place = {};
    History = {};
    Skinship = {};
    Special = {};
    Config = {};
    TextEdit = {};
    m_loadError.reset();

    // The inverted file wins whenever it exists; the plain one is then never
    // looked at. It is decoded in memory: a decoded copy in the shared
    // temporary folder could be read or swapped by any local user.
    std::error_code error;
    const std::filesystem::path inverted = SettingsFile(folder, kInvertedFileName);
    const bool useInverted = std::filesystem::exists(inverted, error);
    const std::filesystem::path path = useInverted ? inverted : SettingsFile(folder, kPlainFileName);

    std::string bytes;
    std::string readError;
    if (!Platform::ReadWholeFile(path.string(), bytes, readError)) {
        Debug::DebugManager::LogF("Setting: cannot read %s\n", path.c_str());
        bytes.clear(); // the archive then reports the unreadable stream
    }
    if (useInverted)
        IO::InvertBytes(bytes);

    // The library adds the text of errno to a stream error; a value left
    // over from earlier calls would only mislead whoever reads the box.
    errno = 0;
    try {
        std::istringstream stream(bytes);
        boost::archive::xml_iarchive archive(stream, 0);
        using boost::serialization::make_nvp;
        archive >> make_nvp("System", System);
        archive >> make_nvp("Position", Position);
        archive >> make_nvp("Select", Select);
        archive >> make_nvp("Tips", Tips);
        archive >> make_nvp("Dialog", Dialog);
        archive >> make_nvp("Voice", Voice);
        archive >> make_nvp("Bgm", Bgm);
        archive >> make_nvp("TextBox", TextBox);
        archive >> make_nvp("Place", Place);
        archive >> make_nvp("History", History);
        archive >> make_nvp("Skinship", Skinship);
        archive >> make_nvp("Special", Special);
        archive >> make_nvp("Config", Config);
        archive >> make_nvp("TextEdit", TextEdit);
    } catch (const boost::archive::archive_exception& e) {
        m_loadError = SettingLoadError{true, e.what(), static_cast<int>(e.code)};
    } catch (const std::exception& e) {
        m_loadError = SettingLoadError{false, e.what(), 0};
    }
    if (m_loadError) {
        Debug::DebugManager::LogF("Setting: %s: %s (code %d)\n", path.c_str(), m_loadError->text.c_str(),
                                  m_loadError->code);
        return false;
    }
    return true;
}

bool SettingManager::LoadAtStartUp()
{
    return LoadAtStartUp(GameFolder());
}

bool SettingManager::LoadAtStartUp(const std::filesystem::path& folder)
{
    if (Load(folder))
        return true;
    Platform::ShowMessageBox(kCaption, GetLoadErrorMessage());
    return false;
}

std::string SettingManager::SaveFolderErrorMessage(const std::string& folder)
{
    return std::string(kErrorText) + "\nSave Folder:" + folder;
}

void SettingManager::ShowSaveFolderError(const std::string& folder) { ShowErrorBox(SaveFolderErrorMessage(folder)); }

void SettingManager::ShowErrorBox(const std::string& text) { Platform::ShowMessageBox(kCaption, text); }

std::string SettingManager::GetLoadErrorMessage() const
{
    if (!m_loadError)
        return {};
    if (!m_loadError->fromArchive)
        return kErrorText;
    std::string text = kErrorText;
    text += "\nError Message:";
    text += m_loadError->text;
    text += "\nError Code:";
    text += std::to_string(m_loadError->code);
    return text;
}

} // namespace Setting
