// controlpictures: draws the pictures of the demo's controls screen (one
// atlas of panel, button looks, radio and level steps, scroll bar and
// colour swatch), its drifting star and the three designed cursor pictures,
// and writes them as PNG.
//
//   controlpictures TEXTURE_FOLDER
//
// Everything is computed here from simple shapes; no picture is copied in.
// The atlas places below are the ones the demo's definition files name.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

namespace {

struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }

    // Source-over with straight alpha; coverage 0..1.
    void Blend(int x, int y, uint32_t rgb, double coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0)
            return;
        coverage = std::min(coverage, 1.0);
        uint32_t& d = At(x, y);
        const double da = (d >> 24) / 255.0;
        const double oa = coverage + da * (1.0 - coverage);
        uint32_t out = static_cast<uint32_t>(std::lround(oa * 255.0)) << 24;
        for (int s = 0; s < 24; s += 8) {
            const double sc = (rgb >> s) & 0xFF;
            const double dc = (d >> s) & 0xFF;
            const double c = oa > 0.0 ? (sc * coverage + dc * da * (1.0 - coverage)) / oa : 0.0;
            out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0, 255.0))) << s;
        }
        d = out;
    }

    // Fills by a signed distance (negative inside), antialiased over one pixel,
    // within the box (x0, y0, w, h).
    void Shape(int x0, int y0, int w, int h, uint32_t rgb, double alpha, const std::function<double(double, double)>& sd)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                Blend(x, y, rgb, alpha * std::clamp(0.5 - sd(x + 0.5, y + 0.5), 0.0, 1.0));
    }

    void RoundRect(double x0, double y0, double x1, double y1, double r, uint32_t rgb, double alpha = 1.0)
    {
        Shape(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0) + 2, static_cast<int>(y1 - y0) + 2,
              rgb, alpha, [=](double px, double py) {
                  const double qx = std::max({x0 + r - px, px - (x1 - r), 0.0});
                  const double qy = std::max({y0 + r - py, py - (y1 - r), 0.0});
                  return std::sqrt(qx * qx + qy * qy) - r;
              });
    }

    void Circle(double cx, double cy, double r, uint32_t rgb, double alpha = 1.0)
    {
        Shape(static_cast<int>(cx - r - 1), static_cast<int>(cy - r - 1), static_cast<int>(2 * r + 3),
              static_cast<int>(2 * r + 3), rgb, alpha,
              [=](double px, double py) { return std::hypot(px - cx, py - cy) - r; });
    }

    void Ring(double cx, double cy, double r, double thickness, uint32_t rgb, double alpha = 1.0)
    {
        Shape(static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(2 * r + 5),
              static_cast<int>(2 * r + 5), rgb, alpha,
              [=](double px, double py) { return std::abs(std::hypot(px - cx, py - cy) - r) - thickness / 2.0; });
    }

    // A hard-edged fill: exactly the pixels the test says are inside.
    void Fill(int x0, int y0, int w, int h, uint32_t argb, const std::function<bool(int, int)>& inside)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x, y))
                    At(x0 + x, y0 + y) = argb;
    }
};

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const double c = ((a >> s) & 0xFF) * (1.0 - t) + ((b >> s) & 0xFF) * t;
        out |= static_cast<uint32_t>(std::lround(c)) << s;
    }
    return out;
}

// The four looks of a control, in the order normal, hover, pressed, disabled.
const uint32_t kLook[4] = {0x3c5a8c, 0x6488c8, 0xe0a040, 0x707070};

// A wide button: a rounded face with a magnifying glass and a plus.
void WideButton(Canvas& k, int x0, int y0, int look)
{
    const uint32_t face = kLook[look];
    k.RoundRect(x0 + 1, y0 + 1, x0 + 198, y0 + 38, 10, Mix(face, 0x000000, 0.4));
    k.RoundRect(x0 + 3, y0 + 3, x0 + 196, y0 + 36, 8, face);
    const uint32_t ink = look == 3 ? 0xb0b0b0 : 0xf8f8f8;
    k.Ring(x0 + 96, y0 + 18, 9, 3, ink);
    k.Shape(x0 + 100, y0 + 22, 16, 16, ink, 1.0, [=](double px, double py) {
        // A thick segment from the ring toward the bottom right.
        const double ax = x0 + 103, ay = y0 + 25, bx = x0 + 111, by = y0 + 33;
        const double t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / 128.0, 0.0, 1.0);
        return std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) - 2.0;
    });
    k.RoundRect(x0 + 91, y0 + 17, x0 + 101, y0 + 19, 1, ink);
    k.RoundRect(x0 + 95, y0 + 13, x0 + 97, y0 + 23, 1, ink);
}

// A diamond the size of its 40 x 40 cell; the button's hit region is the same diamond.
void DiamondButton(Canvas& k, int x0, int y0, int look)
{
    const uint32_t face = kLook[look];
    k.Shape(x0, y0, 40, 40, Mix(face, 0x000000, 0.4), 1.0,
            [=](double px, double py) { return (std::abs(px - x0 - 20) + std::abs(py - y0 - 20) - 19.5) / 1.414; });
    k.Shape(x0, y0, 40, 40, face, 1.0,
            [=](double px, double py) { return (std::abs(px - x0 - 20) + std::abs(py - y0 - 20) - 16.5) / 1.414; });
    k.Circle(x0 + 20, y0 + 20, 4, look == 3 ? 0xb0b0b0 : 0xf8f8f8);
}

void RadioLook(Canvas& k, int x0, int y0, int look)
{
    k.Circle(x0 + 14, y0 + 14, 12, 0x101820, 0.7);
    k.Ring(x0 + 14, y0 + 14, 10, 3, kLook[look]);
    if (look == 2)
        k.Circle(x0 + 14, y0 + 14, 5, 0xf8f8f8);
}

void LevelLook(Canvas& k, int x0, int y0, int look)
{
    k.RoundRect(x0 + 2, y0 + 1, x0 + 17, y0 + 26, 3, Mix(kLook[look], 0x000000, 0.3));
    k.RoundRect(x0 + 4, y0 + 3, x0 + 15, y0 + 24, 2, kLook[look]);
}

Canvas ControlsAtlas()
{
    Canvas k(640, 320);
    // The panel behind the controls, short enough to stand between the
    // place plate and the message window.
    k.RoundRect(0, 0, 239, 297, 14, 0x101828, 0.82);
    k.RoundRect(6, 6, 233, 8, 1, 0xa0b0e0, 0.6);
    k.RoundRect(6, 289, 233, 291, 1, 0xa0b0e0, 0.6);
    for (int look = 0; look < 4; ++look) {
        WideButton(k, 240, look * 40, look);
        DiamondButton(k, 440, look * 40, look);
        RadioLook(k, 480, look * 28, look);
        LevelLook(k, 520, look * 28, look);
    }
    // The scroll bar: a groove, the knob and the knob while it is held.
    k.RoundRect(240, 160, 439, 183, 8, 0x101820, 0.75);
    k.RoundRect(246, 170, 433, 173, 1, 0x8090b0);
    k.RoundRect(440, 160, 455, 183, 4, kLook[0]);
    k.RoundRect(443, 163, 452, 180, 2, kLook[1]);
    k.RoundRect(456, 160, 471, 183, 4, kLook[2]);
    k.RoundRect(459, 163, 468, 180, 2, 0xf8e0b0);
    // The colour swatch: plain white, tinted by its corner colours.
    k.Fill(560, 0, 48, 48, 0xFFFFFFFFu, [](int, int) { return true; });
    return k;
}

Canvas Star()
{
    Canvas k(40, 40);
    const double pi = 3.14159265358979;
    // Five points on the outer circle, five on the inner one.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 19.0 : 8.0;
        const double a = -pi / 2 + i * pi / 5;
        points.emplace_back(20 + r * std::cos(a), 20 + r * std::sin(a));
    }
    // Supersampled even-odd fill.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    bool in = false;
                    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                        const auto [xi, yi] = points[i];
                        const auto [xj, yj] = points[j];
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                            in = !in;
                    }
                    hits += in ? 1 : 0;
                }
            k.Blend(x, y, Mix(0xfff080, 0xf0a020, y / 40.0), hits / 16.0);
        }
    return k;
}

// The designed cursors: hard-edged, a white face with a dark outline, the
// hot spot at the top-left pixel.
constexpr uint32_t kFace = 0xFFFFFFFFu;
constexpr uint32_t kOutline = 0xFF202020u;

Canvas ArrowCursor()
{
    Canvas k(32, 32);
    auto inside = [](int x, int y) { return x <= y && x + y / 2 < 20 && y < 26; };
    k.Fill(0, 0, 32, 32, kOutline, inside);
    k.Fill(0, 0, 32, 32, kFace, [&](int x, int y) {
        return inside(x, y) && inside(x + 1, y) && inside(x - 1, y) && inside(x, y + 1) && inside(x, y - 1) && x > 0;
    });
    return k;
}

Canvas HandCursor()
{
    Canvas k(32, 32);
    // A raised forefinger from the top-left and a palm below it.
    auto inside = [](int x, int y) {
        const bool finger = x >= 1 && x <= 7 && y >= 0 && y <= 16;
        const bool palm = x >= 1 && x <= 20 && y >= 12 && y <= 28 && !(x >= 17 && y >= 26);
        const bool knuckles = x >= 8 && x <= 20 && y >= 9 && y <= 13;
        return finger || palm || knuckles;
    };
    k.Fill(0, 0, 32, 32, kOutline, inside);
    k.Fill(0, 0, 32, 32, kFace, [&](int x, int y) {
        return inside(x, y) && inside(x + 1, y) && inside(x - 1, y) && inside(x, y + 1) && inside(x, y - 1);
    });
    return k;
}

Canvas IBeamCursor()
{
    Canvas k(32, 32);
    auto inside = [](int x, int y) {
        const bool stem = x >= 4 && x <= 6 && y >= 0 && y <= 21;
        const bool serifs = x >= 0 && x <= 10 && (y <= 2 || y >= 19) && y <= 21;
        return stem || serifs;
    };
    k.Fill(0, 0, 32, 32, kOutline, inside);
    k.Fill(0, 0, 32, 32, kFace, [&](int x, int y) {
        return inside(x, y) && inside(x + 1, y) && inside(x - 1, y) && inside(x, y + 1) && inside(x, y - 1);
    });
    return k;
}

bool Save(const std::filesystem::path& path, const Canvas& c)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!Platform::ImageCodec::SavePng(path.string(), c.pixels.data(), c.width, c.height, c.width * 4)) {
        std::cerr << "controlpictures: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: controlpictures TEXTURE_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    bool ok = Save(folder / "UI" / "demo_controls.png", ControlsAtlas());
    ok = Save(folder / "Accessory" / "demo_star.png", Star()) && ok;
    ok = Save(folder / "UI" / "cursor_arrow.png", ArrowCursor()) && ok;
    ok = Save(folder / "UI" / "cursor_hand.png", HandCursor()) && ok;
    ok = Save(folder / "UI" / "cursor_ibeam.png", IBeamCursor()) && ok;
    return ok ? 0 : 1;
}
