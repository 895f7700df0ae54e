/*
 * Reads the pages of one event and the click regions of one page from two game-database tables
 * through PrepareGameStatement. Every statement shares one set of tables already logged as
 * unreadable. LoadPageRows sets the page count that callers check page numbers against.
 * ClickRegionAt and PlayRegionVoice then work on the regions from the last LoadClickRegions.
 */
#include "screens/EventGraphicPages.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "debug/DebugManager.h"
#include "screens/ExtrasSupport.h"

namespace Scenes {

void EventGraphicPages::Clear()
{
    m_rows.clear();
    m_regions.clear();
    m_pageCount = 0;
}

void EventGraphicPages::LoadPageRows(const std::string& eventName)
{
    auto rows = PrepareGameStatement(m_sceneName, "eventgraphicclick_info",
                                     "select * from eventgraphicclick_info where eventname = ? order by display_order",
                                     m_loggedTables);
    if (rows == nullptr)
        return;
    rows->BindText(1, eventName);
    // Cleared only once the statement has prepared, so a failure keeps the previous rows and page
    // count.
    m_rows.clear();
    std::set<int> orders;
    while (rows->Step()) {
        EventGraphicPageRow row;
        // Columns are read by position from index 1 on, so the table's column order must match.
        row.eventname = rows->GetColumnText(1);
        row.imagefile = rows->GetColumnText(2);
        row.display_order = rows->GetColumnInt(3);
        row.x = rows->GetColumnInt(4);
        row.y = rows->GetColumnInt(5);
        row.width = rows->GetColumnInt(6);
        row.height = rows->GetColumnInt(7);
        orders.insert(row.display_order);
        m_rows.push_back(std::move(row));
    }
    // This counts distinct display orders, not the highest one. Orders {0, 1, 3} give 3 pages:
    // page 2 is empty, the order-3 rows are never shown, and the log below fires.
    m_pageCount = static_cast<int>(orders.size());
    // Page p shows the rows of display order p: orders that do not run 0, 1,
    // 2 ... leave pages empty and rows never shown.
    if (!orders.empty() && (*orders.begin() != 0 || *orders.rbegin() != static_cast<int>(orders.size()) - 1))
        Debug::DebugManager::LogF("%s: the display orders of %s have gaps\n", m_sceneName, eventName.c_str());
}

void EventGraphicPages::LoadClickRegions(const std::string& eventName, int page)
{
    auto regions = PrepareGameStatement(m_sceneName, "eventgraphicclick_rect",
                                        "select * from eventgraphicclick_rect where event_name = ? and display_order = ?",
                                        m_loggedTables);
    if (regions == nullptr)
        return;
    regions->BindText(1, eventName);
    // The page number is matched against display_order, the same numbering the rows use.
    regions->BindInt(2, page);
    m_regions.clear();
    while (regions->Step()) {
        EventGraphicClickRegion region;
        region.text = regions->GetColumnText(1);
        region.x = regions->GetColumnInt(2);
        region.y = regions->GetColumnInt(3);
        region.width = regions->GetColumnInt(4);
        region.height = regions->GetColumnInt(5);
        region.voice = regions->GetColumnText(6);
        m_regions.push_back(std::move(region));
    }
}

int EventGraphicPages::ClickRegionAt(int x, int y, int dx, int dy) const
{
    // In 64 bits: positions and sizes come from the table as they are.
    for (size_t i = 0; i < m_regions.size(); ++i) {
        const EventGraphicClickRegion& r = m_regions[i];
        // Example: r.x = 2147483000 with dx = 1000 would overflow an int but is exact here.
        const int64_t left = int64_t{r.x} + dx;
        const int64_t top = int64_t{r.y} + dy;
        if (x >= left && x < left + r.width && y >= top && y < top + r.height)
            return static_cast<int>(i);
    }
    // Also -1 when no regions are loaded.
    return -1;
}

bool EventGraphicPages::PlayRegionVoice(int region) const
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // Out-of-range indexes, including -1 from ClickRegionAt, return false without loading
    // anything.
    if (sounds == nullptr || region < 0 || region >= static_cast<int>(m_regions.size()))
        return false;
    const std::string& voice = m_regions[static_cast<size_t>(region)].voice;
    if (!sounds->Load(voice, Audio::Voice, false, true)) {
        Debug::DebugManager::LogF("%s: voice %s not loaded\n", m_sceneName, voice.c_str());
        return false;
    }
    sounds->Play(voice, false);
    return true;
}

} // namespace Scenes
