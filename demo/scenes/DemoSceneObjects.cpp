// The object model's part of the demo's start scene: a background fading in,
// an event picture coming and going over it, a frame animation read from an
// accessory definition and a stop-motion sparkle read from its frame table.

#include "demo/scenes/DemoScene.h"

#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "objects/AccessoryLoader.h"
#include "objects/Background.h"
#include "objects/EventImage.h"
#include "objects/ObjectLoader.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "objects/StopMotionAnimation.h"
#include "platform/Clock.h"

namespace Demo {
namespace {

// Drives a stop-motion sheet the way screen effects do: the animation is
// not on a layer; its holder updates and draws it.
class SparkleHolder : public Objects::Object {
public:
    void Initialize() override
    {
        if (!m_sparkle.Load("sparkle")) {
            Debug::DebugManager::Log("DemoScene: sparkle.frm could not be loaded.\n");
            return;
        }
        m_sparkle.mode = Objects::StopMotionAnimation::Looping;
        m_sparkle.frameIndex = 0;
        m_sparkle.frameStartTime = Platform::TimeGetTime();
        if (Drawing::TextureBoard* board = m_sparkle.GetBoard(); board != nullptr && board->quad)
            board->quad->alpha = 255;
    }
    void Update() override
    {
        // Every other pass of the sheet is mirrored.
        const int32_t before = m_sparkle.frameIndex;
        m_sparkle.Update();
        if (m_sparkle.frameIndex == 0 && before != 0)
            m_sparkle.flipH = m_sparkle.flipH == 0 ? 1 : 0;
        m_sparkle.x = x;
        m_sparkle.y = y;
    }
    void Draw() override { m_sparkle.DrawWithTransform(nullptr); }

private:
    Objects::StopMotionAnimation m_sparkle;
};

// Brings the event picture in over the background, keeps it a while, fades
// it out (it removes itself at the end) and starts again.
class EventCycle : public Objects::Object {
public:
    static constexpr int Period = 480;
    static constexpr int Shown = 200;

    void Update() override
    {
        Objects::ObjectManager* layers = GetManager();
        if (layers == nullptr)
            return;
        const int layer = Objects::ObjectManager::LayerIndex("イベント下");
        const int phase = m_frames++ % Period;
        if (phase == Period - Shown - 60) {
            auto* image = new Objects::EventImage;
            image->name = "ev01a";
            image->SetImage(Objects::TextureFolder() + "Event/ev01a.png");
            image->fadeState = Objects::EventImage::FadeIn;
            layers->Add(image, layer);
            Objects::EventImage::MarkSeen("ev01a.png");
        } else if (phase == Period - 60) {
            layers->FadeOutEventImages(layer);
        }
    }

private:
    int m_frames = 0;
};

} // namespace

void DemoScene::AddObjectShowcase()
{
    Objects::ObjectManager& layers = GetObjectManager();

    auto* background = new Objects::Background;
    background->name = "demo_bg";
    background->pictureFile = "Background/demo_bg.png";
    background->rect = {0, 0, 1024, 576};
    const int backLayer = Objects::ObjectManager::LayerIndex("背景下");
    const Objects::LayerPosition origin = Objects::ObjectManager::GetLayerPosition(backLayer);
    background->x = static_cast<float>(origin.x);
    background->y = static_cast<float>(origin.y);
    background->fadeStep = 8;
    background->fadeState = Objects::Background::FadeIn;
    background->Initialize();
    layers.Add(background, backLayer);

    auto* events = new EventCycle;
    layers.Add(events, Objects::ObjectManager::LayerIndex("イベント下"));

    // The petal's frame animation comes from the accessory's definition file.
    const int effectLayer = Objects::ObjectManager::LayerIndex("エフェクト上");
    Objects::ObjectLoader loader;
    std::string type;
    Objects::AccessoryDefinition petal;
    if (loader.Open(Objects::ObjectFolder() + "Accessory/petal.qvobj", type) && type == "accessory" &&
        Objects::AccessoryLoader::ReadDefinition(loader, petal)) {
        for (auto& animation : petal.animations) {
            animation->picturePath = Objects::TextureFolder() + "Accessory/" + petal.pictureFile;
            animation->x += 700.0f - static_cast<float>(petal.anchorX);
            animation->y += 120.0f + static_cast<float>(petal.anchorY);
            animation->alpha = 255;
            animation->mode = Objects::Animation::Looping;
            animation->Initialize();
            layers.Add(animation.release(), effectLayer);
        }
    } else {
        Debug::DebugManager::Log("DemoScene: petal.qvobj could not be read.\n");
    }

    auto* sparkle = new SparkleHolder;
    sparkle->x = 300.0f;
    sparkle->y = 140.0f;
    sparkle->Initialize();
    layers.Add(sparkle, effectLayer);
}

} // namespace Demo
