#include "controls/PolygonRegion.h"

#include "debug/DebugManager.h"

namespace Controls {

std::unique_ptr<PolygonRegion> PolygonRegion::Create(const std::vector<Utility::Point>& points)
{
    if (points.size() < 3) {
        Debug::DebugManager::LogF("PolygonRegion: a hit region needs three points or more.(%d)\n",
                                  static_cast<int>(points.size()));
        return nullptr;
    }
    return std::unique_ptr<PolygonRegion>(new PolygonRegion(points));
}

bool PolygonRegion::Contains(const Utility::Point& pixel) const
{
    // Work in doubled coordinates so the pixel centre (x + 0.5, y + 0.5) and
    // every vertex are integers: the test is exact, with no rounding.
    const int64_t px = 2 * static_cast<int64_t>(pixel.x) + 1;
    const int64_t py = 2 * static_cast<int64_t>(pixel.y) + 1;
    bool inside = false;
    const size_t n = m_points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const int64_t xi = 2 * static_cast<int64_t>(m_points[i].x), yi = 2 * static_cast<int64_t>(m_points[i].y);
        const int64_t xj = 2 * static_cast<int64_t>(m_points[j].x), yj = 2 * static_cast<int64_t>(m_points[j].y);
        // py is odd and every vertex y even, so no vertex lies on the ray.
        if ((yi > py) == (yj > py))
            continue;
        // Crossing x of the edge at py compared with px, without division:
        // px < xi + (py - yi) * (xj - xi) / (yj - yi).
        const int64_t lhs = (px - xi) * (yj - yi);
        const int64_t rhs = (py - yi) * (xj - xi);
        if (yj > yi ? lhs < rhs : lhs > rhs)
            inside = !inside;
    }
    return inside;
}

} // namespace Controls
