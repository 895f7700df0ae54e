#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/AchievementManager.h"
#include "data/FileManager.h"
#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/ImageCodec.h"
#include "tests/support/TestSupport.h"

using GameData::AchievementManager;

namespace {

// A headless device, a game folder with banner pictures for some flags, and
// the system variables the manager watches.
class AchievementTest : public ::testing::Test {
protected:
    static constexpr int kBannerWidth = 200;

    void SetUp() override
    {
        const std::vector<uint32_t> pixels(static_cast<size_t>(kBannerWidth) * 40, 0xFF3060C0u);
        for (const char* name : {"1週目クリア", "葵EDクリア", "千歳EDクリア"}) {
            const auto path = m_game.Path() / "Resource/Texture/Adv" / (std::string(name) + ".png");
            std::filesystem::create_directories(path.parent_path());
            ASSERT_TRUE(Platform::ImageCodec::SavePng(path.string(), pixels.data(), kBannerWidth, 40, kBannerWidth * 4));
        }
        m_files = std::make_unique<IO::FileManager>(m_game.Str());
        m_graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(m_graphics->Initialize(nullptr, 1024, 576));
        m_boards = std::make_unique<Drawing::TextureBoardManager>();
        for (const char* name : {"1週目クリア", "葵EDクリア", "澪EDクリア", "千歳EDクリア"})
            m_system.GetValues().Add(name, 0);
    }

    void TearDown() override
    {
        m_achievements.Clear();
        m_boards.reset();
        m_graphics.reset();
        m_files.reset();
    }

    // Sets a flag the way the scenario's value tag does: checked first, then stored.
    void SetFlag(const char* name, int value)
    {
        m_achievements.CheckUnlock(name, value);
        m_system.SetValue(name, value);
    }

    Testing::TempDir m_game;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Drawing::DirectXGraphics> m_graphics;
    std::unique_ptr<Drawing::TextureBoardManager> m_boards;
    Variable::SystemVariableManager m_system;
    AchievementManager m_achievements;
};

TEST_F(AchievementTest, ABannerIsEarnedOnceWhenItsFlagIsFirstSet)
{
    SetFlag("1週目クリア", 0);
    EXPECT_EQ(m_achievements.GetQueueSize(), 0u);
    SetFlag("1週目クリア", 1);
    EXPECT_EQ(m_achievements.GetQueueSize(), 1u);
    SetFlag("1週目クリア", 2);
    EXPECT_EQ(m_achievements.GetQueueSize(), 1u);
    // A flag the manager does not watch earns nothing.
    m_achievements.CheckUnlock("2週目", 1);
    EXPECT_EQ(m_achievements.GetQueueSize(), 1u);
}

TEST_F(AchievementTest, AWatchedFlagThatIsNoSystemVariableStillEarnsItsBanner)
{
    // The game names a character whose ending flag the game database never
    // listed: its stored value counts as 0, so the first set earns the banner.
    m_achievements.SetEndingCharacters({"紗夜", "澪", "千歳"});
    ASSERT_FALSE(m_system.Contains("紗夜EDクリア"));
    SetFlag("紗夜EDクリア", 1);
    EXPECT_EQ(m_achievements.GetQueueSize(), 1u);
}

TEST_F(AchievementTest, TheSharedEndingBannerWaitsForTheSecondOfTheTwoEndings)
{
    SetFlag("千歳EDクリア", 1);
    EXPECT_EQ(m_achievements.GetQueueSize(), 0u);
    SetFlag("澪EDクリア", 1);
    ASSERT_EQ(m_achievements.GetQueueSize(), 1u);
    ASSERT_NE(m_achievements.GetFront()->board, nullptr);  // the banner of 千歳's ending
}

TEST_F(AchievementTest, BannersSlideHoldAndFadeOneAfterAnother)
{
    SetFlag("1週目クリア", 1);
    SetFlag("葵EDクリア", 1);
    ASSERT_EQ(m_achievements.GetQueueSize(), 2u);
    const AchievementManager::Achievement* first = m_achievements.GetFront();
    const AchievementManager::Achievement* second = nullptr;
    ASSERT_NE(first->board, nullptr);
    EXPECT_EQ(first->board->x, 1024);

    // 32 updates sliding in, 61 holding, 13 fading from 255: 106 in all.
    int updates = 0;
    while (m_achievements.GetFront() == first && updates < 500) {
        m_achievements.Update();
        ++updates;
        if (updates == 32) {
            EXPECT_EQ(first->phase, 1);
            // Comes to rest near the right edge less its width (the eased
            // offset is truncated).
            EXPECT_NEAR(first->board->x, 1024 - kBannerWidth, 1);
            EXPECT_EQ(first->board->y, 64);
        }
        if (updates == 93) {
            EXPECT_EQ(first->phase, 2);
        }
    }
    EXPECT_EQ(updates, 106);
    second = m_achievements.GetFront();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->board->x, 1024);  // waited at its start until its turn
}

TEST_F(AchievementTest, AMissingPictureLeavesNoTrace)
{
    std::filesystem::remove(m_game.Path() / "Resource/Texture/Adv/1週目クリア.png");
    SetFlag("1週目クリア", 1);
    ASSERT_EQ(m_achievements.GetQueueSize(), 1u);
    EXPECT_EQ(m_achievements.GetFront()->board, nullptr);
    m_achievements.Draw();
    m_achievements.Update();
    EXPECT_EQ(m_achievements.GetQueueSize(), 0u);
}

} // namespace
