#pragma once

namespace Objects {

// An object that carries frame animations of its own (accessories) and can
// start them over: a layout restarts them when its screen is shown again.
class IAnimationOwner {
public:
    virtual ~IAnimationOwner() = default;
    // Every animation at frame 0, visible and looping.
    virtual void RestartAnimations() = 0;
};

} // namespace Objects
