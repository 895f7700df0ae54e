#pragma once

#include <string>
#include <vector>

namespace Testing {

// A line set as HarfBuzz sets it, to hold the engine's letters against: the
// bold font the face's letters are drawn in, at an em of emPixels, the whole
// run shaped at once with the font's kerning. Ligatures are off, as they
// must be where every letter is drawn in a cell of its own.
struct ShapedLine {
    // The pen before each letter and after the last, in pixels; empty when the
    // font cannot be opened or a letter did not shape to a glyph of its own.
    std::vector<double> pens;
    // The font has a bold design of its own (no thickening of outlines).
    bool boldDesign = false;
};
ShapedLine ShapeLine(const std::string& face, int emPixels, const std::u32string& run);

} // namespace Testing
