#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/BookTextBox.h"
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

    // The pixels that differ from the background: left, top, right, bottom.
    static std::array<int, 4> Extent(const std::vector<uint32_t>& frame)
    {
        std::array<int, 4> e = {kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((frame[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFFu) != kBackground)
                    e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x + 1), std::max(e[3], y + 1)};
        return e;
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

// The book box's page: two columns written top to bottom, the second to the
// left of the first, the name plate upright beside them, drawn in the box's
// order.
TEST_F(TextBoxDrawTest, BookBoxDrawsItsVerticalPage)
{
    Setting::TextBoxItem item = settings->TextBox.TextBox[0];
    item.Type = "book_dialogue";
    item.Font.Size = 10;
    item.NameFont.Size = 10;
    item.TextPosition = {36, 4};
    item.NamePosition = {52, 4};
    settings->TextBox.TextBox.push_back(item);
    Objects::BookTextBox box;
    box.name = "dialogue";
    box.source = &source;
    box.Create("textbox_small", "textbox_small_icon");
    // The fixture's frame is a 20 x 10 stand-in far smaller than the page:
    // the columns are drawn as written, without wrapping at its foot.
    box.body.wrapExtent = 0;
    box.SetName("灯子");
    const auto write = [&](const char* text) {
        for (const std::string& letter : Objects::SplitCharacters(text))
            box.body.AppendLetter(letter, box.body.fontSpec, 0xFFFFFFFFu, 1, 1, 0xFFFFFFFFu, 0xFF000000u,
                                  0xFF000000u);
    };
    write("夜の行灯");
    box.body.NewLine();
    write("春の風");
    box.ShowImmediately();
    RevealPage(box);
    Frame(box);
    ASSERT_EQ(box.overlayLayout.visible, 1);

    const std::vector<uint32_t> frame = Render([&] { box.Draw(); });
    const std::vector<uint32_t> expected = Render([&] {
        box.windowLayout.DrawWithTransform(nullptr);
        box.body.DrawWithTransform(nullptr);
        box.overlayLayout.DrawWithTransform(nullptr);
        box.namePlate.DrawWithTransform(nullptr);
    });
    EXPECT_EQ(Differences(frame, expected), 0);

    // The page itself: each column a narrow strip far taller than wide, the
    // first one starting at the text position, the second one left of it.
    // Letters outside the column are made transparent for the drawing.
    const auto column = [&](size_t from, size_t to) {
        for (size_t i = 0; i < box.body.GetLetterCount(); ++i)
            box.body.letters[i]->SetAlpha(i >= from && i < to ? 255 : 0);
        const std::array<int, 4> e = Extent(Render([&] { box.body.DrawWithTransform(nullptr); }));
        for (auto& letter : box.body.letters)
            letter->SetAlpha(255);
        return e;
    };
    const std::array<int, 4> first = column(0, 4);
    const std::array<int, 4> second = column(4, box.body.GetLetterCount());
    EXPECT_GT(first[3] - first[1], 2 * (first[2] - first[0]));
    EXPECT_NEAR(first[1], 4, 3);
    EXPECT_NEAR(first[0], 36, 3);
    EXPECT_LT(second[2], first[0] + 4) << "the second column is not left of the first";
    EXPECT_NEAR(second[1], first[1], 4) << "each column starts at the top";
    box.Finalize();
}

} // namespace
