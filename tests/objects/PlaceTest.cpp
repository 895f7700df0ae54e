#include <gtest/gtest.h>

#include <memory>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "objects/Place.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/TestSupport.h"

using Objects::Place;
using TextTesting::g_now;

namespace {

class PlaceTest : public TextTesting::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string());
        settings = std::make_unique<Setting::SettingManager>();
        settings->Place.Font.Name = "メイリオ";
        settings->Place.Font.Size = 20;
        settings->Place.Font.ForeColor = static_cast<int32_t>(0xFFFFFFFFu);
        settings->Place.TextPosition = {40, 16};
    }
    void TearDown() override
    {
        settings.reset();
        files.reset();
        TextFixture::TearDown();
    }
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
};

} // namespace

TEST_F(PlaceTest, FadesInHoldsThreeSecondsAndFadesOut)
{
    Place place;
    place.Initialize();
    EXPECT_EQ(place.name, "__place__");
    place.Show("学園の中庭");
    EXPECT_EQ(place.state, Place::FadingIn);
    ASSERT_EQ(place.text.GetLetterCount(), 5u);
    EXPECT_EQ(place.text.x, 40.0f);
    EXPECT_EQ(place.text.y, 16.0f);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 0);
    for (int i = 1; i <= 50; ++i) {
        Frame(place);
        EXPECT_EQ(place.text.GetLetter(4)->GetAlpha(), 5 * i);
        EXPECT_EQ(place.state, Place::FadingIn);
    }
    Frame(place); // the 51st
    EXPECT_EQ(place.state, Place::Holding);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 255);
    if (place.plate != nullptr) {
        EXPECT_EQ(place.plate->quad->alpha, 255);
    }
    const uint32_t held = g_now;
    g_now = held + 3000;
    place.Update();
    EXPECT_EQ(place.state, Place::Holding); // not yet: more than 3000 ms
    g_now = held + 3001;
    place.Update();
    EXPECT_EQ(place.state, Place::FadingOut);
    for (int i = 1; i <= 50; ++i) {
        Frame(place);
        EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 255 - 5 * i);
    }
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 0);
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    place.Finalize();
    EXPECT_EQ(place.plate, nullptr);
    EXPECT_EQ(place.text.GetLetterCount(), 0u);
}

TEST_F(PlaceTest, AnEmptyNameLeavesThePlateHidden)
{
    Place place;
    place.Initialize();
    place.Show("");
    EXPECT_EQ(place.state, Place::Hidden);
    EXPECT_EQ(place.text.GetLetterCount(), 0u);
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    place.Finalize();
}

TEST_F(PlaceTest, MovingTheObjectDoesNotMoveThePlate)
{
    Place place;
    place.Initialize();
    place.Show("中庭");
    for (int i = 0; i < 51; ++i)
        Frame(place);
    const auto still = Render(0x000000, [&] { place.Draw(); });
    place.x = 300;
    place.y = 200;
    const glm::mat4 parent(1.0f);
    const auto moved = Render(0x000000, [&] { place.DrawWithTransform(&parent); });
    EXPECT_EQ(still, moved);
    // The name is drawn at its setting's position on the plate.
    auto expected = Blank(0x000000);
    if (place.plate == nullptr) {
        for (size_t i = 0; i < place.text.GetLetterCount(); ++i)
            Composite(expected, *place.text.GetLetter(i), 40 + place.text.GetLetter(i)->x,
                      16 + place.text.GetLetter(i)->y);
        EXPECT_EQ(Differences(still, expected), 0);
    }
    EXPECT_GT(Differences(still, Blank(0x000000)), 100);
    place.Finalize();
}

TEST_F(PlaceTest, AMissingPlatePictureIsReportedAndTheNameStillShows)
{
    Testing::TempDir empty;
    files.reset();
    files = std::make_unique<IO::FileManager>(empty.Str());
    Testing::LogCapture log;
    Place place;
    place.Initialize();
    EXPECT_EQ(place.plate, nullptr);
    EXPECT_FALSE(log.Messages().empty());
    place.Show("中庭");
    for (int i = 0; i < 51; ++i)
        Frame(place);
    const auto frame = Render(0x000000, [&] { place.Draw(); });
    auto expected = Blank(0x000000);
    for (size_t i = 0; i < place.text.GetLetterCount(); ++i)
        Composite(expected, *place.text.GetLetter(i), 40 + place.text.GetLetter(i)->x, 16 + place.text.GetLetter(i)->y);
    EXPECT_EQ(Differences(frame, expected), 0);
    place.Finalize();
}
