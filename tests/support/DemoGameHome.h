#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TestSupport.h"

namespace IO {
class FileManager;
}
namespace Setting {
class SettingManager;
}

namespace Testing {

// The demo game as the engine's start-up finds it, with the save folder below
// a temporary home ($XDG_DATA_HOME, restored afterwards): the file manager
// and the settings on the built game folder (or its packed copy, or another
// game folder given).
class DemoGameHome {
public:
    DemoGameHome();
    explicit DemoGameHome(const std::filesystem::path& game);
    ~DemoGameHome();
    DemoGameHome(const DemoGameHome&) = delete;
    DemoGameHome& operator=(const DemoGameHome&) = delete;

    bool SettingsLoaded() const { return m_settingsLoaded; }
    // The save database of the temporary home.
    std::string SavePath() const;
    IO::FileManager& Files() { return *m_files; }

private:
    TempDir m_home;
    bool m_hadHome = false;
    std::string m_previousHome;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Setting::SettingManager> m_settings;
    bool m_settingsLoaded = false;
};

} // namespace Testing
