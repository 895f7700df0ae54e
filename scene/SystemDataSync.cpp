#include "scene/SystemDataSync.h"

#include "data/AchievementManager.h"
#include "data/SystemVariableManager.h"
#include "scenario/AlreadyReadTextManager.h"

namespace Scenes {
namespace {

// Adds to `changed` each entry of `now` that `known` lacks or holds another
// value of, and makes `known` equal to `now`.
template <class T>
void Changes(const std::map<std::string, T>& now, std::map<std::string, T>& known, std::map<std::string, T>& changed)
{
    for (const auto& [name, value] : now) {
        const auto at = known.find(name);
        if (at != known.end() && at->second == value)
            continue;
        changed[name] = value;
        known.insert_or_assign(at, name, value);
    }
}

} // namespace

bool SystemDataSync::Start(const std::string& savePath, std::uint32_t now)
{
    if (const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance()) {
        m_values = system->GetValues().GetAll();
        m_strings = system->GetStrings().GetAll();
    }
    // Marks loaded or set before now are in the table already.
    if (Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance())
        marks->TakeNewMarks();
    m_lastLook = now;
    return m_writer.Start(savePath);
}

void SystemDataSync::Update(std::uint32_t now)
{
    if (!m_writer.IsRunning())
        return;
    // Told once for each time the file stops taking the rows: a banner at
    // each failed try would tell nothing new.
    if (m_writer.HasUnwritten() != m_told) {
        m_told = !m_told;
        if (m_told)
            if (GameData::AchievementManager* banners = GameData::AchievementManager::GetInstance())
                banners->Announce(kUnwrittenBanner);
    }
    Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
    const bool pageEnded = marks != nullptr && marks->HasNewMarks();
    if (!pageEnded && now - m_lastLook < kLookIntervalMs)
        return;
    Look(now);
}

bool SystemDataSync::LookNow(std::uint32_t now)
{
    if (!m_writer.IsRunning())
        return false;
    Look(now);
    return true;
}

void SystemDataSync::Look(std::uint32_t now)
{
    m_lastLook = now;
    IO::SystemDataWriter::Batch batch;
    Collect(batch);
    // With nothing new, the rows kept from a failed try are tried again, so
    // they reach the file as soon as it takes them.
    if (batch.Empty())
        m_writer.Retry();
    else
        m_writer.Submit(std::move(batch));
}

void SystemDataSync::Stop() { m_writer.Stop(); }

void SystemDataSync::Collect(IO::SystemDataWriter::Batch& batch)
{
    // A table that could not be read whole at start-up is left alone, as
    // the shutdown leaves it.
    if (Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance()) {
        std::vector<Scenario::AlreadyReadTextManager::Line> read = marks->TakeNewMarks();
        if (marks->IsLoaded())
            batch.marks = std::move(read);
    }
    if (const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance()) {
        if (system->IsLoaded())
            Changes(system->GetValues().GetAll(), m_values, batch.values);
        if (system->AreStringsLoaded())
            Changes(system->GetStrings().GetAll(), m_strings, batch.strings);
    }
}

} // namespace Scenes
