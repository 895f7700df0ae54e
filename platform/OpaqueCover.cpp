/*
 * Keeps the union of opaque rectangles as row bands in top-to-bottom order that do not overlap,
 * each holding sorted, separate column spans, and uses that union to cut draws into the parts that
 * stay visible. Add splits bands at the new rectangle's top and bottom, fills row gaps with empty
 * bands, joins the new columns into each band inside it, and then merges neighbouring bands whose
 * spans match. Uncovered walks the bands to list what a rectangle leaves uncovered. CutBand walks
 * a draw list from its end: ShownPart trims each draw by later opaque draws, the cover splits it
 * finer, and only then is the draw's own opaque area added.
 */
#include "platform/OpaqueCover.h"

#include <algorithm>

namespace Platform {

void OpaqueCover::Add(const Rect& r)
{
    if (r.Empty())
        return;
    // After both splits, every band lies wholly inside or wholly outside r's rows.
    SplitAt(r.top);
    SplitAt(r.bottom);
    // Rows of r no band holds yet get bands of their own.
    int y = r.top;
    // Only bands that existed before this loop are visited; the ones it pushes fill the gaps
    // between them.
    const size_t count = m_bands.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied: a band pushed below may move the others.
        const int top = m_bands[i].top, bottom = m_bands[i].bottom;
        if (bottom <= r.top || top >= r.bottom)
            continue;
        // Example: bands [0,5), [5,10), [20,25), [25,30) and r rows 5..25 push the gap [10,20).
        if (top > y)
            m_bands.push_back(Band{y, top, {}});
        y = bottom;
    }
    if (y < r.bottom)
        m_bands.push_back(Band{y, r.bottom, {}});
    // Pushed bands sit at the end of the vector, so the order is restored by sorting only when
    // some were added.
    if (m_bands.size() != count)
        std::sort(m_bands.begin(), m_bands.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
    for (Band& b : m_bands)
        if (b.top >= r.top && b.bottom <= r.bottom)
            Join(b.spans, r.left, r.right);
    // Bands that now cover the same columns become one again.
    size_t kept = 0;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        // Bands are sorted, so only neighbours need comparing; this keeps the band count low after
        // panels are laid edge to edge.
        if (kept > 0 && m_bands[kept - 1].bottom == m_bands[i].top && m_bands[kept - 1].spans == m_bands[i].spans)
            m_bands[kept - 1].bottom = m_bands[i].bottom;
        else if (kept++ != i)
            m_bands[kept - 1] = std::move(m_bands[i]);
    }
    m_bands.resize(kept);
}

void OpaqueCover::Uncovered(const Rect& r, std::vector<Rect>& out) const
{
    // Example: r 200 wide gives a limit of min(128, 50) = 50.
    const int narrowest = std::min(kNarrowest, r.Width() / 4);
    int y = r.top;
    for (const Band& b : m_bands) {
        if (b.bottom <= r.top)
            continue;
        if (b.top >= r.bottom)
            break;
        // Rows between bands have no cover, so they come out across r's full width.
        if (b.top > y)
            out.push_back(Rect{r.left, y, r.right, b.top});
        const int top = std::max(b.top, r.top), bottom = std::min(b.bottom, r.bottom);
        int x = r.left;
        for (const auto& [from, to] : b.spans) {
            if (from >= r.right)
                break;
            // A narrow span is honoured only when it reaches past both sides of r.
            if (to - from < narrowest && (from > r.left || to < r.right))
                continue;
            if (from > x)
                out.push_back(Rect{x, top, from, bottom});
            // max is used because a span may begin left of r or of the previous span's end.
            x = std::max(x, to);
        }
        if (x < r.right)
            out.push_back(Rect{x, top, r.right, bottom});
        y = bottom;
    }
    if (y < r.bottom)
        out.push_back(Rect{r.left, y, r.right, r.bottom});
}

void OpaqueCover::SplitAt(int y)
{
    // Bands do not overlap, so at most one band can hold y strictly inside it.
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].top < y && y < m_bands[i].bottom) {
            Band lower{y, m_bands[i].bottom, m_bands[i].spans};
            m_bands[i].bottom = y;
            m_bands.insert(m_bands.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(lower));
            return;
        }
}

void OpaqueCover::Join(std::vector<std::pair<int, int>>& spans, int from, int to)
{
    spans.emplace_back(from, to);
    // Spans that touch or overlap merge: [0,10) and [10,20) become [0,20).
    std::sort(spans.begin(), spans.end());
    size_t kept = 0;
    for (const auto& span : spans) {
        if (kept > 0 && span.first <= spans[kept - 1].second)
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        else
            spans[kept++] = span;
    }
    spans.resize(kept);
}

Rect OpaqueCover::ShownPart(const std::vector<DrawCommand>& list, const std::vector<size_t>& opaque, size_t i, Rect part)
{
    const auto later = std::upper_bound(opaque.begin(), opaque.end(), i);
    // Passes repeat while one cuts something, because a trimmed part may now meet the conditions
    // of a rectangle that was tested earlier.
    for (bool cut = true; cut && !part.Empty();) {
        cut = false;
        for (auto it = later; it != opaque.end() && !part.Empty(); ++it) {
            const Rect& o = list[*it].opaqueRect;
            if (o.Empty())
                continue;
            if (o.Contains(part))
                return Rect{};
            // Only covers of the full height or the full width trim the part, which keeps the
            // result a single rectangle.
            if (o.top <= part.top && o.bottom >= part.bottom) {
                if (o.left <= part.left && o.right > part.left) {
                    part.left = o.right;
                    cut = true;
                } else if (o.right >= part.right && o.left < part.right) {
                    part.right = o.left;
                    cut = true;
                }
            } else if (o.left <= part.left && o.right >= part.right) {
                if (o.top <= part.top && o.bottom > part.top) {
                    part.top = o.bottom;
                    cut = true;
                } else if (o.bottom >= part.bottom && o.top < part.bottom) {
                    part.bottom = o.top;
                    cut = true;
                }
            }
        }
    }
    return part;
}

void OpaqueCover::CutBand(const std::vector<DrawCommand>& list, const std::vector<size_t>& opaque, size_t first,
                          const Rect& band, Pieces& out)
{
    out.m_rects.clear();
    out.m_of.clear();
    // With no opaque draw after first, m_of stays empty and Cut is false for every draw.
    if (std::upper_bound(opaque.begin(), opaque.end(), first) == opaque.end())
        return;
    out.m_of.assign(list.size(), {Pieces::kWhole, Pieces::kWhole});
    std::vector<Rect>& pieces = out.m_rects;
    OpaqueCover cover;
    // Going from the end backwards, the cover holds exactly the opaque draws after i when draw i
    // is cut.
    for (size_t i = list.size(); i-- > first;) {
        const Rect part = Rect::Overlap(list[i].bounds, band);
        if (!cover.Empty() && !part.Empty()) {
            const Rect shown = ShownPart(list, opaque, i, part);
            const size_t from = pieces.size();
            if (!shown.Empty()) {
                cover.Uncovered(shown, pieces);
                // Cut into pieces only where that leaves out an eighth or
                // more: each piece costs a draw's setup.
                int64_t left = 0;
                for (size_t k = from; k < pieces.size(); ++k)
                    left += pieces[k].Area();
                // Example: shown area 1000 with pieces totalling 900 gives 7200 > 7000, so the
                // whole rectangle is drawn; a total of 870 keeps the pieces.
                if (left * 8 > shown.Area() * 7) {
                    pieces.resize(from);
                    pieces.push_back(shown);
                }
            }
            // An empty range is recorded too, so a fully hidden draw counts as cut into no pieces.
            out.m_of[i] = {from, pieces.size()};
        }
        // The draw is added after its own pieces are taken, so it never hides itself.
        if (list[i].opaque)
            cover.Add(Rect::Overlap(list[i].opaqueRect, band));
    }
}

} // namespace Platform
