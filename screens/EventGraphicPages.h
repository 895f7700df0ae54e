#pragma once

#include <set>
#include <string>
#include <vector>

namespace Scenes {

// One picture of one page of an event ("eventgraphicclick_info").
struct EventGraphicPageRow {
    std::string eventname;
    std::string imagefile;
    int display_order = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One click region of a page ("eventgraphicclick_rect") and the voice it plays.
struct EventGraphicClickRegion {
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string voice;
};

// The pages of one event and the click regions of the page shown, as both
// event-picture viewers read them. Pages are numbered by display order.
class EventGraphicPages {
public:
    explicit EventGraphicPages(const char* sceneName) : m_sceneName(sceneName) {}

    // The rows of the event in display order and the number of pages; a
    // statement that cannot be prepared leaves what was there (logged once).
    void LoadPageRows(const std::string& eventName);
    // The regions of a page; left as they were when the statement fails.
    void LoadClickRegions(const std::string& eventName, int page);
    // The first region holding the point, its rectangle moved by (dx, dy):
    // left and top edges inside, right and bottom outside. -1 when none.
    int ClickRegionAt(int x, int y, int dx = 0, int dy = 0) const;
    // The voice of a region, loaded as a voice that goes when it ends and
    // played once. False (logged) when it cannot be loaded.
    bool PlayRegionVoice(int region) const;

    const std::vector<EventGraphicPageRow>& Rows() const { return m_rows; }
    const std::vector<EventGraphicClickRegion>& Regions() const { return m_regions; }
    int GetPageCount() const { return m_pageCount; }
    void Clear();

private:
    const char* m_sceneName;
    std::vector<EventGraphicPageRow> m_rows;
    std::vector<EventGraphicClickRegion> m_regions;
    int m_pageCount = 0;
    std::set<std::string> m_loggedTables;
};

} // namespace Scenes
