// shikon-assets: draws the pictures of the four-soul choice list and
// synthesises its four sound effects, for the demo game.
//
//   shikon-assets RESOURCE_FOLDER
//
// Writes, below the resource folder:
//   Texture/UI/magatama_jewel.png   six 96 x 64 jewel frames, 68 pixels apart
//                                   (normal, hovered, then chosen 荒, 奇, 幸, 和)
//   Texture/UI/magatama_link.png    a 200 x 76 ribbon per box and soul, at the
//                                   cells the list reads
//   Texture/UI/magatama_gray.png    a 110 x 110 gray emblem per soul
//   Texture/UI/magatama_circle.png  a 240 x 240 circle emblem per soul
//   Sound/SE/S_se_011.ogg, S_se_012.ogg, S_se_015.ogg, S_se_016.ogg
//
// Everything is computed here from simple shapes and tones.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"
#include "platform/VorbisEncoder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// The souls in the list's order: 幸, 和, 荒, 奇.
const Rgb kSoulColors[4] = {{250, 210, 90}, {110, 210, 140}, {230, 80, 70}, {110, 140, 240}};

struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}

    // Source-over with straight alpha.
    void Blend(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0)
            return;
        a = std::min(a, 1.0);
        uint32_t& d = pixels[static_cast<size_t>(y) * width + x];
        const double da = (d >> 24) / 255.0;
        const double oa = a + da * (1 - a);
        auto channel = [&](double s, int shift) {
            const double dc = (d >> shift) & 0xFF;
            const double v = oa > 0 ? (s * a + dc * da * (1 - a)) / oa : 0;
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
        };
        d = static_cast<uint32_t>(std::lround(oa * 255)) << 24 | channel(c.r, 16) | channel(c.g, 8) | channel(c.b, 0);
    }

    // Calls f(x, y) -> coverage for every pixel of the w x h cell at (ox, oy).
    template <class F>
    void Cell(int ox, int oy, int w, int h, Rgb c, F f)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Blend(ox + x, oy + y, c, f(x + 0.5, y + 0.5));
    }
};

Rgb Scale(Rgb c, double k)
{
    return {std::min(255.0, c.r * k), std::min(255.0, c.g * k), std::min(255.0, c.b * k)};
}

double Edge(double distanceInside)
{
    return std::clamp(distanceInside + 0.5, 0.0, 1.0);
}

// A comma-shaped jewel: a round head and a crescent tail curling below it.
void Jewel(Canvas& c, int oy, Rgb body, double glow)
{
    const double cx = 52, cy = 24, r = 17;
    auto inside = [&](double x, double y) {
        const double head = r - std::hypot(x - cx, y - cy);
        // The tail: inside a large circle, outside a smaller one set up and
        // to the left of it, below the head's middle.
        const double outer = 27 - std::hypot(x - 44, y - 32);
        const double inner = std::hypot(x - 36, y - 22) - 21;
        const double tail = y > cy ? std::min(outer, inner) : -1e9;
        return std::max(head, tail);
    };
    if (glow > 0)
        c.Cell(0, oy, 96, 64, body, [&](double x, double y) {
            return glow * 0.45 * std::clamp(1.0 + inside(x, y) / 8.0, 0.0, 1.0);
        });
    c.Cell(0, oy, 96, 64, body, [&](double x, double y) { return Edge(inside(x, y)); });
    // A highlight and the hole.
    c.Cell(0, oy, 96, 64, Scale(body, 1.6), [&](double x, double y) {
        return 0.7 * Edge(5 - std::hypot(x - (cx + 6), y - (cy - 7)));
    });
    c.Cell(0, oy, 96, 64, {20, 20, 30}, [&](double x, double y) { return Edge(4 - std::hypot(x - cx, y - cy)); });
}

Canvas JewelSheet()
{
    Canvas c(96, 408);
    Jewel(c, 0, {140, 150, 170}, 0.0);   // normal
    Jewel(c, 68, {220, 225, 240}, 0.6);  // hovered (also a chosen box without a soul)
    Jewel(c, 136, kSoulColors[2], 1.0);  // 荒
    Jewel(c, 204, kSoulColors[3], 1.0);  // 奇
    Jewel(c, 272, kSoulColors[0], 1.0);  // 幸
    Jewel(c, 340, kSoulColors[1], 1.0);  // 和
    return c;
}

// A ribbon of light that narrows to the right; boxes differ by their wave.
void Link(Canvas& c, int ox, int oy, Rgb color, int box)
{
    c.Cell(ox, oy, 200, 76, color, [&](double x, double y) {
        const double mid = 38 + 8 * std::sin(x / 200.0 * kPi * (box + 1));
        const double half = 22 * (1 - x / 260.0);
        return 0.85 * Edge(half - std::abs(y - mid));
    });
    c.Cell(ox, oy, 200, 76, {255, 255, 255}, [&](double x, double y) {
        const double mid = 38 + 8 * std::sin(x / 200.0 * kPi * (box + 1));
        return 0.6 * Edge(3 - std::abs(y - mid));
    });
}

Canvas LinkSheet()
{
    Canvas c(990, 680);
    const int columns[4] = {580, 790, 580, 790};
    const int rows[4][4] = {{0, 90, 170, 250}, {0, 90, 170, 250}, {350, 440, 520, 600}, {350, 440, 520, 600}};
    for (int soul = 0; soul < 4; ++soul)
        for (int box = 0; box < 4; ++box)
            Link(c, columns[soul], rows[soul][box], kSoulColors[soul], box);
    return c;
}

Canvas GraySheet()
{
    Canvas c(580, 520);
    const int columns[4] = {348, 464, 116, 232};
    for (int soul = 0; soul < 4; ++soul) {
        // Dark enough that the additive copy over it does not burn out.
        const Rgb tone = Scale({90, 90, 100}, 0.8 + 0.1 * soul);
        c.Cell(columns[soul], 408, 110, 110, tone, [&](double x, double y) {
            const double d = std::hypot(x - 55, y - 55);
            // A disc with (soul + 1) spokes cut out.
            const double angle = std::atan2(y - 55, x - 55) * (soul + 1);
            return Edge(50 - d) * (std::cos(angle) > 0.9 && d > 12 ? 0.35 : 1.0);
        });
    }
    return c;
}

Canvas CircleSheet()
{
    Canvas c(590, 790);
    const int cells[4][2] = {{0, 0}, {347, 261}, {0, 261}, {0, 522}};
    for (int soul = 0; soul < 4; ++soul)
        c.Cell(cells[soul][0], cells[soul][1], 240, 240, kSoulColors[soul], [&](double x, double y) {
            const double d = std::hypot(x - 120, y - 120);
            return Edge(8 - std::abs(d - 100)) + 0.25 * Edge(3 - std::abs(d - 80));
        });
    return c;
}

bool SavePicture(const std::filesystem::path& path, const Canvas& c)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!Platform::ImageCodec::SavePng(path.string(), c.pixels.data(), c.width, c.height, c.width * 4)) {
        std::cerr << "shikon-assets: " << path.string() << ": cannot write\n";
        return false;
    }
    return true;
}

// A decaying chime of the given partials, mono 44.1 kHz.
bool SaveChime(const std::filesystem::path& path, double seconds, std::vector<double> partials, double decay)
{
    const int rate = 44100;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k)
            v += std::sin(2 * kPi * partials[k] * t) / static_cast<double>(k + 1);
        const double envelope = std::min(1.0, t * 200) * std::exp(-t * decay);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(v * envelope * 0.35, -1.0, 1.0) * 32767));
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written under a temporary name and renamed, so a broken build leaves no half file.
    const std::filesystem::path temporary = path.string() + ".part";
    if (!Platform::VorbisEncoder::EncodeToFile(temporary.string(), 1, rate, samples, {})) {
        std::cerr << "shikon-assets: " << path.string() << ": cannot encode\n";
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::cerr << "shikon-assets: " << path.string() << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: shikon-assets RESOURCE_FOLDER\n";
        return 2;
    }
    const std::filesystem::path resource = argv[1];
    const std::filesystem::path ui = resource / "Texture" / "UI";
    const std::filesystem::path se = resource / "Sound" / "SE";
    bool ok = SavePicture(ui / "magatama_jewel.png", JewelSheet());
    ok = SavePicture(ui / "magatama_link.png", LinkSheet()) && ok;
    ok = SavePicture(ui / "magatama_gray.png", GraySheet()) && ok;
    ok = SavePicture(ui / "magatama_circle.png", CircleSheet()) && ok;
    ok = SaveChime(se / "S_se_011.ogg", 0.5, {660, 990, 1320}, 6) && ok;   // the list opens
    ok = SaveChime(se / "S_se_012.ogg", 0.25, {1200, 1800}, 14) && ok;     // a choice
    ok = SaveChime(se / "S_se_015.ogg", 0.9, {523, 784, 1047}, 4) && ok;   // a bright soul
    ok = SaveChime(se / "S_se_016.ogg", 0.9, {220, 330, 440}, 4) && ok;    // a deep soul
    return ok ? 0 : 1;
}
