/*
 * Builds texture boards and keeps them in one list of owning pointers, which is also where
 * textures are looked up for sharing. Each board creator makes a board, gives it a quad and a
 * texture through the board's own operations, and hands it to Adopt only when every step
 * succeeded; a failing step drops the half-built board, so nothing is left in the list. The
 * texture sources first search the adopted boards for a texture to reuse, or make a new one and
 * throw TextureException when that fails.
 */
#include "graphics/TextureBoardManager.h"

#include <algorithm>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureException.h"

namespace Drawing {

TextureBoardManager::TextureBoardManager() = default;

TextureBoardManager::~TextureBoardManager() { ReleaseAll(); }

// The returned raw pointer stays valid until ReleaseBoard or ReleaseAll, because the vector holds
// unique_ptrs and growing it moves only the pointers, not the boards.
TextureBoard* TextureBoardManager::Adopt(std::unique_ptr<TextureBoard> board)
{
    m_boards.push_back(std::move(board));
    return m_boards.back().get();
}

TextureBoard* TextureBoardManager::CreateBoard(int width, int height, int withBlankTexture)
{
    auto board = std::make_unique<TextureBoard>();
    if (!board->CreateVertex(width, height))
        return nullptr;
    // Only the value 1 attaches a blank texture of the quad's size; any other value leaves the
    // board without a texture.
    if (withBlankTexture == 1 && !board->AttachBlankTexture(width, height))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateBoardFromFile(int width, int height, const std::string& path)
{
    auto board = std::make_unique<TextureBoard>();
    if (!board->CreateVertex(width, height) || !board->AttachTexture(path))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateBoardFromImage(const std::string& path)
{
    auto board = std::make_unique<TextureBoard>();
    // The texture comes first here because the quad takes its size from it: a 640 x 480 image
    // gives a 640 x 480 quad.
    if (!board->AttachTexture(path))
        return nullptr;
    if (!board->CreateVertex(board->texture->GetWidth(), board->texture->GetHeight()))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateBoardFromDiskFile(int width, int height, const std::string& diskPath)
{
    auto board = std::make_unique<TextureBoard>();
    // Unlike the other creators, no CreateVertex call is made here; only the disk texture is
    // attached.
    if (!board->AttachDiskTexture(width, height, diskPath))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateBoardWithBlankTexture(int width, int height, int textureWidth,
                                                               int textureHeight)
{
    // Any zero size is refused before a board is made; negative sizes are passed on to
    // CreateVertex and AttachBlankTexture.
    if (width == 0 || height == 0 || textureWidth == 0 || textureHeight == 0)
        return nullptr;
    auto board = std::make_unique<TextureBoard>();
    if (!board->CreateVertex(width, height) || !board->AttachBlankTexture(textureWidth, textureHeight))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateBoardFromD3DTexture(int width, int height, int textureWidth,
                                                             int textureHeight,
                                                             const Platform::TexturePtr& deviceTexture)
{
    if (deviceTexture == nullptr)
        return nullptr;
    auto board = std::make_unique<TextureBoard>();
    if (!board->CreateVertex(width, height) || !board->AttachD3DTexture(deviceTexture))
        return nullptr;
    // The size is this board's alone: boards over one device texture share
    // its wrapper, and resizing a shared wrapper would move the source
    // windows of every other board. A board asking for another size gets a
    // wrapper of its own.
    const bool shared = board->texture.use_count() > 1;
    if (shared && (board->texture->GetWidth() != textureWidth || board->texture->GetHeight() != textureHeight)) {
        auto own = std::make_shared<Texture>();
        own->Wrap(deviceTexture, textureWidth, textureHeight);
        board->texture = std::move(own);
    } else {
        board->texture->SetSize(textureWidth, textureHeight);
    }
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CreateScreenCapture(bool withAlpha)
{
    auto board = std::make_unique<TextureBoard>();
    // Without a graphics instance the quad is asked for at 0 x 0, and the result rests on
    // CreateVertex and AttachScreenCapture.
    DirectXGraphics* graphics = DirectXGraphics::GetInstance();
    const int w = graphics != nullptr ? graphics->GetGameWidth() : 0;
    const int h = graphics != nullptr ? graphics->GetGameHeight() : 0;
    if (!board->CreateVertex(w, h) || !board->AttachScreenCapture(withAlpha))
        return nullptr;
    return Adopt(std::move(board));
}

TextureBoard* TextureBoardManager::CloneBoard(const TextureBoard* source)
{
    // A source whose wrapper has no device texture is refused as well.
    if (source == nullptr || source->texture == nullptr || source->texture->GetDeviceTexture() == nullptr)
        return nullptr;
    auto board = std::make_unique<TextureBoard>();
    if (!board->CreateVertex(source->GetWidth(), source->GetHeight()))
        return nullptr;
    // The clone shares the source's wrapper rather than its pixels, which raises the use count
    // checked in CreateBoardFromD3DTexture. The quad is new and sized like the source; position,
    // scale, rotations and colours start at their defaults.
    board->texture = source->texture;
    return Adopt(std::move(board));
}

void TextureBoardManager::ReleaseBoard(TextureBoard* board)
{
    if (board == nullptr)
        return;
    // Every entry holding the board goes; the board is deleted once.
    std::unique_ptr<TextureBoard> owned;
    // The loop goes on after the first match so that a board adopted twice leaves no dangling
    // entry; a pointer not in the list changes nothing, and the board is deleted when owned leaves
    // scope, after the loop.
    for (auto it = m_boards.begin(); it != m_boards.end();) {
        if (it->get() == board) {
            if (owned == nullptr)
                owned = std::move(*it);
            else
                it->release();
            it = m_boards.erase(it);
        } else {
            ++it;
        }
    }
}

// Clearing the vector deletes every board; a texture survives only if something besides the boards
// still holds it.
void TextureBoardManager::ReleaseAll() { m_boards.clear(); }

std::shared_ptr<Texture> TextureBoardManager::FindShared(const std::string& path) const
{
    for (const auto& board : m_boards) {
        // The first board whose texture has this name wins; a texture no longer held by any board
        // is not found, so it is loaded again.
        if (board->texture != nullptr && board->texture->GetFileName() == path)
            return board->texture;
    }
    return nullptr;
}

std::shared_ptr<Texture> TextureBoardManager::AcquireTexture(const std::string& path)
{
    // A hit returns the existing wrapper without loading, so every board using that path shares
    // one texture.
    if (auto shared = FindShared(path))
        return shared;
    auto texture = std::make_shared<Texture>();
    if (!texture->Load(path))
        throw TextureException("TextureException: load texture failed.", path);
    return texture;
}

std::shared_ptr<Texture> TextureBoardManager::AcquireDiskTexture(const std::string& path)
{
    if (auto shared = FindShared(path))
        return shared;
    auto texture = std::make_shared<Texture>();
    if (!texture->LoadFromFile(path))
        throw TextureException("TextureException: load texture failed.", path);
    return texture;
}

std::shared_ptr<Texture> TextureBoardManager::AcquireD3DTexture(const Platform::TexturePtr& deviceTexture)
{
    // The null check keeps a null device texture from matching a board whose wrapper has no device
    // texture.
    for (const auto& board : m_boards) {
        if (board->texture != nullptr && deviceTexture != nullptr &&
            board->texture->GetDeviceTexture() == deviceTexture)
            return board->texture;
    }
    if (deviceTexture == nullptr)
        throw TextureException("TextureException: load texture failed.", "");
    auto texture = std::make_shared<Texture>();
    // Wrapped at 0 x 0 here; the size is set by the board creator after attaching.
    texture->Wrap(deviceTexture, 0, 0);
    return texture;
}

std::shared_ptr<Texture> TextureBoardManager::CreateBlankTexture(int width, int height)
{
    auto texture = std::make_shared<Texture>();
    // Blank and capture textures are never looked up or shared: each call makes a new one.
    if (!texture->CreateBlank(width, height))
        throw TextureException("TextureException: load texture failed.", "");
    return texture;
}

std::shared_ptr<Texture> TextureBoardManager::CreateCaptureTexture(bool withAlpha)
{
    auto texture = std::make_shared<Texture>();
    if (!texture->CaptureScreen(withAlpha))
        throw TextureException("TextureException: load backbuffer texture failed.", "");
    return texture;
}

} // namespace Drawing
