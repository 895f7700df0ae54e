#include "graphics/MovieRenderer.h"

namespace Drawing {

MovieRenderer::~MovieRenderer() { Close(); }

bool MovieRenderer::Open(Platform::RasterDevice* device, const std::string& path, bool alphaMovie,
                         Platform::AudioMixer* mixer)
{
    Close();
    if (!m_player.Open(device, path, alphaMovie, m_lock, mixer))
        return false;
    frameWidth = m_player.GetWidth();
    frameHeight = m_player.GetHeight();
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
