#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "util/Singleton.h"

namespace Drawing {

// Creates, owns and deletes every texture board, and shares textures between
// them by file name. A texture lives exactly as long as some board holds it.
// Board creators never throw: they return null after the failure was logged.
class TextureBoardManager : public Utility::Singleton<TextureBoardManager> {
public:
    TextureBoardManager();
    ~TextureBoardManager() override;

    TextureBoard* CreateBoard(int width, int height, int withBlankTexture);
    TextureBoard* CreateBoardFromFile(int width, int height, const std::string& path);
    TextureBoard* CreateBoardFromImage(const std::string& path);
    TextureBoard* CreateBoardFromDiskFile(int width, int height, const std::string& diskPath);
    TextureBoard* CreateBoardWithBlankTexture(int width, int height, int textureWidth, int textureHeight);
    TextureBoard* CreateBoardFromD3DTexture(int width, int height, int textureWidth, int textureHeight,
                                            const Platform::TexturePtr& deviceTexture);
    TextureBoard* CreateScreenCapture(bool withAlpha);
    TextureBoard* CloneBoard(const TextureBoard* board);

    // Null is ignored. Every board must be released exactly once.
    void ReleaseBoard(TextureBoard* board);
    void ReleaseAll();

    // Texture sources of the boards' attach operations; each throws
    // Drawing::TextureException on failure.
    std::shared_ptr<Texture> AcquireTexture(const std::string& path);
    std::shared_ptr<Texture> AcquireDiskTexture(const std::string& path);
    std::shared_ptr<Texture> AcquireD3DTexture(const Platform::TexturePtr& deviceTexture);
    std::shared_ptr<Texture> CreateBlankTexture(int width, int height);
    std::shared_ptr<Texture> CreateCaptureTexture(bool withAlpha);

    size_t GetBoardCount() const { return m_boards.size(); }

private:
    TextureBoard* Adopt(std::unique_ptr<TextureBoard> board);
    std::shared_ptr<Texture> FindShared(const std::string& path) const;

    std::vector<std::unique_ptr<TextureBoard>> m_boards;
};

} // namespace Drawing
