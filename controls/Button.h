#pragma once

#include <memory>
#include <string>

#include "controls/Control.h"
#include "controls/PolygonRegion.h"
#include "objects/Board.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Controls {

enum ButtonState : int {
    Normal = 0,
    Hover = 1,
    // Clicked without an effect, or checked.
    Pressed = 2,
    // Clicked, effect running: the mouse is ignored.
    Zooming = 3,
    // Only ever the look of a button whose enabled flag is 0; never stored.
    Disabled = 4,
};

// An image button: four looks of one size cut from one texture, a checked
// flag (radio groups, level bars, toggles), an optional click sound and an
// optional click effect ("拡大": the pressed look grows and fades out before
// Click is raised).
class Button : public Control {
public:
    // The one click effect there is.
    static const char* const ZoomEffect;
    // Updates the zoom takes from full alpha: 255 / 17.
    static constexpr int ZoomUpdates = 15;

    Button();
    ~Button() override;

    int GetWidth() const override { return normal.w; }
    int GetHeight() const override { return normal.h; }
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    // Only at full alpha; the polygon region, when there is one, replaces
    // the rectangle.
    int HitTest(const Utility::Point* cursor) const override;
    // Whether a left release there is this button's: shown, not passive and
    // hit. A greyed button takes it too and does nothing with it, so what
    // lies under a greyed button never gets the click meant for it.
    bool TakesClick(const Utility::Point* cursor) const { return visible == 1 && passive == 0 && HitTest(cursor) != 0; }

    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // The click itself, also for owners that click on the player's behalf.
    void Click();
    // Unchecking a checked button returns it to the normal look.
    void SetChecked(int flag)
    {
        if (checked == 1 && flag == 0)
            state = Normal;
        checked = flag;
    }
    // Takes the region (null: back to the rectangle).
    void SetHitRegion(std::unique_ptr<PolygonRegion> region) { m_hitRegion = std::move(region); }
    const PolygonRegion* GetHitRegion() const { return m_hitRegion.get(); }

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }
    Drawing::TextureBoard* GetZoomBoard() const { return m_zoomBoard.Get(); }
    int GetZoomAlpha() const { return m_zoomAlpha; }
    // The look drawn now (ButtonState, 4 for a disabled button).
    int GetLook() const;

    int enabled = 1;
    // Below the texture folder's "UI/".
    std::string imageFile;
    // A sound effect played at each click; empty: none.
    std::string clickSound;
    Objects::Board normal;
    Objects::Board hovered;
    Objects::Board pressed;
    Objects::Board disabled;
    int state = Normal;
    int checked = 0;
    // Hover look and enter/leave events only: presses and releases are ignored
    // and the hand is not asked for.
    int passive = 0;
    // Empty: none.
    std::string effect;
    // Read from the definition after the effect; not used.
    std::string effectExtra;

private:
    // The mouse handlers' common guard.
    bool IgnoresMouse() const;
    void RequestCursor(int kind) const;
    void PlayClickSound() const;
    void ReleaseBoards();

    Drawing::OwnedBoard m_board;
    Drawing::OwnedBoard m_zoomBoard;
    std::unique_ptr<PolygonRegion> m_hitRegion;
    bool m_unknownEffectLogged = false;
    int m_zoomAlpha = 0;
};

} // namespace Controls
