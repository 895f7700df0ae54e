// The story's own places and pictures for qvpicgen: the market street by
// day, the heroine's room, the letter the girl hands over (its words drawn
// in the game's face) and the fireworks seen from the window. Included by
// qvpicgen.cpp after its canvas and colour helpers.
//
// List lines: <path> <generator> <w> <h> [<colour> ...].
#pragma once

#include "platform/GlyphRasterizer.h"
#include "util/Cp932.h"

namespace {

constexpr double kTau = 6.283185307179586;

void FillRect(Canvas& k, double x0, double y0, double x1, double y1, uint32_t rgb, double alpha = 1)
{
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(k.h, static_cast<int>(y1)); ++y)
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(k.w, static_cast<int>(x1)); ++x)
            k.Blend(x, y, rgb, alpha);
}

// A line of text in a face of the game, its top-left corner at x, y.
void Text(Canvas& k, const std::string& utf8, const char* face, int em, int x, int y, uint32_t rgb)
{
    const Platform::TextLineImage line =
        Platform::GlyphRasterizer::Get().RenderLine(face, em, Codepoints(utf8), k.w - x, em * 3 / 2);
    for (int ty = 0; ty < line.height; ++ty)
        for (int tx = 0; tx < line.width; ++tx)
            k.Blend(x + tx, y + ty, rgb, line.coverage[static_cast<size_t>(ty) * line.width + tx] / 255.0);
}

// The market street by day: sky, a row of shop fronts, striped awnings over
// the stalls, paper lanterns on a string and the paved street.
void Street(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t sky = Col(c, 0, 0x78b0e8), wall = Col(c, 1, 0xc8a078), awning = Col(c, 2, 0xc04040);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(sky, 0xf0f0ff, static_cast<double>(y) / k.h);
    UnitSequence random(7);
    const double ground = k.h * 0.72;
    for (int shop = 0; shop < 6; ++shop) {
        const double x0 = shop * k.w / 6.0, x1 = x0 + k.w / 6.0 - 6;
        const double top = k.h * (0.18 + 0.12 * random());
        FillRect(k, x0, top, x1, ground, Mix(wall, 0x604030, 0.25 * random()));
        FillRect(k, x0 - 6, top - 14, x1 + 6, top, 0x503828);                          // roof
        FillRect(k, x0 + 24, top + 30, x1 - 24, top + 90, 0xf8e8c0, 0.85);              // window
        for (int stripe = 0; stripe < 8; ++stripe)                                      // awning
            FillRect(k, x0 + stripe * (x1 - x0) / 8, ground - 150, x0 + (stripe + 1) * (x1 - x0) / 8, ground - 110,
                     stripe % 2 ? 0xf8f0e0 : awning);
        FillRect(k, x0 + 10, ground - 60, x1 - 10, ground, 0x7a5030);                    // the stall's counter
    }
    for (int x = 0; x < k.w; ++x) {                                                      // the lanterns' string
        const double y = k.h * 0.12 + std::sin(x * kTau / (k.w / 4.0)) * 14;
        k.Blend(x, static_cast<int>(y), 0x302018, 1);
        if (x % 96 == 48) {
            k.Ellipse(x, y + 26, 16, 22, 0xf06030);
            k.Ellipse(x, y + 26, 9, 14, 0xffd080, 0.8);
        }
    }
    for (int y = static_cast<int>(ground); y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(Mix(0xb8a890, 0x8c7c68, (y - ground) / (k.h - ground)), 0x000000,
                                           (x / 64 + y / 24) % 2 ? 0.05 : 0.0);  // paving stones
}

// The heroine's room: a wall, the floor, a window on the sky and a desk
// with the poster on it.
void Room(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t wall = Col(c, 0, 0xf0e0c8), floor = Col(c, 1, 0xa07850), sky = Col(c, 2, 0x90c0f0);
    const double base = k.h * 0.7;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | (y < base ? Mix(wall, 0xffffff, 0.3 * y / base)
                                                 : Mix(floor, 0x604028, (y - base) / (k.h - base)));
    FillRect(k, 0, base - 8, k.w, base, 0x806040);                                  // skirting board
    const double wx0 = k.w * 0.55, wx1 = k.w * 0.9, wy0 = k.h * 0.12, wy1 = k.h * 0.5;
    FillRect(k, wx0 - 12, wy0 - 12, wx1 + 12, wy1 + 12, 0xfff8f0);                   // window frame
    for (int y = static_cast<int>(wy0); y < wy1; ++y)
        FillRect(k, wx0, y, wx1, y + 1, Mix(sky, 0xfff0d8, (y - wy0) / (wy1 - wy0)));
    FillRect(k, (wx0 + wx1) / 2 - 5, wy0, (wx0 + wx1) / 2 + 5, wy1, 0xfff8f0);      // the sash
    FillRect(k, wx0 - 40, wy0 - 24, wx0 + 20, wy1 + 60, 0xe89090, 0.9);              // curtains
    FillRect(k, wx1 - 20, wy0 - 24, wx1 + 40, wy1 + 60, 0xe89090, 0.9);
    FillRect(k, k.w * 0.08, base - 150, k.w * 0.45, base - 130, 0x8a5a30);           // desk top
    FillRect(k, k.w * 0.1, base - 130, k.w * 0.12, base + 40, 0x6a4020);             // legs
    FillRect(k, k.w * 0.41, base - 130, k.w * 0.43, base + 40, 0x6a4020);
    FillRect(k, k.w * 0.15, base - 190, k.w * 0.36, base - 150, 0xfffaf0);           // the poster
    k.Ellipse(k.w * 0.2, base - 170, 12, 12, 0xf06030);
    k.Ellipse(k.w * 0.27, base - 172, 10, 10, 0x40a0e0);
    k.Ellipse(k.w * 0.33, base - 168, 11, 11, 0xf0c030);
}

// The girl's letter on the message board: a sheet of ruled paper on a dark
// table, the words written in the game's face.
void Letter(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t table = Col(c, 0, 0x2a2038), paper = Col(c, 1, 0xfaf4e4), ink = Col(c, 2, 0x303060);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(table, 0x000000, 0.4 * y / k.h);
    const double x0 = k.w * 0.2, x1 = k.w * 0.8, y0 = k.h * 0.08, y1 = k.h * 0.92;
    k.RoundRect(x0 + 8, y0 + 10, x1 + 8, y1 + 10, 6, 0x000000, 0.4);                 // its shadow
    k.RoundRect(x0, y0, x1, y1, 6, paper);
    const int em = 30, pitch = 56;
    for (double y = y0 + 60 + em + 8; y < y1 - 30; y += pitch)
        FillRect(k, x0 + 40, y, x1 - 40, y + 1, 0xc0b8d8);
    const char* const lines[] = {
        "今日は来てくれて、ありがとう。",
        "いっしょに歩いた市のこと、",
        "ずっとおぼえていると思う。",
        "",
        "来年の市も、また二人で行こうね。",
        "",
        "　　　　　　　　　　　葵より",
    };
    int y = static_cast<int>(y0) + 60;
    for (const char* line : lines) {
        Text(k, line, "メイリオ", em, static_cast<int>(x0) + 56, y, ink);
        y += pitch;
    }
}

// The fireworks of the market seen from the heroine's window at night: the
// evening's picture of the route that stays home.
void Fireworks(Canvas& k, const std::vector<uint32_t>& c)
{
    // Drawn at the game's size; any other size (a thumbnail) is the same
    // picture scaled down, box by box.
    if (k.w != 1024 || k.h != 576) {
        Canvas whole(1024, 576);
        Fireworks(whole, c);
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                const int x0 = x * whole.w / k.w, x1 = std::max(x0 + 1, (x + 1) * whole.w / k.w);
                const int y0 = y * whole.h / k.h, y1 = std::max(y0 + 1, (y + 1) * whole.h / k.h);
                double sum[3] = {0, 0, 0};
                for (int v = y0; v < y1; ++v)
                    for (int u = x0; u < x1; ++u)
                        for (int s = 0; s < 3; ++s)
                            sum[s] += (whole.At(u, v) >> (8 * s)) & 0xFF;
                const double n = static_cast<double>((x1 - x0) * (y1 - y0));
                uint32_t out = 0xFF000000u;
                for (int s = 0; s < 3; ++s)
                    out |= static_cast<uint32_t>(std::lround(sum[s] / n)) << (8 * s);
                k.At(x, y) = out;
            }
        return;
    }
    const uint32_t night = Col(c, 0, 0x101838), wall = Col(c, 1, 0x302830);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(night, 0x402850, static_cast<double>(y) / k.h);
    const uint32_t colours[] = {0xffc040, 0xff6080, 0x80d0ff, 0xa0ff90};
    UnitSequence random(11);
    for (int burst = 0; burst < 4; ++burst) {
        const double cx = k.w * (0.25 + 0.17 * burst), cy = k.h * (0.25 + 0.12 * random());
        const double r = 70 + 40 * random();
        for (int ray = 0; ray < 36; ++ray) {
            const double a = ray * kTau / 36;
            for (double t = 0.25; t <= 1.0; t += 0.03)
                k.Ellipse(cx + std::cos(a) * r * t, cy + std::sin(a) * r * t, 2.5, 2.5, colours[burst], t);
        }
    }
    FillRect(k, 0, k.h * 0.78, k.w, k.h, 0x181020);                                   // roofs below
    FillRect(k, 0, 0, k.w, 40, wall);                                                 // the window's frame
    FillRect(k, 0, k.h - 40, k.w, k.h, wall);
    FillRect(k, 0, 0, 40, k.h, wall);
    FillRect(k, k.w - 40, 0, k.w, k.h, wall);
    FillRect(k, k.w / 2.0 - 8, 0, k.w / 2.0 + 8, k.h, wall);
}

bool StoryPicture(const std::string& kind, Canvas& k, const std::vector<uint32_t>& c)
{
    if (kind == "street") Street(k, c);
    else if (kind == "room") Room(k, c);
    else if (kind == "letter") Letter(k, c);
    else if (kind == "fireworks") Fireworks(k, c);
    else return false;
    return true;
}

} // namespace
