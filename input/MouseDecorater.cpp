#include "input/MouseDecorater.h"

#include "data/FileManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/InputDevice.h"
#include "platform/SystemCursor.h"

namespace Input {

MouseDecorater::MouseDecorater()
{
    Load();
}

MouseDecorater::~MouseDecorater()
{
    Release();
}

bool MouseDecorater::DesignedCursor()
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    return preference != nullptr && preference->designcursor == 1;
}

void MouseDecorater::Load()
{
    Release();
    const IO::FileManager* files = IO::FileManager::GetInstance();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string folder = files != nullptr ? files->GetPath(IO::FolderKind::Texture) + "UI/" : std::string();
    const std::string names[3] = {
        settings != nullptr ? settings->System.CursorArrow : std::string(),
        settings != nullptr ? settings->System.CursorHand : std::string(),
        settings != nullptr ? settings->System.CursorIBeam : std::string(),
    };
    // One slot per kind, kept even when its picture is missing: the kind then
    // draws nothing while the system cursor stays hidden.
    for (const std::string& name : names) {
        m_images.emplace_back(boards != nullptr && !name.empty() ? boards->CreateBoardFromImage(folder + name)
                                                                 : nullptr);
    }
}

void MouseDecorater::Release()
{
    m_currentImage = -1;
    m_images.clear();
}

int MouseDecorater::GetCurrentImageKind() const
{
    return m_currentImage;
}

const Drawing::TextureBoard* MouseDecorater::GetImage(int kind) const
{
    if (kind < 0 || static_cast<size_t>(kind) >= m_images.size())
        return nullptr;
    return m_images[static_cast<size_t>(kind)].Get();
}

void MouseDecorater::ShowSystemCursor(bool show)
{
    m_systemShown = show;
    Platform::SystemCursor::Show(show);
}

void MouseDecorater::SetSystemCursor(int kind)
{
    m_systemKind = kind;
    Platform::SystemCursor::Set(kind);
}

void MouseDecorater::SetCursorKind(int kind)
{
    if (kind < 0 || kind > 2)
        return;
    if (kind == Arrow && m_requestedKind != Arrow)
        return;
    m_requestedKind = kind;
    if (DesignedCursor()) {
        m_currentImage = kind;
        ShowSystemCursor(false);
    } else {
        m_currentImage = -1;
        SetSystemCursor(kind);
        ShowSystemCursor(true);
    }
}

void MouseDecorater::Update()
{
    // The new frame starts with the arrow; the pointer itself changes only
    // when someone asks, so a hand shown last frame stays until then.
    m_requestedKind = Arrow;

    int px = 0;
    int py = 0;
    const bool inside = Platform::SystemCursor::GetWindowPosition(px, py);
    // The picture is drawn in back-buffer pixels, the pointer is in the
    // window's logical units: they differ on a HiDPI screen.
    const float ratio = Platform::InputDevice::Get().GetPixelRatio();
    for (Drawing::OwnedBoard& board : m_images) {
        if (board != nullptr) {
            board->x = static_cast<float>(px) * ratio;
            board->y = static_cast<float>(py) * ratio;
        }
    }

    const bool designed = DesignedCursor();
    if (!inside)
        SetSystemCursor(Arrow);
    if (designed && m_currentImage < 0)
        m_currentImage = m_requestedKind;
    // Outside the game the player needs a pointer; over it the picture is the
    // pointer when the designed cursor is on.
    ShowSystemCursor(!inside || !designed);
}

void MouseDecorater::Draw()
{
    if (m_currentImage < 0 || static_cast<size_t>(m_currentImage) >= m_images.size())
        return;
    m_images[static_cast<size_t>(m_currentImage)].Draw(nullptr);
}

} // namespace Input
