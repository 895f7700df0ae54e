#include "effects/catalogue/RunEffect.h"

#include <memory>
#include <string>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerRun(RunEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, RunEffect>);

} // namespace

void RunEffect::Place(SpeedLine& line)
{
    // The board is centred on the line.
    if (line.board) {
        line.board->x = line.x - LineWidth / 2;
        line.board->y = line.y - LineHeight / 2;
    }
}

void RunEffect::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string path = Objects::TextureFolder() + "Effect/疾走/line32.png";
    for (int i = 0; i < LineCount; ++i) {
        auto line = std::make_unique<SpeedLine>();
        if (boards != nullptr)
            line->board.Reset(boards->CreateBoardFromFile(LineWidth, LineHeight, path));
        // Two draws per line, x first: a seed replays the same lines.
        line->x = Utility::Random() % 1024;
        line->y = 32 + Utility::Random() % 512;
        line->scale = 2.0f;
        line->delay = 0;
        line->state = Starting;
        if (line->board) {
            line->board->scale = line->scale;
            line->board->blendMode = Drawing::TextureBoard::BlendAlpha;
        }
        line->board.SetAlpha(LineAlpha);
        // Drawn once before the first update: already centred on its point.
        Place(*line);
        list.sprites.push_back(std::move(line));
    }
}

void RunEffect::Finalize()
{
    list.Release();
    Effect::Finalize();
}

void RunEffect::Update()
{
    for (size_t i = 0; i < list.sprites.size(); ++i) {
        SpeedLine& line = Line(i);
        if (line.state == Starting) {
            if (--line.delay <= 0)
                line.state = Moving;
            continue;
        }
        line.x = static_cast<int32_t>(static_cast<float>(line.x) + line.vx);
        line.y = static_cast<int32_t>(static_cast<float>(line.y) + line.vy);
        Place(line);
        // The board keeps this update's place; the line comes back at the
        // left on the next one.
        if (line.x > 1024)
            line.x = -256;
    }
}

} // namespace Effects
