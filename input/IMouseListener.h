#pragma once

#include "util/Point.h"

namespace Input {

// Receives the mouse events of one frame from the input manager. Every
// operation does nothing by default, so a listener overrides only what it
// needs. Points are in game coordinates.
class IMouseListener {
public:
    virtual ~IMouseListener() = default;

    virtual void OnLeftButtonDown(const Utility::Point* /*cursor*/) {}
    virtual void OnLeftButtonUp(const Utility::Point* /*cursor*/) {}
    virtual void OnRightButtonDown(const Utility::Point* /*cursor*/) {}
    virtual void OnRightButtonUp(const Utility::Point* /*cursor*/) {}
    // The wheel movement of this frame: 120 a notch, positive away from the user.
    virtual void OnWheel(int /*delta*/) {}
    virtual void OnMouseMove(const Utility::Point* /*cursor*/) {}
};

} // namespace Input
