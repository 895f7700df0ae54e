#include "effects/transitions/TransitionEffect.h"

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerTransition(TransitionEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, TransitionEffect>);

// The picture wiped, then the rule picture that wipes it.
std::vector<std::string> TransitionPictures(const std::string& argument)
{
    std::vector<std::string> pieces;
    Utility::SplitString(pieces, argument, ";");
    if (pieces.size() != 5)
        return {};
    return {std::string(TransitionEffect::Folder) + pieces[0] + ".png",
            std::string(TransitionEffect::Folder) + pieces[1] + ".png"};
}
const EffectPictures::Registrar s_transitionPictures(TransitionEffect::RegisteredName, &TransitionPictures, true);

} // namespace

TransitionEffect::TransitionEffect() = default;

TransitionEffect::~TransitionEffect()
{
    TransitionEffect::Finalize();
}

void TransitionEffect::Initialize()
{
    finished = 1; // until every check has passed
    std::vector<std::string> pieces;
    Utility::SplitString(pieces, GetArgument(), ";");
    if (pieces.size() != 5) {
        ReportBadArgument("引数の数が不正です");
        return;
    }
    // Saturating: "99999999999" is out of range, not a wrapped small number.
    const int speed = Utility::ReadInt(pieces[2]);
    if (speed < 1 || speed > 100) {
        ReportBadArgument("速度は1～100の間で指定してください。");
        return;
    }
    const int threshold = Utility::ReadInt(pieces[3]);
    if (threshold < 1 || threshold > 128) {
        ReportBadArgument("閾値は1～128の間で指定してください。");
        return;
    }
    if (pieces[4] != "Show" && pieces[4] != "Hide") {
        ReportBadArgument("モードの指定が不正です。");
        return;
    }
    const bool show = pieces[4] == "Show";
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    // The resource look-up refuses names that reach outside the game's
    // folders; the loader logs the failure.
    const std::vector<std::string> pictures = TransitionPictures(GetArgument());
    m_board.Reset(PictureBoard(pictures[0]));
    if (m_board == nullptr)
        return;
    m_board.SetAlpha(255);
    // The board's own copy: other boards of the picture are not wiped. The
    // read-ahead had the picture cache's worker make the copy, weighted by
    // the rule, and its maps, off the frame; a wipe nobody read ahead (or
    // whose start was evicted) builds them here.
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::PictureCache* cache = graphics != nullptr ? graphics->GetPictureCache() : nullptr;
    Drawing::Picture start;
    if (cache != nullptr && m_board->texture != nullptr
        && cache->TakeWipe(m_board->texture->GetFileName(), Objects::TextureFolder() + pictures[1], start)
        && start.wipe != nullptr) {
        auto own = std::make_shared<Drawing::Texture>();
        own->Wrap(start.texture, m_board->texture->GetWidth(), m_board->texture->GetHeight());
        m_board->texture = std::move(own);
        m_calculator.SetupBuilt(start.texture, std::move(start.wipe), speed, threshold, show);
    } else {
        m_calculator.Setup(m_board->GetWritableTexture(), pictures[1], speed, threshold, show);
    }
    finished = 0;
}

void TransitionEffect::Finalize()
{
    m_board.Reset();
    m_calculator.Release();
    Effect::Finalize();
}

void TransitionEffect::Update()
{
    if (finished == 0 && !m_calculator.Step())
        finished = 1;
}

void TransitionEffect::Draw()
{
    m_board.Draw();
}

} // namespace Effects
