/*
 * Gives a Texture its device texture in one of five ways: a picture file through the device's
 * PictureCache, a blank texture, a screen capture, a wrapped device texture, or a pixel copy of
 * another Texture. Only a file load sets the file name and image information, and a non-empty name
 * is what TextureBoard treats as shared.
 */
#include "graphics/Texture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/GraphicsLog.h"
#include "graphics/PictureCache.h"

namespace Drawing {

Texture::Texture() = default;

Texture::~Texture() { Release(); }

bool Texture::LoadFromFile(const std::string& path) { return LoadPicture(path, true); }

bool Texture::Load(const std::string& path) { return LoadPicture(path, false); }

bool Texture::LoadPicture(const std::string& path, bool fromDisk)
{
    const PictureCache::Source source = fromDisk ? PictureCache::Source::Disk : PictureCache::Source::Resource;
    // The cache lives with the device: every load goes through it.
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    PictureCache* cache = graphics != nullptr ? graphics->GetPictureCache() : nullptr;
    Picture picture;
    // A failed load leaves the current texture as it was, because Release runs only after Acquire
    // succeeds.
    if (cache == nullptr || !cache->Acquire(path, source, picture))
        return false;
    Release();
    // This is the cache's kept texture, shared with every other load of the same file; code that
    // writes pixels takes a copy first (CopyFrom).
    m_texture = std::move(picture.texture);
    m_info = picture.info;
    m_width = m_info.width;
    m_height = m_info.height;
    m_fileName = path;
    return true;
}

bool Texture::CreateBlank(int width, int height)
{
    if (DirectXGraphics::GetInstance() == nullptr || DirectXGraphics::GetInstance()->GetDevice() == nullptr)
        return false;
    // Release runs before the creation, so a failed create leaves no texture but keeps the width
    // and height just set.
    Release();
    m_width = width;
    m_height = height;
    Platform::TexturePtr texture;
    const Platform::GfxResult r = DirectXGraphics::GetInstance()->GetDevice()->CreateTexture(
        width, height, Platform::UsageNone, Platform::PixelFormat::A8R8G8B8, Platform::Pool::Managed, texture);
    if (r != Platform::GfxResult::Ok) {
        LogCreateFailure("Texture", r);
        return false;
    }
    m_texture = std::move(texture);
    return true;
}

bool Texture::CaptureScreen(bool withAlpha)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (graphics == nullptr)
        return false;
    Release();
    m_width = graphics->GetGameWidth();
    m_height = graphics->GetGameHeight();
    // A failed capture leaves a null texture with the game size still set.
    m_texture = graphics->CaptureScreen(withAlpha);
    return m_texture != nullptr;
}

void Texture::Wrap(const Platform::TexturePtr& deviceTexture, int width, int height)
{
    Release();
    m_texture = deviceTexture;
    m_width = width;
    m_height = height;
}

bool Texture::CopyFrom(const Texture& source)
{
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    if (graphics == nullptr || graphics->GetDevice() == nullptr || source.m_texture == nullptr)
        return false;
    // A null copy is reported as out of memory and leaves this Texture as it was. A successful
    // copy gets no file name, because Release clears it.
    Platform::TexturePtr copy = source.m_texture->MakeCopy();
    if (copy == nullptr) {
        LogCreateFailure("Texture", Platform::GfxResult::OutOfMemory);
        return false;
    }
    Release();
    m_texture = std::move(copy);
    m_width = source.m_width;
    m_height = source.m_height;
    return true;
}

void Texture::Release()
{
    // This drops only this object's reference; the cache or other holders keep the texture alive.
    m_texture.reset();
    m_info = ImageInfo();
    m_fileName.clear();
    m_width = 0;
    m_height = 0;
}

} // namespace Drawing
