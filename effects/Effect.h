#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/Object.h"

namespace Scenes { class Scene; }

namespace Effects {

// A picture's place and opacity as a play state stores them: where it rests
// once the effects now holding it are over.
struct PictureRest {
    explicit PictureRest(const Objects::Object& picture)
        : x(picture.x), y(picture.y), offsetX(picture.offsetX), offsetY(picture.offsetY), alpha(picture.alpha)
    {
    }
    float x;
    float y;
    float offsetX;
    float offsetY;
    int32_t alpha;
};

// Base of every screen effect: an object that lives on one layer of a
// scene, is advanced and drawn by that scene's object manager, and is
// removed by the effect manager once IsFinished answers true (or when the
// effects are cleared). The object name is the registered effect name, so
// running effects are found by it.
//
// Rules for every effect class:
// - Initialize runs once, after the creator set the argument, position,
//   name and owning scene. A bad argument is logged with ReportBadArgument
//   and leaves the effect finished; it never throws.
// - Finalize releases what the effect holds and forgets it; it may run
//   twice (the destructor of many effects runs it again), so it releases
//   only what is still held. Overrides end by calling Effect::Finalize,
//   which deletes the objects placed with PlaceOwned.
// - Boards are held in Drawing::OwnedBoard, which gives a board back once
//   and on which drawing or setting does nothing while the board is missing.
//   An effect whose picture did not load skips what it would do with that
//   board and otherwise runs as usual.
// - GetLayer never changes during the effect's life: the manager unlinks
//   the effect from the list it names.
class Effect : public Objects::Object {
public:
    Effect() = default;
    // Finalizes what is still held and, when the effect manager is waiting
    // on this effect as its transition, clears that: whoever deletes an
    // effect (the manager, a cleared scene, shutdown) leaves no dangling
    // current exchange effect.
    ~Effect() override;

    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void Initialize() override = 0;
    void Finalize() override;
    void Update() override = 0;
    // Effects draw only through Draw.
    void DrawWithTransform(const glm::mat4*) final {}
    void Draw() override = 0;

    // True once the manager may remove the effect.
    virtual bool IsFinished() const = 0;
    // True once the effect has been told to go and is on its way out (a
    // fade-out after "off"): a save taken then leaves it out, so a load does
    // not bring back what the player saw leaving.
    virtual bool IsEnding() const { return false; }
    // An effect that moves, jolts or fades a picture of its scene puts into
    // `rest` what it gives the picture back once it is over (a shake's base,
    // a fade's end alpha), taking off only its own part; the others leave it.
    // A save asks every effect through EffectManager::PictureAtRest, so a
    // load never brings back a drift.
    virtual void RestPicture(const Objects::Object& picture, PictureRest& rest) const
    {
        (void)picture;
        (void)rest;
    }
    // Called once on an effect a load brought back, after Initialize: it
    // goes straight to the state it holds once its run-up is over (a line-up
    // standing, a pillar on its last picture, a flare already spent), since
    // the save held what the player saw at rest. Most effects have no run-up.
    virtual void SkipRunUp() {}
    // The layer 0..24 that holds the effect; NoLayer (25) places it nowhere.
    virtual int GetLayer() const { return 0; }

    // Puts the effect on its layer of the current scene. When it cannot (its
    // layer names no layer, or there is no current scene) the effect is
    // finalized and deleted at once and the answer is false: the caller must
    // not touch the pointer again.
    static bool AddToLayer(Effect* effect);

    const std::string& GetArgument() const { return m_argument; }
    const std::string& GetPosition() const { return m_position; }
    void SetArgument(std::string argument) { m_argument = std::move(argument); }
    void SetPosition(std::string position) { m_position = std::move(position); }
    // The scene that created the effect through the scenario (null for an
    // effect created by another effect).
    Scenes::Scene* GetOwningScene() const { return m_owningScene; }
    void SetOwningScene(Scenes::Scene* scene) { m_owningScene = scene; }

    // Integer point of effects that keep their pictures at a fixed place.
    int32_t pointX = 0;
    int32_t pointY = 0;

protected:
    // Logs "registered name：complaint" (one line, no line break).
    void ReportBadArgument(std::string_view complaint) const;

    // Puts an object the effect owns on a layer: the manager that holds the
    // effect (or, before the effect is placed, its owning scene's, else the
    // current scene's) only ever unlinks it, and Effect::Finalize finalizes
    // and deletes it. The effect owns the object from here on even when the
    // layer is not valid.
    void PlaceOwned(Objects::Object* object, int layer);
    const std::vector<Objects::Object*>& GetOwnedObjects() const { return m_owned; }

private:
    std::string m_argument;
    std::string m_position;
    Scenes::Scene* m_owningScene = nullptr;
    std::vector<Objects::Object*> m_owned;
};

} // namespace Effects
