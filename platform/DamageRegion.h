#pragma once

#include <cstddef>
#include <vector>

#include "platform/RasterTypes.h"

namespace Platform {

// The changed part of a picture, as a small set of rectangles inside its
// bounds. Rectangles close enough that one box around both costs less than
// the two apart are joined; past kMaxRects every new rectangle joins the one
// it enlarges least, so a frame in which everything moved stays cheap to
// record. Take gives rectangles that never overlap, so each pixel is redrawn
// and uploaded once.
class DamageRegion {
public:
    // Pixels a rectangle of its own is worth (the setup of a band, a call of
    // the upload): a join that wastes fewer pixels than this is taken.
    static constexpr long long kRectCost = 1024;
    static constexpr std::size_t kMaxRects = 64;

    void SetBounds(int width, int height);
    void Add(const Rect& r);
    void AddAll();
    bool Empty() const { return m_rects.empty(); }
    void Clear() { m_rects.clear(); }
    // Disjoint rectangles covering what was added since the last take.
    void Take(std::vector<Rect>& out);
    // The same, leaving the record as it is.
    void Get(std::vector<Rect>& out) const;

private:
    void Insert(Rect r);

    Rect m_bounds;
    std::vector<Rect> m_rects;
};

// Disjoint rectangles with the same union as the input.
void MakeDisjoint(const std::vector<Rect>& in, std::vector<Rect>& out);

} // namespace Platform
