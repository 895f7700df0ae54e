#include "graphics/Texture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/GraphicsLog.h"
#include "graphics/ResourceReader.h"
#include "platform/ImageCodec.h"

namespace Drawing {
namespace {

std::string FileNameOnly(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Texture::Texture() = default;

Texture::~Texture() { Release(); }

bool Texture::LoadFromFile(const std::string& path)
{
    if (DirectXGraphics::GetInstance() == nullptr || DirectXGraphics::GetInstance()->GetDevice() == nullptr)
        return false;
    std::string bytes;
    if (!ResourceReader::ReadDiskFile(path, bytes)) {
        Debug::DebugManager::LogF("ファイルが見つかりません。(%s)", FileNameOnly(path).c_str());
        return false;
    }
    return CreateFromBytes(bytes, path);
}

bool Texture::Load(const std::string& path)
{
    if (DirectXGraphics::GetInstance() == nullptr || DirectXGraphics::GetInstance()->GetDevice() == nullptr)
        return false;
    std::string bytes;
    if (!ResourceReader::ReadResource(path, bytes)) {
        Debug::DebugManager::LogF("ファイルが見つかりません。(%s)", FileNameOnly(path).c_str());
        return false;
    }
    return CreateFromBytes(bytes, path);
}

bool Texture::CreateFromBytes(const std::string& bytes, const std::string& path)
{
    Platform::RasterDevice* device = DirectXGraphics::GetInstance()->GetDevice();
    Platform::ImageCodec::Info info;
    std::string why;
    // A file that is there but is no picture says so, with what was wrong;
    // "not found" is kept for files that are missing.
    if (!Platform::ImageCodec::Probe(bytes.data(), bytes.size(), info, &why)) {
        Debug::DebugManager::LogF("Texture: not a picture.(%s: %s)\n", FileNameOnly(path).c_str(), why.c_str());
        return false;
    }
    Release();
    // A header that claims a huge picture is refused here, before the device
    // takes any memory for it.
    if (why = Platform::ImageCodec::CheckSize(info); !why.empty()) {
        Debug::DebugManager::LogF("Texture: picture refused.(%s: %s)\n", FileNameOnly(path).c_str(), why.c_str());
        LogCreateFailure("Texture", Platform::GfxResult::InvalidCall);
        return false;
    }
    Platform::TexturePtr texture;
    const Platform::GfxResult r = device->CreateTexture(info.width, info.height, Platform::UsageNone,
                                                        Platform::PixelFormat::A8R8G8B8, Platform::Pool::Managed,
                                                        texture);
    if (r != Platform::GfxResult::Ok) {
        LogCreateFailure("Texture", r);
        return false;
    }
    if (!Platform::ImageCodec::Decode(bytes.data(), bytes.size(), *texture, &why)) {
        Debug::DebugManager::LogF("Texture: decode failed.(%s: %s)\n", FileNameOnly(path).c_str(), why.c_str());
        LogCreateFailure("Texture", Platform::GfxResult::InvalidCall);
        return false;
    }
    m_texture = std::move(texture);
    m_info.width = info.width;
    m_info.height = info.height;
    m_info.format = info.format;
    m_width = info.width;
    m_height = info.height;
    m_fileName = path;
    return true;
}

bool Texture::CreateBlank(int width, int height)
{
    if (DirectXGraphics::GetInstance() == nullptr || DirectXGraphics::GetInstance()->GetDevice() == nullptr)
        return false;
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
    const Platform::TexturePtr& src = source.m_texture;
    Platform::TexturePtr copy;
    const Platform::GfxResult r = graphics->GetDevice()->CreateTexture(
        src->Width(), src->Height(), Platform::UsageNone, Platform::PixelFormat::A8R8G8B8, Platform::Pool::Managed,
        copy);
    if (r != Platform::GfxResult::Ok) {
        LogCreateFailure("Texture", r);
        return false;
    }
    Platform::LockedRect in;
    Platform::LockedRect out;
    if (src->LockRect(in, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
        return false;
    if (copy->LockRect(out) != Platform::GfxResult::Ok) {
        src->UnlockRect();
        return false;
    }
    const bool opaqueFormat = src->Format() == Platform::PixelFormat::X8R8G8B8;
    for (int y = 0; y < src->Height(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in.bits) + static_cast<size_t>(y) * in.pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out.bits) + static_cast<size_t>(y) * out.pitch);
        if (opaqueFormat) {
            for (int x = 0; x < src->Width(); ++x)
                d[x] = s[x] | 0xFF000000u;
        } else {
            std::memcpy(d, s, static_cast<size_t>(src->Width()) * 4);
        }
    }
    copy->UnlockRect();
    src->UnlockRect();
    Release();
    m_texture = std::move(copy);
    m_width = source.m_width;
    m_height = source.m_height;
    return true;
}

void Texture::Release()
{
    m_texture.reset();
    m_info = ImageInfo();
    m_fileName.clear();
    m_width = 0;
    m_height = 0;
}

} // namespace Drawing
