/*
 * Records damage by clipping each added rectangle to the bounds, then joining it with held
 * rectangles whenever one box around both wastes at most kRectCost pixels. Reading the record runs
 * MakeDisjoint, which splits the held rectangles, which may overlap, into horizontal bands.
 */
#include "platform/DamageRegion.h"

#include <algorithm>

namespace Platform {
void DamageRegion::SetBounds(int width, int height)
{
    m_bounds = Rect{0, 0, width, height};
    // New bounds drop the old record, whose rectangles may lie outside them.
    m_rects.clear();
}

void DamageRegion::AddAll()
{
    m_rects.clear();
    if (!m_bounds.Empty())
        m_rects.push_back(m_bounds);
}

void DamageRegion::Add(const Rect& r)
{
    const Rect c = Rect::Overlap(r, m_bounds);
    if (!c.Empty())
        Insert(c);
}

void DamageRegion::Insert(Rect r)
{
    // A joined rectangle may now be worth joining with others: repeat until
    // nothing more joins.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            const Rect& o = m_rects[i];
            if (o.Contains(r))
                return;
            const Rect box = Rect::Box(o, r);
            // Two 10x10 squares side by side give a 200-pixel box against 100 + 100 + 1024, so
            // they join. Squares at x 0..100 and 500..600 give 60000 against 21024, so they stay
            // apart.
            if (box.Area() <= o.Area() + r.Area() + kRectCost) {
                r = box;
                // Swap-and-pop removes the joined rectangle, and the scan restarts because the
                // indices have moved.
                m_rects[i] = m_rects.back();
                m_rects.pop_back();
                joined = true;
                break;
            }
        }
    }
    if (m_rects.size() < kMaxRects) {
        m_rects.push_back(r);
        return;
    }
    size_t best = 0;
    long long bestGrowth = -1;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        // When the list is full, the rectangle whose box with r grows least absorbs it. That box
        // is inserted again, so it may join further, and a push happens only below kMaxRects.
        const long long growth = Rect::Box(m_rects[i], r).Area() - m_rects[i].Area();
        if (bestGrowth < 0 || growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    const Rect box = Rect::Box(m_rects[best], r);
    m_rects[best] = m_rects.back();
    m_rects.pop_back();
    Insert(box);
}

void DamageRegion::Get(std::vector<Rect>& out) const { MakeDisjoint(m_rects, out); }

void DamageRegion::Take(std::vector<Rect>& out)
{
    MakeDisjoint(m_rects, out);
    m_rects.clear();
}

void MakeDisjoint(const std::vector<Rect>& in, std::vector<Rect>& out)
{
    out.clear();
    std::vector<int> ys;
    for (const Rect& r : in) {
        if (r.Empty())
            continue;
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Each band between two edges is cut into the column runs that cover it;
    // a run with the same columns as one of the band above extends it.
    std::vector<std::pair<int, int>> runs;
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const int top = ys[b], bottom = ys[b + 1];
        runs.clear();
        for (const Rect& r : in)
            if (!r.Empty() && r.top <= top && r.bottom >= bottom)
                runs.emplace_back(r.left, r.right);
        std::sort(runs.begin(), runs.end());
        for (size_t i = 0; i < runs.size();) {
            int left = runs[i].first, right = runs[i].second;
            // Runs that overlap or touch are merged, so columns 0..10 and 10..20 become one run
            // 0..20.
            for (++i; i < runs.size() && runs[i].first <= right; ++i)
                right = std::max(right, runs[i].second);
            auto above = std::find_if(out.begin(), out.end(), [&](const Rect& o) {
                return o.bottom == top && o.left == left && o.right == right;
            });
            // The rectangles {0,0,10,10} and {5,5,15,15} give bands 0..5, 5..10 and 10..15, with
            // runs 0..10, 0..15 and 5..15. No run matches the columns above it, so three
            // rectangles result.
            if (above != out.end())
                above->bottom = bottom;
            else
                out.push_back(Rect{left, top, right, bottom});
        }
    }
}

} // namespace Platform
