/*
 * Loads the demo game's object content through the real loaders. It covers a sparkle frame table,
 * a petal accessory animation, a background picture and the standing character. The fixture roots
 * a file manager at the game folder. The first test expects nothing at all in the log. The second
 * composes the character twice, with different mouth frames, and compares the pictures.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/FileManager.h"
#include "objects/AccessoryLoader.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/ObjectLoader.h"
#include "objects/ResourcePaths.h"
#include "objects/StopMotionAnimation.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The demo game's object files, as the build assembled them.
class DemoContentTest : public Testing::GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
    }
    void TearDown() override
    {
        files.reset();
        GraphicsFixture::TearDown();
    }
    std::unique_ptr<IO::FileManager> files;
};

TEST_F(DemoContentTest, SparkleSheetPetalAnimationAndPicturesLoad)
{
    Testing::LogCapture log;
    Objects::StopMotionAnimation sparkle;
    ASSERT_TRUE(sparkle.Load("sparkle"));
    // Frame 7 is the last of the eight frames.
    EXPECT_EQ(sparkle.frameCount, 8);
    int32_t u = 0, v = 0;
    ASSERT_TRUE(sparkle.FramePosition(7, u, v));
    EXPECT_EQ(u, 192);
    EXPECT_EQ(v, 64);

    Objects::ObjectLoader loader;
    std::string type;
    // Open reads the file's type name, and ReadDefinition then continues with the same loader.
    ASSERT_TRUE(loader.Open(Objects::ObjectFolder() + "Accessory/petal.qvobj", type));
    EXPECT_EQ(type, "accessory");
    Objects::AccessoryDefinition petal;
    ASSERT_TRUE(Objects::AccessoryLoader::ReadDefinition(loader, petal));
    ASSERT_EQ(petal.animations.size(), 1u);
    auto& turn = *petal.animations[0];
    // The picture path is built from the definition's picture file before Initialize, since
    // ReadDefinition alone leaves it to the caller here.
    turn.picturePath = Objects::TextureFolder() + "Accessory/" + petal.pictureFile;
    turn.Initialize();
    EXPECT_NE(turn.GetBoard(), nullptr);

    Objects::Background background;
    background.pictureFile = "Background/demo_bg.png";
    background.rect = {0, 0, 1024, 576};
    background.Initialize();
    EXPECT_NE(background.GetBoard(), nullptr);
    // An empty log: not even a warning is tolerated for these files.
    EXPECT_EQ(log.All(), "");
}

} // namespace

namespace {

// The demo's standing character composes from its sheet without a part
// reaching outside it, and lip frames change the picture.
TEST_F(DemoContentTest, CharacterBuildsFromItsDefinitionAndComposes)
{
    Testing::LogCapture log;
    Objects::ObjectLoader loader;
    // The unique_ptr owns the loaded object, and the cast below checks that the file built a
    // Character.
    std::unique_ptr<Objects::Object> object(loader.Load(Objects::ObjectFolder() + "Character/girl.qvobj"));
    auto* girl = dynamic_cast<Objects::Character*>(object.get());
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(girl->GetSheetBoard(), nullptr);
    EXPECT_EQ(girl->GetWidth(), 400);
    EXPECT_EQ(girl->mouth.EntryCount(), 2);
    girl->alpha = 255;
    auto compose = [&] {
        BeginFrame(0);
        girl->Draw();
        EndFrame();
        return Pixels(girl->GetPictureBoard()->texture->GetDeviceTexture());
    };
    const auto closed = compose();
    // The frame is changed and marked changed before the second compose, so the two pictures
    // should differ.
    girl->mouth.currentFrame = 2;
    girl->mouth.MarkChanged();
    const auto open = compose();
    EXPECT_NE(closed, open);
    // No part's UV may lie outside the sheet, the error this message reports.
    EXPECT_FALSE(log.Contains("UVが不正です。"));
}

} // namespace
