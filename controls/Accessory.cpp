/*
 * A screen accessory: a picture board with child animations that fades in or out, drifts at a
 * fixed step and wraps around the screen, and raises Click when pressed inside its bounds.
 * Initialize loads the board and records the start position. SetupMotion uses that position, the
 * game size and the accessory's size to find where the straight path leaves an enlarged screen
 * rectangle and where it comes back in. Update then moves it by moveX and moveY each frame,
 * jumping to the re-entry point once it passes the exit. Drawing hands the corner colours, alpha
 * and transform down to the visible animations.
 */
#include "controls/Accessory.h"

#include <algorithm>
#include <cmath>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"

namespace Controls {

namespace {

struct Vec {
    float x;
    float y;
};

// Where line a-b meets line c-d; false for parallel lines.
bool Intersect(Vec a, Vec b, Vec c, Vec d, Vec& out)
{
    // a1 and a2 are half the signed cross products of the points with line c-d, so t = a1 / (a1 +
    // a2) places the crossing on the infinite line through a and b. Example: a (0,0), b (2,0), c
    // (1,-1), d (1,1) give a1 = 1, a2 = 1, t = 0.5, so out is (1,0).
    const float a1 = ((a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y)) / 2.0f;
    const float a2 = ((d.x - c.x) * (c.y - b.y) - (d.y - c.y) * (c.x - b.x)) / 2.0f;
    // A sum of exactly zero means the lines are parallel; nearly parallel lines give a huge t,
    // which the isfinite check rejects.
    if (a1 + a2 == 0.0f)
        return false;
    const float t = a1 / (a1 + a2);
    out = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

} // namespace

Accessory::Accessory() = default;

Accessory::~Accessory()
{
    ReleasePicture();
}

void Accessory::Initialize()
{
    const std::string path = Objects::TextureFolder() + "Accessory/" + imageFile;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // A board is made only when none exists yet, so a repeated Initialize keeps the existing
    // picture but sets its source position again.
    if (m_picture == nullptr && boards != nullptr)
        m_picture.Reset(boards->CreateBoardFromFile(board.w, board.h, path));
    if (m_picture != nullptr)
        m_picture->SetSourcePosition(board.u, board.v);
    for (auto& animation : animations) {
        animation->picturePath = path;
        animation->Initialize();
        // Animations start hidden; RestartAnimations makes them visible and looping.
        animation->visible = 0;
    }
    fadeMode = NoFade;
    fadeStep = 0;
    // SetupMotion measures from startX and startY, so it needs Initialize to have run first.
    startX = x;
    startY = y;
}

void Accessory::ReleasePicture()
{
    m_picture.Reset();
}

void Accessory::Finalize()
{
    ReleasePicture();
    for (auto& animation : animations)
        animation->Finalize();
    animations.clear();
}

Objects::Animation* Accessory::GetAnimation(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= animations.size())
        return nullptr;
    return animations[static_cast<size_t>(index)].get();
}

Objects::Animation* Accessory::FindAnimation(const std::string& animationName) const
{
    for (const auto& animation : animations)
        if (animation->name == animationName)
            return animation.get();
    return nullptr;
}

void Accessory::RestartAnimations()
{
    for (auto& animation : animations) {
        animation->frameIndex = 0;
        animation->frameCounter = 0;
        animation->visible = 1;
        animation->mode = Objects::Animation::Looping;
    }
}

void Accessory::Update()
{
    for (auto& animation : animations)
        if (animation->visible != 0)
            animation->Update();

    if (fadeMode == FadeIn) {
        // A step of zero makes the fade finish in one frame. Example: a step of 16 from 0 reaches
        // 240 after 15 frames and is clamped to 255 on the 16th.
        if (fadeStep == 0)
            fadeStep = 255;
        alpha = std::min(alpha + fadeStep, 255);
        if (alpha == 255) {
            fadeMode = NoFade;
            fadeStep = 0;
        }
    } else if (fadeMode == FadeOut) {
        if (fadeStep == 0)
            fadeStep = 255;
        alpha = std::max(alpha - fadeStep, 0);
        if (alpha == 0) {
            fadeMode = NoFade;
            RemoveLater();
        }
    }

    if (moveX != 0.0f || moveY != 0.0f) {
        float nx = x + moveX;
        float ny = y + moveY;
        const float dx = exitX - nx;
        const float dy = exitY - ny;
        // A negative dot product of the step with the vector to the exit means the new position
        // lies beyond the exit. Example: x 1022, moveX 4, exitX 1024 give nx 1026, dx -2 and a
        // product of -8, so the accessory jumps to the re-entry point.
        if (moveX * dx + moveY * dy < 0.0f) {
            nx = reentryX;
            ny = reentryY;
        }
        x = nx;
        y = ny;
    }
}

void Accessory::SetupMotion()
{
    if (moveX == 0.0f && moveY == 0.0f)
        return;
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    // Without a graphics instance the screen counts as 0 x 0.
    const float W = graphics != nullptr ? static_cast<float>(graphics->GetGameWidth()) : 0.0f;
    const float H = graphics != nullptr ? static_cast<float>(graphics->GetGameHeight()) : 0.0f;
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    const Vec s{startX, startY};
    // Only the direction matters, since Intersect treats both segments as infinite lines.
    const Vec far{startX + 1000.0f * moveX, startY + 1000.0f * moveY};
    // The rectangle reaches the accessory's width and height beyond the left and top edges, so it
    // is fully off screen before wrapping. It is stretched further when the start itself lies
    // outside the screen.
    const float left = startX < 0.0f ? startX : 0.0f;
    const float extraRight = startX > W ? startX : 0.0f;
    const float top = startY < 0.0f ? startY : 0.0f;
    const float extraBottom = startY > H ? startY : 0.0f;
    const float X0 = left - w, Y0 = top - h, X1 = W + extraRight, Y1 = H + extraBottom;

    const Vec edges[4][2] = {
        {{X0, Y0}, {X1, Y0}}, // top
        {{X0, Y0}, {X0, Y1}}, // left
        {{X0, Y1}, {X1, Y1}}, // bottom
        {{X1, Y0}, {X1, Y1}}, // right
    };
    std::vector<Vec> kept;
    for (const auto& edge : edges) {
        Vec p{};
        if (!Intersect(s, far, edge[0], edge[1], p))
            continue;
        // Crossings off the finite edge are dropped.
        if (p.x < X0 || p.x > X1 || p.y < Y0 || p.y > Y1)
            continue;
        // Through a corner the line meets two edges at one point: that point
        // is one crossing, not two, or the wrap would be lost.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Vec& k) {
            return std::fabs(k.x - p.x) < 1e-3f && std::fabs(k.y - p.y) < 1e-3f;
        });
        if (!seen)
            kept.push_back(p);
    }
    // Anything other than two distinct crossings leaves the earlier exit and re-entry points
    // unchanged.
    if (kept.size() != 2)
        return;
    // param gives the number of steps from the start, so the crossing ahead is the exit and the
    // one behind is the re-entry. Example: start (100,300), moveX 2, W 1024, w 64 give crossings
    // at x -64 (param -82) and x 1024 (param 462), so the exit is (1024,300) and the re-entry is
    // (-64,300).
    auto param = [&](const Vec& p) { return moveX != 0.0f ? (p.x - s.x) / moveX : (p.y - s.y) / moveY; };
    const bool firstIsExit = param(kept[0]) >= param(kept[1]);
    const Vec& exit = firstIsExit ? kept[0] : kept[1];
    const Vec& reentry = firstIsExit ? kept[1] : kept[0];
    exitX = exit.x;
    exitY = exit.y;
    reentryX = reentry.x;
    reentryY = reentry.y;
}

void Accessory::DrawWithTransform(const glm::mat4* parent)
{
    // A fully transparent accessory draws neither its picture nor its animations.
    if (alpha == 0)
        return;
    const glm::mat4 local = LocalTransform(parent);
    if (m_picture != nullptr) {
        const Drawing::Matrix world = Objects::ToBoardMatrix(local);
        m_picture->SetVertexColors(colorLeftTop, colorLeftBottom, colorRightTop, colorRightBottom, false);
        if (m_picture->quad)
            m_picture->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
        m_picture->Draw(&world);
    }
    // Animations are drawn with the accessory's own transform as their parent, so they follow its
    // position.
    for (auto& animation : animations) {
        if (animation->visible == 0)
            continue;
        animation->colorLeftTop = colorLeftTop;
        animation->colorLeftBottom = colorLeftBottom;
        animation->colorRightTop = colorRightTop;
        animation->colorRightBottom = colorRightBottom;
        animation->alpha = alpha;
        animation->DrawWithTransform(&local);
    }
}

bool Accessory::InsideClickArea(const Utility::Point* cursor) const
{
    // Without a jumpBlock the accessory cannot be clicked, and the cursor does not change over it.
    if (jumpBlock.empty() || cursor == nullptr)
        return false;
    // The bounds come from the truncated position; right and bottom are exclusive.
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    const int right = static_cast<int>(x + static_cast<float>(GetWidth()));
    const int bottom = static_cast<int>(y + static_cast<float>(GetHeight()));
    return left <= cursor->x && cursor->x < right && top <= cursor->y && cursor->y < bottom;
}

void Accessory::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (!InsideClickArea(cursor))
        return;
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(Input::MouseDecorater::Hand);
    RaiseEvent(Click);
}

void Accessory::OnMouseMove(const Utility::Point* cursor)
{
    if (!InsideClickArea(cursor))
        return;
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

} // namespace Controls
