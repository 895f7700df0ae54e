#pragma once

#include <cstdint>
#include <memory>

#include "effects/Effect.h"

namespace Drawing { class TextureBoard; }
namespace Objects { class BoardObject; class ObjectManager; class TextBox; }
namespace Scenes { class Scene; }

namespace Effects {

// How far a scene transition has come, as the scenario's effect wait reads it:
// 0 the transition is still covering the screen, 1 the scenario may go on
// (the screen is covered, or the transition has ended), 2 a start or end
// request, or a transition that is revealing the new picture.
using ExchangePhase = int32_t;

// Base of the scene transitions, which cover the screen on the topmost layer
// while the scenario rebuilds the picture underneath; registered itself as
// "場面転換", a frozen picture of the last frame that stays until cleared.
//
// A transition family is a main effect that draws, a Start partner that
// creates it and an End partner that asks it to reveal. The three share a
// family number (the main's object serial), so that a transition releases
// the scenario only from a wait on its own family, never from another
// transition started meanwhile.
class ExchangeEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "場面転換";
    static constexpr int Layer = 24;

    // The message window whose input lock a transition releases: the
    // scenario scene's current text box. The scenario scene installs it;
    // without one (or for a scene that answers null) no lock is touched.
    using TextBoxLocator = Objects::TextBox* (*)(Scenes::Scene* scene);
    static void SetTextBoxLocator(TextBoxLocator locator);

    ExchangeEffect();
    ~ExchangeEffect() override;

    // The plain capture: the screen is covered as soon as it exists.
    void Initialize() override;
    void Finalize() override;
    // The plain capture's first update lets the scenario go on and releases
    // the input lock (no End tag follows it); later updates do nothing.
    void Update() override;
    // Draws the capture (the families draw through their layer objects).
    void Draw() override;
    bool IsFinished() const override { return finished != 0; }
    // Transitions draw above everything, the text box included.
    int GetLayer() const final { return Layer; }

    ExchangePhase GetPhase() const { return phase; }
    uint64_t GetFamily() const { return m_family != 0 ? m_family : GetSerial(); }

    ExchangePhase phase = 0;
    int32_t finished = 0;

protected:
    // Makes the capture object ("BackBufferBoard", alpha 255, at (0, 0))
    // over a copy of the last frame; without a device or board manager it
    // holds no board and draws nothing.
    void Capture();
    // A full-screen board of one colour (no texture) on a new object, its
    // corners that colour and its alpha as given; the object exists even
    // when the board cannot be made.
    static std::unique_ptr<Objects::BoardObject> MakeColorObject(uint32_t colour, int32_t alpha);
    // Puts the capture on layer 24 through PlaceOwned (once).
    void PlaceCapture();
    Objects::BoardObject* GetCaptureObject() const { return m_captureObject; }
    Drawing::TextureBoard* GetCaptureBoard() const;

    // Clears the current exchange effect when it is this effect or one of
    // its family; another transition's wait is left alone.
    void ReleaseScenario() const;
    // The input lock of the acting scene's current text box := 0.
    void ReleaseInputLock() const;
    // The scene the transition acts on: its owning scene, else the current.
    Scenes::Scene* ActingScene() const;
    // The manager that holds the effect, else the acting scene's.
    Objects::ObjectManager* ActingObjects() const;
    void SetFamily(uint64_t family) { m_family = family; }

private:
    // The capture until it is placed (the plain capture never places it).
    std::unique_ptr<Objects::BoardObject> m_captureHeld;
    Objects::BoardObject* m_captureObject = nullptr;
    uint64_t m_family = 0;
    bool m_released = false;
};

} // namespace Effects
