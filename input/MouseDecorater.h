#pragma once

#include <string>
#include <vector>

#include "util/Point.h"
#include "util/Singleton.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Input {

// What the pointer looks like: 0 arrow, 1 hand (over something clickable),
// 2 I-beam (over text entry). Every frame starts with the arrow; controls ask
// for another kind while the cursor is over them. The last request of a frame
// wins, except that an arrow request cannot undo a hand or I-beam asked for
// earlier in the same frame.
//
// With the player's designed cursor (preference designcursor = 1) the kind is
// a picture the scene manager draws last, unscaled, with its top-left at the
// pointer, while the system cursor is hidden over the game.
class MouseDecorater : public Utility::Singleton<MouseDecorater> {
public:
    enum Kind { Arrow = 0, Hand = 1, IBeam = 2 };

    MouseDecorater();
    ~MouseDecorater() override;

    // Loads the three designed pictures named by the System settings
    // CursorArrow, CursorHand and CursorIBeam, below the texture folder's "UI/".
    // A picture that cannot be loaded draws nothing.
    void Load();
    // Releases the pictures; the current picture becomes none.
    void Release();
    void SetCursorKind(int kind);
    // Once a frame before the draw: the arrow is requested again, the
    // pictures follow the pointer, the system cursor is shown outside the
    // window and hidden over it while the designed cursor is on.
    void Update();
    // Draws the current picture in back-buffer pixels (nothing without one).
    void Draw();

    int GetRequestedKind() const { return m_requestedKind; }
    // The picture in force, as a kind; -1 while the system cursor is used.
    int GetCurrentImageKind() const;
    const Drawing::TextureBoard* GetImage(int kind) const;
    // What was last given to the system cursor, for tests and the debug window.
    int GetSystemKind() const { return m_systemKind; }
    bool IsSystemCursorShown() const { return m_systemShown; }

private:
    static bool DesignedCursor();
    void ShowSystemCursor(bool show);
    void SetSystemCursor(int kind);

    int m_requestedKind = Arrow;
    std::vector<Drawing::OwnedBoard> m_images;
    int m_currentImage = -1;
    int m_systemKind = Arrow;
    bool m_systemShown = true;
};

} // namespace Input
