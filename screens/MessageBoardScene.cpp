/*
 * Shows a full-screen picture from the script with its sound, then hands control back to the
 * scenario. Open loads the picture and records the sound before the scene runs, and OnActivate
 * starts the sound. Update then moves through fade-in, hold and fade-out, writing the alpha to the
 * board every frame. Key and left-button presses only shorten the hold, through EndHold. Return
 * sends the scene back once, guarded by m_returned. Read-ahead hooks for the "messageboard" tag
 * name the same picture and sound, so both are ready before the tag runs.
 */
#include "screens/MessageBoardScene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/FileManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Clock.h"
#include "scenario/Element.h"
#include "scenario/commands/ReadAhead.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerMessageBoardScene("MessageBoardScene",
                                                                   &Utility::CreateInstance<Scene, MessageBoardScene>);

// Below the texture folder.
std::string BoardPicture(const std::string& imageName) { return "UI/" + imageName + ".png"; }

// The board's picture is decoded while the page before its tag plays.
std::vector<std::string> MessageBoardPictures(const Scenario::Element& element, const Scenario::ReadAhead&)
{
    const std::string& image = element.GetAttribute("image");
    // A tag without an image asks for nothing to be decoded. Otherwise the one path is built the
    // same way Open builds it, so the same file is found.
    return image.empty() ? std::vector<std::string>() : std::vector<std::string>{BoardPicture(image)};
}
const Scenario::ReadAhead::Registrar s_messageBoardPictures("messageboard", &MessageBoardPictures);

// And its sound is opened then too.
std::vector<std::pair<std::string, int>> MessageBoardSound(const Scenario::Element& element)
{
    const std::string& sound = element.GetAttribute("se");
    if (sound.empty())
        return {};
    // The sound kind is passed as its numeric value and matches the kind that OnActivate later
    // loads the sound with.
    return {{sound, static_cast<int>(Audio::Se)}};
}
const Scenario::ReadAhead::SoundRegistrar s_messageBoardSound("messageboard", &MessageBoardSound);

} // namespace

void MessageBoardScene::Open(const std::string& soundName, const std::string& imageName)
{
    ResetCamera();
    m_board.Reset();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), BoardPicture(imageName));
    // When there is no manager or no resolved path, the board stays empty, and the else branch and
    // Update treat that as a missing picture.
    if (boards != nullptr && !path.empty())
        m_board.Reset(boards->CreateBoardFromImage(path));
    if (m_board) {
        m_board->x = 0;
        m_board->y = 0;
    } else {
        // Nothing to show and nothing that could end the hold: the scene
        // goes back to the scenario at its first update.
        Debug::DebugManager::Log("MessageBoardScene: picture not loaded: UI/" + imageName + ".png\n");
    }
    m_alpha = 0;
    m_board.SetAlpha(0);
    // An empty name keeps whatever sound name the scene already held.
    if (!soundName.empty())
        m_soundName = soundName;
    m_phase = FadingIn;
}

void MessageBoardScene::OnActivate()
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (m_soundName.empty() || sounds == nullptr)
        return;
    if (sounds->Load(m_soundName, Audio::Se, false, true))
        sounds->Play(m_soundName, false);
}

void MessageBoardScene::Update()
{
    Scene::Update();
    // Once Return has run, the phases stop advancing and Back is not called again.
    if (m_returned)
        return;
    if (!m_board) {
        Return();
        return;
    }
    switch (m_phase) {
    case FadingIn:
        // Starting from 0 in steps of 5, the alpha reaches 255 on the 51st frame, which is when
        // the hold clock starts.
        m_alpha = std::min(m_alpha + FadeStep, 255);
        if (m_alpha == 255) {
            m_phase = Holding;
            m_holdStart = Platform::TimeGetTime();
        }
        break;
    case Holding: {
        // A sound plays to its end and is then deleted: the hold lasts as
        // long as the longer of the two.
        Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
        const bool sounding = !m_soundName.empty() && sounds != nullptr && sounds->Exists(m_soundName);
        if (Platform::TimeGetTime() - m_holdStart > HoldMs && !sounding)
            m_phase = FadingOut;
        break;
    }
    case FadingOut:
        // Starting from 255, the alpha reaches 0 on the 51st frame. The reset to 0 keeps a
        // negative alpha off the board.
        m_alpha -= FadeStep;
        if (m_alpha <= 0) {
            m_alpha = 0;
            Return();
        }
        break;
    default:
        break;
    }
    m_board.SetAlpha(m_alpha);
}

void MessageBoardScene::DrawScene()
{
    Scene::DrawScene();
    m_board.Draw();
}

void MessageBoardScene::Finalize()
{
    Scene::Finalize();
    m_board.Reset();
    // The board's sound with every other effect sound.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Se);
}

void MessageBoardScene::OnKeyDown(int) { EndHold(); }

void MessageBoardScene::OnLeftButtonDown(const Utility::Point*) { EndHold(); }

void MessageBoardScene::EndHold()
{
    // Presses count only during the hold and only when TakeInput returns true. Presses during
    // either fade are ignored.
    if (m_phase == Holding && !m_returned && TakeInput())
        m_phase = FadingOut;
}

void MessageBoardScene::Return()
{
    if (m_returned)
        return;
    m_returned = true;
    Back(nullptr);
}

} // namespace Scenes
