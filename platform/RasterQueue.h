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
    // The one lock over the pixels of every texture of the device: held by
    // a lock of any texture and by the execution of pending draws.
    virtual std::shared_ptr<std::recursive_mutex> PixelMutex() = 0;
};

} // namespace Platform
