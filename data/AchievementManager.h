#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "util/IncrementCalculator.h"
#include "util/Singleton.h"
#include "graphics/OwnedBoard.h"

namespace Drawing { class TextureBoard; }

namespace GameData {

// Banners that slide in at the top right when the scenario first sets one of
// a few clearance flags, stay about a second and fade out, one after another.
// The scenario's brief notices (a quick save made) take the same way in.
class AchievementManager : public Utility::Singleton<AchievementManager> {
public:
    class Achievement {
    public:
        // Loads "Adv/<name>.png" below the texture folder; without the picture
        // the banner has no board, draws nothing and ends at its first update.
        explicit Achievement(const std::string& name);
        virtual ~Achievement();
        Achievement(const Achievement&) = delete;
        Achievement& operator=(const Achievement&) = delete;

        // One frame; false once the banner has finished.
        bool Step();

        std::string pictureName;  // below "Adv/", without ".png"
        int phase = 0;  // 0 sliding in, 1 holding, 2 fading out
        Drawing::OwnedBoard board;
        Utility::IncrementCalculator slide;
        int counter = 0;
    };

    // The flag of the first play-through cleared.
    static constexpr const char* kFirstClear = "1週目クリア";
    // Appended to a character's name to name the flag of that character's ending.
    static constexpr const char* kEndingSuffix = "EDクリア";

    AchievementManager();
    ~AchievementManager() override;

    // The three characters whose endings earn banners (game content; the
    // demo's by default). The second and third share one banner, shown when
    // both endings are cleared.
    void SetEndingCharacters(const std::array<std::string, 3>& names);

    // Queues the banner "Adv/<name>.png" after those waiting.
    void Announce(const std::string& name) { Queue(name); }

    // Called before a system variable takes its new value.
    void CheckUnlock(const std::string& name, int newValue);
    void Update();
    void Draw();
    void Clear();

    size_t GetQueueSize() const { return m_queue.size(); }
    const Achievement* GetFront() const { return m_queue.empty() ? nullptr : m_queue.front().get(); }

private:
    std::string RowName(int row) const;
    void Queue(const std::string& name);

    std::deque<std::unique_ptr<Achievement>> m_queue;
    std::array<std::string, 3> m_characters;
};

} // namespace GameData
