/*
 * Exercises the place-name plate that fades in when Show is given a name, holds, then fades out.
 * The fixture sets the place font and text position before each test; the tests read Place's
 * state, letter and plate alphas frame by frame, with g_now standing in for the clock during the
 * hold. The rendering tests build the expected screen pixel by pixel from the sheet's texels and
 * the letters, then require an exact match. A last case points the file manager at an empty folder
 * to check the behaviour when the plate picture is missing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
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
        // Files are created before settings and released in reverse order in TearDown, so settings
        // never outlive the file manager.
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string());
        settings = std::make_unique<Setting::SettingManager>();
        settings->Place.Font.Name = "メイリオ";
        settings->Place.Font.Size = 20;
        // The cast keeps the opaque-white bit pattern in the signed colour field.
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
    // One letter for each of the five characters of the name.
    ASSERT_EQ(place.text.GetLetterCount(), 5u);
    EXPECT_EQ(place.text.x, 40.0f);
    EXPECT_EQ(place.text.y, 16.0f);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 0);
    ASSERT_NE(place.plate, nullptr);
    // Each frame adds 5 to the alpha, so after frame i it is 5·i, reaching 250 at i = 50 while
    // still fading in.
    for (int i = 1; i <= 50; ++i) {
        Frame(place);
        EXPECT_EQ(place.text.GetLetter(4)->GetAlpha(), 5 * i);
        EXPECT_EQ(place.plate->quad->alpha, 5 * i);
        EXPECT_EQ(place.state, Place::FadingIn);
    }
    // The 51st frame clamps the alpha to 255 and switches to Holding.
    Frame(place); // the 51st
    EXPECT_EQ(place.state, Place::Holding);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 255);
    EXPECT_EQ(place.plate->quad->alpha, 255);
    const uint32_t held = g_now;
    // The hold is measured from the frame that reached full alpha: +3000 ms still holds and +3001
    // fades out, so the test is strictly greater than 3000.
    g_now = held + 3000;
    place.Update();
    EXPECT_EQ(place.state, Place::Holding); // not yet: more than 3000 ms
    g_now = held + 3001;
    place.Update();
    EXPECT_EQ(place.state, Place::FadingOut);
    // The fade-out mirrors the fade-in: 255 − 5·i, down to 5 at i = 50; the 51st frame reaches 0
    // and Hidden, and later frames stay there.
    for (int i = 1; i <= 50; ++i) {
        Frame(place);
        EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 255 - 5 * i);
        EXPECT_EQ(place.plate->quad->alpha, 255 - 5 * i);
    }
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    EXPECT_EQ(place.text.GetLetter(0)->GetAlpha(), 0);
    EXPECT_EQ(place.plate->quad->alpha, 0);
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    // Finalize releases both the plate and the letters.
    place.Finalize();
    EXPECT_EQ(place.plate, nullptr);
    EXPECT_EQ(place.text.GetLetterCount(), 0u);
}

TEST_F(PlaceTest, AnEmptyNameLeavesThePlateHidden)
{
    Place place;
    place.Initialize();
    // An empty name lays out no letters and never leaves Hidden.
    place.Show("");
    EXPECT_EQ(place.state, Place::Hidden);
    EXPECT_EQ(place.text.GetLetterCount(), 0u);
    Frame(place);
    EXPECT_EQ(place.state, Place::Hidden);
    place.Finalize();
}

TEST_F(PlaceTest, ThePlateIsTheSheetsRectangleAt244By172)
{
    Place place;
    place.Initialize();
    ASSERT_NE(place.plate, nullptr);
    ASSERT_NE(place.plate->texture, nullptr);
    // The demo's sheet holds the whole rectangle: the sampler never wraps.
    const int tw = place.plate->texture->GetWidth();
    const int th = place.plate->texture->GetHeight();
    // The sheet must reach 244 + 328 = 572 by 172 + 60 = 232, so every UV of the rectangle stays
    // within 0..1.
    ASSERT_GE(tw, 244 + 328);
    ASSERT_GE(th, 172 + 60);
    EXPECT_EQ(place.plate->GetWidth(), 328);
    EXPECT_EQ(place.plate->GetHeight(), 60);
    const auto* corners = place.plate->quad->GetVertices();
    const auto& topLeft = corners[Drawing::Vertex::TopLeft];
    const auto& bottomRight = corners[Drawing::Vertex::BottomRight];
    // The UVs multiplied by the texture size give back the pixel corners (244, 172) and (572,
    // 232).
    EXPECT_FLOAT_EQ(topLeft.u * tw, 244.0f);
    EXPECT_FLOAT_EQ(topLeft.v * th, 172.0f);
    EXPECT_FLOAT_EQ(bottomRight.u * tw, 572.0f);
    EXPECT_FLOAT_EQ(bottomRight.v * th, 232.0f);

    // The sheet's plate: a dark blue body with a gold rule along its foot,
    // clear of the name's letters, rounded ends, and nothing around it.
    const auto sheet = Pixels(place.plate->texture->GetDeviceTexture());
    // Row-major lookup, y·tw + x; the top byte of each texel is its alpha.
    auto texel = [&](int x, int y) { return sheet[static_cast<size_t>(y) * tw + static_cast<size_t>(x)]; };
    EXPECT_EQ(texel(244 + 164, 172 + 8) & 0x00FFFFFFu, 0x203050u);
    EXPECT_GT((texel(244 + 164, 172 + 56) >> 16) & 0xFF, 0xA0u); // gold over the blue
    EXPECT_EQ(texel(244 + 164, 172 + 30) & 0x00FFFFFFu, 0x203050u);
    // The rectangle's corner, the column just left of it and the row just above it are all
    // transparent.
    EXPECT_EQ(texel(244 + 1, 172 + 1) >> 24, 0u);
    EXPECT_EQ(texel(243, 172 + 30) >> 24, 0u);
    EXPECT_EQ(texel(244 + 164, 171) >> 24, 0u);

    // Drawn, the plate shows that rectangle at the top-left corner of the
    // screen, wherever the object stands, with the name over it.
    place.Show("中庭");
    for (int i = 0; i < 51; ++i)
        Frame(place);
    const auto still = Render(0x000000, [&] { place.Draw(); });
    auto expected = Blank(0x000000);
    // Each texel is scaled by its own alpha over black, rounded with +0.5, made opaque and placed
    // at the screen origin; the letters are then composited at the text position plus each
    // letter's offset.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 328; ++x) {
            const uint32_t t = texel(244 + x, 172 + y);
            const double a = (t >> 24) / 255.0;
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8)
                out |= static_cast<uint32_t>(((t >> shift) & 0xFF) * a + 0.5) << shift;
            expected[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = out;
        }
    for (size_t i = 0; i < place.text.GetLetterCount(); ++i)
        Composite(expected, *place.text.GetLetter(i), 40 + place.text.GetLetter(i)->x,
                  16 + place.text.GetLetter(i)->y);
    EXPECT_EQ(Differences(still, expected), 0);
    // A few pixels away from the name, by value: the body at 85 % over
    // black, the rule, the clear corner.
    EXPECT_EQ(At(still, 300, 8), 0x1B2944u);
    EXPECT_NE(At(still, 300, 56), At(still, 300, 8));
    EXPECT_EQ(At(still, 0, 0), 0x000000u);
    EXPECT_EQ(At(still, 330, 30), 0x000000u);

    // Moving the object and drawing through an identity parent still gives the same frame, since
    // neither the plate nor the name follows x and y.
    place.x = 300;
    place.y = 200;
    const glm::mat4 parent(1.0f);
    EXPECT_EQ(Render(0x000000, [&] { place.DrawWithTransform(&parent); }), still);
    place.Finalize();
}

TEST_F(PlaceTest, AMissingPlatePictureIsReportedAndTheNameStillShows)
{
    Testing::TempDir empty;
    files.reset();
    // An empty game folder: Initialize finds no plate picture, logs it and leaves the plate null,
    // yet Show still lays out the letters, so the expected frame holds only the letters over
    // black.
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
