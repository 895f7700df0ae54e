#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/SelectObject.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

class BoardObject;
class ShikonSelectBoxParts;

// The four-soul choice list: up to four jewel boxes, each tied to one of the
// souls 幸, 和, 荒, 奇 (written "text;soul") or to none. Choosing a box
// without a soul fades the list out at once; choosing one with a soul first
// plays the chosen-soul sequence: the box's link picture is uncovered from
// its right edge, 8 pixels a frame, then the soul's gray and circle emblems
// appear, grow and fade, and only then does the list fade out.
//
// The list has four boxes in the game's layout, but nothing here depends on
// that: fades, hovering and keys run over the boxes there are, and a
// sequence that lacks its link picture or its emblems ends at once, so a
// short or broken layout never leaves the scenario waiting.
class ShikonSelectObject : public SelectObject {
public:
    static const char* const LayoutName;             // "ADV_magatama"
    static const char* const PlaceholderNameFormat;  // "adv_magatamaselect_box%d"
    static const char* const LinkNameFormat;         // "magatama_link_%d"
    static const char* const GrayEmblemName;         // "magatama_gray"
    static const char* const CircleEmblemName;       // "magatama_circle"
    static const char* const OpenSound;              // "S_se_011"
    static const char* const ChoiceSound;            // "S_se_012"
    // Every sound the list plays (its opening, the choice, each soul's),
    // each once, so that they can be opened before the list is.
    static std::vector<std::string> Sounds();
    static constexpr int FadeStep = 5;
    static constexpr int WipeStep = 8;
    static constexpr float EmblemGrowth = 0.005f;

    ShikonSelectObject();
    ~ShikonSelectObject() override;

    // Deletes the boxes, releases both emblems and empties the layout.
    void Finalize() override;
    void Update() override;
    // The layout and the boxes at top level, then the emblems after the parent.
    void DrawWithTransform(const glm::mat4* parent) override;
    // Choices are "text" or "text;soul". A list without any box finishes at
    // once with cursor 0.
    void Create(const std::vector<std::string>& choices) override;
    // A box raised Click: its number less one becomes the cursor; a soul
    // starts the chosen-soul sequence, no soul the fade-out.
    void OnBoxClicked(Controls::Control* sender) override;

    // While waiting: Enter chooses the hovered box; the arrows move the hover
    // and stop at the first and the last box.
    void OnKeyDown(int key) override;
    // While waiting, presses, releases and moves reach the boxes.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Splits "text;soul" (white space around both trimmed). Exactly one ";"
    // names a soul; a name that is none of the four is logged and gives
    // NoSoul. Returns the soul; text receives the text.
    static int ParseChoice(const std::string& choice, std::string& text);
    // The link picture's place in its texture for a soul and a box (0..3);
    // false outside the table.
    static bool LinkSourcePosition(int soul, int box, int& u, int& v);

    const std::vector<ShikonSelectBoxParts*>& GetShikonBoxes() const { return m_boxes; }
    Drawing::TextureBoard* GetGrayEmblem() const { return m_grayEmblem.Get(); }
    Drawing::TextureBoard* GetCircleEmblem() const { return m_circleEmblem.Get(); }
    int GetLinkWidth() const { return m_linkWidth; }
    int GetLinkOriginX() const { return m_linkOriginX; }
    // The soul of the chosen box (NoSoul before a choice).
    int GetChosenSoul() const { return m_chosenSoul; }

private:
    void DeleteShikonBoxes();
    void ReleaseEmblems();
    void SetAlphaAll(int value);
    // One frame of the chosen-soul sequence.
    void SequenceStep();
    void MakeEmblems();
    Drawing::TextureBoard* MakeEmblem(const char* childName, int u, int v);
    BoardObject* FindLink(int number) const;
    static void PlaySe(const char* name);

    std::vector<ShikonSelectBoxParts*> m_boxes;
    int32_t m_linkWidth = 0;
    int32_t m_linkOriginX = 0;
    Drawing::OwnedBoard m_grayEmblem;
    Drawing::OwnedBoard m_circleEmblem;
    int32_t m_chosenSoul = -1;
};

} // namespace Objects
