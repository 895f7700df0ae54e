#include "demo/pictures/PictureShowcase.h"

#include <cmath>
#include <string>

#include "data/FileManager.h"
#include "graphics/OwnedBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"

namespace Demo {
namespace {

// Boards of generated pictures, drawn in order by an object on one layer.
class PictureHolder : public Objects::Object {
public:
    void Draw() override
    {
        for (const Drawing::OwnedBoard& b : m_boards)
            b.Draw();
    }

protected:
    Drawing::TextureBoard* Make(int width, int height, const char* picture, int bx, int by)
    {
        Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
        const IO::FileManager* files = IO::FileManager::GetInstance();
        if (boards == nullptr || files == nullptr)
            return nullptr;
        // A missing picture is logged by the manager and simply not shown.
        Drawing::TextureBoard* board =
            boards->CreateBoardFromFile(width, height, files->GetPath(IO::FolderKind::Texture) + picture);
        if (board == nullptr)
            return nullptr;
        board->x = bx;
        board->y = by;
        board->SetSourcePosition(0, 0);
        m_boards.emplace_back(board);
        return board;
    }

    std::vector<Drawing::OwnedBoard> m_boards;
    int m_frame = 0;
};

class Interface : public PictureHolder {
public:
    Interface()
    {
        // Below the glossary list, clear of the controls panel and the character.
        m_button = Make(200, 48, "UI/button.png", 290, 318);
    }
    void Update() override
    {
        ++m_frame;
        if (m_button != nullptr) {
            m_button->SetSourcePosition(0, ((m_frame / 60) % 2) * 48);
            m_button->scale = 1.0f + 0.03f * static_cast<float>(std::sin(m_frame * 0.1));
        }
    }

private:
    Drawing::TextureBoard* m_button = nullptr;
};

} // namespace

void PictureShowcase::AddTo(Objects::ObjectManager& layers)
{
    // Under the "UI" layer, where the message window sits.
    layers.Add(new Interface, Objects::ObjectManager::LayerIndex("エフェクト上"));
}

} // namespace Demo
