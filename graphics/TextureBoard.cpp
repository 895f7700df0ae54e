/*
 * TextureBoard is a drawable quad carrying a shared Texture. The Attach methods get textures from
 * TextureBoardManager, turning a TextureException into a log line and false. WorldMatrix builds
 * the board's transform, and DrawWorld sets the blend for blendMode, binds the texture (or the
 * vertex colours alone) and draws the quad's two triangles. The SetSource methods map a pixel
 * rectangle of the texture onto the quad, and GetWritableTexture copies a shared texture before it
 * is written. Except for AttachDiskTexture, CreateVertex must run before a board can be drawn,
 * sized or given a source rectangle.
 */
#include "graphics/TextureBoard.h"

#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "graphics/TextureException.h"

namespace Drawing {
namespace {

Platform::RasterDevice* Device()
{
    DirectXGraphics* g = DirectXGraphics::GetInstance();
    return g != nullptr ? g->GetDevice() : nullptr;
}

TextureBoardManager* Manager() { return TextureBoardManager::GetInstance(); }

} // namespace

TextureBoard::TextureBoard() = default;
TextureBoard::~TextureBoard() = default;

bool TextureBoard::CreateVertex(int width, int height)
{
    // A second call keeps the first quad and its size, ignores the new width and height, and still
    // counts as success.
    if (quad != nullptr) {
        Debug::DebugManager::Log("TextureBoard: exists vertex.\n");
        return true;
    }
    auto created = std::make_unique<Vertex>();
    if (!created->Create(Device())) {
        Debug::DebugManager::Log("TextureBoard: create vertex failed.\n");
        return false;
    }
    created->width = width;
    created->height = height;
    quad = std::move(created);
    return true;
}

namespace {

// Runs a loader of the board manager; a TextureException it throws is logged
// with its message (and the file it names, where the loader has one) and the
// board stays without a texture.
template <class Load>
bool TakeTexture(std::shared_ptr<Drawing::Texture>& target, bool withDetail, Load load)
{
    try {
        target = load();
        return true;
    } catch (const Drawing::TextureException& e) {
        Debug::DebugManager::Log(withDetail ? e.GetMessage() + "(" + e.GetDetail() + ")\n" : e.GetMessage() + "\n");
        return false;
    }
}

} // namespace

bool TextureBoard::AttachTexture(const std::string& path)
{
    // An attached texture is kept and the call counts as success; to attach another, reset
    // `texture` first.
    if (texture != nullptr) {
        Debug::DebugManager::Log("TextureBoard: exists texture.\n");
        return true;
    }
    if (Manager() == nullptr)
        return false;
    // The lambda runs inside TakeTexture before this returns, so capturing by reference is enough.
    return TakeTexture(texture, true, [&] { return Manager()->AcquireTexture(path); });
}

bool TextureBoard::AttachScreenCapture(bool withAlpha)
{
    if (texture != nullptr) {
        Debug::DebugManager::Log("TextureBoard: exists texture.\n");
        return true;
    }
    if (Manager() == nullptr)
        return false;
    return TakeTexture(texture, true, [&] { return Manager()->CreateCaptureTexture(withAlpha); });
}

bool TextureBoard::AttachDiskTexture(int width, int height, const std::string& diskPath)
{
    // This is the only Attach method that makes the quad itself, sized by the width and height
    // given.
    if (!CreateVertex(width, height) || Manager() == nullptr)
        return false;
    return TakeTexture(texture, true, [&] { return Manager()->AcquireDiskTexture(diskPath); });
}

bool TextureBoard::AttachBlankTexture(int width, int height)
{
    // A zero width or height is refused before the manager is asked.
    if (width == 0 || height == 0 || Manager() == nullptr)
        return false;
    // The detail is left out for blank and device textures, which have no file to name.
    return TakeTexture(texture, false, [&] { return Manager()->CreateBlankTexture(width, height); });
}

bool TextureBoard::AttachD3DTexture(const Platform::TexturePtr& deviceTexture)
{
    if (deviceTexture == nullptr || Manager() == nullptr)
        return false;
    return TakeTexture(texture, false, [&] { return Manager()->AcquireD3DTexture(deviceTexture); });
}

Matrix TextureBoard::WorldMatrix(const Matrix* parent) const
{
    const int w = quad != nullptr ? quad->width : 0;
    const int h = quad != nullptr ? quad->height : 0;
    // Halves use integer division: a quad 101 wide turns about x = 50, not 50.5.
    const float hw = static_cast<float>(w / 2);
    const float hh = static_cast<float>(h / 2);
    if (scale == 1.0f && rotationX == 0.0f && rotationY == 0.0f && rotationZ == 0.0f) {
        // Most boards are neither scaled nor turned: the product below is then
        // exactly this translation (z flattened by the scale's 0).
        Matrix world = MatrixTranslation(static_cast<float>(x), static_cast<float>(y), 0.0f);
        world.m[2][2] = 0.0f;
        return parent != nullptr ? MatrixMultiply(world, *parent) : world;
    }
    // The order is: centre on the origin, scale, rotate about X, then Y, then Z, move back, place
    // at (x, y), then apply the parent. Example: for a quad 100x60 at scale 2 and position (10,
    // 20), corner (0, 0) goes to (-50, -30), then (-100, -60), then (-50, -30), then (-40, -10),
    // so the board grows about its centre.
    Matrix world = MatrixTranslation(-hw, -hh, 0.0f);
    // The scale leaves z at 0: boards are flat, whatever the rotations do.
    world = MatrixMultiply(world, MatrixScaling(scale, scale, 0.0f));
    world = MatrixMultiply(world, MatrixRotationX(rotationX));
    world = MatrixMultiply(world, MatrixRotationY(rotationY));
    world = MatrixMultiply(world, MatrixRotationZ(rotationZ));
    world = MatrixMultiply(world, MatrixTranslation(hw, hh, 0.0f));
    world = MatrixMultiply(world, MatrixTranslation(static_cast<float>(x), static_cast<float>(y), 0.0f));
    if (parent != nullptr)
        world = MatrixMultiply(world, *parent);
    return world;
}

Matrix TextureBoard::WorldMatrixApplyingFirst(const Matrix& first) const
{
    // `first` is applied before the board's own transform, and no parent follows.
    return MatrixMultiply(first, WorldMatrix(nullptr));
}

void TextureBoard::Draw(const Matrix* parent)
{
    if (Device() != nullptr && quad != nullptr)
        DrawWorld(WorldMatrix(parent));
}

void TextureBoard::DrawApplyingFirst(const Matrix& first)
{
    if (Device() != nullptr && quad != nullptr)
        DrawWorld(WorldMatrixApplyingFirst(first));
}

void TextureBoard::DrawWorld(const Matrix& world)
{
    Platform::RasterDevice* device = Device();
    // The quad is refilled on every draw, so any size, texture coordinates or colours changed
    // since the last draw take effect.
    quad->Refill();
    device->SetTransform(Platform::TransformKind::World, world);
    // Point filtering keeps unscaled pixels sharp, in contrast to the linear filter of the
    // screen's present.
    device->SetSamplerFilter(Platform::TextureFilter::Point, Platform::TextureFilter::Point);
    device->SetAlphaBlendEnable(true);
    switch (blendMode) {
    case BlendAlpha:
        device->SetBlendOp(Platform::BlendOp::Add);
        device->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
        device->SetDestBlend(Platform::BlendFactor::InvSrcAlpha);
        break;
    case BlendAdd:
        device->SetBlendOp(Platform::BlendOp::Add);
        device->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
        device->SetDestBlend(Platform::BlendFactor::One);
        break;
    case BlendReverseSubtract:
        device->SetBlendOp(Platform::BlendOp::RevSubtract);
        device->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
        device->SetDestBlend(Platform::BlendFactor::InvSrcAlpha);
        break;
    case BlendSourceColor:
        device->SetBlendOp(Platform::BlendOp::Add);
        device->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
        device->SetDestBlend(Platform::BlendFactor::SrcColor);
        break;
    default:
        // Any other mode keeps the blend the previous draw left.
        break;
    }
    // A board with no device texture draws its quad in the vertex colours alone.
    if (texture != nullptr && texture->GetDeviceTexture() != nullptr) {
        device->SetTexture(texture->GetDeviceTexture());
        device->SetColorOp(Platform::StageOp::Modulate);
        device->SetAlphaOp(Platform::StageOp::Modulate);
    } else {
        device->SetTexture(nullptr);
        device->SetColorOp(Platform::StageOp::SelectDiffuse);
        device->SetAlphaOp(Platform::StageOp::SelectDiffuse);
    }
    device->SetStreamSource(quad->GetBuffer());
    device->DrawPrimitive(0, 2);
    // The texture is unbound after the draw, so no later draw picks it up by accident.
    device->SetTexture(nullptr);
}

void TextureBoard::SetTexCoords(float u0, float v0, float u1, float v1, bool flipH, bool flipV)
{
    // A flip swaps the two ends of one axis, so the picture is mirrored on the same quad.
    const float left = flipH ? u1 : u0;
    const float right = flipH ? u0 : u1;
    const float top = flipV ? v1 : v0;
    const float bottom = flipV ? v0 : v1;
    // This dereferences the quad without a check; SetSourceRect, its only caller here, checks
    // first.
    quad->SetTexCoord(Vertex::TopRight, right, top);
    quad->SetTexCoord(Vertex::BottomRight, right, bottom);
    quad->SetTexCoord(Vertex::TopLeft, left, top);
    quad->SetTexCoord(Vertex::BottomLeft, left, bottom);
}

void TextureBoard::SetSourceRect(int sx, int sy, bool flipH, bool flipV)
{
    if (quad == nullptr || texture == nullptr)
        return;
    // The Texture's stored size is used here, not the device texture's: after Texture::SetSize the
    // two can differ.
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    if (tw <= 0.0f || th <= 0.0f)
        return;
    const float w = static_cast<float>(quad->width);
    const float h = static_cast<float>(quad->height);
    // Example: a 256x128 texture, a 64x32 quad and source (64, 32) give u 0.25 to 0.5 and v 0.25
    // to 0.5.
    SetTexCoords(sx / tw, sy / th, (sx + w) / tw, (sy + h) / th, flipH, flipV);
}

void TextureBoard::SetSourcePosition(int sx, int sy) { SetSourceRect(sx, sy, false, false); }
void TextureBoard::SetSourcePositionFlipV(int sx, int sy) { SetSourceRect(sx, sy, false, true); }
void TextureBoard::SetSourcePositionFlipH(int sx, int sy) { SetSourceRect(sx, sy, true, false); }

void TextureBoard::SetVertexColors(uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight, uint32_t bottomRight,
                                   bool useColorAlpha)
{
    if (quad == nullptr)
        return;
    quad->colorTopLeft = topLeft;
    quad->colorBottomLeft = bottomLeft;
    quad->colorTopRight = topRight;
    quad->colorBottomRight = bottomRight;
    // Stored as 1 or 0, not as a bool.
    quad->useColorAlpha = useColorAlpha ? 1 : 0;
}

int TextureBoard::GetWidth() const { return quad != nullptr ? quad->width : 0; }
int TextureBoard::GetHeight() const { return quad != nullptr ? quad->height : 0; }

Platform::TexturePtr TextureBoard::GetWritableTexture()
{
    if (texture == nullptr || texture->GetDeviceTexture() == nullptr)
        return nullptr;
    // Another board holds this texture, or a later board of the same file
    // would be given it: copy before writing.
    const bool shared = texture.use_count() > 1 || !texture->GetFileName().empty();
    // After a copy, this board alone holds a texture with no name, so later calls return it
    // without copying again. A failed copy returns null and leaves the shared texture attached.
    if (shared) {
        auto own = std::make_shared<Texture>();
        if (!own->CopyFrom(*texture))
            return nullptr;
        // Assigning releases this board's reference to the shared texture, which its other holders
        // keep.
        texture = std::move(own);
    }
    return texture->GetDeviceTexture();
}

} // namespace Drawing
