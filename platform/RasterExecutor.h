#pragma once

#include "platform/RasterCommand.h"
#include "platform/RasterKernels.h"
#include "platform/RasterTexture.h"

namespace Platform {

// Draws one command into a target, touching only the pixels inside clip.
// Spans, not pixels: each row's span is found from the polygon's edges, its
// source pixels are fetched (straight from the texture row when the mapping
// is one texel per pixel), modulated and blended by the kernels.
class RasterExecutor {
public:
    static void Execute(const DrawCommand& command, RasterTexture& target, const Rect& clip,
                        const KernelTable& kernels);
    // Whether next can be drawn in one pass with first, as a copy of the
    // same picture (see ExecuteCopies).
    static bool CopiesAlike(const DrawCommand& first, const DrawCommand& next);
    // Draws count commands (at most kMaxCopies) that are copies alike of
    // one picture, in turn, with the bytes Execute gives each in turn, but
    // passing over the target once: a blurred layer's shifted copies.
    static void ExecuteCopies(const DrawCommand* commands, int count, RasterTexture& target, const Rect& clip,
                              const KernelTable& kernels);
    // Span of row y covered by the polygon, as [x0, x1); false when empty.
    static bool RowSpan(const DrawCommand& command, int y, int& x0, int& x1);
};

} // namespace Platform
