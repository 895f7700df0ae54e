#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/LetterCache.h"
#include "objects/Text.h"
#include "objects/TextLetter.h"
#include "objects/TextMarkup.h"
#include "platform/Clock.h"
#include "platform/GlyphRasterizer.h"
#include "tests/support/ShapedLine.h"
#include "util/Cp932.h"

namespace TextTesting {

// The engine clock and the preferences the text reads, driven by hand.
inline uint32_t g_now = 1000;
inline int g_speed = 2;
inline int g_fontFlag = 1;
inline uint32_t FakeClock() { return g_now; }
inline int FakeSpeed() { return g_speed; }
inline int FakeFontFlag() { return g_fontFlag; }

// Where a line's letters stand in Meiryo's stand-in at a size: a
// double-byte letter takes its cell less the window's 8 pixels, as Japanese
// always has; a run of one-byte letters stands as HarfBuzz sets it in the
// bold weight the letters are drawn in, at an em of the size.
struct FaceLayout {
    explicit FaceLayout(int size) : size(size), step(Objects::TextLetter::Measure(size, "あ", "メイリオ").width - 8) {}
    // The pen before each letter of a line and after the last, in pixels.
    std::vector<double> Pens(const std::string& line) const
    {
        std::vector<double> pens{0.0};
        std::u32string run;
        auto setRun = [&] {
            if (run.empty())
                return;
            const Testing::ShapedLine shaped = Testing::ShapeLine("メイリオ", size, run);
            EXPECT_EQ(shaped.pens.size(), run.size() + 1);
            const double from = pens.back();
            for (size_t i = 1; i < shaped.pens.size(); ++i)
                pens.push_back(from + shaped.pens[i]);
            run.clear();
        };
        for (const std::string& letter : Objects::SplitCharacters(line)) {
            size_t pos = 0;
            const char32_t c = Utility::NextCodepoint(letter, pos);
            if (Utility::Utf8ToCp932(letter).size() == 1) {
                run.push_back(c);
                continue;
            }
            setRun();
            pens.push_back(pens.back() + step);
        }
        setRun();
        return pens;
    }
    int size;
    int step;
};

// The lines a text broke `whole` into, one string a line (a text of one
// letter a character).
inline std::vector<std::string> LinesOf(const Objects::Text& text, const std::string& whole)
{
    std::vector<std::string> lines;
    const std::vector<std::string> characters = Objects::SplitCharacters(whole);
    for (size_t i = 0; i < characters.size() && i < text.GetLetterCount(); ++i) {
        if (i == 0 || text.GetLetter(i)->y != text.GetLetter(i - 1)->y)
            lines.emplace_back();
        lines.back() += characters[i];
    }
    return lines;
}

// Holds a text's lines against the reference: the text broke into `lines`,
// each letter stands on its row, every gap between neighbours is within a
// pixel of the reference's and every line as wide as the reference's within
// 2%. A line ends where it must: what it shows up to its hanging blanks and
// closing punctuation fits the wrap extent, and the next line's first word
// (its first letter when that is double-byte) would have crossed it.
inline void ExpectSetAsShaped(const Objects::Text& text, const std::string& whole,
                              const std::vector<std::string>& lines, const FaceLayout& face)
{
    ASSERT_EQ(LinesOf(text, whole), lines);
    size_t first = 0;
    for (size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::vector<std::string> letters = Objects::SplitCharacters(lines[row]);
        const std::vector<double> pens = face.Pens(lines[row]);
        ASSERT_EQ(pens.size(), letters.size() + 1);
        const int origin = text.GetLetter(first)->x;
        for (size_t i = 0; i < letters.size(); ++i) {
            const Objects::TextLetter& letter = *text.GetLetter(first + i);
            EXPECT_EQ(letter.y, text.GetLetter(0)->y + static_cast<int>(row) * text.linePitch);
            const int end = letter.x + letter.advance;
            if (i + 1 < letters.size())
                EXPECT_NEAR(text.GetLetter(first + i + 1)->x - letter.x, pens[i + 1] - pens[i], 1.0)
                    << "after letter " << i << " " << letters[i];
            else
                EXPECT_NEAR(end - origin, pens.back(), pens.back() * 0.02);
        }
        if (text.wrapExtent > 0) {
            size_t shown = letters.size();
            while (shown > 0 && (letters[shown - 1] == " " || letters[shown - 1] == "\u3000"
                                 || Objects::Text::NeverBeginsLine(letters[shown - 1])))
                --shown;
            EXPECT_LE(origin + pens[shown], text.wrapExtent + 1.0);
            if (row + 1 < lines.size()) {
                std::string word;
                for (const std::string& c : Objects::SplitCharacters(lines[row + 1])) {
                    if (c == " " || (!word.empty() && Utility::Utf8ToCp932(c).size() != 1))
                        break;
                    word += c;
                    if (Utility::Utf8ToCp932(c).size() != 1 && !Objects::Text::NeverEndsLine(c))
                        break;
                }
                EXPECT_GT(origin + face.Pens(lines[row] + word).back(), text.wrapExtent) << "next: " << word;
            }
        }
        first += letters.size();
    }
}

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
        camera.SetScreen(kWidth, kHeight);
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

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 576;

    // A frame drawn by draw() into the off-screen screen cleared to the
    // background; returns its pixels.
    template <class F>
    std::vector<uint32_t> Render(uint32_t background, F draw)
    {
        Platform::RasterDevice* device = graphics->GetDevice();
        graphics->SetBackgroundColor(background);
        EXPECT_TRUE(graphics->GetScreen()->BeginDraw(device));
        camera.Apply();
        draw();
        graphics->GetScreen()->EndDraw(device);
        return Pixels(graphics->GetScreen()->GetRenderTarget());
    }

    static std::vector<uint32_t> Pixels(const Platform::TexturePtr& texture)
    {
        std::vector<uint32_t> out;
        Platform::LockedRect r;
        if (texture == nullptr || texture->LockRect(r) != Platform::GfxResult::Ok)
            return out;
        out.resize(static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()));
        for (int y = 0; y < texture->Height(); ++y)
            for (int x = 0; x < texture->Width(); ++x)
                out[static_cast<size_t>(y) * static_cast<size_t>(texture->Width()) + static_cast<size_t>(x)] =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.bits)
                                                      + static_cast<size_t>(y) * static_cast<size_t>(r.pitch))[x];
        texture->UnlockRect();
        return out;
    }

    // What a frame must show: each letter's cell blended "over" the frame at
    // its place, tinted by its corner colour and its alpha, in drawing order.
    static void Composite(std::vector<uint32_t>& frame, const Objects::TextLetter& letter, int atX, int atY)
    {
        if (letter.board == nullptr || letter.board->texture == nullptr)
            return;
        const std::vector<uint32_t> cell = Pixels(letter.board->texture->GetDeviceTexture());
        const int w = letter.board->texture->GetWidth();
        const int h = letter.board->texture->GetHeight();
        const uint32_t tint = letter.board->quad->colorTopLeft;
        const double alpha = letter.GetAlpha() / 255.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int fx = atX + x;
                const int fy = atY + y;
                if (fx < 0 || fy < 0 || fx >= kWidth || fy >= kHeight)
                    continue;
                const uint32_t t = cell[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                const double a = (t >> 24) / 255.0 * alpha;
                uint32_t& d = frame[static_cast<size_t>(fy) * kWidth + static_cast<size_t>(fx)];
                uint32_t out = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const double src = ((t >> shift) & 0xFF) * (((tint >> shift) & 0xFF) / 255.0);
                    const double dst = (d >> shift) & 0xFF;
                    out |= static_cast<uint32_t>(src * a + dst * (1.0 - a) + 0.5) << shift;
                }
                d = out;
            }
        }
    }

    // The colour of one pixel of a rendered screen, without its alpha.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y)
    {
        return px[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] & 0x00FFFFFFu;
    }

    static std::vector<uint32_t> Blank(uint32_t background)
    {
        return std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u | background);
    }

    // Frames agree pixel by pixel, colour channels within one step of
    // rounding. Returns how many pixels differ.
    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int bad = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 1) {
                    ++bad;
                    break;
                }
        return bad + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Drawing::Camera camera;
};

} // namespace TextTesting
