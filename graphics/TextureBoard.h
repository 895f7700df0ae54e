#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/MatrixMath.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"

namespace Drawing {

// A textured quad: a rectangle of a given pixel size with a position, a
// uniform scale, rotations about its centre, a blend mode, four corner
// colours and an alpha, showing a rectangle of a shared texture. Everything
// the engine shows is one of these. Boards are made and owned by
// TextureBoardManager; owners give them back with ReleaseBoard.
class TextureBoard {
public:
    enum BlendMode { BlendAlpha = 0, BlendAdd = 1, BlendReverseSubtract = 2, BlendSourceColor = 3 };

    TextureBoard();
    virtual ~TextureBoard();
    TextureBoard(const TextureBoard&) = delete;
    TextureBoard& operator=(const TextureBoard&) = delete;

    bool CreateVertex(int width, int height);

    // Used by the manager's creators only. Each returns false after logging.
    bool AttachTexture(const std::string& path);
    bool AttachDiskTexture(int width, int height, const std::string& diskPath);
    bool AttachBlankTexture(int width, int height);
    bool AttachD3DTexture(const Platform::TexturePtr& deviceTexture);
    bool AttachScreenCapture(bool withAlpha);

    // Draws with the current view and projection, after the parent's transform.
    void Draw(const Matrix* parent = nullptr);
    // Draws with `first` applied to the quad before the board's own move to
    // its centre, scale, rotations and position: a translation in `first` is
    // scaled with the board. Animations placed by their object position
    // draw this way.
    void DrawApplyingFirst(const Matrix& first);

    // Chooses the w x h rectangle at (x, y) of the texture, upright or mirrored.
    void SetSourcePosition(int x, int y);
    void SetSourcePositionFlipV(int x, int y);
    void SetSourcePositionFlipH(int x, int y);
    void SetVertexColors(uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight, uint32_t bottomRight,
                         bool useColorAlpha);

    int GetWidth() const;
    int GetHeight() const;

    // The device texture that code writing pixels (a rule-image wipe, a movie)
    // must use: when the board's texture is shared with other boards or by
    // file name, the board first gets a copy of its own, so no other board's
    // picture changes. Null without a texture.
    Platform::TexturePtr GetWritableTexture();

    // The world matrix Draw uses (exposed for hit tests and tests).
    Matrix WorldMatrix(const Matrix* parent) const;
    Matrix WorldMatrixApplyingFirst(const Matrix& first) const;

    int32_t x = 0;
    int32_t y = 0;
    float scale = 1.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    int32_t blendMode = BlendAlpha;
    std::unique_ptr<Vertex> quad;
    std::shared_ptr<Texture> texture;

private:
    // Sets the device state for the board and draws its quad; the device and
    // the quad are there.
    void DrawWorld(const Matrix& world);
    // The quad's size at (sx, sy) of the texture, upright or mirrored.
    void SetSourceRect(int sx, int sy, bool flipH, bool flipV);
    void SetTexCoords(float u0, float v0, float u1, float v1, bool flipH, bool flipV);
};

} // namespace Drawing
