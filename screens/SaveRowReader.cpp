/*
 * Reads the save date and route of a playdata row by id. The query is prepared once in the
 * constructor, then reset and rebound for each id. Without a statement, every read returns false.
 */
#include "screens/SaveRowReader.h"

#include <string>

#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SQLitePreparedStatement.h"
#include "debug/DebugManager.h"

namespace Scenes {

SaveRowReader::SaveRowReader(const char* screen, const char* rows) : m_screen(screen)
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases != nullptr)
        m_statement = databases->GetSaveDataBase().Prepare("SELECT savedate, day, route FROM playdata WHERE id = ? ");
    if (m_statement == nullptr)
        Debug::DebugManager::LogF("%s: playdata not read; the %s show empty\n", screen, rows);
}

SaveRowReader::~SaveRowReader() = default;

bool SaveRowReader::Read(int id, Row& row)
{
    if (m_statement == nullptr)
        return false;
    // The statement is reset before each bind so it can run again for the next id.
    m_statement->Reset();
    if (!m_statement->BindInt(1, id) || !m_statement->Step())
        return false;
    const std::string savedate = m_statement->GetColumnText(0);
    row.time = Variable::PlayData::ParseSaveDate(savedate);
    // An unreadable date still returns a row, with its route, so the slot is listed without a
    // time.
    if (!row.time.has_value())
        Debug::DebugManager::LogF("%s: save date of %d unreadable: %s\n", m_screen, id, savedate.c_str());
    row.route = m_statement->GetColumnInt(2);
    return true;
}

} // namespace Scenes
