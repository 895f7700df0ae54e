#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "objects/ObjectManager.h"

namespace Objects { class BoardObject; }

namespace Effects {

// Base of the effects that lay eight copies of every picture of one layer
// over it, sharing the pictures' textures, and fade them in and out. The
// position names the layer, both the one copied and the one the effect sits
// on (after the pictures, so the copies lie above them). The copies stand at
// the screen's corner with the board's own size, which suits full-screen
// pictures such as backgrounds.
//
// Everything is looked up in the owning scene's objects; without an owning
// scene nothing is copied and the effect finishes at once, as it does when
// the layer holds no picture with a board.
class LayerCopyEffect : public Effect {
public:
    enum Phase { Idle = 0, Rising = 1, Holding = 2, Falling = 3, Done = 4 };
    struct Offset {
        int32_t x;
        int32_t y;
    };
    using Offsets = std::array<Offset, 8>;
    // The blur's copies: two pixels in each of the eight directions.
    static constexpr Offsets BlurOffsets = {{{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
    static constexpr int32_t BlurAlpha = 40;

    ~LayerCopyEffect() override { LayerCopyEffect::Finalize(); }

    void Finalize() override;
    void Draw() override;
    bool IsFinished() const override { return m_copies.empty() || done; }
    // From the fade-out on: a save taken then leaves the effect out, so a
    // load does not bring back for good what the script switched off.
    bool IsEnding() const override { return phase == Falling || phase == Done; }
    int GetLayer() const override { return layer; }
    // Brought back by a load while it rises or holds, it holds at once: the
    // copies at their full alpha, with no fade-in replayed.
    void SkipRunUp() override;

    // Starts the fade-out from the top, also when a fade-out runs.
    void StartFall()
    {
        counter = 0;
        phase = Falling;
    }
    // Rising, holding or falling with copies to show: what an "off" ends.
    bool IsRunning() const { return !m_copies.empty() && phase >= Rising && phase <= Falling; }

    const std::vector<Drawing::OwnedBoard>& GetCopies() const { return m_copies; }
    const Offsets& GetOffsets() const { return m_offsets; }

    int32_t counter = 0;
    bool done = false;
    int32_t layer = 0;
    int32_t phase = Idle;

protected:
    // The layer the position names; a position that is not empty and names
    // no layer is logged. NoLayer when there is none.
    int ResolveLayer() const;
    Objects::ObjectManager* SceneObjects() const;
    // True for "off"; any other argument but the empty one is logged and
    // starts the effect as the empty one does.
    bool IsSwitchOff() const;
    // Copies every board picture of the layer, for each offset in order: a
    // copy of the picture's board with the blend mode and alpha 0, showing
    // the texture window at twice the offset, cut at the texture's edges
    // (`shiftWindow`), or standing at the offset. Returns the last picture of
    // the layer, or null. Pictures without a board give no copies.
    Objects::BoardObject* CopyLayer(const Offsets& offsets, int32_t blendMode, bool shiftWindow);
    void SetCopyAlpha(int32_t alpha) const;
    // One update of a rise by `step` a update: at `top` the counter starts
    // again and the effect holds.
    void Rise(int32_t step, int32_t top);
    // One update of a fall from `top` by `step` a update; false once it is
    // done (the copies keep their last alpha).
    bool Fall(int32_t step, int32_t top);
    // One update of the blur's rise, hold and fall (all copies alike).
    void UpdateBlur();
    // Gives every copy back.
    void ReleaseCopies();

private:
    Offsets m_offsets{};
    std::vector<Drawing::OwnedBoard> m_copies;
};

} // namespace Effects
