#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/OwnedBoard.h"
#include "objects/Object.h"

namespace Drawing {
class PictureCache;
}

namespace Objects {

// A sprite sheet described by a ".frm" frame table, one duration in
// milliseconds per frame. Screen effects create, load, drive and draw it
// themselves; it never lives on a layer.
class StopMotionAnimation : public Object {
public:
    enum Mode { Stopped = 0, Looping = 1, PlayingOnce = 2 };

    StopMotionAnimation();
    ~StopMotionAnimation() override;

    // Reads "Animation/" + name + ".frm" below the texture folder and creates
    // the board from the sheet it names. False for an empty name, a missing
    // or malformed table, or sizes out of range (logged with the file's
    // name). A load replaces the table, the board and the playback state of
    // any earlier one; the caller then sets the mode, the frame index and the
    // start time.
    bool Load(const std::string& name);
    // Loads what another animation loaded, without reading its table again
    // (a flock's sprites share one): as Load would, and false when `loaded`
    // has no board.
    bool LoadLike(const StopMotionAnimation& loaded);
    // Reads a frame table file into this animation's header and lists (no
    // board), replacing what an earlier table left. Frames read before a
    // failure stay in the lists. Through `cache` when given, which keeps the
    // file's bytes: a table read ahead there is not opened again.
    bool ReadFrameTable(const std::string& path, Drawing::PictureCache* cache = nullptr);
    // The frame table of an animation and the sheet a table names, below the
    // texture folder given, as Load opens them.
    static std::string TablePath(const std::string& textureFolder, const std::string& name);
    static std::string SheetPath(const std::string& textureFolder, const std::string& pictureName);

    // Advances at most one frame per call, by the millisecond clock.
    void Update() override;
    // The board's own alpha is used: effects set it themselves.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // The source rectangle's top-left corner of a frame on the sheet; false
    // when the frame index or the sheet geometry does not give one.
    bool FramePosition(int32_t index, int32_t& u, int32_t& v) const;

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }
    // The board's point and alpha byte, as the effects set them; each does
    // nothing without a board.
    void PlaceBoard(int32_t boardX, int32_t boardY) const { m_board.Place(boardX, boardY); }
    void SetBoardAlpha(int32_t boardAlpha) const { m_board.SetAlpha(boardAlpha); }

    // The sheet's picture name as stored in the table (converted to UTF-8).
    std::string pictureName;
    int32_t sheetWidth = 0;
    int32_t headerReserved = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    std::vector<int32_t> durations;
    std::vector<int32_t> frameReserved;
    int32_t frameCount = 0;
    int32_t frameIndex = 0;
    int32_t mode = Stopped;
    int32_t reserved = 0;
    // Milliseconds of the engine clock when the current frame started.
    uint32_t frameStartTime = 0;
    int32_t flipV = 0;
    int32_t flipH = 0;
    // Particle state of the effects that drive the animation as a sprite;
    // never touched here. Kept apart from the object's x and y, which stay 0
    // so that the parent translation of a draw adds nothing.
    int32_t particleX = 0;
    int32_t particleY = 0;
    // Step per update.
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float spare = 0.0f;
    // 0..255, written to the board by the effect.
    float particleAlpha = 0.0f;
    int32_t counter = 0;
    int32_t state = 0;

private:
    // The sizes of a table read whole: each positive, and every frame's
    // source rectangle on the sheet within the int range.
    bool SizesInRange() const;
    // Forgets the board and the playback state of an earlier load.
    void ResetPlayback();
    // The board of a frame from the sheet the table names.
    bool CreateBoard(const std::string& textureFolder);

    Drawing::OwnedBoard m_board;
};

} // namespace Objects
