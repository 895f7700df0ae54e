#pragma once

#include <string>

#include "graphics/ImageInfo.h"
#include "platform/RasterTexture.h"

namespace Drawing {


// A picture on the device, shared between boards by reference count
// (std::shared_ptr<Texture>). The file name is the sharing key.
class Texture {
public:
    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The picture file at a disk path.
    bool LoadFromFile(const std::string& path);
    // The same, but from the resource archives when System/Pack is non-zero.
    bool Load(const std::string& path);
    // A transparent texture of the size.
    bool CreateBlank(int width, int height);
    // The current picture of the off-screen screen (alpha 255 everywhere).
    bool CaptureScreen(bool withAlpha);
    // Wraps a device texture (a movie frame, a capture); name empty.
    void Wrap(const Platform::TexturePtr& deviceTexture, int width, int height);
    // A new texture holding a copy of this one's pixels, with no file name, so
    // that code writing pixels never changes a picture other boards share.
    bool CopyFrom(const Texture& source);
    // Releases the device texture and clears the name, sizes and image information.
    void Release();

    const Platform::TexturePtr& GetDeviceTexture() const { return m_texture; }
    const ImageInfo& GetImageInfo() const { return m_info; }
    const std::string& GetFileName() const { return m_fileName; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    bool LoadPicture(const std::string& path, bool fromDisk);

    Platform::TexturePtr m_texture;
    ImageInfo m_info;
    std::string m_fileName;
    int m_width = 0;
    int m_height = 0;
};

} // namespace Drawing
