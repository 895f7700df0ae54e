#pragma once

#include <string>

#include "controls/Control.h"
#include "objects/Board.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Controls {

// A track with a knob the player drags along one axis. The value is the
// knob's place in its travel, 0 at the travel start and 1 at its end (the
// other way round for a bar whose file gave the end first).
class Scrollbar : public Control {
public:
    Scrollbar();
    ~Scrollbar() override;

    int GetWidth() const override { return track.w; }
    int GetHeight() const override { return track.h; }
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // 0 for a travel of no length.
    float GetValue() const;
    // Places the knob at the ratio of the travel; no clamping, no event.
    void SetValue(double ratio);
    bool IsVertical() const { return orientation == 1; }
    // The knob coordinate along the axis, relative to the bar.
    int GetKnobPosition() const { return IsVertical() ? knobY : knobX; }

    // Below the texture folder's "UI/".
    std::string imageFile;
    // 1 vertical, anything else horizontal.
    int orientation = 0;
    // 1 when the file gave the travel end first (set by Initialize, which
    // then swaps the two so that start <= end).
    int reversed = 0;
    // From the knob's leading edge to where the drag took hold.
    int grabOffset = 0;
    int travelStart = 0;
    int travelEnd = 0;
    Objects::Board track;
    Objects::Board knob;
    Objects::Board knobDragged;
    int knobX = 0;
    int knobY = 0;
    int dragging = 0;

    Drawing::TextureBoard* GetTrackBoard() const { return m_trackBoard.Get(); }
    Drawing::TextureBoard* GetKnobBoard() const { return m_knobBoard.Get(); }

private:
    bool InsideKnob(const Utility::Point* cursor, int w, int h) const;
    void ReleaseBoards();

    Drawing::OwnedBoard m_trackBoard;
    Drawing::OwnedBoard m_knobBoard;
};

} // namespace Controls
