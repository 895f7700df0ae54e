/*
 * Tests for the move, camera and picture scenario tags, run on the picture command fixture, which
 * plays tags on the scenario rig and reads object layers back. Move turns a speed in milliseconds
 * into frames at the game's rate and glides objects on a line, acc or dec curve. With transparent
 * on, a move fades out and removes what it moves, and a moved character is handed to the
 * destination layer. Camera tags reach a MovableCamera through a replaceable locator. The drawing
 * test checks that the scene applies the camera to every layer except 20 and 24 and the text box.
 * Bad tags go through ExpectLogs, which compares each logged message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/MovableCamera.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/TextBox.h"
#include "platform/RasterDevice.h"
#include "scenario/commands/MoveCommand.h"
#include "tests/scenario/PictureCommandFixture.h"

namespace {

using Scenario::MoveCommand;

constexpr int kMiddle = 9; // "立ち絵中"

class MoveCommandTest : public Testing::PictureCommandFixture {
protected:
    // Returns the first object on a layer, or null when the layer is empty, so tests can assert on
    // it before use.
    Objects::Object* First(int layer)
    {
        auto objects = Layer(layer);
        return objects.empty() ? nullptr : objects[0];
    }
};

TEST_F(MoveCommandTest, SpeedsBecomeFramesAtTheGamesRate)
{
    struct Case {
        const char* speed;
        int frames;
    };
    // Frames are the milliseconds times the rate over 1000, cut down: at 60, 500 gives 30, 16
    // gives 0.96 so 0, and 17 gives 1.02 so 1. Empty or non-numeric speeds count as 1000 and
    // negatives as 0. 2147483648 gives 128849018, so the product is taken wider than a 32-bit int.
    const Case cases[] = {{"1000", 60}, {"500", 30}, {"16", 0},  {"17", 1},      {"", 60},
                          {"abc", 60},  {"0", 0},    {"-5", 0},  {"2147483648", 128849018}};
    for (const Case& c : cases)
        EXPECT_EQ(MoveCommand::SpeedToFrames(c.speed), c.frames) << c.speed;
    // A rate of 0 falls back to 60, since 500 still gives 30; at a rate of 30, 500 gives 15.
    Setting::SettingManager::GetInstance()->System.GameFps = 0;
    EXPECT_EQ(MoveCommand::SpeedToFrames("500"), 30);
    Setting::SettingManager::GetInstance()->System.GameFps = 30;
    EXPECT_EQ(MoveCommand::SpeedToFrames("500"), 15);

    EXPECT_EQ(MoveCommand::CurveMode("line"), 0);
    EXPECT_EQ(MoveCommand::CurveMode("acc"), 1);
    EXPECT_EQ(MoveCommand::CurveMode("dec"), 2);
    // Curve names match case-sensitively, so ACC falls back to linear.
    EXPECT_EQ(MoveCommand::CurveMode("ACC"), 0);
}

TEST_F(MoveCommandTest, BackgroundsGlideOnTheirCurve)
{
    // Three pictures moved the same way on three curves, frame by frame.
    std::vector<std::vector<float>> paths;
    for (const char* curve : {"line", "acc", "dec"}) {
        Objects().Clear();
        // Speed 500 at 60 frames is 30 steps, so the linear path moves 600 / 30 = 20 a frame and
        // stands at 300 after 15.
        Run({"<set position=\"背景下\" object=\"bg_demo.png\">",
             std::string("<move source=\"背景下\" destination=\"600, -300\" speed=\"500\" fcurve=\"") + curve + "\">"});
        auto* background = dynamic_cast<Objects::Background*>(First(0));
        ASSERT_NE(background, nullptr);
        std::vector<float> path;
        // The first update stands on the start, the 31st on the target.
        for (int frame = 0; frame < 31; ++frame) {
            rig.Frame();
            path.push_back(background->x);
        }
        EXPECT_EQ(background->x, 600.0f) << curve;
        EXPECT_EQ(background->y, -300.0f) << curve;
        // One more frame after the end leaves the picture on the target, so the move stops there
        // and does not overshoot.
        rig.Frame();
        EXPECT_EQ(background->x, 600.0f) << curve;
        paths.push_back(path);
    }
    // Linear: even steps; "acc" starts slower and "dec" faster.
    EXPECT_EQ(paths[0][0], 0.0f);
    EXPECT_NEAR(paths[0][1], 20.0f, 0.01f);
    EXPECT_NEAR(paths[0][15], 300.0f, 0.01f);
    EXPECT_LT(paths[1][1], paths[0][1]);
    EXPECT_GT(paths[2][1], paths[0][1]);
    // On every curve, x only grows from frame to frame.
    for (size_t curve = 0; curve < 3; ++curve)
        for (size_t i = 1; i < paths[curve].size(); ++i)
            EXPECT_GE(paths[curve][i], paths[curve][i - 1]) << curve << " " << i;
}

TEST_F(MoveCommandTest, TransparentMovesRemoveWhatTheyMove)
{
    // Skipping: gone at the end of the tag.
    Run({"<set position=\"背景下\" object=\"bg_demo.png\">", "<set position=\"立ち絵中\" object=\"friend\">",
         "<move source=\"背景下\" destination=\"10,10\" transparent=\"on\">",
         "<move source=\"立ち絵中\" destination=\"立ち絵左\" transparent=\"on\">"},
        Scenario::PlaySkipRead);
    EXPECT_TRUE(Layer(0).empty());
    EXPECT_TRUE(Layer(kMiddle).empty());
    EXPECT_TRUE(Layer(Objects::ObjectManager::LayerIndex("立ち絵左")).empty());

    // Timed: 255 / frames a frame, and a ten-second move (a step below 1)
    // still ends.
    Run({"<set position=\"背景下\" object=\"bg_demo.png\">", "<set position=\"立ち絵中\" object=\"friend\">"},
        Scenario::PlaySkipRead);
    // 500 ms is 30 frames and 255 / 30 cuts to 8; 10000 ms is 600 frames and 255 / 600 is below 1,
    // so the step is held at 1.
    Run({"<move source=\"背景下\" destination=\"10,10\" speed=\"500\" transparent=\"on\">",
         "<move source=\"立ち絵中\" destination=\"立ち絵中\" speed=\"10000\" transparent=\"on\">"});
    auto* background = dynamic_cast<Objects::Background*>(First(0));
    auto* character = dynamic_cast<Objects::Character*>(First(kMiddle));
    ASSERT_TRUE(background && character);
    EXPECT_EQ(background->fadeStep, 8);
    EXPECT_EQ(character->fadeStep, 1);
    // At 8 a frame the background needs 32 frames to pass 255; at 1 a frame the character needs
    // 255, reached within 32 + 250.
    rig.Frame(32);
    EXPECT_TRUE(Layer(0).empty());
    rig.Frame(250);
    EXPECT_TRUE(Layer(kMiddle).empty());
}

TEST_F(MoveCommandTest, CharactersAreHandedToTheDestinationLayer)
{
    const int left = Objects::ObjectManager::LayerIndex("立ち絵左");
    Run({"<set position=\"立ち絵左\" object=\"girl\">", "<set position=\"立ち絵中\" object=\"friend\">"},
        Scenario::PlaySkipRead);
    // Speed 0 hands the character over at once: it is appended after the one already on the left
    // layer and leaves the middle layer empty.
    Run({"<move source=\"立ち絵中\" destination=\"立ち絵左\" speed=\"0\" vertical=\"40\">"});
    EXPECT_EQ(LayerNames(left), (std::vector<std::string>{"girl", "friend"}));
    EXPECT_TRUE(Layer(kMiddle).empty());
    rig.Frame();
    auto* moved = dynamic_cast<Objects::Character*>(Layer(left)[1]);
    ASSERT_NE(moved, nullptr);
    // x comes from the destination layer's position and y from vertical.
    EXPECT_EQ(moved->x, static_cast<float>(Objects::ObjectManager::GetLayerPosition(left).x));
    EXPECT_EQ(moved->y, 40.0f);
    EXPECT_EQ(moved->layer, left);
    // A clear of the layer it came from no longer touches it.
    Run({"<clear target=\"object\" argument=\"立ち絵中\">"}, Scenario::PlaySkipRead);
    EXPECT_EQ(Layer(left).size(), 2u);
    // Moved within its own layer it comes last.
    Run({"<move source=\"立ち絵左\" destination=\"立ち絵左\" speed=\"1000\">"});
    EXPECT_EQ(LayerNames(left), (std::vector<std::string>{"girl", "friend"}));
    // 1000 ms at 60 frames is 60 steps, read off the first object of the layer.
    EXPECT_EQ(dynamic_cast<Objects::Character*>(Layer(left)[0])->stepsLeft, 60);
}

TEST_F(MoveCommandTest, BadMovesAreLogged)
{
    Run({"<set position=\"背景下\" object=\"bg_demo.png\">"}, Scenario::PlaySkipRead);
    // Each tag runs alone and must log exactly its message. The cases are a missing source or
    // destination, an unknown source layer, a three-part destination, and a layer name as
    // destination for a background.
    ExpectLogs({
        {"<move source=\"背景下\">", "<move>：sourceとdestinationの指定が必要です。"},
        {"<move destination=\"1,2\">", "<move>：sourceとdestinationの指定が必要です。"},
        {"<move source=\"どこ\" destination=\"1,2\">", "<move>：不明なレイヤーです。(src:どこ)"},
        {"<move source=\"背景下\" destination=\"1,2,3\" speed=\"0\">", "<move>：移動先の指定が不正です。(destination:1,2,3)"},
        {"<move source=\"背景下\" destination=\"立ち絵左\" speed=\"0\">",
         "<move>：移動先の指定が不正です。(destination:立ち絵左)"},
    });
    // None of the rejected moves shifted the background.
    rig.Frame();
    EXPECT_EQ(First(0)->x, 0.0f);
    EXPECT_EQ(First(0)->y, 0.0f);
}

// The scene's camera as the scenario scene will hand it over.
Drawing::MovableCamera* g_camera = nullptr;
// Locator handed to CameraCommand, so the tags drive the test's own camera instead of the scene's.
Drawing::MovableCamera* LocateCamera(Scenes::Scene&) { return g_camera; }

TEST_F(MoveCommandTest, TheCameraPansZoomsAndResets)
{
    Drawing::MovableCamera camera;
    g_camera = &camera;
    Scenario::CameraCommand::SetCameraLocator(&LocateCamera);
    // Runs frames + 1 pan and zoom updates, so settle(0) still applies an instant move once.
    auto settle = [&](int frames) {
        for (int i = 0; i <= frames; ++i) {
            camera.UpdatePan();
            camera.UpdateZoom();
        }
    };
    // x 612 and y 188 become a pan of 100 and -100, their offset from 512, 288; later 512, 288
    // gives a pan of 0.
    Run({"<camera action=\"move\" x=\"612\" y=\"188\" speed=\"10\">", "<camera action=\"zoom\" scale=\"1.5\" speed=\"4\">"});
    settle(10);
    EXPECT_FLOAT_EQ(camera.GetPanX(), 100.0f);
    EXPECT_FLOAT_EQ(camera.GetPanY(), -100.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.5f);
    Run({"<camera action=\"move\" x=\"512\" y=\"288\" speed=\"0\">"});
    settle(0);
    EXPECT_FLOAT_EQ(camera.GetPanX(), 0.0f);
    Run({"<camera action=\"reset\">"});
    settle(0);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);

    // A zoom without scale reaches the camera as 0 and is rejected there, like -1, as the camera's
    // own message shows.
    ExpectLogs({
        {"<camera x=\"1\">", "<camera>：actionの指定が必要です。"},
        {"<camera action=\"move\" x=\"1\">", "<camera>：speedの指定が必要です。"},
        {"<camera action=\"spin\" speed=\"3\">", "<action>：不明なactionです。(spin)"},
        {"<camera action=\"spin\">", "<camera>：speedの指定が必要です。"},
        {"<camera action=\"zoom\" speed=\"3\">", "MovableCamera: zoom 0 ignored.\n"},
        {"<camera action=\"zoom\" scale=\"-1\" speed=\"3\">", "MovableCamera: zoom -1 ignored.\n"},
    });
    // Never while jumping nor inside a choice block.
    Run({"<camera action=\"zoom\" scale=\"2\" speed=\"0\">"}, Scenario::PlayJump, true);
    Run({"<camera action=\"zoom\" scale=\"2\" speed=\"0\">"}, Scenario::PlayNormal, true);
    settle(0);
    // Neither zoom reached the camera, so it stays at the 1 left by the reset.
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
    Scenario::CameraCommand::SetCameraLocator(nullptr);
    g_camera = nullptr;
}

// The screen as the last frame left it.
std::vector<uint32_t> ScreenPixels()
{
    // Copies the render target row by row, stepping by pitch since a row in memory can be longer
    // than Width pixels. Returns an empty vector when there is no target or the lock fails.
    std::vector<uint32_t> out;
    const Platform::TexturePtr texture = Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget();
    Platform::LockedRect r;
    if (texture == nullptr || texture->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
        return out;
    for (int y = 0; y < texture->Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch);
        out.insert(out.end(), row, row + texture->Width());
    }
    texture->UnlockRect();
    return out;
}

// A frame of the scenario scene after "camera" is the frame of the same
// layers drawn through a camera panned or zoomed directly: the picture
// layers move, the UI layer and the topmost one stay.
TEST_F(MoveCommandTest, ThePannedOrZoomedFrameIsTheOneTheCameraDrawsDirectly)
{
    // Full-screen pictures, each partly covering those below it.
    Run({"<set position=\"背景下\" object=\"bg_demo.png\">", "<picture name=\"ev01a.png\" x=\"100\" y=\"60\" position=\"立ち絵中\">",
         "<picture name=\"ev01b.png\" x=\"700\" y=\"0\" position=\"UI\">",
         "<picture name=\"ev02a.png\" x=\"-900\" y=\"400\" position=\"上フェイス上\">",
         "<picture name=\"ev01b.png\" x=\"0\" y=\"500\" position=\"最前面\">"},
        Scenario::PlaySkipAll);
    rig.Frame(60); // every fade ended
    Conductor().playMode = Scenario::PlayNormal; // no skip indicator
    // Layers 20 and 24 each hold exactly one picture, the two the camera must leave in place.
    ASSERT_EQ(Layer(20).size(), 1u);
    ASSERT_EQ(Layer(24).size(), 1u);
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Platform::RasterDevice* device = graphics->GetDevice();
    Scenes::ScenarioScene& scene = rig.Scene();

    struct Case {
        const char* tag;
        float panX, panY, zoom;
    } cases[] = {
        {"<camera action=\"move\" x=\"612\" y=\"188\" speed=\"0\">", 100, -100, 1},
        {"<camera action=\"zoom\" scale=\"1.5\" speed=\"0\">", 100, -100, 1.5f},
        {"<camera action=\"reset\">", 0, 0, 1},
    };
    // Reference frame with no camera change, used to tell which cases alter the picture.
    rig.DrawFrame();
    const std::vector<uint32_t> still = ScreenPixels();
    for (const Case& c : cases) {
        rig.log.Clear();
        // Each case is a fresh script: the camera tag, then a t_wait so the scene holds while
        // frames are drawn.
        rig.WriteScript("camera", {c.tag, "<t_wait key=\"1\">"});
        rig.Start("camera");
        rig.Frame(2);
        rig.DrawFrame();
        const std::vector<uint32_t> frame = ScreenPixels();
        ASSERT_FALSE(frame.empty());

        // A camera set to the expected pan and zoom at speed 0, updated once so the values take
        // effect.
        Drawing::MovableCamera direct;
        direct.Reset();
        direct.MoveTo(static_cast<int>(c.panX), static_cast<int>(c.panY), 0);
        direct.ZoomTo(0, c.zoom);
        direct.UpdatePan();
        direct.UpdateZoom();
        ASSERT_FLOAT_EQ(scene.GetMovableCamera().GetPanX(), direct.GetPanX()) << c.tag;
        ASSERT_FLOAT_EQ(scene.GetMovableCamera().GetZoom(), direct.GetZoom()) << c.tag;
        // Draws by hand in the order the scene is expected to use. Lower layers go through the
        // test camera, then layer 20 and the text box through the scene's plain camera. Upper
        // layers go through the test camera again, and layer 24 is drawn last through the plain
        // camera.
        device->Clear(0);
        graphics->GetScreen()->BeginDraw(device);
        scene.ResetCamera();
        device->SetCullMode(Platform::CullMode::CounterClockwise);
        auto drawLayer = [&](int layer) {
            for (Objects::Object* object : Layer(layer))
                object->Draw();
        };
        scene.ApplyCamera(&direct);
        Objects().DrawLower();
        scene.ApplyCamera(&scene.GetCamera());
        drawLayer(20);
        // The window stays where it is with the UI layer.
        if (Objects::TextBox* box = scene.GetCurrentTextBox())
            box->Draw();
        scene.ApplyCamera(&direct);
        Objects().DrawUpper();
        scene.ApplyCamera(&scene.GetCamera());
        drawLayer(24);
        graphics->GetScreen()->EndDraw(device);
        const std::vector<uint32_t> expected = ScreenPixels();
        EXPECT_EQ(frame, expected) << c.tag;
        // Only the reset case leaves the screen as it was; a pan or a zoom must change some pixel.
        EXPECT_EQ(frame == still, c.zoom == 1 && c.panX == 0) << c.tag;

        // Layers 20 and 24 stand where they stood before the camera moved.
        for (int layer : {20, 24}) {
            const Objects::Object* picture = Layer(layer)[0];
            // Samples the pixel 5 in from the picture's top-left corner; the screen copy is
            // indexed with the game width as its row length.
            const size_t at = static_cast<size_t>(picture->y + 5) * static_cast<size_t>(graphics->GetGameWidth()) +
                              static_cast<size_t>(picture->x + 5);
            EXPECT_EQ(frame[at], still[at]) << c.tag << " layer " << layer;
        }
    }
}

TEST_F(MoveCommandTest, PicturesAddUpInEveryMode)
{
    // Each run adds a picture whatever the mode or flag, so the layer keeps all three in order,
    // the missing file included.
    Run({"<picture name=\"ev01a.png\" x=\"10\" y=\"-20\" position=\"エフェクト下\">"});
    Run({"<picture name=\"ev01b.png\" x=\"0\" y=\"0\" position=\"エフェクト下\">"}, Scenario::PlayJump, false);
    Run({"<picture name=\"missing.png\" x=\"0\" y=\"0\" position=\"エフェクト下\">"}, Scenario::PlaySkipAll, true);
    EXPECT_EQ(LayerNames(2), (std::vector<std::string>{"ev01a.png", "ev01b.png", "missing.png"}));
    auto* first = dynamic_cast<Objects::EventImage*>(First(2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 10.0f);
    EXPECT_EQ(first->y, -20.0f);
    // The first picture sits at its given position and starts in the fade-in state.
    EXPECT_EQ(first->fadeState, Objects::EventImage::FadeIn);

    // Each missing attribute is reported by name, an unknown position logs nothing, and a name
    // with ../ is refused.
    ExpectLogs({
        {"<picture x=\"0\" y=\"0\" position=\"UI\">", "<picture>：nameの指定が必要です。"},
        {"<picture name=\"a.png\" y=\"0\" position=\"UI\">", "<picture>：xの指定が必要です。"},
        {"<picture name=\"a.png\" x=\"0\" position=\"UI\">", "<picture>：yの指定が必要です。"},
        {"<picture name=\"a.png\" x=\"0\" y=\"0\">", "<picture>：positionの指定が必要です。"},
        {"<picture name=\"ev01a.png\" x=\"0\" y=\"0\" position=\"どこ\">", ""},
        {"<picture name=\"../x.png\" x=\"0\" y=\"0\" position=\"UI\">", "<picture>: bad resource name.(../x.png)"},
    });
    // None of the rejected tags put anything on layer 20.
    EXPECT_TRUE(Layer(20).empty());
}

} // namespace
