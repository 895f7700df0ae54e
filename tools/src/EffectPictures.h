// The screen effects' pictures for qvpicgen: strokes, sprays, a grille, a
// ninja, glows, discharges and eyelids, all drawn from code. Included by
// qvpicgen.cpp after its canvas and colour helpers.
//
// List lines: <path> <generator> <w> <h> <colour> [<step> [<steps>]]; the step
// (hex) picks the frame of a flip-book the generator draws in stages.
#pragma once

namespace {

double Step01(const std::vector<uint32_t>& c, size_t stepIndex, double steps)
{
    const double step = static_cast<double>(Col(c, stepIndex, 1));
    return std::clamp(step / steps, 0.0, 1.0);
}

// A thin bright arc drawn a little further with every step, with a soft halo.
void SlashStroke(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xe0f0ff);
    const double t = Step01(c, 1, static_cast<double>(Col(c, 2, 6)));
    const double cx = k.w / 2.0, cy = k.h * 1.6, r = k.h * 1.3;
    const double from = -2.4, to = -2.4 + 1.6 * t;
    for (double a = from; a <= to; a += 0.002) {
        const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        const double thick = 1.5 + 5.0 * std::sin((a - from) / (to - from + 1e-6) * 3.14159);
        k.Ellipse(x, y, thick * 3, thick * 3, rgb, 0.08);
        k.Ellipse(x, y, thick, thick, 0xffffff, 0.9);
    }
}

// Drops flung out from the left edge, further and thinner with every step.
void BloodSpray(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xa01018);
    const double t = Step01(c, 1, static_cast<double>(Col(c, 2, 7)));
    UnitSequence next(12345);
    for (int i = 0; i < 90; ++i) {
        const double angle = -0.5 + next() * 1.0;
        const double reach = (0.2 + 0.8 * next()) * k.w * (0.3 + 0.7 * t);
        const double size = (2 + next() * 10) * (1.2 - 0.6 * t);
        const double x = 20 + std::cos(angle) * reach, y = k.h / 2.0 + std::sin(angle) * reach;
        k.Ellipse(x, y, size * 1.4, size, rgb, 0.95);
    }
}

// Vertical and horizontal iron bars with rivets where they cross.
void Grille(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x404048);
    const uint32_t light = Mix(rgb, 0xffffff, 0.35);
    for (int x = 40; x < k.w; x += 96) {
        k.RoundRect(x, -10, x + 22, k.h + 10, 6, rgb);
        k.RoundRect(x + 4, -10, x + 9, k.h + 10, 2, light, 0.6);
    }
    for (int y = 60; y < k.h; y += 160) {
        k.RoundRect(-10, y, k.w + 10, y + 18, 5, rgb);
        for (int x = 40; x < k.w; x += 96)
            k.Ellipse(x + 11, y + 9, 7, 7, light);
    }
}

// A crouching figure in dark clothes; later steps blur it into speed lines.
void Ninja(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x202028);
    const double t = Step01(c, 1, 3);
    const double cx = k.w / 2.0, cy = k.h / 2.0;
    const double alpha = 1.0 - 0.5 * (t - 1.0 / 3);
    k.Ellipse(cx, cy - 70, 34, 36, rgb, alpha);                 // head
    k.RoundRect(cx - 50, cy - 40, cx + 50, cy + 60, 30, rgb, alpha); // body
    k.RoundRect(cx - 110, cy - 30, cx - 40, cy - 14, 8, rgb, alpha); // arms
    k.RoundRect(cx + 40, cy - 30, cx + 110, cy - 14, 8, rgb, alpha);
    k.RoundRect(cx - 60, cy + 50, cx - 20, cy + 110, 12, rgb, alpha); // legs
    k.RoundRect(cx + 20, cy + 50, cx + 60, cy + 110, 12, rgb, alpha);
    k.RoundRect(cx - 26, cy - 78, cx + 26, cy - 66, 4, 0xe8c4a8, alpha); // the eyes' slit
    for (int i = 0; i < 12 * t; ++i)
        k.RoundRect(cx - 140 + i * 24, 0, cx - 138 + i * 24, cy - 100, 1, rgb, 0.5);
}

// A soft round glow, brightest in the middle.
void Glow(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xfff0c0);
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = std::min(k.w, k.h) / 2.0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1)
                k.Blend(x, y, Mix(0xffffff, rgb, d), std::pow(1 - d, 2));
        }
}

// A strip of glow frames of frame-height squares, pulsing once along the strip.
void GlowSheet(Canvas& k, const std::vector<uint32_t>& c)
{
    const int size = k.h;
    const int frames = k.w / size;
    for (int i = 0; i < frames; ++i) {
        Canvas cell(size, size);
        const double pulse = 0.6 + 0.4 * std::sin(i * 6.2831853 / frames);
        const int inner = std::max(2, static_cast<int>(size * pulse));
        Canvas glow(inner, inner);
        Glow(glow, c);
        Paste(cell, glow, (size - inner) / 2, (size - inner) / 2);
        Paste(k, cell, i * size, 0);
    }
}

// A jagged lightning bolt from the top, a new path for every step.
void Bolt(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xc0d8ff);
    UnitSequence next(7919u * (Col(c, 1, 1) + 1));
    double x = k.w * (0.7 + 0.2 * next()), y = 0;
    while (y < k.h) {
        const double nx = x + (next() - 0.5) * 60, ny = y + 10 + next() * 24;
        for (double s = 0; s <= 1; s += 0.05) {
            const double px = x + (nx - x) * s, py = y + (ny - y) * s;
            k.Ellipse(px, py, 10, 10, rgb, 0.12);
            k.Ellipse(px, py, 2.5, 2.5, 0xffffff, 0.95);
        }
        x = nx;
        y = ny;
    }
}

// An eyelid: opaque on its side of a soft curve through the middle,
// transparent beyond. Step 0 the upper lid, 1 the lower.
void Eyelid(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x140c10);
    const bool lower = Col(c, 1, 0) != 0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double u = (x + 0.5) / k.w * 2 - 1;
            const double edge = k.h / 2.0 + (lower ? 1 : -1) * (1 - u * u) * 40;
            const double inside = lower ? (y + 0.5) - edge : edge - (y + 0.5);
            k.Blend(x, y, rgb, std::clamp(inside / 24.0 + 0.5, 0.0, 1.0));
        }
}

// A firework bloom: white rays from the middle ending in bright beads, so
// that the effect's tint gives it its colour. The step picks a pattern.
void Bloom(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xffffff);
    const int rays = 24 + 12 * static_cast<int>(Col(c, 1, 0));
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = std::min(k.w, k.h) / 2.0 - 12;
    k.Ellipse(cx, cy, r * 0.12, r * 0.12, rgb, 0.5);
    for (int i = 0; i < rays; ++i) {
        const double a = i * 6.2831853 / rays + 0.1 * Col(c, 1, 0);
        for (double t = 0.1; t < 1.0; t += 0.01)
            k.Ellipse(cx + std::cos(a) * r * t, cy + std::sin(a) * r * t, 1.6, 1.6, rgb, 0.25 + 0.5 * t);
        k.Ellipse(cx + std::cos(a) * r, cy + std::sin(a) * r, 5, 5, rgb, 0.95);
    }
}

// A rain streak: a thin line, fading at both ends; with step 1 it leans to
// the left as it falls.
void Streak(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xffffff);
    const bool slanted = Col(c, 1, 0) != 0;
    for (int y = 0; y < k.h; ++y) {
        const double t = (y + 0.5) / k.h;
        const double x = slanted ? k.w - 4 - (k.w - 8) * t : k.w / 2.0;
        const double alpha = std::sin(t * 3.14159);
        k.Blend(static_cast<int>(x), y, rgb, alpha);
        k.Blend(static_cast<int>(x) + 1, y, rgb, alpha * 0.5);
    }
}

// A band of mist: soft overlapping puffs, thinning towards the edges.
void MistBand(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0xd0d0d8);
    UnitSequence next(4099u * (Col(c, 1, 1) + 1));
    for (int i = 0; i < 40; ++i) {
        const double x = k.w * (0.1 + 0.8 * next()), y = k.h * (0.3 + 0.4 * next());
        const double rx = k.w * (0.08 + 0.12 * next()), ry = k.h * (0.1 + 0.15 * next());
        k.Ellipse(x, y, rx, ry, rgb, 0.08);
    }
}

// A strip of frame-height squares of one small shape turning through the
// strip: "petal" a cherry petal, "paper" a white slip, "sparkle" a star.
void ShapeSheet(Canvas& k, const std::vector<uint32_t>& c, const std::string& shape)
{
    const uint32_t rgb = Col(c, 0, 0xffffff);
    const int size = k.h;
    const int frames = k.w / size;
    for (int i = 0; i < frames; ++i) {
        const double turn = i * 3.14159 / frames;
        const double cx = i * size + size / 2.0, cy = size / 2.0;
        if (shape == "petal") {
            const double rx = size * 0.4 * std::max(0.2, std::abs(std::cos(turn)));
            k.Ellipse(cx, cy, rx, size * 0.25, rgb, 0.95);
            k.Ellipse(cx, cy, rx * 0.5, size * 0.1, Mix(rgb, 0xffffff, 0.5), 0.8);
        } else if (shape == "paper") {
            const double half = size * 0.35 * std::max(0.15, std::abs(std::cos(turn)));
            k.RoundRect(static_cast<int>(cx - half), static_cast<int>(cy - size * 0.2), static_cast<int>(cx + half),
                        static_cast<int>(cy + size * 0.2), 1, rgb);
        } else {
            const double pulse = 0.5 + 0.5 * std::sin(i * 6.2831853 / frames);
            const double arm = size * (0.2 + 0.25 * pulse);
            for (double t = -arm; t <= arm; t += 0.5) {
                const double a = 1.0 - std::abs(t) / arm;
                k.Blend(static_cast<int>(cx + t), static_cast<int>(cy), rgb, a);
                k.Blend(static_cast<int>(cx), static_cast<int>(cy + t), rgb, a);
            }
            k.Ellipse(cx, cy, size * 0.08 + 3 * pulse, size * 0.08 + 3 * pulse, 0xffffff, 0.9);
        }
    }
}

bool EffectPicture(const std::string& kind, Canvas& k, const std::vector<uint32_t>& c)
{
    if (kind == "slash") SlashStroke(k, c);
    else if (kind == "spray") BloodSpray(k, c);
    else if (kind == "grille") Grille(k, c);
    else if (kind == "ninja") Ninja(k, c);
    else if (kind == "glow") Glow(k, c);
    else if (kind == "glowsheet") GlowSheet(k, c);
    else if (kind == "bolt") Bolt(k, c);
    else if (kind == "eyelid") Eyelid(k, c);
    else if (kind == "bloom") Bloom(k, c);
    else if (kind == "streak") Streak(k, c);
    else if (kind == "mist") MistBand(k, c);
    else if (kind == "petalsheet") ShapeSheet(k, c, "petal");
    else if (kind == "papersheet") ShapeSheet(k, c, "paper");
    else if (kind == "sparklesheet") ShapeSheet(k, c, "sparkle");
    else return false;
    return true;
}

} // namespace
