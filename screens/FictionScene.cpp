/*
 * Shows a full-screen notice picture that fades in, holds and fades out, then switches to
 * MovieScene for the opening movie, with the title scene after it. Initialize loads the picture
 * and prepares the movie. Update steps a three-phase state machine once per call: phase 0 raises
 * alpha by 10, phase 1 holds on the clock, and phase 2 lowers alpha. Skip jumps to phase 2.
 * HandOver runs at most once, guarded by HandOverOnce, whether it is reached from the fade or from
 * a missing picture.
 */
#include "screens/FictionScene.h"

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "graphics/Vertex.h"
#include "platform/Clock.h"
#include "screens/MovieScene.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerFictionScene("FictionScene", &Utility::CreateInstance<Scene, FictionScene>);

} // namespace

void FictionScene::Initialize()
{
    ResetCamera();
    m_phase = 0;
    m_alpha = 0;
    // The opening movie that follows the notice is opened while it shows.
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
        PrepareMovie(settings->System.OpeningMovieName);
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), PictureName);
    if (boards != nullptr && !path.empty())
        m_board.Reset(boards->CreateBoardFromImage(path));
    if (m_board == nullptr || m_board->quad == nullptr) {
        // Without its picture the notice is skipped: the opening movie follows.
        Debug::DebugManager::Log(std::string("FictionScene: notice picture missing: ") + PictureName + "\n");
        m_board.Reset();
        HandOver();
        return;
    }
    m_board.SetAlpha(0);
    // The notice covers the game screen whatever the picture's size.
    m_board->quad->width = 1024;
    m_board->quad->height = 576;
    m_board.SetSourcePosition(0, 0);
}

void FictionScene::Finalize()
{
    Scene::Finalize();
    m_board.Reset();
}

int FictionScene::GetAlpha() const { return m_alpha; }

void FictionScene::Update()
{
    Scene::Update();
    // After the hand-over the scene stops animating while it waits to be switched out.
    if (HasHandedOver())
        return;
    switch (m_phase) {
    case 0:
        // Starting from 0 in steps of 10, alpha reaches 250 after 25 updates. 250 is not below
        // 246, so the 26th update pins it at 255 and starts the hold.
        if (m_alpha < 246) {
            m_alpha += 10;
        } else {
            m_alpha = 255;
            m_holdStart = Platform::TimeGetTime();
            m_phase = 1;
        }
        break;
    case 1:
        // The difference of two clock readings, so the hold ends once more than HoldMs
        // milliseconds have passed since the fade-in ended.
        if (Platform::TimeGetTime() - m_holdStart > HoldMs)
            m_phase = 2;
        break;
    case 2:
        // From 255 alpha goes 245 down to 5 in 25 updates. 5 is not above 9, so the next update
        // sets 0 and hands over. After a Skip at alpha 40 it runs 30, 20, 10, 0, then hands over.
        if (m_alpha > 9) {
            m_alpha -= 10;
        } else {
            m_alpha = 0;
            m_phase = 1;
            HandOver();
        }
        break;
    default:
        break;
    }
    m_board.SetAlpha(m_alpha);
}

void FictionScene::DrawScene()
{
    Scene::DrawScene();
    m_board.Draw();
}

void FictionScene::Skip()
{
    if (m_phase == 0 || m_phase == 1)
        m_phase = 2;
}

void FictionScene::HandOver()
{
    if (!HandOverOnce())
        return;
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // When no MovieScene can be made, the switch goes straight to the title.
    if (auto* movie = CreateSceneAs<MovieScene>("MovieScene")) {
        movie->SetMovieName(settings != nullptr ? settings->System.OpeningMovieName : std::string());
        movie->SetNextSceneName(SceneManager::TitleSceneName);
        SceneManager::GetInstance()->SwitchScene(movie, this);
        return;
    }
    // Never black for good: the title always exists.
    SwitchToNamedScene(this, SceneManager::TitleSceneName);
}

} // namespace Scenes
