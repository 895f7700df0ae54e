#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "platform/ImageCodec.h"
#include "platform/VorbisEncoder.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace Testing {

// A headless device and board manager over a small game folder of the test's
// own, with helpers to write pictures into its texture folder.
class ObjectFixture : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        files = std::make_unique<IO::FileManager>(game.Str() + "/");
    }

    void TearDown() override
    {
        files.reset();
        GraphicsFixture::TearDown();
    }

    std::string TextureFolder() const { return game.Str() + "/Resource/Texture/"; }

    // Writes a w x h PNG below the texture folder, each pixel f(x, y) as ARGB.
    template <class F>
    std::string WritePicture(const std::string& relative, int w, int h, F f)
    {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] = f(x, y);
        const std::string path = TextureFolder() + relative;
        game.Write("Resource/Texture/" + relative, "");
        EXPECT_TRUE(Platform::ImageCodec::SavePng(path, px.data(), w, h, w * 4)) << path;
        return path;
    }

    // Writes a short real Ogg sound effect, "Resource/Sound/SE/<name>.ogg".
    void WriteSoundEffect(const std::string& name)
    {
        const std::vector<int16_t> tone(4410, 1000);
        game.Write("Resource/Sound/SE/" + name + ".ogg", "");
        EXPECT_TRUE(Platform::VorbisEncoder::EncodeToFile(
            (game.Path() / "Resource/Sound/SE" / (name + ".ogg")).string(), 1, 44100, tone, {}));
    }

    // A sound manager on a manual clock, so that what was played can be seen.
    static std::unique_ptr<Audio::SoundManager> StartSounds()
    {
        Audio::SoundManager::Options options;
        options.clock = Audio::SoundManager::ClockMode::Manual;
        auto sounds = std::make_unique<Audio::SoundManager>();
        sounds->Initialize(options);
        return sounds;
    }

    TempDir game;
    std::unique_ptr<IO::FileManager> files;
};

} // namespace Testing
