/*
 * Gives a single sprite group the effect's lifetime: subclasses fill it through AddFrame, and
 * Finalize releases its boards before the base class finalizes.
 */
#include "effects/SpriteEffect.h"

#include <memory>

#include "objects/ResourcePaths.h"

namespace Effects {

void SpriteEffect::Finalize()
{
    group.Stop();
    Effect::Finalize();
}

std::string SpriteEffect::PicturePath(std::string_view folder, std::string_view file)
{
    std::string path = Objects::TextureFolder();
    path += folder;
    path += file;
    return path;
}

void SpriteEffect::AddFrame(std::string_view folder, std::string_view file, int32_t x, int32_t y, float scaleFrom,
                            float scaleTo, float rotation, uint8_t alphaFrom, uint8_t alphaTo, int32_t delay,
                            int32_t duration)
{
    // Frames added here always get a spin of 0, so their rotation stays where it starts.
    group.Add(std::make_unique<SpriteAnimationFrame>(PicturePath(folder, file), x, y, scaleFrom, scaleTo, rotation,
                                                     0.0f, alphaFrom, alphaTo, delay, duration));
}

} // namespace Effects
