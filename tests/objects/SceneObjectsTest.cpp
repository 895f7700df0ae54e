#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/TextureBoard.h"
#include "input/InputManager.h"
#include "objects/Background.h"
#include "objects/ColorBoard.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/graphics/GraphicsFixture.h"

using namespace Objects;

namespace {

// A scene that runs its layers the way every game screen does.
class LayerScene : public Scenes::Scene {
public:
    void Update() override
    {
        Scenes::Scene::Update();
        if (beforeLayers)
            beforeLayers(this);
        GetObjectManager().Update();
    }
    void DrawScene() override
    {
        Scenes::Scene::DrawScene();
        GetObjectManager().Draw();
    }
    std::function<void(LayerScene*)> beforeLayers;
};

Scenes::Scene* NewLayerScene()
{
    return new LayerScene();
}

// Counts its deletions, to catch a second delete or one by the wrong owner.
class Counted : public Background {
public:
    static inline int deleted = 0;
    ~Counted() override { ++deleted; }
};

class SceneObjectsTest : public Testing::GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        input = std::make_unique<Input::InputManager>();
        scenes = std::make_unique<Scenes::SceneManager>();
        scenes->AddSceneCreator("Layers", &NewLayerScene);
        scenes->SetScreenFade(0);
        Counted::deleted = 0;
    }
    void TearDown() override
    {
        scenes.reset();
        input.reset();
        GraphicsFixture::TearDown();
    }
    LayerScene* Start()
    {
        auto* scene = static_cast<LayerScene*>(scenes->CreateScene("Layers"));
        scenes->SetCurrentScene(scene);
        scenes->Update();
        return scene;
    }
    ColorBoard* Colour(uint32_t argb, int w, int h, float x, float y)
    {
        auto* board = new ColorBoard;
        Drawing::TextureBoard* quad = manager->CreateBoard(w, h, 0);
        quad->SetVertexColors(argb, argb, argb, argb, false);
        board->SetBoard(quad);
        board->x = x;
        board->y = y;
        return board;
    }
    std::vector<uint32_t> Frame()
    {
        scenes->Draw();
        return Pixels(graphics->GetScreen()->GetRenderTarget());
    }

    std::unique_ptr<Input::InputManager> input;
    std::unique_ptr<Scenes::SceneManager> scenes;
};

TEST_F(SceneObjectsTest, SceneLayersInOrderThenTheOverlayOnTop)
{
    LayerScene* scene = Start();
    ObjectManager& layers = scene->GetObjectManager();
    layers.Add(Colour(0xFF0000FFu, 10, 10, 0, 0), 24);  // blue, top layer of the scene
    layers.Add(Colour(0xFFFF0000u, 20, 20, 0, 0), 0);   // red, under it
    scenes->GetOverlay().Add(Colour(0xFF00FF00u, 4, 4, 8, 8), 24); // green, over every scene
    const auto px = Frame();
    EXPECT_EQ(At(px, 1, 1), 0x0000FFu);
    EXPECT_EQ(At(px, 15, 15), 0xFF0000u);
    EXPECT_EQ(At(px, 9, 9), 0x00FF00u);
    EXPECT_EQ(At(px, 30, 30), 0u);
}

TEST_F(SceneObjectsTest, OverlayObjectRemovesItselfFromTheOverlay)
{
    LayerScene* scene = Start();
    ColorBoard* flash = Colour(0xFFFFFFFFu, 4, 4, 0, 0);
    flash->GetBoard()->quad->alpha = 10;
    flash->fadeState = ColorBoard::FadeOut;
    scenes->GetOverlay().Add(flash, 24);
    scenes->Update();
    EXPECT_FALSE(scenes->GetOverlay().Contains(flash));
    EXPECT_TRUE(scene->GetObjectManager().Find("") == nullptr);
}

// The scene switches away in its own update and its layers then run once
// more: a background that finishes fading out there belongs to the old
// scene's manager, not to the new current scene's.
TEST_F(SceneObjectsTest, RemovalInASceneBeingSwitchedOutStaysWithItsManager)
{
    LayerScene* first = Start();
    auto* leaving = new Counted;
    leaving->alpha = 8;
    leaving->fadeStep = 16;
    leaving->fadeState = Background::FadeOut;
    first->GetObjectManager().Add(leaving, 0);
    auto* next = static_cast<LayerScene*>(scenes->CreateScene("Layers"));
    first->beforeLayers = [&](LayerScene* self) {
        self->beforeLayers = nullptr;
        scenes->SwitchScene(next, self);
    };
    scenes->Update();
    EXPECT_EQ(scenes->GetCurrentScene(), next);
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_FALSE(next->GetObjectManager().IsPendingDeletion(leaving));
    scenes->Update();
    scenes->Update();
    EXPECT_EQ(Counted::deleted, 1);
}

TEST_F(SceneObjectsTest, FinalizingASceneDeletesItsObjectsAndStopsItsManagerListening)
{
    LayerScene* first = Start();
    first->GetObjectManager().Add(new Counted, 3);
    first->GetObjectManager().Add(new Counted, 20);
    const Input::IMouseListener* firstManager = &first->GetObjectManager();
    EXPECT_EQ(input->MouseListenerCount(firstManager), 1u);
    auto* next = static_cast<LayerScene*>(scenes->CreateScene("Layers"));
    scenes->SwitchScene(next, first);
    scenes->Update(); // the old scene is finalized and deleted after the update
    EXPECT_EQ(Counted::deleted, 2);
    // Its manager is gone and no longer listens; the new scene's does.
    EXPECT_EQ(input->MouseListenerCount(firstManager), 0u);
    EXPECT_EQ(input->MouseListenerCount(&next->GetObjectManager()), 1u);
    input->Update();
}

} // namespace
