/*
 * Maps scenes to music from the game database and keeps a list of music requests whose last entry
 * is the music that plays. Load fills the map, PlaySceneBgm turns a scene name into a request, and
 * RequestBgm appends the name and hands it to PlayCurrentBgm, which loads and plays it through the
 * sound manager.
 */
#include "audio/BgmManager.h"

#include "audio/SoundManager.h"
#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"

namespace Audio {

namespace {

// A music name becomes a file name below the music folder: one that could
// reach outside it is refused.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

void BgmManager::Load(SQLite::Connection& game)
{
    auto statement = game.Prepare("select * from bgm");
    if (statement == nullptr)
        return;
    // Cleared only after the statement prepares, so a failed prepare keeps the previous map.
    m_sceneMusic.clear();
    while (statement->Step()) {
        // Column 0 is read as the scene name and column 1 as the music name.
        const std::string scene = statement->GetColumnText(0);
        const std::string music = statement->GetColumnText(1);
        if (!IsPlainName(music)) {
            Debug::DebugManager::LogF("bgm: music name refused (%s)\n", music.c_str());
            continue;
        }
        m_sceneMusic.emplace(scene, music);  // the first row of a scene stays
    }
}

void BgmManager::PlaySceneBgm(const std::string& sceneName)
{
    const auto it = m_sceneMusic.find(sceneName);
    if (it != m_sceneMusic.end())
        RequestBgm(it->second);
}

void BgmManager::RequestBgm(const std::string& musicName)
{
    // Only the last request is compared: with requests [A, B], asking for B pops B and stops type
    // 0, then pushes B again, giving [A, B] with B restarted; an earlier A stays where it is.
    if (!m_requests.empty() && m_requests.back() == musicName) {
        m_requests.pop_back();
        if (SoundManager* sound = SoundManager::GetInstance())
            sound->StopType(0);
    }
    m_requests.push_back(musicName);
    PlayCurrentBgm();
}

void BgmManager::PlayCurrentBgm()
{
    if (m_requests.empty())
        return;
    SoundManager* sound = SoundManager::GetInstance();
    if (sound == nullptr)
        return;
    const std::string& name = m_requests.back();
    sound->Load(name, 0, false, true);
    sound->Play(name, false);
}

} // namespace Audio
