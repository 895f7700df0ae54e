// The movies' part of the demo's start scene: the logo movie plays with its
// sound near the top of the screen and comes back every few seconds, and the
// alpha movie (a glowing disc over a clear ground) loops over the background.
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "data/FileManager.h"
#include "objects/MovieBoard.h"
#include "objects/ObjectManager.h"

#include <string>

namespace Demo {
namespace {

constexpr const char* kLogoLayer = "エフェクト下";
constexpr const char* kSparkleLayer = "エフェクト上";

std::string MoviePath(const char* name)
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    return files != nullptr ? files->GetPath(IO::FolderKind::Movie) + name : std::string();
}

// A movie board is always silent; the logo is heard as a movie scene plays
// it, so its sound is turned back up before it runs. Once it has ended it
// rests on its last frame a while and starts again.
class LogoMovie : public Objects::MovieBoard {
public:
    static constexpr int RestFrames = 480;

    void Initialize() override
    {
        Open(MoviePath("logo"), false);
        if (GetBoard() == nullptr)
            return;
        Renderer().Player().SetVolume(0);
        Renderer().Player().Run();
    }
    void Update() override
    {
        Platform::MoviePlayer& player = Renderer().Player();
        if (GetBoard() == nullptr || !player.IsEnded())
            return;
        long code = 0;
        while (player.GetEvent(code)) {
        }
        if (++m_rested < RestFrames)
            return;
        m_rested = 0;
        player.PutCurrentPosition(0.0);
        player.Run();
    }

private:
    int m_rested = 0;
};

} // namespace

void DemoScene::AddMovieShowcase()
{
    Objects::ObjectManager& layers = GetObjectManager();

    const int logoLayer = Objects::ObjectManager::LayerIndex(kLogoLayer);
    const Objects::LayerPosition logoOrigin = Objects::ObjectManager::GetLayerPosition(logoLayer);
    auto* logo = new LogoMovie;
    logo->x = static_cast<float>(logoOrigin.x) + 360.0f;
    logo->y = static_cast<float>(logoOrigin.y) + 24.0f;
    logo->Initialize();
    layers.Add(logo, logoLayer);

    const int sparkleLayer = Objects::ObjectManager::LayerIndex(kSparkleLayer);
    const Objects::LayerPosition sparkleOrigin = Objects::ObjectManager::GetLayerPosition(sparkleLayer);
    auto* sparkle = new Objects::MovieBoard;
    // Beside the glossary list, clear of the controls panel.
    sparkle->x = static_cast<float>(sparkleOrigin.x) + 552.0f;
    sparkle->y = static_cast<float>(sparkleOrigin.y) + 212.0f;
    sparkle->Open(MoviePath("sparkle"), true);
    if (sparkle->GetBoard() == nullptr) {
        Debug::DebugManager::Log("DemoScene: the alpha movie could not be shown.\n");
    } else {
        // Effects wait for an alpha movie's first frame, so the first drawn frame shows it.
        sparkle->loop = 1;
        sparkle->Renderer().Player().Run();
        sparkle->WaitFirstFrame();
    }
    layers.Add(sparkle, sparkleLayer);
}

} // namespace Demo
