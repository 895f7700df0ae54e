/*
 * Marks a registered event picture as seen by raising its system variable once, and registers
 * pictures by name.
 */
#include "data/EventGraphicManager.h"

#include "data/SystemVariableManager.h"

namespace GameData {

void EventGraphicManager::MarkSeen(const std::string& fileName)
{
    static constexpr std::string_view kExtension = ".png";
    // Only names longer than ".png" and ending in it pass: "a.png" gives the stem "a", while
    // ".png" alone or "a.jpg" does nothing.
    if (fileName.size() <= kExtension.size() ||
        fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return;
    const std::string stem = fileName.substr(0, fileName.size() - kExtension.size());
    if (m_pictures.count(stem) == 0)
        return;
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (system != nullptr && system->GetValue(stem) == 0)
        system->SetValue(stem, 1);
}

std::vector<std::unique_ptr<EventGraphicManager::Entry>>& EventGraphicManager::AddPicture(const std::string& name)
{
    return m_pictures[name];
}

} // namespace GameData
