/*
 * Opens one movie through the player, preferring a decoder the prefetch already opened for the
 * same path, and records the frame size the texture rows need. Close resets those fields.
 */
#include "graphics/MovieRenderer.h"

#include <memory>

#include "graphics/DirectXGraphics.h"

namespace Drawing {

MovieRenderer::~MovieRenderer() { Close(); }

bool MovieRenderer::Open(Platform::RasterDevice* device, const std::string& path, bool alphaMovie,
                         Platform::AudioMixer* mixer)
{
    // Closing first means a reopen releases the previous player.
    Close();
    // A movie named ahead was opened by the prefetch's worker.
    std::unique_ptr<Platform::MovieDecoder> prepared;
    if (const DirectXGraphics* graphics = DirectXGraphics::GetInstance())
        if (Platform::MoviePrefetch* movies = graphics->GetMoviePrefetch())
            prepared = movies->Take(path);
    if (!m_player.Open(device, path, alphaMovie, m_lock, mixer, std::move(prepared)))
        return false;
    frameWidth = m_player.GetWidth();
    frameHeight = m_player.GetHeight();
    // Four bytes per pixel: a 640-wide frame gives 2560.
    stride = frameWidth * 4;
    m_player.SetVolume(0);
    return true;
}

void MovieRenderer::Close()
{
    if (!m_player.IsOpen())
        return;
    m_player.Close();
    frameWidth = frameHeight = stride = 0;
}

} // namespace Drawing
