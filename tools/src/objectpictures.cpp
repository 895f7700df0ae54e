// objectpictures: draws the demo's pictures for its background, event picture
// (and its gallery thumbnail), stop-motion sparkle sheet and accessory petal
// strip, and writes them as PNG.
//
//   objectpictures TEXTURE_FOLDER
//
// Everything is computed here from simple shapes; no picture is copied in.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

namespace {

struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t Argb(double a, double r, double g, double b)
{
    auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

double Mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Blends colour (r, g, b) at coverage t onto an opaque pixel.
void Paint(uint32_t& p, double r, double g, double b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    p = Argb(255, Mix(pr, r, t), Mix(pg, g, t), Mix(pb, b, t));
}

// A morning sky over two ranges of hills.
Canvas Background()
{
    Canvas c(1024, 576, 0);
    for (int y = 0; y < c.height; ++y) {
        const double t = y / 575.0;
        for (int x = 0; x < c.width; ++x)
            c.At(x, y) = Argb(255, Mix(120, 250, t), Mix(170, 220, t), Mix(235, 200, t));
    }
    for (int x = 0; x < c.width; ++x) {
        const double far = 360 + 40 * std::sin(x / 140.0) + 18 * std::sin(x / 37.0 + 1.3);
        const double near = 440 + 30 * std::sin(x / 210.0 + 2.0) + 10 * std::sin(x / 23.0);
        for (int y = 0; y < c.height; ++y) {
            if (y >= far)
                Paint(c.At(x, y), 110, 150, 170, std::min(1.0, y - far + 0.5));
            if (y >= near)
                Paint(c.At(x, y), 70, 120, 80, std::min(1.0, y - near + 0.5));
        }
    }
    return c;
}

// An evening picture: a low sun over the sea.
Canvas EventPicture()
{
    Canvas c(1024, 576, 0);
    for (int y = 0; y < c.height; ++y) {
        const double t = y / 575.0;
        for (int x = 0; x < c.width; ++x)
            c.At(x, y) = y < 380 ? Argb(255, Mix(60, 250, t * 1.4), Mix(40, 140, t * 1.4), Mix(110, 90, t * 1.4))
                                 : Argb(255, 30, Mix(50, 30, t), Mix(90, 60, t));
    }
    const double cx = 512, cy = 360, radius = 70;
    for (int y = 0; y < 380; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            Paint(c.At(x, y), 255, 220, 120, radius + 0.5 - d);
        }
    // The sun's path on the water.
    for (int y = 382; y < c.height; y += 6)
        for (int x = 0; x < c.width; ++x) {
            const double half = 60 - (y - 380) * 0.15;
            if (std::abs(x - cx) < half)
                Paint(c.At(x, y), 255, 200, 110, 0.6);
        }
    return c;
}

// Eight 64 x 64 frames of a four-pointed star that grows, turns and fades,
// with transparent surroundings, in a sheet four frames wide.
Canvas SparkleSheet()
{
    Canvas c(256, 128, 0);
    for (int frame = 0; frame < 8; ++frame) {
        const int ox = (frame % 4) * 64, oy = (frame / 4) * 64;
        const double phase = frame / 7.0;
        const double size = 8 + 22 * std::sin(phase * 3.14159);
        const double turn = phase * 0.8;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double dx = x - 31.5, dy = y - 31.5;
                const double rx = dx * std::cos(turn) - dy * std::sin(turn);
                const double ry = dx * std::sin(turn) + dy * std::cos(turn);
                // A star: the sum of two thin diamonds and a soft core.
                const double arms = std::max(1.0 - (std::abs(rx) / size + std::abs(ry) / (size * 0.18)),
                                             1.0 - (std::abs(ry) / size + std::abs(rx) / (size * 0.18)));
                const double core = 1.0 - std::hypot(rx, ry) / (size * 0.35);
                const double a = std::clamp(std::max(arms, core) * 1.6, 0.0, 1.0);
                c.At(ox + x, oy + y) = Argb(a * 255, 255, 250, Mix(150, 255, a));
            }
    }
    return c;
}

// Four 32 x 32 frames of a cherry petal seen turning.
Canvas PetalStrip()
{
    Canvas c(128, 32, 0);
    for (int frame = 0; frame < 4; ++frame) {
        const double squash = 0.25 + 0.75 * std::abs(std::cos(frame * 3.14159 / 4));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double dx = (x - 15.5) / (12 * squash), dy = (y - 15.5) / 14;
                const double d = dx * dx + dy * dy;
                const double a = std::clamp((1.0 - d) * 6, 0.0, 1.0);
                c.At(frame * 32 + x, y) = Argb(a * 235, 250, Mix(170, 215, 1 - d), Mix(190, 225, 1 - d));
            }
    }
    return c;
}

// The picture shrunk to w x h, each pixel the mean of the area it covers:
// the gallery's thumbnail of a picture is that picture, small.
Canvas Shrunk(const Canvas& from, int w, int h)
{
    Canvas c(w, h, 0);
    const double sx = static_cast<double>(from.width) / w, sy = static_cast<double>(from.height) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            for (int v = static_cast<int>(y * sy); v < std::min(from.height, static_cast<int>(std::ceil((y + 1) * sy))); ++v)
                for (int u = static_cast<int>(x * sx); u < std::min(from.width, static_cast<int>(std::ceil((x + 1) * sx)));
                     ++u) {
                    // How much of source pixel (u, v) lies inside the target pixel.
                    const double wu = std::min(u + 1.0, (x + 1) * sx) - std::max(static_cast<double>(u), x * sx);
                    const double wv = std::min(v + 1.0, (y + 1) * sy) - std::max(static_cast<double>(v), y * sy);
                    const uint32_t p = from.pixels[static_cast<size_t>(v) * from.width + u];
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += ((p >> (ch * 8)) & 0xFF) * wu * wv;
                    weight += wu * wv;
                }
            c.At(x, y) = Argb(sum[3] / weight + 0.5, sum[2] / weight + 0.5, sum[1] / weight + 0.5, sum[0] / weight + 0.5);
        }
    return c;
}

bool Save(const std::filesystem::path& path, const Canvas& c)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!Platform::ImageCodec::SavePng(path.string(), c.pixels.data(), c.width, c.height, c.width * 4)) {
        std::cerr << "objectpictures: " << path.string() << ": cannot write\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: objectpictures TEXTURE_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bool ok = Save(folder / "Background" / "demo_bg.png", Background());
    const Canvas event = EventPicture();
    ok = Save(folder / "Event" / "ev01a.png", event) && ok;
    ok = Save(folder / "Event" / "thumbnail" / "ev01a.png", Shrunk(event, 192, 108)) && ok;
    ok = Save(folder / "Animation" / "sparkle.png", SparkleSheet()) && ok;
    ok = Save(folder / "Accessory" / "petal.png", PetalStrip()) && ok;
    return ok ? 0 : 1;
}
