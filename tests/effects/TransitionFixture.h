#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "effects/transitions/ExchangeEffect.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "objects/TextBox.h"
#include "platform/ImageCodec.h"
#include "tests/effects/EffectTestKit.h"
#include "tests/support/TestSupport.h"

namespace EffectTests {

// The scene every transition test plays on: 1024 x 576, a picture of its
// own on layer 0 (so a capture shows something), the game's effect flags,
// and the two halves of the scenario that transitions meet, played by
// stand-ins: the effect command (create, place, hold the scenario, lock the
// text box) and the effect wait (released once the current transition is
// gone or has phase 1), run where the scenario runs them, after the
// layers' update pass and before the finished effects are removed.
class TransitionFixture : public ::testing::Test, public EffectFixtureBase {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 576;
    // The scene's own picture: a colour that tells every pixel's place.
    static uint32_t ScenePixel(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40u; }
    static constexpr uint32_t kWipePicture = 0xFF203040u;
    static constexpr uint32_t kBackground = 0xFF605040u;

    // The rasterizer's blend: source over destination at the alpha, each
    // channel rounded once.
    static uint32_t Over(uint32_t source, uint32_t destination, int alpha)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int s = static_cast<int>(source >> shift & 0xFF);
            const int d = static_cast<int>(destination >> shift & 0xFF);
            out |= static_cast<uint32_t>((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
        }
        return out;
    }

    void SetUp() override
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, kWidth, kHeight));
        boards = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kWidth, kHeight);
        files = std::make_unique<IO::FileManager>(game.Str() + "/");
        WritePicture("Effect/画面転換/黒演出.png", kWidth, kHeight, [](int, int) { return kWipePicture; });
        WritePicture("Effect/画面転換/background.png", kWidth, kHeight, [](int, int) { return kBackground; });
        WritePicture("scene.png", kWidth, kHeight, ScenePixel);

        ASSERT_TRUE(data.Open(":memory:"));
        ASSERT_TRUE(data.Execute(
            "CREATE TABLE effect (name TEXT, issave INTEGER, isexchange INTEGER, isskip INTEGER);"
            "INSERT INTO effect VALUES ('場面転換', 0, 0, 0);"
            "INSERT INTO effect VALUES ('フェードイン開始', 0, 1, 1), ('フェードイン終了', 0, 1, 0),"
            " ('フェードアウト開始', 0, 1, 1), ('フェードアウト終了', 0, 1, 0), ('ゆっくり暗転', 0, 1, 1),"
            " ('ゆっくり暗転終了', 0, 1, 0), ('フェード開始左から', 0, 1, 1), ('フェード終了左から', 0, 1, 0),"
            " ('パネル場面転換開始', 0, 1, 1), ('パネル場面転換終了', 0, 1, 0), ('場面転換開始', 0, 1, 1),"
            " ('場面転換終了', 0, 1, 0), ('常世開門', 1, 0, 0);"));
        effects.LoadFlags(data);
        s_box = &box;
        Effects::ExchangeEffect::SetTextBoxLocator([](Scenes::Scene*) -> Objects::TextBox* { return s_box; });
    }

    void TearDown() override
    {
        Effects::ExchangeEffect::SetTextBoxLocator(nullptr);
        s_box = nullptr;
        // Scenes and their effects go while the board manager still exists.
        scenes.Finalize();
        boards.reset();
        graphics.reset();
    }

    template <class F>
    void WritePicture(const std::string& relative, int w, int h, F f)
    {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] = f(x, y);
        game.Write("Resource/Texture/" + relative, "");
        ASSERT_TRUE(Platform::ImageCodec::SavePng(game.Str() + "/Resource/Texture/" + relative, px.data(), w, h, w * 4));
    }

    // A scene with its picture, drawn once so the screen holds a last frame.
    FrameScene* StartScene()
    {
        FrameScene* scene = Start();
        auto* picture = new Objects::BoardObject();
        picture->pictureFile = "scene.png";
        picture->rect = {0, 0, kWidth, kHeight};
        picture->alpha = 255;
        picture->Initialize();
        scene->GetObjectManager().Add(picture, 0);
        scene->onUpdate = [this] { RunScenario(); };
        Draw();
        return scene;
    }

    // The effect command: 7 while the scenario waits, 1 when it plays on.
    int Command(const std::string& name, const std::string& argument = "")
    {
        const bool exchange = effects.IsExchange(name);
        if (exchange && effects.GetCurrentExchangeEffect() != nullptr)
            return 1; // one transition at a time
        Effects::Effect* effect = effects.CreateEffect(name, "", argument, scenes.GetCurrentScene());
        if (effect == nullptr || !Effects::Effect::AddToLayer(effect) || !exchange)
            return 1;
        effects.SetCurrentExchangeEffect(effect);
        box.locked = 1;
        return 7;
    }
    // The effect wait.
    bool Waiting() const
    {
        auto* exchange = dynamic_cast<Effects::ExchangeEffect*>(effects.GetCurrentExchangeEffect());
        return exchange != nullptr && exchange->GetPhase() != 1;
    }

    // One frame; `command` (when given) runs where the scenario's tag would.
    void Frame(std::function<void()> command = nullptr)
    {
        m_command = std::move(command);
        scenes.Update();
        Draw();
    }
    void Draw()
    {
        graphics->SetBackgroundColor(0xFF000000u);
        ASSERT_TRUE(graphics->GetScreen()->BeginDraw(graphics->GetDevice()));
        camera.Apply();
        if (Scenes::Scene* scene = scenes.GetCurrentScene())
            scene->GetObjectManager().Draw();
        graphics->GetScreen()->EndDraw(graphics->GetDevice());
    }
    // The last frame's pixels.
    Testing::Picture Screen() const { return Testing::ReadPicture(graphics->GetScreen()->GetRenderTarget()); }

    // The names on layer 24, in order.
    std::vector<std::string> TopLayer() const
    {
        std::vector<Objects::Object*> objects;
        scenes.GetCurrentScene()->GetObjectManager().GetLayerObjects(24, objects);
        std::vector<std::string> names;
        for (const Objects::Object* object : objects)
            names.push_back(object->name.empty() ? "(colour)" : object->name);
        return names;
    }
    bool Holds(const Objects::Object* object) const
    {
        return scenes.GetCurrentScene()->GetObjectManager().Contains(object);
    }
    Effects::ExchangeEffect* OnTop(const std::string& name) const
    {
        return dynamic_cast<Effects::ExchangeEffect*>(
            scenes.GetCurrentScene()->GetObjectManager().FindInLayer(24, name));
    }

    // Writes a small alpha movie (colour above, transparency below) that
    // lasts `frames` frames at 25 per second.
    void WriteMovie(const std::string& name, int w, int h, int frames)
    {
        game.Write("Resource/Movie/" + name + ".dat", "");
        const std::string path = game.Str() + "/Resource/Movie/" + name + ".dat";
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i \"color=c=0x80ff40:s=" + std::to_string(w) + "x" +
                                std::to_string(h * 2) + ":r=25:d=" + std::to_string(frames / 25.0) +
                                ",format=rgb24,geq=r='if(lt(Y,H/2),200,255)':g='if(lt(Y,H/2),100,255)':b='if(lt(Y,H/2),50,255)'\""
                                " -c:v ffv1 -pix_fmt bgr0 -f matroska \"" + path + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    // Frames until the condition holds, at most `limit` (with a short pause
    // between frames once 50 have passed, for movies played in real time).
    template <class F>
    int FramesUntil(F done, int limit)
    {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (done())
                return n;
            if (n > 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Drawing::Camera camera;
    Testing::TempDir game;
    std::unique_ptr<IO::FileManager> files;
    SQLite::Connection data;
    Objects::TextBox box;
    static inline Objects::TextBox* s_box = nullptr;

private:
    void RunScenario()
    {
        if (m_command) {
            auto command = std::move(m_command);
            m_command = nullptr;
            command();
        }
    }
    std::function<void()> m_command;
};

} // namespace EffectTests
