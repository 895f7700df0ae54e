#include "screens/SaveLoadUVData.h"

#include <cstdio>

#include "data/DataBaseManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "input/MouseDecorater.h"
#include "objects/LayoutObject.h"
#include "scene/SceneManager.h"
#include "util/Point.h"

namespace Scenes {

bool SaveLoadUVData::Load(int isQuickLoad, int type)
{
    m_rows.clear();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return false;
    auto statement = databases->GetGameDataBase().Prepare(
        "select u, v from saveload_uv where is_quick_load = ? and type = ? order by [order]");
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
    blank = blanks.At(0) != nullptr ? *blanks.At(0) : SaveLoadUVData::Position{};
    if (numbers.Size() < 10 || dates.Size() < 10)
        Debug::DebugManager::LogF("saveload_uv(%d): %zu number and %zu date digits of ten\n", isQuickLoad,
                                  numbers.Size(), dates.Size());
}

bool FormatSaveTime(std::time_t time, std::string& digits)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return false;
    const long long year = 1900LL + local.tm_year;
    if (year < 0 || year > 9999)
        return false;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", static_cast<int>(year), local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    digits = text;
    return digits.size() == 12;
}

void ShowGlyph(Objects::LayoutObject& layout, const std::string& child, const SaveLoadUVData::Position* position)
{
    auto* picture = dynamic_cast<Objects::BoardObject*>(layout.FindChild(child));
    if (picture == nullptr || position == nullptr || picture->GetBoard() == nullptr)
        return;
    picture->GetBoard()->SetSourcePosition(position->u, position->v);
}

const SaveLoadUVData::Position* DigitGlyph(const SaveLoadUVData& list, char c)
{
    if (c < '0' || c > '9')
        return nullptr;
    return list.At(c - '0');
}

void ShowNumber(Objects::LayoutObject& layout, const char* const (&children)[3], const SaveLoadUVData& list,
                int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    for (int i = 0; i < 3; ++i)
        ShowGlyph(layout, children[i], DigitGlyph(list, text[i]));
}

void ShowDate(Objects::LayoutObject& layout, const char* const (&children)[12], const SaveGlyphs& glyphs,
              const std::string& digits)
{
    for (std::size_t i = 0; i < 12; ++i) {
        if (digits.size() == 12)
            ShowGlyph(layout, children[i], DigitGlyph(glyphs.dates, digits[i]));
        else
            ShowGlyph(layout, children[i], &glyphs.blank);
    }
}

void ShowMark(Objects::LayoutObject& layout, const std::string& child, bool shown)
{
    Objects::Object* mark = layout.FindChild(child);
    if (mark == nullptr)
        return;
    mark->visible = shown ? 1 : 0;
    mark->alpha = shown ? 255 : 0;
}

bool HitsArea(const Objects::Object* area, int left, int top, const Utility::Point* cursor)
{
    if (area == nullptr || cursor == nullptr)
        return false;
    return cursor->x >= left && cursor->x < left + area->GetWidth() && cursor->y >= top &&
           cursor->y < top + area->GetHeight();
}

void RequestHandCursor()
{
    if (SceneManager* scenes = SceneManager::GetInstance(); scenes != nullptr && scenes->GetMouseDecorater() != nullptr)
        scenes->GetMouseDecorater()->SetCursorKind(Input::MouseDecorater::Hand);
}

} // namespace Scenes
