/*
 * Plays the staff roll. Initialize loads the end picture and up to five strips placed below the
 * screen. Update waits WaitMs and then calls StartSong, which sets a roll speed from the song's
 * length and restarts m_start as the time origin. From then on Roll places every strip from the
 * time since that start. The end picture fades once the roll begins, and RestMs after the last
 * strip comes to rest Update returns to the caller. Enter or a left press goes through
 * StartOrReturn, and m_returned lets the return happen a single time.
 */
#include "screens/EndingScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/FileManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Clock.h"
#include "scenario/commands/ReadAhead.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Lets the scene be made by the name "EndingScene".
const Utility::FactoryRegistrar<Scene> s_registerEndingScene("EndingScene",
                                                             &Utility::CreateInstance<Scene, EndingScene>);

// Below the texture folder.
constexpr const char* kEndPicture = "Ending/end.png";

// n counts from zero and the file numbers from one, so strip 0 is read from the picture numbered
// 01.
std::string StripPicture(int n) { return Utility::AppendTwoDigits("Ending/", n + 1) + ".png"; }

std::string TexturePath(const std::string& relative)
{
    return ResourcePath(static_cast<int>(IO::FolderKind::Texture), relative);
}

// The script names the staff roll a page ahead: its pictures are decoded
// while that page plays, the end picture, shown first, first.
std::vector<std::string> EndingPictures(const Scenario::Element&, const Scenario::ReadAhead&)
{
    // The end picture is listed first because it is shown before any strip.
    std::vector<std::string> pictures{kEndPicture};
    for (int n = 0; n < EndingScene::StripCount; ++n)
        pictures.push_back(StripPicture(n));
    return pictures;
}
// Registers the picture list under "ending" with the read-ahead, so the pictures are decoded a
// page before the scene needs them.
const Scenario::ReadAhead::Registrar s_endingPictures("ending", &EndingPictures);

} // namespace

void EndingScene::Initialize()
{
    ResetCamera();
    // Strips that fail to load are skipped, so m_strips may hold fewer than StripCount.
    for (int n = 0; n < StripCount; ++n)
        LoadStrip(n);
    // The first strip counts as active from the start; the others wait until Roll reaches their
    // turn.
    if (!m_strips.empty())
        m_strips.front().active = 1;
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance()) {
        const std::string path = TexturePath(kEndPicture);
        if (!path.empty())
            m_endBoard.Reset(boards->CreateBoardFromImage(path));
    }
    // The end picture starts fully opaque; Update fades it only after the song starts.
    m_endAlpha = 255;
    m_endBoard.SetAlpha(m_endAlpha);
    m_phase = WaitingForSong;
    // Starts the WaitMs wait; StartSong sets m_start again as the roll's origin.
    m_start = Platform::TimeGetTime();
}

void EndingScene::LoadStrip(int n)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (n < 0 || n >= StripCount || boards == nullptr)
        return;
    const std::string path = TexturePath(StripPicture(n));
    Drawing::TextureBoard* board = path.empty() ? nullptr : boards->CreateBoardFromFile(StripSize, StripSize, path);
    if (board == nullptr)
        return;
    Strip& strip = m_strips.emplace_back();
    // Numbered by successful loads, not by n: if strip 1 fails, strip 2 gets number 1 and follows
    // strip 0 with no gap.
    strip.number = m_stripsLoaded++;
    strip.board.Reset(board);
    board->x = 0;
    // y = ScreenHeight puts the strip's top on the bottom edge, wholly below the screen.
    board->y = ScreenHeight;
    strip.board.SetAlpha(255);
}

void EndingScene::StartSong()
{
    float length = 0.0f;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        // Every sound is released before the song loads, so no earlier music plays under it.
        sounds->ReleaseAll();
        if (sounds->Load(SongName, Audio::Bgm, true, true))
            length = sounds->GetLength(SongName);
        sounds->PlayType(Audio::Bgm, true);
    }
    // Written as !(length > 0) so that a zero, negative or NaN length also falls back.
    if (!(length > 0.0f)) {
        Debug::DebugManager::LogF("EndingScene: the song %s has no length; the roll keeps to %.0f ms\n", SongName,
                                  static_cast<double>(FallbackSongMs));
        length = FallbackSongMs;
    }
    // Pixels per millisecond, chosen so the roll covers RollDistance in 1.1 times the song's
    // length; with the 60000 ms fallback this is 5568 / 66000, about 0.0844 px/ms.
    m_speed = RollDistance / (length * 1.1f);
    m_start = Platform::TimeGetTime();
    m_phase = Rolling;
}

void EndingScene::Update()
{
    Scene::Update();
    if (m_returned)
        return;
    const uint32_t now = Platform::TimeGetTime();
    if (m_phase == WaitingForSong) {
        // Unsigned subtraction stays correct when the millisecond timer wraps.
        if (now - m_start > WaitMs)
            StartSong();
        return;
    }
    // Drops by FadeStep each frame and stops at zero: from 255 it takes 51 frames.
    m_endAlpha = m_endAlpha > FadeStep ? m_endAlpha - FadeStep : 0;
    m_endBoard.SetAlpha(m_endAlpha);
    // With no strips loaded nothing ever comes to rest, so only a press ends the scene.
    if (m_strips.empty())
        return;
    if (m_rolling == 0) {
        // RestMs after the last strip came to rest, the scene returns by itself.
        if (now - m_arrival > RestMs)
            Return();
        return;
    }
    Roll(now);
}

void EndingScene::Roll(uint32_t now)
{
    // One strip passes in `period` ms; every strip's place follows from the
    // time since the start alone, so a slow frame, however long, never puts
    // the column behind or out of order.
    const uint32_t elapsed = now - m_start;
    // Milliseconds for the column to rise one strip height, at least 1; at about 0.0844 px/ms this
    // is roughly 12138 ms.
    const auto period = static_cast<uint32_t>(std::max(1.0f, std::trunc(StripSize / m_speed)));
    const auto passed = static_cast<int64_t>(elapsed / period);
    const uint32_t within = elapsed % period;
    // How far the strip now entering has risen in the current period, in whole pixels.
    const auto rise = static_cast<int32_t>(std::trunc(static_cast<float>(within) * m_speed));
    // Strip n enters at the bottom when n periods have passed, as the lower
    // edge of the strip before it reaches the bottom of the screen.
    const auto placeOf = [&](const Strip& strip) {
        // Example: at passed = 1 and rise = 0, strip 0 sits at 576 - 1024 = -448 and strip 1 at
        // 576.
        return static_cast<int64_t>(ScreenHeight) - rise - (passed - strip.number) * StripSize;
    };
    // Strips wholly above the screen go; the last one stays.
    while (m_strips.size() >= 2 && placeOf(m_strips.front()) < -(StripSize - 1))
        m_strips.pop_front();
    // -448 is the y at which a 1024-pixel strip's lower edge meets the bottom of the 576-pixel
    // screen.
    constexpr int32_t restY = -(StripSize - ScreenHeight);
    for (Strip& strip : m_strips) {
        // A strip becomes active once its entry period has begun, and it stays active.
        if (strip.number <= passed)
            strip.active = 1;
        // Inactive strips keep the y of ScreenHeight from LoadStrip. The clamp keeps an active
        // strip between 1472 pixels above the top and its entry place.
        if (strip.active != 0 && strip.board)
            strip.board->y = static_cast<int32_t>(std::clamp<int64_t>(placeOf(strip), restY - StripSize, ScreenHeight));
    }
    // The last strip's lower edge reached the bottom of the screen: it rests
    // there.
    if (m_strips.size() == 1 && placeOf(m_strips.front()) < restY + 1) {
        // The board is kept no higher than restY, so the last strip settles exactly at its resting
        // place.
        if (m_strips.front().board)
            m_strips.front().board->y = std::max(m_strips.front().board->y, restY);
        // With five strips, strip 4 reaches -448 at passed = 5, by which time strips 0 to 3 are at
        // -1472 or above and have been popped. That is about 5120 / speed ms, or 5120 / 5568 of
        // 1.1 times the song, roughly 1.01 times its length.
        m_rolling = 0;
        m_arrival = now;
    }
}

void EndingScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    // The end picture and the strips are both drawn relative to the scene's own position plus its
    // offset.
    const Drawing::Matrix parent = Drawing::MatrixTranslation(x + offsetX, y + offsetY, 0.0f);
    // Drawn first, so the rising strips pass over the end picture.
    m_endBoard.Draw(&parent);
    for (const Strip& strip : m_strips)
        strip.board.Draw(&parent);
}

void EndingScene::Finalize()
{
    m_strips.clear();
    m_endBoard.Reset();
    // The strips and the end picture go before the base class finalizes; the song is then released
    // as background music.
    Scene::Finalize();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Bgm);
}

void EndingScene::OnKeyDown(int key)
{
    if (IsEnterKey(key))
        StartOrReturn();
}

void EndingScene::OnLeftButtonDown(const Utility::Point*) { StartOrReturn(); }

void EndingScene::StartOrReturn()
{
    // TakeInput decides whether this press belongs to the scene; once the scene has returned,
    // input is ignored.
    if (m_returned || !TakeInput())
        return;
    // While waiting, a press starts the song early; during or after the roll it returns at once.
    if (m_phase == WaitingForSong)
        StartSong();
    else
        Return();
}

void EndingScene::Return()
{
    // Guards Back, so a press and the RestMs timeout cannot both return.
    if (m_returned)
        return;
    m_returned = true;
    Back(nullptr);
}

} // namespace Scenes
