#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "effects/Effect.h"
#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

// What the whole-screen shakes share: one picture shake for every layer of
// ShakeLayerNames that holds any object, made, updated, asked and deleted by
// this effect alone (never on a layer), all started in the same frame so the
// layers move together. The effect ends with its last child; cleared early,
// it finalizes every child, which puts every picture back.
class LayerShakesEffect : public Effect {
public:
    ~LayerShakesEffect() override { LayerShakesEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override { return m_children.empty(); }
    int GetLayer() const override { return 0; }
    void RestPicture(const Objects::Object& picture, PictureRest& rest) const override
    {
        for (const std::unique_ptr<PictureShakeEffect>& child : m_children)
            child->RestPicture(picture, rest);
    }

    const std::vector<std::unique_ptr<PictureShakeEffect>>& GetChildren() const { return m_children; }

protected:
    // The scene whose layers are shaken; null when there is none to shake.
    virtual Scenes::Scene* ShakenScene() const = 0;
    // A child set up for the layer, not yet initialised.
    virtual std::unique_ptr<PictureShakeEffect> MakeChild(std::string_view layerName) const = 0;

private:
    std::vector<std::unique_ptr<PictureShakeEffect>> m_children;
};

} // namespace Effects
