/*
 * Builds one row of the quick-load list from the layout "ADV_qload_Box". Initialize loads the
 * layout and glyph set 1, then calls Refresh. Clear and Fill only set fields, and Refresh draws
 * the date digits, the index and the new mark from them. A click inside the row's hit area always
 * raises Click, but the hand cursor is requested only over a filled row.
 */
#include "screens/QuickLoadPlayData.h"

#include "debug/DebugManager.h"
#include "screens/SaveDate.h"
#include "screens/SaveGlyphDisplay.h"
#include "screens/ScreenSupport.h"

namespace Scenes {
namespace {

// The row's hit area. Unlike the save slot, it is tested at the child's own offset inside the row.
constexpr const char* kRowHitArea = "collision_dammy";
constexpr const char* kRowNewMark = "save_box01_new";
constexpr const char* const kRowDateChildren[12] = {
    "qload_box_year1000", "qload_box_year100", "qload_box_year10", "qload_box_year1",
    "qload_box_mon10",    "qload_box_mon1",    "qload_box_day10",  "qload_box_day1",
    "qload_box_hour10",   "qload_box_hour1",   "qload_box_min10",  "qload_box_min1"};
constexpr const char* const kRowNumberChildren[3] = {"qload_box_no100", "qload_box_no10", "qload_box_no1"};

} // namespace

void QuickLoadPlayData::Initialize()
{
    if (!m_layout.Load("ADV_qload_Box"))
        Debug::DebugManager::Log("QuickLoadScene: layout ADV_qload_Box not loaded\n");
    m_layout.visible = 1;
    m_layout.alpha = 255;
    m_glyphs.Load(1);
    Refresh();
}

void QuickLoadPlayData::Finalize() { m_layout.Finalize(); }

void QuickLoadPlayData::Update() { m_layout.Update(); }

void QuickLoadPlayData::DrawWithTransform(const glm::mat4* parent)
{
    m_layout.x = x;
    m_layout.y = y;
    m_layout.DrawWithTransform(parent);
}

void QuickLoadPlayData::Clear()
{
    m_filled = false;
    m_saveTime.reset();
    m_new = false;
}

void QuickLoadPlayData::Fill(std::optional<std::time_t> saveTime, bool isNew)
{
    m_filled = true;
    m_saveTime = saveTime;
    m_new = isNew;
}

void QuickLoadPlayData::Refresh()
{
    std::string digits;
    if (m_saveTime.has_value() && !FormatSaveTime(*m_saveTime, digits))
        digits.clear();
    ShowDate(m_layout, kRowDateChildren, m_glyphs, digits);
    // The index is shown as it is, without adding one. The scene sets it to the scroll offset plus
    // the row number.
    ShowNumber(m_layout, kRowNumberChildren, m_glyphs.numbers, index);
    ShowMark(m_layout, kRowNewMark, m_filled && m_new);
}

bool QuickLoadPlayData::HitsRow(const Utility::Point* cursor) const
{
    const Objects::Object* area = m_layout.FindChild(kRowHitArea);
    if (area == nullptr)
        return false;
    // The child's layout offset is added to the row's position, so only that child's area counts
    // as a hit.
    return HitsArea(area, static_cast<int>(x + area->x), static_cast<int>(y + area->y), cursor);
}

void QuickLoadPlayData::OnLeftButtonUp(const Utility::Point* cursor)
{
    // Empty rows raise Click too; the scene ignores rows whose save does not exist.
    if (HitsRow(cursor))
        RaiseEvent(Controls::Click);
}

void QuickLoadPlayData::OnMouseMove(const Utility::Point* cursor)
{
    if (HitsRow(cursor) && m_filled)
        RequestHandCursor();
}

} // namespace Scenes
