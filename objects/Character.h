#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "objects/Animation.h"
#include "objects/Board.h"
#include "objects/CharacterBodyParts.h"
#include "objects/CharacterCheeks.h"
#include "objects/CharacterEyes.h"
#include "objects/Object.h"
#include "util/IncrementCalculator.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// A standing character, cut from one sheet picture: the body rectangle with
// the current face, eyes, cheeks and mouth composed over it and animated
// pieces behind and in front. Composition is done in software into a picture
// of the character's own size, only in frames in which something changed;
// otherwise a character costs one quad. It blinks, moves its mouth with the
// level of the voice it is linked to, fades, glides and removes itself after
// leaving.
class Character : public Object, public Audio::SoundManager::IGainListener {
public:
    enum State { Shown = 0, FadingIn = 1, Leaving = 2, FadedOut = 3 };

    Character();
    ~Character() override;

    int GetWidth() const override { return body.w; }
    int GetHeight() const override { return body.h; }
    void Initialize() override;
    void Finalize() override {}
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // Mouth level 0, 1 or 2 from a voice level against the Voice thresholds;
    // 0 while leaving or faded out and when the sound ended (position -1).
    void OnGain(uint16_t level, int32_t position) override;

    // Indexes outside 0..count-1 of a part leave that part alone.
    void SetFace(int32_t index);
    void SetCheek(int32_t index, bool show);
    bool SetCheekByName(const std::string& cheekName);
    Animation* FindAnimation(const std::string& animationName) const;
    void StopAnimations();
    // Glides to (x, y) over the frames; mode 1 starts slowly, mode 2 ends slowly.
    void MoveTo(int32_t mode, int32_t toX, int32_t toY, int32_t frames);
    // Shown at once, blinking.
    void ResetState();
    // Leaves: mode 1 fades out by step per update, any other mode at once.
    // The character removes itself from its manager when its alpha reaches 0.
    void Exit(int32_t mode, int32_t step);
    // What Exit and the manager's mass exit share: no blink, no animation, no
    // lip sync.
    void BeginLeaving();

    // Composes the picture now if parts changed since it was last composed
    // (drawing does it too): what reads the picture in the frame the
    // character was set in sees it whole.
    void ComposePending();

    Drawing::TextureBoard* GetPictureBoard() const { return m_pictureBoard.Get(); }
    Drawing::TextureBoard* GetSheetBoard() const { return m_sheetBoard.Get(); }

    // Below "Character/" in the texture folder.
    std::string sheetFile;
    // The body's rectangle on the sheet; its size is the character's.
    Board body;
    CharacterBodyParts face;
    CharacterEyes eyes;
    CharacterCheeks cheeks;
    CharacterBodyParts mouth;
    std::vector<std::unique_ptr<Animation>> backAnimations;
    std::vector<std::unique_ptr<Animation>> frontAnimations;
    int32_t faceIndex = 0;
    int32_t cheekIndex = 0;
    int32_t state = Shown;
    // Alpha change per update while fading.
    int32_t fadeStep = 0;
    int32_t stepsLeft = -1;
    int32_t targetX = 0;
    int32_t targetY = 0;

private:
    bool TakeChanges();
    void Compose();
    void StepMove();
    void ReleaseBoards();

    Utility::IncrementCalculator m_calcX;
    Utility::IncrementCalculator m_calcY;
    Drawing::OwnedBoard m_sheetBoard;
    Drawing::OwnedBoard m_pictureBoard;
};

} // namespace Objects
