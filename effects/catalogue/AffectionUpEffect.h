#pragma once

#include <cstdint>
#include <string>

#include "effects/SpriteGroupsEffect.h"

namespace Effects {

// A rise of a character's affection: small pictures of the character float
// up on both sides of a point while glowing fluff rises and twinkles around
// them, and a chime plays once. The argument names the character (the first
// of the table when empty); the position's layer gives the point's x, or,
// when it names no layer, the effect's own integer x (0 unless its creator
// set it, as the choice list does for the character it rewards).
//
// Initialize may run again (the choice list places the burst after creating
// it): each run first gives back what the one before built.
class AffectionUpEffect : public SpriteGroupsEffect {
public:
    static constexpr const char* Folder = "Effect/好感度上昇/";
    static constexpr const char* PetalPicture = "watage_bara_02.png";
    static constexpr const char* SoundName = "S_se_005";
    // Rows of the table: the first six characters of the game's cast.
    static constexpr int RowCount = 6;
    // The petals' first frame is tinted pale yellow under its alpha.
    static constexpr uint32_t PetalTint = 0xFFFAFAB4u;

    void Initialize() override;

    // The row (0-based) a name picks, or -1 when it is no row's name.
    static int FindRow(const std::string& name);
    // "koukan_up_ch13.png" for row 0 .. "koukan_up_ch18.png" for row 5.
    static std::string RowPicture(int row);

protected:
    // P pictures (L of them on the left) and Q petal groups (M on the left).
    AffectionUpEffect(int pictures, int picturesLeft, int petals, int petalsLeft)
        : m_pictures(pictures), m_picturesLeft(picturesLeft), m_petals(petals), m_petalsLeft(petalsLeft)
    {
    }

private:
    int32_t CentreX() const;

    int m_pictures;
    int m_picturesLeft;
    int m_petals;
    int m_petalsLeft;
};

// The large rise: eight pictures (four on the left) and fifteen petal groups
// (seven on the left).
class LoveUpEffect : public AffectionUpEffect {
public:
    static constexpr const char* RegisteredName = "好感度上昇";
    LoveUpEffect() : AffectionUpEffect(8, 4, 15, 7) {}
};

// The small rise: four pictures (two on the left) and eight petal groups
// (four on the left), from the same pictures.
class LoveLittleBitUpEffect : public AffectionUpEffect {
public:
    static constexpr const char* RegisteredName = "好感度ちょっと上昇";
    LoveLittleBitUpEffect() : AffectionUpEffect(4, 2, 8, 4) {}
};

} // namespace Effects
