#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "objects/LetterCache.h"
#include "objects/Text.h"
#include "objects/TextLetter.h"
#include "platform/Clock.h"

namespace TextTesting {

// The engine clock and the preferences the text reads, driven by hand.
inline uint32_t g_now = 1000;
inline int g_speed = 2;
inline int g_fontFlag = 1;
inline uint32_t FakeClock() { return g_now; }
inline int FakeSpeed() { return g_speed; }
inline int FakeFontFlag() { return g_fontFlag; }

// A headless device and board manager, a hand-driven clock and preferences.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 1000;
        g_speed = 2;
        g_fontFlag = 1;
        Platform::SetClockSource(FakeClock);
        Objects::Text::SetMessageSpeedSource(FakeSpeed);
        Objects::TextLetter::SetFontFlagSource(FakeFontFlag);
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, 1024, 576));
        boards = std::make_unique<Drawing::TextureBoardManager>();
    }

    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        boards.reset();
        graphics.reset();
        Platform::SetClockSource(nullptr);
        Objects::Text::SetMessageSpeedSource(nullptr);
        Objects::TextLetter::SetFontFlagSource(nullptr);
    }

    // One frame at 60 frames per second.
    static void Frame(Objects::Object& object, uint32_t ms = 17)
    {
        g_now += ms;
        object.Update();
    }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
};

} // namespace TextTesting
