#pragma once

#include <memory>
#include <vector>

#include "util/Point.h"

namespace Controls {

// A non-rectangular hit area of a button: a closed polygon in absolute game
// coordinates. A pixel belongs to it when its centre lies inside by the
// even-odd rule, so shared edges of neighbouring regions are never hit twice
// and self-crossing outlines leave their inner overlaps out.
class PolygonRegion {
public:
    // Null (after a logged error) for fewer than three points: such an outline
    // encloses nothing, and the button keeps its rectangle.
    static std::unique_ptr<PolygonRegion> Create(const std::vector<Utility::Point>& points);

    bool Contains(const Utility::Point& pixel) const;
    const std::vector<Utility::Point>& GetPoints() const { return m_points; }

private:
    explicit PolygonRegion(std::vector<Utility::Point> points) : m_points(std::move(points)) {}
    std::vector<Utility::Point> m_points;
};

} // namespace Controls
