#pragma once

#include <deque>
#include <map>
#include <string>

#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace Audio {

// Which music plays when a scene is created: the game database's "bgm" table
// maps scene names to music names. The last request is the current music, so
// the extras screens can play it again after playing their own.
class BgmManager : public Utility::Singleton<BgmManager> {
public:
    BgmManager() = default;
    ~BgmManager() override = default;

    void Load(SQLite::Connection& game);
    // Requests the scene's music when the table names one; otherwise whatever
    // plays goes on.
    void PlaySceneBgm(const std::string& sceneName);
    // The same music again restarts it from its beginning.
    void RequestBgm(const std::string& musicName);
    void PlayCurrentBgm();

    const std::map<std::string, std::string>& GetSceneMusic() const { return m_sceneMusic; }
    const std::deque<std::string>& GetRequests() const { return m_requests; }

private:
    std::map<std::string, std::string> m_sceneMusic;
    std::deque<std::string> m_requests;
};

} // namespace Audio
