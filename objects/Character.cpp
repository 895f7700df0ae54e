/*
 * Builds a standing character's picture from one sheet and keeps it current. Initialize loads the
 * sheet board and creates a blank picture board of the body's size. Each Update then advances the
 * blink and the animations, or the fade, and then one step of any glide. Drawing first checks
 * every animation and body part for a change flag; if one is set, it clears them all and composes
 * in software: back animations, body, mouth, cheeks, eyes, face and front animations, each blended
 * from the locked sheet into the locked picture. The picture is then drawn as one quad at the
 * character's alpha. Lip sync arrives through OnGain, and BeginLeaving stops it along with the
 * blink and the animations.
 */
#include "objects/Character.h"

#include <algorithm>
#include <cstring>

#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"
#include "objects/LockedSurface.h"
#include "objects/ResourcePaths.h"

namespace Objects {

// Alpha starts at 0, so with the default state Shown the character stays invisible until alpha is
// raised; FadingIn raises it by fadeStep per update.
Character::Character()
{
    alpha = 0;
}

Character::~Character()
{
    // Unregistering here means the sound manager keeps no pointer to the listener once it is
    // destroyed.
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->RemoveGainListener(this);
    ReleaseBoards();
}

void Character::ReleaseBoards()
{
    m_sheetBoard.Reset();
    m_pictureBoard.Reset();
}

void Character::Initialize()
{
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    // The same path is handed to front pieces below, so they cut from the same sheet.
    const std::string sheetPath = TextureFolder() + "Character/" + sheetFile;
    // A missing sheet leaves the board null (the board manager logged why);
    // compositions then read nothing and the character shows an empty picture.
    if (boards != nullptr && m_sheetBoard == nullptr)
        m_sheetBoard.Reset(boards->CreateBoardFromImage(sheetPath));
    // Every part is flagged, so the first draw composes the whole picture.
    face.MarkChanged();
    eyes.MarkChanged();
    cheeks.MarkChanged();
    mouth.MarkChanged();
    // Animations start hidden; the loop after the two lists shows only the first of each list.
    for (auto& a : backAnimations) {
        a->Initialize();
        a->visible = 0;
    }
    for (auto& a : frontAnimations) {
        // Pieces that stick out of the picture are also drawn as boards of
        // their own, cut from the sheet.
        if (a->x < 0 || a->y < 0)
            a->picturePath = sheetPath;
        a->Initialize();
        a->visible = 0;
    }
    // Only the first animation of each list starts visible, stopped on frame 0; for example, with
    // three back animations the first is shown and the other two stay hidden.
    for (auto* list : {&backAnimations, &frontAnimations}) {
        if (list->empty())
            continue;
        Animation& first = *list->front();
        first.mode = Animation::Stopped;
        first.frameIndex = 0;
        first.visible = 1;
    }
    // A stepsLeft of -1 means no glide is running, so StepMove does nothing.
    stepsLeft = -1;
    targetX = 0;
    targetY = 0;
    // A body with zero width or height gets no picture board, and Compose and drawing the picture
    // are then skipped; the null checks also keep a second Initialize from replacing existing
    // boards.
    if (boards != nullptr && m_pictureBoard == nullptr && body.w > 0 && body.h > 0)
        m_pictureBoard.Reset(boards->CreateBoard(body.w, body.h, 1));
}

// Fading states change alpha by fadeStep, clamped to 0..255; e.g. with step 32, FadingIn goes 240
// to 255 and then ResetState returns to Shown. Leaving at 0 removes the character, while FadedOut
// stays at 0 without removal.
void Character::Update()
{
    switch (state) {
    case Shown:
        eyes.Update();
        for (auto& a : backAnimations)
            a->Update();
        for (auto& a : frontAnimations)
            a->Update();
        break;
    case FadingIn:
        alpha = std::min(alpha + fadeStep, 255);
        if (alpha >= 255)
            ResetState();
        break;
    case Leaving:
        alpha = std::max(alpha - fadeStep, 0);
        if (alpha <= 0) {
            state = Shown;
            RemoveLater();
        }
        break;
    case FadedOut:
        alpha = std::max(alpha - fadeStep, 0);
        break;
    default:
        break;
    }
    StepMove();
}

// MoveTo sets stepsLeft to the frame count, so a glide runs on frames+1 updates (stepsLeft
// frames..0) before stepsLeft reaches -1 and stops it; a negative count never moves.
void Character::StepMove()
{
    if (stepsLeft < 0)
        return;
    x = static_cast<float>(targetX) - m_calcX.GetValue(stepsLeft);
    y = static_cast<float>(targetY) - m_calcY.GetValue(stepsLeft);
    stepsLeft = std::max(stepsLeft - 1, -1);
}

// Comparisons are strict: with low 100 and high 300, level 250 gives frame 1 and level 300 gives 1
// too. Without settings both thresholds are 0, so any level above 0 opens the mouth fully.
void Character::OnGain(uint16_t level, int32_t position)
{
    int32_t frame = 0;
    if (state != Leaving && state != FadedOut && position != -1) {
        const auto* settings = Setting::SettingManager::GetInstance();
        const int32_t high = settings != nullptr ? settings->Voice.MouseThresholdHigh : 0;
        const int32_t low = settings != nullptr ? settings->Voice.MouseThresholdLow : 0;
        if (level > high)
            frame = 2;
        else if (level > low)
            frame = 1;
    }
    // Only a real change flags the mouth, so a steady level causes no recomposition.
    if (frame != mouth.currentFrame) {
        mouth.currentFrame = frame;
        mouth.MarkChanged();
    }
}

// One index selects the entry of face, eyes and mouth together; faceIndex is stored even when no
// part accepts it. The eyes are always restarted: countdown 0 makes the next Update draw a fresh
// blink interval.
void Character::SetFace(int32_t index)
{
    faceIndex = index;
    // Only indexes inside a part's list select an entry: a negative one would
    // make the blink and the composition read before the list.
    for (CharacterBodyParts* part : {static_cast<CharacterBodyParts*>(&face), static_cast<CharacterBodyParts*>(&eyes),
                                     &mouth}) {
        if (index >= 0 && index < part->EntryCount()) {
            part->currentEntry = index;
            part->currentFrame = 0;
            part->MarkChanged();
        }
    }
    eyes.MarkChanged();
    eyes.countdown = 0;
    eyes.currentFrame = 0;
}

// An index outside the cheek list is ignored entirely, including the show flag.
void Character::SetCheek(int32_t index, bool show)
{
    if (index < 0 || index >= cheeks.EntryCount())
        return;
    cheekIndex = index;
    cheeks.currentEntry = index;
    cheeks.currentFrame = 0;
    cheeks.MarkChanged();
    cheeks.cheekVisible = show ? 1 : 0;
}

// The first entry with a matching name is selected; visibility is left as it was.
bool Character::SetCheekByName(const std::string& cheekName)
{
    for (int32_t i = 0; i < cheeks.EntryCount(); ++i) {
        if (cheeks.entries[static_cast<size_t>(i)].name != cheekName)
            continue;
        cheekIndex = i;
        cheeks.currentEntry = i;
        cheeks.currentFrame = 0;
        cheeks.MarkChanged();
        return true;
    }
    return false;
}

// The back list is searched before the front list, so a name present in both finds the back
// animation.
Animation* Character::FindAnimation(const std::string& animationName) const
{
    for (const auto* list : {&backAnimations, &frontAnimations}) {
        for (const auto& a : *list) {
            if (a->name == animationName)
                return a.get();
        }
    }
    return nullptr;
}

void Character::StopAnimations()
{
    for (auto* list : {&backAnimations, &frontAnimations}) {
        for (auto& a : *list)
            a->mode = Animation::Stopped;
    }
}

// Modes 1 and 2 go to the calculator as 2 and 1, and any other mode as 0. The distances are
// measured from the current position, which StepMove approaches by subtracting the remaining value
// from the target.
void Character::MoveTo(int32_t mode, int32_t toX, int32_t toY, int32_t frames)
{
    targetX = toX;
    targetY = toY;
    stepsLeft = frames;
    if (frames >= 1) {
        const int32_t calcMode = mode == 1 ? 2 : mode == 2 ? 1 : 0;
        m_calcX.Setup(calcMode, static_cast<float>(toX) - x, frames);
        m_calcY.Setup(calcMode, static_cast<float>(toY) - y, frames);
    } else {
        // No glide: the next update puts the character on the target.
        m_calcX.Setup(0, 0.0f, 0);
        m_calcY.Setup(0, 0.0f, 0);
    }
}

// Zeroing the countdown makes the next eyes Update start a new blink interval.
void Character::ResetState()
{
    state = Shown;
    eyes.MarkChanged();
    eyes.blinkEnabled = 1;
    eyes.countdown = 0;
    eyes.currentFrame = 0;
}

// After this, OnGain is no longer called from the sound manager, and it would also ignore Leaving.
// The mouth is flagged only if it was open, to avoid a needless recomposition.
void Character::BeginLeaving()
{
    eyes.MarkChanged();
    eyes.blinkEnabled = 0;
    eyes.countdown = 0;
    eyes.currentFrame = 0;
    if (auto* sounds = Audio::SoundManager::GetInstance())
        sounds->RemoveGainListener(this);
    if (mouth.currentFrame != 0) {
        mouth.currentFrame = 0;
        mouth.MarkChanged();
    }
    StopAnimations();
    state = Leaving;
}

// A second Exit while already leaving is ignored; from FadedOut it proceeds. In immediate mode
// alpha is 0 and step 0, so the Update call finds Leaving at 0 and removes the character at once.
void Character::Exit(int32_t mode, int32_t step)
{
    if (state == Leaving)
        return;
    BeginLeaving();
    if (mode == 1) {
        fadeStep = step;
    } else {
        alpha = 0;
        fadeStep = 0;
        Update();
    }
}

// Each flag is cleared in its own statement, so all flags are cleared even after the short-circuit
// has already found a change.
bool Character::TakeChanges()
{
    bool any = false;
    for (auto* list : {&backAnimations, &frontAnimations}) {
        for (auto& a : *list) {
            any = any || a->frameChanged != 0;
            a->frameChanged = 0;
        }
    }
    for (CharacterBodyParts* part : {static_cast<CharacterBodyParts*>(&face), static_cast<CharacterBodyParts*>(&eyes),
                                     static_cast<CharacterBodyParts*>(&cheeks), &mouth}) {
        any = any || part->changed != 0;
        part->changed = 0;
    }
    return any;
}

// Later blends land over earlier ones, so front animations cover the face, which covers the eyes,
// which cover the cheeks, mouth and body.
void Character::Compose()
{
    if (m_pictureBoard == nullptr || m_pictureBoard->texture == nullptr)
        return;
    const Platform::TexturePtr target = m_pictureBoard->GetWritableTexture();
    // A picture never written since it was made is still all clear.
    const bool pristine = target != nullptr && target->ChangeCount() == 0;
    LockedSurface picture(target);
    if (!picture.IsLocked())
        return;
    const PixelSurface& to = picture.Surface();
    // Rows are cleared 4 bytes per pixel across the full surface width, but only down to the body
    // height.
    const int32_t rows = pristine ? 0 : std::min(body.h, to.height);
    for (int32_t row = 0; row < rows; ++row)
        std::memset(to.Row(row), 0, static_cast<size_t>(to.width) * 4);

    Platform::TexturePtr sheetTexture;
    if (m_sheetBoard != nullptr && m_sheetBoard->texture != nullptr)
        sheetTexture = m_sheetBoard->texture->GetDeviceTexture();
    LockedSurface sheet(sheetTexture, true);
    const PixelSurface& from = sheet.Surface();
    for (auto& a : backAnimations) {
        if (a->visible != 0)
            a->Compose(from, to);
    }
    BlendRect(from, body.u, body.v, body.w, body.h, to, 0, 0);
    mouth.Compose(from, to);
    cheeks.Compose(from, to);
    eyes.Compose(from, to);
    face.Compose(from, to);
    for (auto& a : frontAnimations) {
        if (a->visible != 0)
            a->Compose(from, to);
    }
}

void Character::ComposePending()
{
    if (TakeChanges())
        Compose();
}

// A character whose name contains this marker is skipped entirely, without composing, while the
// preference flag is 0.
void Character::DrawWithTransform(const glm::mat4* parent)
{
    if (name.find("主人公") != std::string::npos) {
        const auto* preference = Variable::Preference::GetInstance();
        if (preference != nullptr && preference->heroinefacevisible == 0)
            return;
    }
    ComposePending();
    const glm::mat4 local = LocalTransform(parent);
    if (m_pictureBoard != nullptr) {
        const Drawing::Matrix m = ToBoardMatrix(local);
        m_pictureBoard->SetVertexColors(colorLeftTop, colorLeftBottom, colorRightTop, colorRightBottom, false);
        if (m_pictureBoard->quad)
            m_pictureBoard->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
        m_pictureBoard->Draw(&m);
    }
    // Only front pieces sticking out of the picture (negative x or y) and marked exactly visible 1
    // are drawn here, as their own boards, under the character's transform and alpha.
    for (auto& a : frontAnimations) {
        if (a->visible == 1 && (a->x < 0 || a->y < 0)) {
            a->alpha = alpha;
            a->DrawWithTransform(&local);
        }
    }
}

} // namespace Objects
