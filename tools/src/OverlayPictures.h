// The overlay effects' pictures for qvpicgen: hazes of smoke and steam,
// standing silhouettes, a pillar of light, a peephole, flames, bursts, streaks, rings, speed lines to
// the centre, a plain white and the light of a sky's sun. Included by
// qvpicgen.cpp after its canvas and colour helpers.
//
// List lines: <path> <generator> <w> <h> <colour> [<variant>]; the variant
// (hex) picks a different scatter, figure or stage.
#pragma once

namespace {

// Soft puffs of one colour scattered over the picture, thicker towards the
// bottom; the variant seeds the scatter and variant 0 leaves the top clear.
// Each puff thins from its middle to nothing at its rim, and the whole haze
// thins to nothing before the picture's edges: a haze that rises over the
// screen (its top edge crossing the middle) or stands over part of it shows
// no straight line where its picture ends.
void Haze(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xc0b090);
    const uint32_t variant = Col(c, 1, 1);
    UnitSequence next(2654435761u * (variant + 3));
    for (int i = 0; i < 70; ++i) {
        const double y = variant == 0 ? k.h * (0.55 + 0.45 * next()) : k.h * next();
        const double r = 30 + next() * 70;
        const double cx = next() * k.w, rx = r * 1.6;
        const uint32_t tint = Mix(rgb, 0xffffff, next() * 0.3);
        // Thicker than a flat disc's alpha at its middle, as the soft rim
        // carries less.
        const double alpha = 1.6 * (0.12 + 0.1 * next());
        for (int py = std::max(0, static_cast<int>(y - r)); py < std::min(k.h, static_cast<int>(y + r) + 1); ++py)
            for (int px = std::max(0, static_cast<int>(cx - rx)); px < std::min(k.w, static_cast<int>(cx + rx) + 1); ++px) {
                const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - y) / r;
                const double d2 = dx * dx + dy * dy;
                if (d2 < 1)
                    k.Blend(px, py, tint, alpha * (1 - d2) * (1 - d2));
            }
    }
    // The fade to the edges: nothing on the outermost rows and columns,
    // full strength a margin in, smoothly between.
    const double marginX = k.w * 0.12, marginY = k.h * 0.16;
    const auto smooth = [](double t) {
        t = std::clamp(t, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    for (int py = 0; py < k.h; ++py) {
        const double fy = smooth(std::min(py + 0.5, k.h - py - 0.5) / marginY);
        for (int px = 0; px < k.w; ++px) {
            uint32_t& p = k.At(px, py);
            const double f = fy * smooth(std::min(px + 0.5, k.w - px - 0.5) / marginX);
            const auto a = static_cast<uint32_t>(std::lround((p >> 24) * f));
            p = (p & 0x00FFFFFFu) | a << 24;
        }
    }
}

// A dark standing figure on the bottom edge: a soldier (with a spear), a wolf
// or a villager, by the variant; its second digit shifts the pose.
void Figure(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x101018);
    const uint32_t variant = Col(c, 1, 0);
    const double lean = ((variant >> 4) % 3) * 18.0 - 18.0;
    // The tall pictures lie at the top of the screen: their figures stand on
    // the screen's bottom edge, 576 rows down.
    const double cx = k.w / 2.0 + lean, bottom = std::min(k.h, 576);
    if ((variant & 0xF) == 1) { // a wolf, sitting
        k.Ellipse(cx, bottom - bottom * 0.3, k.w * 0.28, bottom * 0.3, rgb);
        k.Ellipse(cx + lean, bottom - bottom * 0.68, k.w * 0.14, bottom * 0.12, rgb);
        k.Ellipse(cx + lean - 30, bottom - bottom * 0.8, 14, 34, rgb);
        k.Ellipse(cx + lean + 30, bottom - bottom * 0.8, 14, 34, rgb);
        return;
    }
    const double head = k.w * 0.09;
    const double top = bottom - bottom * 0.62;
    k.Ellipse(cx, top, head, head * 1.1, rgb);
    k.RoundRect(cx - k.w * 0.16, top + head, cx + k.w * 0.16, bottom - bottom * 0.25, 30, rgb);
    k.RoundRect(cx - k.w * 0.12, bottom - bottom * 0.27, cx - k.w * 0.02, bottom, 10, rgb);
    k.RoundRect(cx + k.w * 0.02, bottom - bottom * 0.27, cx + k.w * 0.12, bottom, 10, rgb);
    if ((variant & 0xF) == 0) // a soldier's spear
        k.RoundRect(cx + k.w * 0.22, top - head * 3, cx + k.w * 0.25, bottom, 3, rgb);
}

// A vertical beam of light, wider and brighter with every stage (1..13).
void Pillar(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xfff4c0);
    const double t = std::clamp(static_cast<double>(Col(c, 1, 13)) / 13.0, 0.0, 1.0);
    const double half = 12 + t * 120;
    const double cx = k.w / 2.0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double d = std::abs(x + 0.5 - cx) / half;
            if (d < 1)
                k.Blend(x, y, Mix(0xffffff, rgb, d), (0.4 + 0.6 * t) * (1 - d * d));
        }
}

// Black all over but for a soft round hole in the middle.
void Peephole(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x000000);
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = k.h * 0.38;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            k.Blend(x, y, rgb, std::clamp((d - 0.85) / 0.3, 0.0, 1.0));
        }
}

// Tongues of flame rising from the bottom edge; they tile left to right and
// top to bottom, as the fire scrolls its window through them.
void Flames(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xff8020);
    UnitSequence next(97u * (Col(c, 1, 1) + 1));
    for (int i = 0; i < 40; ++i) {
        const double x = next() * k.w, h = (0.15 + 0.35 * next()) * k.h, r = 18 + next() * 30;
        for (int dx : {-k.w, 0, k.w})
            k.Ellipse(x + dx, k.h - h / 2, r, h / 2, Mix(rgb, 0xffe080, next()), 0.35);
    }
}

// A bright starburst: rays from the centre over a round glow.
void Burst(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xfff0ff);
    const int rays = static_cast<int>(Col(c, 1, 12));
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = std::min(k.w, k.h) / 2.0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy) / r;
            if (d >= 1)
                continue;
            const double ray = std::pow(std::abs(std::cos(std::atan2(dy, dx) * rays / 2)), 8);
            k.Blend(x, y, Mix(0xffffff, rgb, d), (1 - d) * (0.5 + 0.5 * ray));
        }
}

// A speed line: a horizontal streak, bright at its head on the right and fading to the
// left, thin at the ends.
void SpeedLine(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xffffff);
    const double cy = k.h / 2.0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double t = (x + 0.5) / k.w;
            const double half = 1 + 3 * std::sin(t * 3.14159);
            const double d = std::abs(y + 0.5 - cy) / half;
            if (d < 1)
                k.Blend(x, y, rgb, t * (1 - d));
        }
}

// A soft ring around the centre, touching the edges: a shock wave.
void Ring(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xc0e0ff);
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = std::min(k.w, k.h) / 2.0;
    const double width = std::max(2.0, r * Col(c, 1, 12) / 100.0);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - (r - width)) / width;
            if (d < 1)
                k.Blend(x, y, Mix(0xffffff, rgb, d), 1 - d * d);
        }
}

// Thin wedges from the edges towards a clear middle: speed lines to the
// centre. The variant turns the wedges, so pictures shown in turn flicker.
void Radial(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x000000);
    UnitSequence next(131u * (Col(c, 1, 1) + 1));
    const double cx = k.w / 2.0, cy = k.h / 2.0;
    const double clear = std::min(k.w, k.h) * 0.3;
    std::vector<double> angles(90), widths(90);
    for (size_t i = 0; i < angles.size(); ++i) {
        angles[i] = next() * 6.2831853;
        widths[i] = 0.004 + next() * 0.012;
    }
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy);
            if (d < clear)
                continue;
            const double a = std::atan2(dy, dx) + 3.14159265;
            for (size_t i = 0; i < angles.size(); ++i) {
                double off = std::abs(a - angles[i]);
                off = std::min(off, 6.2831853 - off);
                if (off < widths[i]) {
                    k.Blend(x, y, rgb, std::min(1.0, (d - clear) / clear) * (1 - off / widths[i]));
                    break;
                }
            }
        }
}

// One opaque colour all over.
void Solid(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xffffff);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.Blend(x, y, rgb, 1.0);
}

// The light of a sky's sun, alone on a clear picture, to lay over that sky
// (the title's morning): a warm halo around the sun that fades to nothing
// well inside the picture's edges, faint beams from it, and a warm wash
// along the hills. Colours: the halo's, the beams'.
void SkyGlow(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t halo = Col(c, 0, 0xffe0a0), beam = Col(c, 1, 0xfff4d8);
    const double cx = k.w * kSunX, cy = k.h * kSunY, reach = k.w * 0.24;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy) / reach;
            if (d < 2.2) {
                const double near = std::exp(-d * d);
                k.Blend(x, y, Mix(halo, beam, near * near), 0.85 * near);
                // Seven beams turn about the sun; they thin out with the halo.
                const double turn = std::pow(std::max(0.0, std::cos(3.5 * std::atan2(dy, dx))), 12);
                k.Blend(x, y, beam, 0.3 * turn * std::exp(-d * 0.9) * std::clamp(d * 2, 0.0, 1.0) * (1 - d / 2.2));
            }
            const double hills = (y - k.h * 0.6) / (k.h * 0.08);
            k.Blend(x, y, halo, 0.25 * std::exp(-hills * hills) * std::exp(-std::abs(dx) / k.w * 2.5));
        }
}

bool OverlayPicture(const std::string& kind, Canvas& k, const std::vector<uint32_t>& c)
{
    if (kind == "haze") Haze(k, c);
    else if (kind == "figure") Figure(k, c);
    else if (kind == "pillar") Pillar(k, c);
    else if (kind == "peephole") Peephole(k, c);
    else if (kind == "flames") Flames(k, c);
    else if (kind == "burst") Burst(k, c);
    else if (kind == "speedline") SpeedLine(k, c);
    else if (kind == "solid") Solid(k, c);
    else if (kind == "ring") Ring(k, c);
    else if (kind == "radial") Radial(k, c);
    else if (kind == "skyglow") SkyGlow(k, c);
    else return false;
    return true;
}

} // namespace
