#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "scenario/ScenarioScene.h"
#include "screens/ExtrasSupport.h"
#include "tests/support/rigs/ScreenRig.h"

namespace Testing {

// The extras menu as the galleries see it: a scene under the menu's name,
// opened over the title, whose music ("bgm_title") it requests.
class ExtrasMenuStandIn : public Scenes::Scene {
};

// The picture view the book gallery opens for an illustration.
class PictureViewStandIn : public Scenes::Scene, public Scenes::IPictureView {
public:
    void SetClickPictureSwitch(int on) override { clickSwitch = on; }
    void Open(const std::string& eventName) override { opened = eventName; }
    int clickSwitch = -1;
    std::string opened;
};

inline Scenes::Scene* MakeExtrasMenuStandIn() { return new ExtrasMenuStandIn(); }
inline Scenes::Scene* MakePictureViewStandIn() { return new PictureViewStandIn(); }

inline const ScreenRig::SceneCreators& ExtrasStandIns()
{
    static const ScreenRig::SceneCreators creators{{"SpecialMenuScene", &MakeExtrasMenuStandIn},
                                                   {"SpecialEventGraphicViewScene", &MakePictureViewStandIn}};
    return creators;
}

// The whole engine on the demo game with the title, the extras menu over it
// and a gallery opened from the menu, as a player reaches it.
class ExtrasRig : public ScreenRig {
public:
    explicit ExtrasRig(const SceneCreators& scenes = ExtrasStandIns()) : ScreenRig(scenes) {}

    // The game database replaced by one made of the statements (the tables
    // a test needs), before a gallery is opened.
    bool UseGameData(const std::string& sql)
    {
        SQLite::Connection& game = IO::DataBaseManager::GetInstance()->GetGameDataBase();
        game.Close();
        return game.Open(":memory:") && game.Execute(sql);
    }

    // Title, then menu, then the gallery; every one initialised, the
    // cross-fade over and the layout drawn once (buttons answer at full
    // alpha only).
    template <class T> T* OpenGallery(const std::string& name)
    {
        title = Open<Scenes::Scene>("TitleScene");
        Frame();
        menu = Open<ExtrasMenuStandIn>("SpecialMenuScene", title);
        Frame();
        T* gallery = Open<T>(name, menu);
        Frame();
        Settle();
        DrawFrame();
        return gallery;
    }

    static Variable::SystemVariableManager& System() { return *Variable::SystemVariableManager::GetInstance(); }
    static Audio::SoundManager& Sounds() { return *Audio::SoundManager::GetInstance(); }
    // The menu's music sounds.
    static bool MenuMusicPlays() { return Sounds().Exists("bgm_title") && !Sounds().IsStopped("bgm_title"); }

    // Clicks a game point and runs the frames of the press and the release.
    void ClickAt(int x, int y)
    {
        Click(x, y);
        Frame(2);
    }

    Scenes::Scene* title = nullptr;
    ExtrasMenuStandIn* menu = nullptr;
};

// Clicks a button of the current screen and runs its zoom and the fade.
inline void PressButton(ScreenRig& rig, const char* button)
{
    ASSERT_TRUE(rig.ClickChild(button)) << button;
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    rig.Settle();
}

// Leaves a replay: clicked through to its "scenarioend", or by its back
// action; then the hand-over's fade.
inline void LeaveReplay(ScreenRig& rig, Scenes::ScenarioScene* replay, bool toTheEnd)
{
    if (toTheEnd) {
        for (int i = 0; i < 20 && rig.Current() == replay; ++i) {
            rig.Click(512, 300);
            rig.Frame(4);
        }
    } else {
        replay->ExitScenario();
    }
    rig.Settle();
}

// Where a board's picture is cut from its texture, in texture pixels.
inline Utility::Point SourceOf(const Drawing::TextureBoard* board)
{
    if (board == nullptr || board->quad == nullptr || board->texture == nullptr)
        return {-1, -1};
    const Platform::RasterVertex& corner = board->quad->GetVertices()[Drawing::Vertex::TopLeft];
    return {static_cast<int32_t>(std::lround(corner.u * static_cast<float>(board->texture->GetWidth()))),
            static_cast<int32_t>(std::lround(corner.v * static_cast<float>(board->texture->GetHeight())))};
}

// The extras' tests: a game database of the test's own rows in memory (the
// demo's file stays untouched), and system variables set by name.
inline bool UseGameDataBase(const std::string& sql)
{
    SQLite::Connection& game = IO::DataBaseManager::GetInstance()->GetGameDataBase();
    game.Close();
    return game.Open(":memory:") && (sql.empty() || game.Execute(sql.c_str()));
}

// Sets the system variable, making it when it does not exist.
inline void SetSystem(const std::string& name, int value)
{
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (!system->GetValues().Add(name, value))
        system->GetValues().Set(name, value);
}

// The frame last drawn into the off-screen screen.
inline Picture ScreenPicture()
{
    return ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
}

inline int System(const std::string& name) { return Variable::SystemVariableManager::GetInstance()->GetValue(name); }

} // namespace Testing
