#include "effects/catalogue/SilhouetteEffect.h"

#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectPictures.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSilhouette(SilhouetteEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SilhouetteEffect>);

struct Kind {
    const char* pictures[3]; // left, centre, right
    int32_t width;
    int32_t height;
};

constexpr Kind Kinds[] = {
    {{"heishi01.png", "heishi02.png", "heishi03.png"}, 512, 1024},
    {{"heishi04.png", "heishi05.png", "heishi06.png"}, 512, 1024},
    {{"ookami01.png", "ookami02.png", "ookami03.png"}, 512, 512},
    {{"murabito01.png", "murabito02.png", "murabito03.png"}, 512, 512},
};
constexpr const char* kFolder = "Effect/シルエット/";

// The kind the argument names, -1 for none.
int KindOf(const std::string& argument) { return MatchWord(argument, {"猫兵士", "兵士", "狼", "村人"}); }

// The three figures of the kind, left to right; none for an empty argument,
// which builds nothing.
std::vector<std::string> FigurePictures(const std::string& argument)
{
    if (argument.empty())
        return {};
    const int word = KindOf(argument);
    std::vector<std::string> pictures;
    for (const char* picture : Kinds[word < 0 ? 0 : word].pictures)
        pictures.push_back(kFolder + std::string(picture));
    return pictures;
}
const EffectPictures::Registrar s_figurePictures(SilhouetteEffect::RegisteredName, &FigurePictures);

std::unique_ptr<SilhouetteFigure> MakeFigure(const Kind& kind, const std::string& picture, int32_t x, int32_t y,
                                             int32_t state)
{
    auto figure = std::make_unique<SilhouetteFigure>();
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance())
        figure->board.Reset(boards->CreateBoardFromFile(kind.width, kind.height, Objects::TextureFolder() + picture));
    figure->x = x;
    figure->y = y;
    figure->state = state;
    if (figure->board) {
        figure->board->x = x;
        figure->board->y = y;
        figure->board->scale = figure->scale;
    }
    figure->board.SetAlpha(0);
    return figure;
}

// Adds 5 in the fade-in; true on the update it completes. The side figures
// complete only when they pass 255, one update after they are full, which
// is what spaces the line-up out; the centre completes on reaching it.
bool FadeIn(SilhouetteFigure& figure, bool onReaching)
{
    if (figure.state != SilhouetteFigure::FadingIn)
        return false;
    figure.alpha += 5.0f;
    if (onReaching ? figure.alpha < 255.0f : figure.alpha <= 255.0f)
        return false;
    figure.alpha = 255.0f;
    return true;
}

} // namespace

void SilhouetteEffect::Initialize()
{
    const std::string& argument = GetArgument();
    // An empty argument builds nothing: the effect stays, invisible, until
    // the script clears it.
    if (argument.empty())
        return;
    const int word = KindOf(argument);
    kind = word < 0 ? 0 : word;
    if (word < 0)
        ReportBadArgument("種類は猫兵士、兵士、狼、村人のいずれかを指定してください。(" + argument + ")");
    const Kind& k = Kinds[kind];
    const int32_t y = 576 - k.height < 0 ? 0 : 576 - k.height;
    const std::vector<std::string> pictures = FigurePictures(argument);
    left = MakeFigure(k, pictures[0], 0, y, SilhouetteFigure::FadingIn);
    centre = MakeFigure(k, pictures[1], 512 - k.width / 2, y, SilhouetteFigure::Resting);
    right = MakeFigure(k, pictures[2], 512, y, SilhouetteFigure::Resting);
}

void SilhouetteEffect::Finalize()
{
    left.reset();
    centre.reset();
    right.reset();
    Effect::Finalize();
}

void SilhouetteEffect::Update()
{
    if (!left)
        return;
    // A figure started here is handled later in the same update, so it takes
    // its first step at once.
    if (FadeIn(*left, false)) {
        left->state = SilhouetteFigure::Holding;
        right->state = SilhouetteFigure::FadingIn;
    }
    left->board.SetAlpha(static_cast<int32_t>(left->alpha));
    if (FadeIn(*right, false)) {
        right->state = SilhouetteFigure::Holding;
        centre->state = SilhouetteFigure::FadingIn;
    }
    right->board.SetAlpha(static_cast<int32_t>(right->alpha));
    if (FadeIn(*centre, true)) {
        centre->hold = HoldUpdates;
        centre->state = SilhouetteFigure::Holding;
    } else if (centre->state == SilhouetteFigure::Holding && --centre->hold <= 0) {
        left->state = SilhouetteFigure::Resting;
        right->state = SilhouetteFigure::Resting;
        centre->state = SilhouetteFigure::Resting;
    }
    centre->board.SetAlpha(static_cast<int32_t>(centre->alpha));
}

void SilhouetteEffect::SkipRunUp()
{
    for (const std::unique_ptr<SilhouetteFigure>* figure : {&left, &centre, &right}) {
        if (!*figure)
            continue;
        (*figure)->alpha = 255.0f;
        (*figure)->state = SilhouetteFigure::Resting;
        (*figure)->board.SetAlpha(255);
    }
}

void SilhouetteEffect::Draw()
{
    for (const std::unique_ptr<SilhouetteFigure>* figure : {&left, &centre, &right})
        if (*figure)
            (*figure)->board.Draw();
}

} // namespace Effects
