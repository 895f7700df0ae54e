#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <optional>
#include <string>

#include "platform/GlyphRasterizer.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxView.h"

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A box nobody can see or close must never block a headless run.
TEST(MessageBox, NoDisplayWithoutOneOrWithSdlsDummyDrivers)
{
    {
        ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
        EXPECT_FALSE(Platform::HasDisplay());
    }
    for (const char* headless : {"dummy", "offscreen"}) {
        ScopedEnv display("DISPLAY", ":0"), driver("SDL_VIDEODRIVER", headless);
        EXPECT_FALSE(Platform::HasDisplay()) << headless;
    }
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", "wayland-0"), driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_TRUE(Platform::HasDisplay());
}

TEST(MessageBox, WithoutDisplayTheTextGoesToStandardError)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ::testing::internal::CaptureStderr();
    Platform::ShowMessageBox("Quorvane", "設定ファイルが不正です。\nError Code:8");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Quorvane: 設定ファイルが不正です。\nError Code:8\n");
}

using Platform::MessageBoxView;

// The view's pixels of a rectangle, row by row.
std::vector<uint32_t> Region(const MessageBoxView& view, int x, int y, int width, int height)
{
    std::vector<uint32_t> out;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            out.push_back(view.Pixels()[static_cast<size_t>(row) * view.Width() + col]);
    return out;
}

std::vector<uint8_t> Coverage(const std::u32string& text, int width, int height)
{
    return Platform::GlyphRasterizer::Get()
        .RenderLine(MessageBoxView::kFaceName, MessageBoxView::kEmPixels, text, width, height)
        .coverage;
}

// The box draws Japanese with the engine's own letters: each line is the
// glyph rasterizer's picture of it, pixel for pixel, and every letter of the
// message is a real glyph, neither the font's missing-letter box nor the
// replacement mark a broken conversion leaves.
TEST(MessageBox, JapaneseIsDrawnWithTheEnginesGlyphs)
{
    const std::string text = "設定ファイルが不正です。修正してから再度起動してください。\nError Code:8";
    const MessageBoxView view(text, Platform::MessageBoxIcon::Error);
    ASSERT_EQ(view.Lines().size(), 2u);
    EXPECT_EQ(view.Lines()[0].text, U"設定ファイルが不正です。修正してから再度起動してください。");
    EXPECT_EQ(view.Lines()[1].text, U"Error Code:8");

    const int height = view.LineHeight();
    for (const MessageBoxView::Line& line : view.Lines()) {
        const int width = view.Width() - line.x;
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height, MessageBoxView::kBackground);
        Platform::CompositeOver(expected.data(), Coverage(line.text, width, height).data(), expected.size(),
                                MessageBoxView::kTextColor);
        EXPECT_EQ(Region(view, line.x, line.y, width, height), expected);
    }

    const int em = MessageBoxView::kEmPixels;
    const std::vector<uint8_t> missing = Coverage(U"\U0010FFFD", em * 2, height);
    const std::vector<uint8_t> replacement = Coverage(U"\uFFFD", em * 2, height);
    ASSERT_NE(missing, replacement);
    for (const char32_t letter : view.Lines()[0].text) {
        const std::vector<uint8_t> drawn = Coverage(std::u32string(1, letter), em * 2, height);
        EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint8_t c) { return c > 128; }), 0)
            << static_cast<uint32_t>(letter);
        EXPECT_NE(drawn, missing) << static_cast<uint32_t>(letter);
        EXPECT_NE(drawn, replacement) << static_cast<uint32_t>(letter);
    }
}

// However long the text, the box fits a screen: long lines wrap, and the
// lines past the last the box holds are left out, with an ellipsis.
TEST(MessageBox, ARunawayTextFillsOneBoxAtMost)
{
    std::string manyLines;
    for (int i = 0; i < 1000; ++i)
        manyLines += "行" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a 10 MB path", "File:/" + std::string(10 << 20, 'a')},
        {"a thousand lines", manyLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageBoxView view(c.text, Platform::MessageBoxIcon::Error);
        ASSERT_EQ(view.Lines().size(), static_cast<size_t>(MessageBoxView::kMaxLines));
        EXPECT_EQ(view.Lines().back().text.back(), U'…');
        EXPECT_LE(view.Width(), MessageBoxView::kMaxTextWidth + 2 * view.Lines()[0].x);
        EXPECT_LT(view.Height(), 800);
        EXPECT_GT(view.Button().y, view.Lines().back().y + view.LineHeight());
        EXPECT_LE(view.Button().y + view.Button().height, view.Height());
    }
}

} // namespace
