#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "tests/objects/TextBoxFixture.h"

namespace {

// A box's frame against the same layouts and letters drawn directly, in the
// order and with the alphas the box must use.
class TextBoxDrawTest : public Testing::TextBoxFixture {
protected:
    static constexpr uint32_t kBackground = 0x102030;

    template <class F>
    std::vector<uint32_t> Render(F draw)
    {
        BeginFrame(kBackground);
        draw();
        return EndFrame();
    }

    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int bad = static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            bad += (a[i] & 0x00FFFFFFu) != (b[i] & 0x00FFFFFFu) ? 1 : 0;
        return bad;
    }

    static int Drawn(const std::vector<uint32_t>& frame)
    {
        int drawn = 0;
        for (uint32_t px : frame)
            drawn += (px & 0x00FFFFFFu) != kBackground ? 1 : 0;
        return drawn;
    }

    std::unique_ptr<Objects::TextBox> MakePagedBox()
    {
        // Small enough for the fixture's screen.
        Setting::TextBoxItem& item = settings->TextBox.TextBox[0];
        item.Font.Size = 10;
        item.NameFont.Size = 10;
        item.TextPosition = {2, 14};
        item.NamePosition = {24, 0};
        auto box = std::make_unique<Objects::TextBox>();
        box->name = "dialogue";
        box->source = &source;
        box->Create("textbox_small", "textbox_small_icon");
        box->SetName("灯子");
        for (const std::string& letter : Objects::SplitCharacters("夜の行"))
            box->body.AppendLetter(letter, box->body.fontSpec, 0xFFFFFFFFu, 1, 1, 0xFFFFFFFFu, 0xFF000000u,
                                   0xFF000000u);
        return box;
    }
};

TEST_F(TextBoxDrawTest, HalfFadedBoxShowsWindowIconAndPlateAtItsAlphaWithoutTheBody)
{
    auto box = MakePagedBox();
    box->ShowImmediately();
    RevealPage(*box);
    box->SetState(Objects::TextBoxClosing);
    for (int i = 0; i < 8; ++i)
        Frame(*box);
    ASSERT_EQ(box->state, Objects::TextBoxClosing);
    ASSERT_EQ(box->alpha, 127);

    const std::vector<uint32_t> frame = Render([&] { box->Draw(); });
    const std::vector<uint32_t> expected = Render([&] {
        box->windowLayout.alpha = 127;
        box->windowLayout.DrawWithTransform(nullptr);
        box->overlayLayout.alpha = 127; // the page was complete: the icon fades with the box
        box->overlayLayout.DrawWithTransform(nullptr);
        for (auto& letter : box->namePlate.letters)
            letter->SetAlpha(127);
        box->namePlate.DrawWithTransform(nullptr);
    });
    EXPECT_GT(Drawn(expected), 0);
    EXPECT_EQ(Differences(frame, expected), 0);
    box->Finalize();
}

TEST_F(TextBoxDrawTest, ShownBoxDrawsWindowBodyIconAndPlate)
{
    auto box = MakePagedBox();
    box->ShowImmediately();
    RevealPage(*box);
    Frame(*box);
    ASSERT_EQ(box->overlayLayout.visible, 1);

    const std::vector<uint32_t> frame = Render([&] { box->Draw(); });
    const std::vector<uint32_t> windowOnly = Render([&] { box->windowLayout.DrawWithTransform(nullptr); });
    const std::vector<uint32_t> expected = Render([&] {
        box->windowLayout.DrawWithTransform(nullptr);
        box->body.DrawWithTransform(nullptr);
        box->overlayLayout.DrawWithTransform(nullptr);
        box->namePlate.DrawWithTransform(nullptr);
    });
    EXPECT_GT(Drawn(expected), Drawn(windowOnly));
    EXPECT_EQ(Differences(frame, expected), 0);

    // A slid box moves everything with it.
    box->y = 10.0f;
    const std::vector<uint32_t> moved = Render([&] { box->Draw(); });
    EXPECT_GT(Differences(moved, frame), 0);
    EXPECT_EQ(moved[static_cast<size_t>(15) * kWidth + 5] & 0x00FFFFFFu, kGrey)
        << "the frame board moves down by the box's y";
    EXPECT_EQ(frame[static_cast<size_t>(5) * kWidth + 5] & 0x00FFFFFFu, kGrey);
    box->Finalize();
}

} // namespace
