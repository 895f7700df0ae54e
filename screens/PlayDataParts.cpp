/*
 * Builds one save slot from the layout "Save_Box". Initialize loads the layout, the glyphs and the
 * route emblem rows, records the thumbnail child's own picture and rectangle, then calls Refresh.
 * Clear and Fill only set fields, and nothing on screen changes until Refresh redraws the date,
 * the slot number, the new mark, the thumbnail and the route emblem from them, so callers fill and
 * then refresh. Each draw copies the control's x and y onto the layout. A click on the
 * "save_box01" area always raises Click, while the sound and the hand cursor need a filled slot or
 * a loadMode of 0.
 */
#include "screens/PlayDataParts.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "screens/SaveDate.h"
#include "screens/SaveGlyphDisplay.h"
#include "screens/ScreenSupport.h"

namespace Scenes {
namespace {

constexpr const char* kHitArea = "save_box01";
constexpr const char* kThumbnail = "save_box01_thumb02";
constexpr const char* kRoute = "save_box01_root";
constexpr const char* kNewMark = "save_box01_new";
// Twelve date children, listed in the same order as the twelve digits FormatSaveTime writes: year,
// month, day, hour, minute.
constexpr const char* const kDateChildren[12] = {
    "save_box01_y1000",   "save_box01_year100", "save_box01_year10", "save_box01_year1",
    "save_box01_month10", "save_box01_month1",  "save_box01_day10",  "save_box01_day1",
    "save_box01_hour10",  "save_box01_hour1",   "save_box01_min10",  "save_box01_min1"};
// Hundreds, tens and units of the slot number. Refresh passes id + 1, so the slot with id 0 shows
// 001.
constexpr const char* const kNumberChildren[3] = {"save_box01_no100", "save_box01_no10", "save_box01_no1"};

} // namespace

void PlayDataParts::Initialize()
{
    if (!m_layout.Load("Save_Box"))
        Debug::DebugManager::Log("SaveLoadScene: layout Save_Box not loaded\n");
    m_layout.visible = 1;
    m_layout.alpha = 255;
    for (const char* child : kDateChildren) {
        Objects::Object* found = m_layout.FindChild(child);
        // Only logged: a child of the wrong kind is left in the layout as it is.
        if (found != nullptr && dynamic_cast<Objects::BoardObject*>(found) == nullptr)
            Debug::DebugManager::LogF("SaveLoadScene: %s is not a picture; skipped\n", child);
    }
    // Read once, before Refresh runs, because ShowThumbnail later overwrites this child's
    // rectangle and board. If the child is missing or is not a picture, both fields keep their
    // initial values.
    if (const auto* picture = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild(kThumbnail))) {
        m_emptyPicture = picture->pictureFile;
        m_emptyRect = picture->rect;
    }
    m_glyphs.Load(0);
    m_routes.Load(0, SaveLoadUVData::RouteEmblems);
    // With no rows, ShowRoute returns at once and the emblem child is left as the layout has it.
    if (m_routes.Size() == 0)
        Debug::DebugManager::Log("saveload_uv: no route emblem rows\n");
    Refresh();
}

void PlayDataParts::Finalize()
{
    m_layout.Finalize();
}

void PlayDataParts::Update() { m_layout.Update(); }

void PlayDataParts::DrawWithTransform(const glm::mat4* parent)
{
    // Copied on every draw, so moving the control moves the whole layout with it.
    m_layout.x = x;
    m_layout.y = y;
    m_layout.DrawWithTransform(parent);
}

// Only the fields change; the old contents stay on screen until Refresh.
void PlayDataParts::Clear()
{
    m_filled = false;
    m_saveTime.reset();
    m_new = false;
    m_thumbnailPath.clear();
    m_route = 0;
}

void PlayDataParts::Fill(std::optional<std::time_t> saveTime, bool isNew, const std::string& thumbnail, int route)
{
    m_filled = true;
    m_saveTime = saveTime;
    m_new = isNew;
    m_thumbnailPath = thumbnail;
    m_route = route;
}

void PlayDataParts::Refresh()
{
    std::string digits;
    // No time gives empty digits. A time that does not format is cleared as well, so a partly
    // written string is never shown.
    if (m_saveTime.has_value() && !FormatSaveTime(*m_saveTime, digits))
        digits.clear();
    ShowDate(m_layout, kDateChildren, m_glyphs, digits);
    ShowNumber(m_layout, kNumberChildren, m_glyphs.numbers, id + 1);
    ShowMark(m_layout, kNewMark, m_filled && m_new);
    ShowThumbnail();
    ShowRoute();
}

void PlayDataParts::ShowThumbnail()
{
    auto* picture = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild(kThumbnail));
    if (picture == nullptr)
        return;
    // An empty slot hides the thumbnail child entirely instead of showing the layout's picture.
    if (!m_filled) {
        picture->visible = 0;
        return;
    }
    // The thumbnail board takes the size of the layout's own picture rectangle.
    const int width = m_emptyRect.w;
    const int height = m_emptyRect.h;
    // The board manager shares a file's texture while any board holds it:
    // the old board goes first, or a save's new thumbnail would show the
    // picture the slot had before.
    picture->AdoptBoard(nullptr);
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // A board is made only when the manager exists, both sides are positive and a path is set;
    // otherwise the fallback branch runs.
    Drawing::TextureBoard* board = boards != nullptr && width > 0 && height > 0 && !m_thumbnailPath.empty()
                                       ? boards->CreateBoardFromDiskFile(width, height, m_thumbnailPath)
                                       : nullptr;
    if (board != nullptr) {
        picture->AdoptBoard(board);
        // The rectangle covers the whole new board from its origin.
        picture->rect = Objects::Board(0, 0, width, height);
    } else {
        // A save whose thumbnail is gone is still a save: the slot keeps the
        // layout's own picture where the thumbnail would be.
        if (!m_thumbnailPath.empty())
            Debug::DebugManager::Log("SaveLoadScene: thumbnail not shown: " + m_thumbnailPath + "\n");
        // The board was dropped above, so the layout's picture and rectangle are set back and the
        // child is initialised again from them.
        picture->pictureFile = m_emptyPicture;
        picture->rect = m_emptyRect;
        picture->Initialize();
    }
    picture->visible = 1;
}

void PlayDataParts::ShowRoute()
{
    const int rows = static_cast<int>(m_routes.Size());
    if (rows == 0)
        return;
    // Route numbers start at 1, so route 1 uses row 0. An empty slot or an out-of-range route
    // falls back to the last row: with 3 rows, route 0 gives -1 and route 4 gives 3, and both
    // become row 2.
    int row = m_route - 1;
    if (!m_filled || row < 0 || row >= rows)
        row = rows - 1;
    ShowGlyph(m_layout, kRoute, m_routes.At(row));
}

bool PlayDataParts::HitsSlot(const Utility::Point* cursor) const
{
    // The hit area is tested at the slot's own position, without the child's offset inside the
    // layout.
    return HitsArea(m_layout.FindChild(kHitArea), static_cast<int>(x), static_cast<int>(y), cursor);
}

void PlayDataParts::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (!HitsSlot(cursor))
        return;
    // The sound file is loaded on every click before it is played. It is skipped when the settings
    // or the sound manager are missing, the name is empty or loading fails.
    if (m_filled || loadMode == 0) {
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        if (settings != nullptr && sounds != nullptr && !settings->System.SaveLoadSe.empty() &&
            sounds->Load(settings->System.SaveLoadSe, Audio::Se, false, true))
            sounds->Play(settings->System.SaveLoadSe, false);
    }
    // Raised even for an empty slot when loadMode is not 0; whoever handles Click decides what to
    // do with it.
    RaiseEvent(Controls::Click);
}

void PlayDataParts::OnMouseMove(const Utility::Point* cursor)
{
    // The same condition as the click sound, so the hand cursor appears exactly where a click
    // would also play it.
    if (HitsSlot(cursor) && (m_filled || loadMode == 0))
        RequestHandCursor();
}

} // namespace Scenes
