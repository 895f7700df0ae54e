#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// One row of a keyframed effect's table: a picture of the effect's folder (or
// "white", a plain screen-sized board), where and at what scale it shows,
// after how many updates and for how many.
struct EffectKeyframe {
    const char* image;
    int32_t x;
    int32_t y;
    int32_t delay;
    int32_t duration;
    float scale;
    float rotation; // radians about z
};

// A read-only table of rows, in drawing order.
using EffectKeyframeTable = std::vector<EffectKeyframe>;

// The runtime record of one row.
struct KeyframeSprite {
    enum State {
        Shown = 0,
        Waiting = 2,
        Finished = 3,
        WaitingToFlash = 4,
        Flashing = 5,
        WaitingToDrift = 6,
        Drifting = 7,
    };

    virtual ~KeyframeSprite() = default;

    Drawing::OwnedBoard board;
    int32_t x = 0;
    int32_t y = 0;
    float scale = 1.0f;
    float alpha = 0.0f;
    int32_t delay = 0;
    int32_t duration = 0;
    int32_t state = Waiting;
};

// The sprites of a keyframed effect, in table order. A state change takes a
// whole update, so a row with delay d and duration n shows in updates d + 1
// to d + n + 1. A sprite without its picture runs its states all the same.
class KeyframeSpriteList {
public:
    // One step of every sprite; `shownAlpha` is the board alpha of a sprite
    // that appears.
    void Update(int32_t shownAlpha);
    void Draw() const;
    // True when every sprite has finished (also when there are none).
    bool IsFinished() const;
    // Gives every board back and forgets the sprites.
    void Release() { sprites.clear(); }

    std::vector<std::unique_ptr<KeyframeSprite>> sprites;

private:
    static void Step(KeyframeSprite& sprite, int32_t shownAlpha);
    static void CountDown(KeyframeSprite& sprite);
    static void FadeBy(KeyframeSprite& sprite, float step);
};

// An effect that plays one keyframe table on the upper effect layer and ends
// when its last sprite has finished. Subclasses give the table, the folder,
// the alpha of a shown picture and how the rows start.
class KeyframeEffect : public Effect {
public:
    static constexpr int Layer = 16;

    ~KeyframeEffect() override { KeyframeEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override { list.Update(m_shownAlpha); }
    void Draw() override { list.Draw(); }
    bool IsFinished() const override { return list.IsFinished(); }
    int GetLayer() const override { return Layer; }

    KeyframeSpriteList list;

protected:
    KeyframeEffect(const EffectKeyframeTable& table, std::string_view folder, int32_t shownAlpha, int32_t blendMode)
        : m_table(table), m_folder(folder), m_shownAlpha(shownAlpha), m_blendMode(blendMode)
    {
    }

    // Where a row's board goes; by default the row's own point.
    virtual void PlaceRow(const EffectKeyframe& row, int32_t& x, int32_t& y) const
    {
        x = row.x;
        y = row.y;
    }
    // The first state of a row's sprite.
    virtual int32_t FirstState(const EffectKeyframe&) const { return KeyframeSprite::Waiting; }
    // Sets up a row's board beyond its place, scale, alpha and blend mode.
    virtual void PrepareBoard(const EffectKeyframe&, Drawing::OwnedBoard&) const {}
    // Makes a row's board; by default the picture at its own size.
    virtual Drawing::TextureBoard* MakeBoard(const EffectKeyframe& row) const;

private:
    const EffectKeyframeTable& m_table;
    std::string_view m_folder;
    int32_t m_shownAlpha;
    int32_t m_blendMode;
};

} // namespace Effects
