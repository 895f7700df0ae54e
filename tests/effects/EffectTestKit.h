#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "input/InputManager.h"
#include "objects/Dialog.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace EffectTests {

// What the test effects and objects did, in order ("name:Update", ...).
inline std::vector<std::string> g_log;

inline size_t Count(const std::string& entry)
{
    size_t n = 0;
    for (const std::string& line : g_log)
        n += line == entry ? 1 : 0;
    return n;
}

// An object an effect places on a layer and owns.
class Probe : public Objects::Object {
public:
    explicit Probe(std::string tag) : m_tag(std::move(tag)) {}
    ~Probe() override { g_log.push_back(m_tag + ":delete"); }
    void Finalize() override { g_log.push_back(m_tag + ":Finalize"); }

private:
    std::string m_tag;
};

// Base of the test effects: records its calls and what the creator had set
// when Initialize ran.
struct SeenByInitialize {
    std::string argument;
    std::string position;
    std::string name;
    Scenes::Scene* scene = nullptr;
};

class TestEffect : public Effects::Effect {
public:
    using Seen = SeenByInitialize;
    static inline Seen seen;
    static inline int alive = 0;

    TestEffect() { ++alive; }
    ~TestEffect() override
    {
        --alive;
        g_log.push_back(name + ":delete");
    }
    void Initialize() override
    {
        seen = Seen{GetArgument(), GetPosition(), name, GetOwningScene()};
        g_log.push_back(name + ":Initialize");
        Start();
    }
    void Finalize() override
    {
        g_log.push_back(name + ":Finalize");
        Effects::Effect::Finalize();
    }
    void Update() override
    {
        ++updates;
        g_log.push_back(name + ":Update " + std::to_string(updates));
        Step();
    }
    void Draw() override { g_log.push_back(name + ":Draw " + std::to_string(updates)); }
    bool IsFinished() const override { return finished; }

    int updates = 0;
    bool finished = false;

protected:
    virtual void Start() {}
    virtual void Step() {}
    using Effects::Effect::PlaceOwned;
};

// A scene that runs its layers and then a hook, as a scenario scene runs its
// effects before its states; its Finalize runs a hook too.
class FrameScene : public Scenes::Scene {
public:
    void Update() override
    {
        Scenes::Scene::Update();
        GetObjectManager().Update();
        if (onUpdate)
            onUpdate();
    }
    void Finalize() override
    {
        if (onFinalize)
            onFinalize(this);
        Scenes::Scene::Finalize();
    }
    std::function<void()> onUpdate;
    std::function<void(FrameScene*)> onFinalize;
};

// A question the test answers by setting `answer`.
class AnsweredDialog : public Objects::Dialog {
public:
    static inline int answer = 0;
    void Open(const std::string& name, const std::string&) override { m_dialogName = name; }
    void Update() override
    {
        if (answer != 0)
            m_result = answer;
    }
};

// The real scene manager with a current scene of its own and an effect
// manager that knows every effect registered in the test program. One frame
// is the manager's update followed by the current scene's draw pass.
class EffectFixtureBase {
public:
    EffectFixtureBase()
    {
        g_log.clear();
        AnsweredDialog::answer = 0;
        scenes.AddSceneCreator("FrameScene", [] () -> Scenes::Scene* { return new FrameScene(); });
        scenes.SetDialogFactory([] { return new AnsweredDialog(); });
        scenes.SetScreenFade(0);
        effects.Initialize();
    }

    FrameScene* NewScene() { return static_cast<FrameScene*>(scenes.CreateScene("FrameScene")); }
    FrameScene* Start()
    {
        FrameScene* scene = NewScene();
        scenes.SetCurrentScene(scene);
        scenes.Update();
        return scene;
    }
    void Frame()
    {
        scenes.Update();
        if (Scenes::Scene* scene = scenes.GetCurrentScene())
            scene->GetObjectManager().Draw();
    }
    // What the effect command does: create, then place.
    Effects::Effect* Place(const std::string& name, const std::string& argument = "", const std::string& position = "")
    {
        Effects::Effect* effect = effects.CreateEffect(name, position, argument, scenes.GetCurrentScene());
        if (effect != nullptr && !Effects::Effect::AddToLayer(effect))
            return nullptr;
        return effect;
    }

    Input::InputManager input;
    // Declared before the scene manager: scenes, with their effects, go first,
    // as at shutdown.
    Effects::EffectManager effects;
    Scenes::SceneManager scenes;
};

} // namespace EffectTests
