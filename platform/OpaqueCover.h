#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/RasterCommand.h"
#include "platform/RasterTypes.h"

namespace Platform {

// The union of opaque rectangles, as bands of rows top to bottom, each band
// covering the same stretches of columns in every row. Panels laid edge to
// edge (a scene change by tiles) join into a few bands of long stretches,
// though no one panel covers a whole side of what lies beneath.
//
// With it, a band of the target is cut into what each of its draws leaves to
// be seen under the opaque draws after it, so that no draw is drawn where a
// later one hides it.
class OpaqueCover {
public:
    bool Empty() const { return m_bands.empty(); }
    void Add(const Rect& r);

    // Stretches narrower than this, or than a quarter of what they would
    // cut, are passed over by Uncovered: a piece more each side of them
    // costs more than drawing under them saves.
    static constexpr int kNarrowest = 128;

    // The parts of r the union leaves, but for its narrow stretches, as
    // disjoint rectangles appended to out.
    void Uncovered(const Rect& r, std::vector<Rect>& out) const;

    // What of part (a draw's share of a band) the opaque draws after draw i
    // leave to be seen (opaque: the indices of the list's opaque draws, in
    // order). One that covers it whole hides it; one that covers its whole
    // height from one side, or its whole width from the top or the bottom,
    // cuts that side off. A picture drawn a little larger than the screen is
    // split where its texels wrap, and neither piece alone hides the clear
    // beneath them, which would otherwise be filled in full every frame.
    static Rect ShownPart(const std::vector<DrawCommand>& list, const std::vector<size_t>& opaque, size_t i,
                          Rect part);

    // The pieces of a band the draws of a list are drawn in.
    class Pieces {
    public:
        // Whether draw i is drawn in the pieces Of(i) only (else in what
        // ShownPart leaves of it).
        bool Cut(size_t i) const { return !m_of.empty() && m_of[i].first != kWhole; }
        std::span<const Rect> Of(size_t i) const
        {
            return std::span<const Rect>(m_rects).subspan(m_of[i].first, m_of[i].second - m_of[i].first);
        }

    private:
        friend class OpaqueCover;
        static constexpr size_t kWhole = SIZE_MAX;
        std::vector<Rect> m_rects;
        std::vector<std::pair<size_t, size_t>> m_of; // [from, to) of m_rects a draw, or kWhole
    };
    // Where opaque draws come after draw `first` (the last that covers the
    // whole band), what all of them together leave of each draw from it on,
    // found from the last draw back as their union grows.
    static void CutBand(const std::vector<DrawCommand>& list, const std::vector<size_t>& opaque, size_t first,
                        const Rect& band, Pieces& out);

private:
    struct Band {
        int top, bottom;
        std::vector<std::pair<int, int>> spans; // [from, to), in order, apart
    };

    void SplitAt(int y);
    static void Join(std::vector<std::pair<int, int>>& spans, int from, int to);

    std::vector<Band> m_bands;
};

} // namespace Platform
