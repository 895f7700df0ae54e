#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "objects/Background.h"
#include "objects/ObjectRef.h"

namespace Objects { class ObjectManager; }

namespace Effects {

// Fades the backgrounds of the layer its position names in or out ("in",
// "out", "in_fast", "out_fast"); the backgrounds run the fade themselves
// and stay (at alpha 0 after a fade out). Done when every one of them has
// finished or left the scene. Works only in a scenario scene.
class BackgroundFadeEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "背景フェード";

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override;
    int GetLayer() const override { return layer; }
    // A background it fades rests at the fade's end: 255 in, 0 out.
    void RestPicture(const Objects::Object& picture, PictureRest& rest) const override;

    // The object manager of the current scenario scene (the current scene or
    // its parent), or null.
    static Objects::ObjectManager* ScenarioObjects();

    // Held by checked reference: the scene deletes its backgrounds when it
    // likes, and only those it still holds are read.
    std::vector<Objects::ObjectRef<Objects::Background>> backgrounds;
    int32_t layer = 0;
};

} // namespace Effects
