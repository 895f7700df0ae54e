#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/RasterTexture.h"

struct AVFrame;
struct SwsContext;

namespace Platform {

class RasterDevice;

// The way of a decoded picture into the movie's texture: scaled to the size
// the first frame fixed, converted to A8R8G8B8, and for an alpha movie (a
// double-height picture, colour above, transparency in the red channel
// below) combined into one half-height picture. The texture is written under
// the owner's lock (when given), which the drawing holds while it reads.
class MovieFramePath {
public:
    MovieFramePath() = default;
    ~MovieFramePath();
    MovieFramePath(const MovieFramePath&) = delete;
    MovieFramePath& operator=(const MovieFramePath&) = delete;

    // Makes the transparent black texture for frames like this one; false
    // when the size is empty or the device refuses.
    bool Create(RasterDevice& device, const AVFrame& first, bool alphaMovie, std::shared_ptr<std::mutex> ownerLock);
    void Release();

    // False when the frame could not be written (it is dropped).
    bool Write(const AVFrame& frame);

    const TexturePtr& Texture() const { return m_texture; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    std::shared_ptr<std::mutex> m_ownerLock;
    bool m_alpha = false;
    TexturePtr m_texture;
    int m_width = 0;
    int m_height = 0;
    int m_sourceHeight = 0;  // full picture height of the first frame
    SwsContext* m_sws = nullptr;
    // Written whole by each conversion before it is read: left uncleared,
    // its pages come in on the decoding thread.
    std::unique_ptr<uint32_t[]> m_scratch;
};

} // namespace Platform
