/*
 * Builds the demo game's start-up state with XDG_DATA_HOME pointed at a temporary directory, set
 * before the file manager and settings are made so the save folder is resolved under it; the
 * destructor releases both before restoring the variable.
 */
#include "tests/support/DemoGameHome.h"

#include <cstdlib>

#include "data/FileManager.h"
#include "data/SettingManager.h"

namespace Testing {

DemoGameHome::DemoGameHome() : DemoGameHome(GameDir()) {}

DemoGameHome::DemoGameHome(const std::filesystem::path& game)
{
    const char* previous = std::getenv("XDG_DATA_HOME");
    m_hadHome = previous != nullptr;
    // Copied, since the pointer getenv returns may not survive the setenv below.
    m_previousHome = m_hadHome ? previous : "";
    setenv("XDG_DATA_HOME", m_home.Str().c_str(), 1);
    m_files = std::make_unique<IO::FileManager>(game.string());
    m_settings = std::make_unique<Setting::SettingManager>();
    m_settingsLoaded = m_settings->Load(game);
}

DemoGameHome::~DemoGameHome()
{
    m_settings.reset();
    m_files.reset();
    if (m_hadHome)
        setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

std::string DemoGameHome::SavePath() const
{
    return m_files->GetPath(IO::FolderKind::SaveData) + "savedata.qved";
}

} // namespace Testing
