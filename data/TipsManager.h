#pragma once

#include <map>
#include <memory>
#include <string>

#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace GameData {

// The glossary words of the game database ("tips"). A word is unlocked by
// setting its system variable to 1.
class TipsManager : public Utility::Singleton<TipsManager> {
public:
    struct Tip {
        int kanatype = 0;          // the kana group the glossary screen lists it under
        std::string variablename;  // the system variable that unlocks it
        std::string kana;          // the reading
        std::string word;          // the title
        std::string explain;       // the explanation
    };

    TipsManager() = default;
    ~TipsManager() override = default;

    void Load(SQLite::Connection& game);
    // Sets the word's variable to 1 unless it is already above 0; names that
    // are not glossary words are ignored.
    void Unlock(const std::string& name);

    const Tip* Find(const std::string& variableName) const;
    const std::map<std::string, std::unique_ptr<Tip>>& GetTips() const { return m_tips; }

private:
    std::map<std::string, std::unique_ptr<Tip>> m_tips;
};

} // namespace GameData
