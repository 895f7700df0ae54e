/*
 * Draws a track and a draggable knob from two boards cut from one texture, and turns the knob's
 * place along one axis into a 0..1 value. Initialize orders the travel so its start is never above
 * its end. The mouse handlers drive the drag: a press on the knob starts it, moves place the knob
 * within the travel and raise ValueChanged, and any release ends it.
 */
#include "controls/Scrollbar.h"

#include <algorithm>
#include <utility>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"

namespace Controls {

Scrollbar::Scrollbar() = default;

Scrollbar::~Scrollbar()
{
    ReleaseBoards();
}

void Scrollbar::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string path = Objects::TextureFolder() + "UI/" + imageFile;
    if (boards != nullptr) {
        if (m_trackBoard == nullptr)
            m_trackBoard = boards->CreateBoardFromFile(track.w, track.h, path);
        if (m_knobBoard == nullptr)
            m_knobBoard = boards->CreateBoardFromFile(knob.w, knob.h, path);
    }
    // The knob's source is chosen again at every draw.
    if (m_trackBoard != nullptr)
        m_trackBoard->SetSourcePosition(track.u, track.v);
    if (m_knobBoard != nullptr)
        m_knobBoard->SetSourcePosition(track.u, track.v);
    // A file giving travel 200..40 becomes 40..200 with reversed 1, so clamping and the value both
    // work on one order; calling Initialize again leaves both as they are.
    if (travelStart > travelEnd) {
        reversed = 1;
        std::swap(travelStart, travelEnd);
    }
    dragging = 0;
}

void Scrollbar::ReleaseBoards()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards != nullptr) {
        if (m_trackBoard != nullptr)
            boards->ReleaseBoard(m_trackBoard);
        if (m_knobBoard != nullptr)
            boards->ReleaseBoard(m_knobBoard);
    }
    m_trackBoard = nullptr;
    m_knobBoard = nullptr;
}

void Scrollbar::Finalize()
{
    ReleaseBoards();
}

float Scrollbar::GetValue() const
{
    const int range = travelEnd - travelStart;
    if (range == 0)
        return 0.0f;
    // Measured from the travel start (reversed: from its end), so the value
    // runs 0..1 over the travel wherever the travel begins.
    const int p = reversed == 1 ? travelEnd - GetKnobPosition() : GetKnobPosition() - travelStart;
    // With travel 40..200 and the knob at 80, the value is 40 / 160 = 0.25, or 120 / 160 = 0.75
    // for a reversed bar.
    return static_cast<float>(p) / static_cast<float>(range);
}

void Scrollbar::SetValue(double ratio)
{
    // The offset is truncated toward zero: a travel of 160 at ratio 0.33 gives 52, so the value
    // read back is 0.325.
    const int v = static_cast<int>(static_cast<double>(travelEnd - travelStart) * ratio);
    const int position = reversed == 1 ? travelEnd - v : travelStart + v;
    if (IsVertical())
        knobY = position;
    else
        knobX = position;
}

void Scrollbar::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1 || m_trackBoard == nullptr)
        return;
    const glm::mat4 local = LocalTransform(parent);
    const Drawing::Matrix world = Objects::ToBoardMatrix(local);
    m_trackBoard->Draw(&world);
    if (m_knobBoard == nullptr)
        return;
    const Objects::Board& source = dragging == 1 ? knobDragged : knob;
    m_knobBoard->SetSourcePosition(source.u, source.v);
    // The knob is placed through a temporary object under the bar's own transform, so it moves,
    // scales and turns with the track and draws above it.
    Objects::Object knobPlace;
    knobPlace.x = static_cast<float>(knobX);
    knobPlace.y = static_cast<float>(knobY);
    const Drawing::Matrix knobWorld = Objects::ToBoardMatrix(knobPlace.LocalTransform(&local));
    m_knobBoard->Draw(&knobWorld);
}

void Scrollbar::Update()
{
    // The hand is asked for on every frame of a drag, even after the cursor has left the knob.
    if (dragging == 1 && visible == 1)
        if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
            decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

bool Scrollbar::InsideKnob(const Utility::Point* cursor, int w, int h) const
{
    // The knob is hit where it sits without the anchor offset.
    const int left = static_cast<int>(x) + knobX;
    const int top = static_cast<int>(y) + knobY;
    return cursor != nullptr && left <= cursor->x && cursor->x < left + w && top <= cursor->y && cursor->y < top + h;
}

void Scrollbar::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (visible != 1 || dragging == 1 || cursor == nullptr)
        return;
    if (!InsideKnob(cursor, knob.w, knob.h))
        return;
    dragging = 1;
    // For example, with the bar at x 0, the knob at 100 and a press at 110, grabOffset is 10; a
    // later move to 150 puts the knob at 140, so it does not jump under the cursor.
    grabOffset = IsVertical() ? cursor->y - (static_cast<int>(y) + knobY) : cursor->x - (static_cast<int>(x) + knobX);
}

void Scrollbar::OnLeftButtonUp(const Utility::Point*)
{
    if (visible != 1)
        return;
    // Any release ends the drag wherever the cursor is, and raises no event.
    dragging = 0;
}

void Scrollbar::OnMouseMove(const Utility::Point* cursor)
{
    if (visible != 1 || m_knobBoard == nullptr || cursor == nullptr)
        return;
    if (dragging == 1) {
        int p = IsVertical() ? cursor->y - static_cast<int>(y) - grabOffset
                             : cursor->x - static_cast<int>(x) - grabOffset;
        // Only the coordinate along the axis moves, clamped into the travel, and ValueChanged
        // fires only when the knob actually moved.
        p = std::min(std::max(p, travelStart), travelEnd);
        int& axis = IsVertical() ? knobY : knobX;
        const int previous = axis;
        axis = p;
        if (p != previous)
            RaiseEvent(ValueChanged);
    }
    if (InsideKnob(cursor, m_knobBoard->GetWidth(), m_knobBoard->GetHeight()))
        if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
            decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

} // namespace Controls
