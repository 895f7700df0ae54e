/*
 * Two rain effects share RainBase. Each drop owns a white board at alpha 65. Initialize seeds the
 * drops above the screen, and each Update moves every drop by its velocity, centres its board and
 * sends it back to the top once it passes y 512. RainEffect never ends. RainStartEffect counts
 * down updates derived from its millisecond argument and then reports finished. Its drops still
 * move until Finalize, and between falls each drop rests for 60 updates.
 */
#include "effects/catalogue/RainEffect.h"

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_rain(RainEffect::RegisteredName,
                                               &Utility::CreateInstance<Effect, RainEffect>);
const Utility::FactoryRegistrar<Effect> s_rainStart(RainStartEffect::RegisteredName,
                                                    &Utility::CreateInstance<Effect, RainStartEffect>);

// The slanted streak for "斜め", the straight one for anything else.
int RainMode(const std::string& argument) { return MatchWord(argument, {"", "斜め"}) == 1 ? 2 : 1; }
// Lists the picture the drops will open, by the same rule as RainEffect::Initialize: an unmatched
// argument also gives the straight streak.
std::vector<std::string> RainPictures(const std::string& argument)
{
    return {RainMode(argument) == 2 ? RainBase::SlantedPath : RainBase::StraightPath};
}
// RainStartEffect always uses mode 1, so only the straight streak.
std::vector<std::string> RainStartPictures(const std::string&) { return {RainBase::StraightPath}; }
const EffectPictures::Registrar s_rainPictures(RainEffect::RegisteredName, &RainPictures);
const EffectPictures::Registrar s_rainStartPictures(RainStartEffect::RegisteredName, &RainStartPictures);

constexpr uint32_t kDropColour = 0x88ffffff;
constexpr int32_t kDropAlpha = 65;
constexpr int32_t kDropHeight = 128;

// Used only to centre the board on the drop.
int32_t DropWidth(int32_t mode)
{
    return mode == 2 ? 64 : 16;
}

// For example, mode 1 with a drop at (100, 200) puts the board at (92, 136).
void PlaceCentred(const RainDrop& drop, int32_t mode)
{
    if (drop.board) {
        drop.board->x = drop.x - DropWidth(mode) / 2;
        drop.board->y = drop.y - kDropHeight / 2;
    }
}

} // namespace

RainDrop& RainBase::AddDrop(int32_t x, int32_t y, float vx)
{
    // emplace_back can move earlier drops, so the callers reserve DropCount first.
    RainDrop& drop = m_drops.emplace_back();
    drop.x = x;
    drop.y = y;
    drop.vx = vx;
    drop.vy = 35.0f;
    // Chosen by m_mode, so the mode must be set before any drop is added.
    drop.board.Reset(PictureBoard(m_mode == 2 ? SlantedPath : StraightPath));
    // White streaks at about a quarter opacity.
    drop.board.SetVertexColors(kDropColour, kDropColour, kDropColour, kDropColour, false);
    drop.board.SetAlpha(kDropAlpha);
    // Placed at the uncentred point; PlaceCentred fixes it on the first update.
    if (drop.board) {
        drop.board->x = x;
        drop.board->y = y;
    }
    return drop;
}

void RainBase::Finalize()
{
    m_drops.clear(); // each drop gives its board back
    Effect::Finalize();
}

void RainBase::Draw()
{
    for (const RainDrop& drop : m_drops)
        drop.board.Draw();
}

void RainEffect::Initialize()
{
    switch (MatchWord(GetArgument(), {"", "斜め"})) {
    case 1:
        m_mode = 2;
        break;
    case 0:
        m_mode = 1;
        break;
    default:
        m_mode = 1;
        ReportBadArgument("「斜め」か空で指定してください。まっすぐな雨にします。");
        break;
    }
    // Slanted drops move 12 pixels left per update while falling 35.
    const float vx = m_mode == 2 ? -12.0f : 0.0f;
    m_drops.reserve(DropCount);
    for (int i = 0; i < DropCount; ++i) {
        // Spread up to 1152 pixels above the top edge; the first update
        // centres the board.
        const int32_t x = Utility::RandomBelow(1200);
        // Each drop starts at or above y −64, so it enters from above the screen.
        const int32_t y = -Utility::RandomBelow(1152) - kDropHeight / 2;
        AddDrop(x, y, vx);
    }
}

void RainEffect::Update()
{
    for (RainDrop& drop : m_drops) {
        drop.x = static_cast<int32_t>(drop.vx + static_cast<float>(drop.x));
        drop.y = static_cast<int32_t>(drop.vy + static_cast<float>(drop.y));
        PlaceCentred(drop, m_mode);
        // 576 − 64 = 512: once its centre passes 512, the drop wraps to −64 at a new x.
        if (drop.y > 576 - kDropHeight / 2) {
            // Again from the top edge; the board follows next update.
            drop.x = Utility::RandomBelow(1200);
            drop.y = -kDropHeight / 2;
        }
    }
}

int32_t RainStartEffect::UpdatesFor(int32_t milliseconds)
{
    // The product is formed in 64 bits, since milliseconds × 60 can exceed int32.
    const int64_t updates = static_cast<int64_t>(milliseconds) * 60 / 1000;
    if (updates > INT_MAX)
        return INT_MAX;
    if (updates < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(updates);
}

void RainStartEffect::Initialize()
{
    m_mode = 1;
    const std::string& argument = GetArgument();
    // A bad argument leaves no drops and the effect finished, so Update returns at once.
    if (!argument.empty() && !HasLeadingNumber(argument)) {
        ReportBadArgument("ミリ秒を0以上の数で指定してください。");
        m_finished = 3;
        return;
    }
    // The default of 1000 milliseconds gives 60 updates.
    const int32_t milliseconds = argument.empty() ? 1000 : Utility::ReadInt(argument);
    if (milliseconds < 0) {
        ReportBadArgument("ミリ秒を0以上の数で指定してください。");
        m_finished = 3;
        return;
    }
    // Every part of a second counts: "1500" lasts 90 updates, "999" 59.
    m_remaining = UpdatesFor(milliseconds);
    m_finished = 0;
    m_drops.reserve(DropCount);
    for (int i = 0; i < DropCount; ++i) {
        // The three drops start in a band from x 256, unlike the full width of RainEffect.
        const int32_t x = Utility::RandomBelow(512) + 256;
        const int32_t y = -Utility::RandomBelow(1152) - kDropHeight / 2;
        AddDrop(x, y, 0.0f).state = 0;
    }
}

void RainStartEffect::Update()
{
    if (m_finished == 3 && m_drops.empty())
        return;
    // An argument of "0" gives 0 updates, so the effect is finished at the first update.
    if (--m_remaining <= 0)
        m_finished = 3;
    for (RainDrop& drop : m_drops) {
        // A resting drop counts down from RestUpdates before it falls again.
        if (drop.state == 1) {
            // The drop does not move in the update it wakes.
            if (--drop.wait <= 0) {
                drop.wait = 0;
                drop.state = 0;
            }
            continue;
        }
        drop.x = static_cast<int32_t>(drop.vx + static_cast<float>(drop.x));
        drop.y = static_cast<int32_t>(drop.vy + static_cast<float>(drop.y));
        PlaceCentred(drop, m_mode);
        // Here the drop goes back to the top and rests for RestUpdates.
        if (drop.y > 512) {
            drop.x = Utility::RandomBelow(1200);
            drop.y = -kDropHeight / 2;
            drop.wait = RestUpdates;
            drop.state = 1;
        }
    }
}

} // namespace Effects
