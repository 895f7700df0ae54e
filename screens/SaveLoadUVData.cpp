/*
 * Reads glyph texture positions for each screen and kind from the game database into lists and
 * hands them out by index. SaveGlyphs fills the number, date and blank glyphs of one screen with
 * three such reads.
 */
#include "screens/SaveLoadUVData.h"

#include "data/DataBaseManager.h"
#include "debug/DebugManager.h"

namespace Scenes {

bool SaveLoadUVData::Load(int isQuickLoad, int type)
{
    // The list is emptied first, so a failed read never leaves rows from an earlier read.
    m_rows.clear();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return false;
    auto statement = databases->GetGameDataBase().Prepare(
        "select u, v from saveload_uv where is_quick_load = ? and type = ? order by [order]");
    // The bind indexes are 1-based: the screen flag is bound first, then the kind.
    if (statement == nullptr || !statement->BindInt(1, isQuickLoad) || !statement->BindInt(2, type)) {
        Debug::DebugManager::Log("saveload_uv not read\n");
        return false;
    }
    while (statement->Step())
        m_rows.push_back({statement->GetColumnInt(0), statement->GetColumnInt(1)});
    return true;
}

const SaveLoadUVData::Position* SaveLoadUVData::At(int index) const
{
    // An out-of-range index gives null, and the display functions then leave that picture
    // unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)];
}

void SaveGlyphs::Load(int isQuickLoad)
{
    numbers.Load(isQuickLoad, SaveLoadUVData::NumberDigits);
    dates.Load(isQuickLoad, SaveLoadUVData::DateDigits);
    SaveLoadUVData blanks;
    blanks.Load(isQuickLoad, SaveLoadUVData::Blank);
    // Only the first blank row is used; when there is none, the blank position is (0, 0).
    blank = blanks.At(0) != nullptr ? *blanks.At(0) : SaveLoadUVData::Position{};
    if (numbers.Size() < 10 || dates.Size() < 10)
        Debug::DebugManager::LogF("saveload_uv(%d): %zu number and %zu date digits of ten\n", isQuickLoad,
                                  numbers.Size(), dates.Size());
}

} // namespace Scenes
