// The flying and rising effects' pictures for qvpicgen: a crow in its wing
// positions, a feather and the little portraits of the affection rise.
// Included by qvpicgen.cpp after its canvas and colour helpers.
//
// List lines: <path> <generator> <w> <h> <colour> [<colour 2>] [<step>].
#pragma once

namespace {

// A crow seen from the side, flying to the left, its wings at one of five
// positions (step 1 raised high .. 5 swept low).
void Crow(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x181820);
    const double step = static_cast<double>(std::clamp<uint32_t>(Col(c, 1, 1), 1, 5));
    const double s = std::min(k.w, k.h) / 512.0;
    const double cx = k.w / 2.0, cy = k.h / 2.0;
    k.Ellipse(cx, cy, 120 * s, 46 * s, rgb);                    // body
    k.Ellipse(cx - 120 * s, cy - 20 * s, 40 * s, 34 * s, rgb);  // head
    k.Ellipse(cx - 166 * s, cy - 14 * s, 26 * s, 8 * s, 0x303030); // beak
    k.Ellipse(cx - 128 * s, cy - 30 * s, 6 * s, 6 * s, 0xf0f0f0); // eye
    for (int i = 0; i < 5; ++i)                                  // tail
        k.Ellipse(cx + (130 + 14 * i) * s, cy + (6 + 4 * i) * s, 40 * s, 10 * s, rgb);
    // The wing: a fan of feathers from the shoulder, each reaching further
    // back than the one before; the step swings the tips from high to low.
    const double tipY = (-200.0 + (step - 1) * 95.0) * s;
    for (int f = 0; f < 8; ++f) {
        const double x0 = cx - 20 * s + f * 16 * s, y0 = cy - 8 * s;
        const double x1 = cx + (10 + f * 28) * s, y1 = cy + tipY * (1.0 - 0.07 * f);
        for (double t = 0.0; t <= 1.0; t += 0.02)
            k.Ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, (20 - 12 * t) * s, (20 - 12 * t) * s, rgb);
    }
}

// A dark feather drifting down: a tapering vane either side of a thin quill.
void Feather(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t rgb = Col(c, 0, 0x202028);
    const double cx = k.w / 2.0;
    for (int y = 4; y < k.h - 4; ++y) {
        const double t = static_cast<double>(y) / k.h;
        const double half = k.w * 0.42 * std::sin(t * 3.14159) * (t < 0.85 ? 1.0 : (1 - t) / 0.15);
        for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
            k.Blend(x, y, Mix(rgb, 0x606070, std::abs(x - cx) / (half + 1)), 0.9);
    }
    k.RoundRect(cx - 1, 2, cx + 1, k.h - 2, 1, Mix(rgb, 0xffffff, 0.5));
}

// A round little portrait of a character: a face of skin colour under hair
// of the first colour, pink cheeks and a heart, in a soft white ring.
void Portrait(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t hair = Col(c, 0, 0x402830);
    const uint32_t skin = Col(c, 1, 0xf0d0b8);
    const double cx = k.w / 2.0, cy = k.h / 2.0, r = std::min(k.w, k.h) / 2.0 - 4;
    k.Ellipse(cx, cy, r, r, 0xffffff, 0.6);
    k.Ellipse(cx, cy + r * 0.05, r * 0.8, r * 0.8, hair);
    k.Ellipse(cx, cy + r * 0.18, r * 0.62, r * 0.58, skin);
    k.Ellipse(cx, cy - r * 0.3, r * 0.7, r * 0.26, hair); // fringe
    k.Ellipse(cx - r * 0.24, cy + r * 0.14, r * 0.07, r * 0.1, 0x302028);
    k.Ellipse(cx + r * 0.24, cy + r * 0.14, r * 0.07, r * 0.1, 0x302028);
    k.Ellipse(cx - r * 0.36, cy + r * 0.34, r * 0.1, r * 0.06, 0xf08090, 0.7);
    k.Ellipse(cx + r * 0.36, cy + r * 0.34, r * 0.1, r * 0.06, 0xf08090, 0.7);
    // A heart at the lower right.
    const double hx = cx + r * 0.62, hy = cy + r * 0.62, hr = r * 0.16;
    k.Ellipse(hx - hr * 0.5, hy, hr * 0.6, hr * 0.6, 0xff5070);
    k.Ellipse(hx + hr * 0.5, hy, hr * 0.6, hr * 0.6, 0xff5070);
    for (int y = 0; y < static_cast<int>(hr * 1.4); ++y)
        for (int x = -static_cast<int>(hr * 1.1 - y * 0.8); x <= static_cast<int>(hr * 1.1 - y * 0.8); ++x)
            k.Blend(static_cast<int>(hx) + x, static_cast<int>(hy + hr * 0.2) + y, 0xff5070, 1.0);
}

bool FlightPicture(const std::string& kind, Canvas& k, const std::vector<uint32_t>& c)
{
    if (kind == "crow") Crow(k, c);
    else if (kind == "feather") Feather(k, c);
    else if (kind == "portrait") Portrait(k, c);
    else return false;
    return true;
}

} // namespace
