#pragma once

#include <memory>
#include <mutex>

namespace Platform {

class RasterTexture;

// The device's pending draws. Textures hold it weakly so that a lock can
// make the draws that use the texture take effect first.
class RasterQueue {
public:
    virtual ~RasterQueue() = default;
    // Executes every pending draw that reads or writes the texture (all of
    // them, in order, when any does).
    virtual void FlushFor(const RasterTexture* texture) = 0;
};

} // namespace Platform
