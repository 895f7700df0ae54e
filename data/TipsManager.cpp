/*
 * Loads the glossary rows of the game database into a map keyed by each row's variable name, and
 * unlocks a word by writing 1 into that name's system variable through the SystemVariableManager
 * singleton; Find looks a word up by the same name.
 */
#include "data/TipsManager.h"

#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"

namespace GameData {

// Load does not clear the map, so calling it again only adds names not seen before.
void TipsManager::Load(SQLite::Connection& game)
{
    auto statement = game.Prepare("SELECT kanatype, kana, word, explain, variablename FROM tips");
    if (statement == nullptr)
        return;
    while (statement->Step()) {
        auto tip = std::make_unique<Tip>();
        tip->kanatype = statement->GetColumnInt(0);
        tip->kana = statement->GetColumnText(1);
        tip->word = statement->GetColumnText(2);
        tip->explain = statement->GetColumnText(3);
        tip->variablename = statement->GetColumnText(4);
        const std::string key = tip->variablename;
        m_tips.emplace(key, std::move(tip));  // the first row of a name stays
    }
}

void TipsManager::Unlock(const std::string& name)
{
    // Empty names and names with no loaded row stop here, so only glossary variables are ever
    // written.
    if (name.empty() || m_tips.count(name) == 0)
        return;
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (system == nullptr)
        return;
    // A value already above 0, such as 2, is left as it is rather than lowered back to 1.
    if (system->GetValue(name) > 0)
        return;
    system->SetValue(name, 1);
}

const TipsManager::Tip* TipsManager::Find(const std::string& variableName) const
{
    const auto it = m_tips.find(variableName);
    // The returned pointer is owned by m_tips; a missing name gives nullptr.
    return it != m_tips.end() ? it->second.get() : nullptr;
}

} // namespace GameData
