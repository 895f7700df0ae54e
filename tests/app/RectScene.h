#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ColorBoard.h"
#include "scene/Scene.h"

namespace Testing {

// A scene showing one opaque 10 x 10 rectangle of a colour at (5, 5) on the
// background: a picture whose every pixel a frame test can predict.
template <uint32_t Color>
class RectScene : public Scenes::Scene {
public:
    void Initialize() override
    {
        Scenes::Scene::Initialize();
        Drawing::TextureBoard* board = Drawing::TextureBoardManager::GetInstance()->CreateBoard(10, 10, 0);
        ASSERT_NE(board, nullptr);
        board->SetVertexColors(Color, Color, Color, Color, false);
        auto* rect = new Objects::ColorBoard();
        rect->alpha = 255;
        rect->x = 5;
        rect->y = 5;
        rect->SetBoard(board);
        GetObjectManager().Add(rect, 0);
    }
    void DrawScene() override
    {
        Scenes::Scene::DrawScene();
        GetObjectManager().Draw();
    }
};

} // namespace Testing
