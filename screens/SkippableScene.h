#pragma once

#include "scene/Scene.h"

namespace Scenes {

// A scene of the start-up chain, which a left release or Enter (main or
// numeric pad) skips, and which hands over to the next scene once: after
// that every later end report, click and key is ignored. Each click or key
// acts on one scene only, so a click and Enter in one frame move one step.
class SkippableScene : public Scene {
public:
    void OnKeyUp(int key) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;

protected:
    // What a click or Enter does.
    virtual void Skip() = 0;
    bool HasHandedOver() const { return m_handedOver; }
    // Marks the hand-over; false when it was already made.
    bool HandOverOnce();

private:
    bool m_handedOver = false;
};

} // namespace Scenes
