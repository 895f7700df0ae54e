#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Bench {

// A save home of the figure's own in the temporary folder, set as
// XDG_DATA_HOME while it lives; the previous value comes back and the folder
// goes with it.
class SaveHome {
public:
    explicit SaveHome(const std::string& tag)
        : m_home(std::filesystem::temp_directory_path() / ("qvbench-" + tag + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_home);
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previous = previous;
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
    }
    ~SaveHome()
    {
        if (m_previous.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(m_home, error);
    }
    SaveHome(const SaveHome&) = delete;
    SaveHome& operator=(const SaveHome&) = delete;

private:
    std::filesystem::path m_home;
    std::string m_previous;
};

} // namespace Bench
