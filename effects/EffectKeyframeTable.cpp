/*
 * Runs a keyframe table as a list of sprites, one per row, each a small state machine stepped once
 * per update. Initialize builds every sprite from its row through the overridable hooks, with its
 * board hidden at alpha 0. Update steps each sprite, Draw draws all of them, and the effect
 * reports finished once every sprite is Finished.
 */
#include "effects/EffectKeyframeTable.h"

#include <string>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"

namespace Effects {

// Lowers the alpha, not below 0, and shows it.
void KeyframeSpriteList::FadeBy(KeyframeSprite& sprite, float step)
{
    // The float alpha keeps fractions between steps. The board gets the value cut toward zero, so
    // 12.5 shows as 12.
    sprite.alpha -= step;
    if (sprite.alpha < 0.0f)
        sprite.alpha = 0.0f;
    sprite.board.SetAlpha(static_cast<int32_t>(sprite.alpha));
}

void KeyframeSpriteList::CountDown(KeyframeSprite& sprite)
{
    // The duration counts down to 0 and the next update finishes the sprite, so a duration of n
    // spends n + 1 updates here.
    if (sprite.duration > 0) {
        --sprite.duration;
        return;
    }
    sprite.state = KeyframeSprite::Finished;
    sprite.board.SetAlpha(0);
}

void KeyframeSpriteList::Step(KeyframeSprite& sprite, int32_t shownAlpha)
{
    switch (sprite.state) {
    case KeyframeSprite::Waiting:
    case KeyframeSprite::WaitingToFlash:
    case KeyframeSprite::WaitingToDrift:
        // All three waiting states share the delay count and differ only in the state they enter.
        if (sprite.delay > 0) {
            --sprite.delay;
            return;
        }
        if (sprite.state == KeyframeSprite::Waiting) {
            sprite.state = KeyframeSprite::Shown;
            sprite.board.SetAlpha(shownAlpha);
        } else if (sprite.state == KeyframeSprite::WaitingToFlash) {
            sprite.state = KeyframeSprite::Flashing;
            sprite.alpha = 0.0f;
            sprite.board.SetAlpha(0);
        } else {
            sprite.state = KeyframeSprite::Drifting;
            // A drifting sprite starts at alpha 200. Its delay is reused as a 400-update hold
            // before its duration starts counting.
            sprite.alpha = 200.0f;
            sprite.board.SetAlpha(200);
            sprite.delay = 400;
        }
        return;
    case KeyframeSprite::Shown:
        CountDown(sprite);
        return;
    case KeyframeSprite::Flashing:
        // The alpha rises by 30 per update while 50 or more updates remain, reaching the 255 cap
        // on the ninth (240 + 30 = 270 is held at 255). Below 50 it fades by 5.
        if (sprite.duration >= 50) {
            sprite.alpha += 30.0f;
            if (sprite.alpha > 255.0f)
                sprite.alpha = 255.0f;
            sprite.board.SetAlpha(static_cast<int32_t>(sprite.alpha));
        } else {
            FadeBy(sprite, 5.0f);
        }
        CountDown(sprite);
        return;
    case KeyframeSprite::Drifting:
        // The sprite moves one pixel per update and wraps past 1024, so 1024 becomes 1025 and then
        // 1.
        ++sprite.x;
        if (sprite.x > 1024)
            sprite.x -= 1024;
        // A sprite may have no board when its picture did not load.
        if (sprite.board) {
            sprite.board->x = sprite.x;
            sprite.board->y = sprite.y;
        }
        if (sprite.delay > 0) {
            --sprite.delay;
            return;
        }
        if (sprite.duration < 50)
            FadeBy(sprite, 4.0f);
        CountDown(sprite);
        return;
    default:
        return;
    }
}

void KeyframeSpriteList::Update(int32_t shownAlpha)
{
    for (const std::unique_ptr<KeyframeSprite>& sprite : sprites)
        Step(*sprite, shownAlpha);
}

void KeyframeSpriteList::Draw() const
{
    // Finished sprites keep their boards at alpha 0 until the end.
    for (const std::unique_ptr<KeyframeSprite>& sprite : sprites)
        sprite->board.Draw();
}

bool KeyframeSpriteList::IsFinished() const
{
    for (const std::unique_ptr<KeyframeSprite>& sprite : sprites)
        if (sprite->state != KeyframeSprite::Finished)
            return false;
    return true;
}

Drawing::TextureBoard* KeyframeEffect::MakeBoard(const EffectKeyframe& row) const
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return nullptr;
    // The texture folder, then the effect's folder, then the row's image, with no separator added.
    std::string path = Objects::TextureFolder();
    path += m_folder;
    path += row.image;
    return boards->CreateBoardFromImage(path);
}

void KeyframeEffect::Initialize()
{
    for (const EffectKeyframe& row : m_table) {
        auto sprite = std::make_unique<KeyframeSprite>();
        sprite->board.Reset(MakeBoard(row));
        PlaceRow(row, sprite->x, sprite->y);
        sprite->scale = row.scale;
        sprite->delay = row.delay;
        sprite->duration = row.duration;
        sprite->state = FirstState(row);
        // Place, scale and blend mode are written only when the picture loaded. PrepareBoard runs
        // last, so a subclass can override them.
        if (sprite->board) {
            sprite->board->x = sprite->x;
            sprite->board->y = sprite->y;
            sprite->board->scale = row.scale;
            sprite->board->blendMode = m_blendMode;
        }
        sprite->board.SetAlpha(0);
        PrepareBoard(row, sprite->board);
        list.sprites.push_back(std::move(sprite));
    }
}

void KeyframeEffect::Finalize()
{
    // The boards are released before the base finalizer runs.
    list.Release();
    Effect::Finalize();
}

} // namespace Effects
