#pragma once

#include <string>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"

namespace Effects {

// The board makers the overlay effects share. Each gives null when there is
// no board manager or the picture did not load (the manager logs that); the
// caller holds the result in a Drawing::OwnedBoard.

// A picture below the texture folder at its own size.
inline Drawing::TextureBoard* PictureBoard(const std::string& relative)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    return boards != nullptr ? boards->CreateBoardFromImage(Objects::TextureFolder() + relative) : nullptr;
}

// A picture below the texture folder stretched onto a width x height quad.
inline Drawing::TextureBoard* StretchedBoard(int width, int height, const std::string& relative)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    return boards != nullptr ? boards->CreateBoardFromFile(width, height, Objects::TextureFolder() + relative)
                             : nullptr;
}

// A board without texture over the whole game screen, drawn in its corner
// colours.
inline Drawing::TextureBoard* GameSizeBoard()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (boards == nullptr || graphics == nullptr)
        return nullptr;
    return boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0);
}

// The 512 x 288 quad at (256, 144) and scale 2 that covers the 1024 x 576
// screen exactly, scaled about its centre.
inline void CoverScreen(Drawing::TextureBoard* board, float scale = 2.0f)
{
    if (board == nullptr)
        return;
    board->x = 256;
    board->y = 144;
    board->scale = scale;
    board->rotationX = board->rotationY = board->rotationZ = 0.0f;
}

} // namespace Effects
