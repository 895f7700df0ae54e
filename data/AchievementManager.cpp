/*
 * Plays banners one at a time from a queue. Queue creates an Achievement, which loads its picture
 * and sets up the slide. Update steps only the front banner and drops it once Step reports it has
 * finished, and Draw draws only the front one. CheckUnlock uses a flag's name, its new value and
 * the stored values of the flags to decide whether to queue a banner.
 */
#include "data/AchievementManager.h"

#include "data/FileManager.h"
#include "data/SystemVariableManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"

namespace GameData {

namespace {

// Where a banner enters and rests: the right edge of the game screen.
constexpr int kBannerRight = 1024;
// Each fading frame takes kFadeStep from alpha, so a full 255 reaches 0 in 13 frames.
constexpr int kBannerTop = 64;
constexpr int kSlideSteps = 30;
constexpr int kHoldUpdates = 60;
constexpr int kFadeStep = 20;

int Stored(const std::string& name)
{
    const Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    return system != nullptr ? system->GetValue(name) : 0;
}

} // namespace

AchievementManager::Achievement::Achievement(const std::string& name) : pictureName(name)
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (files == nullptr || boards == nullptr)
        return;
    board.Reset(boards->CreateBoardFromImage(files->GetPath(IO::FolderKind::Texture) + "Adv/" + name + ".png"));
    if (board == nullptr)
        return;
    board->x = kBannerRight;
    board->y = kBannerTop;
    if (board->quad != nullptr)
        board->quad->alpha = 255;
    board->SetSourcePosition(0, 0);
    slide.Setup(2, static_cast<float>(board->GetWidth()), kSlideSteps);
}

AchievementManager::Achievement::~Achievement() = default;

bool AchievementManager::Achievement::Step()
{
    if (board == nullptr || board->quad == nullptr)
        return false;
    switch (phase) {
    case 0:
        // The slide's value for the counter is subtracted from the right edge, so the banner
        // enters from beyond the screen's right side.
        board->x = kBannerRight - static_cast<int>(slide.GetValue(counter));
        board->y = kBannerTop;
        if (counter > kSlideSteps) {
            phase = 1;
            counter = 0;
        }
        ++counter;
        return true;
    case 1:
        if (counter > kHoldUpdates) {
            // The counter restarts at 1 here but at 0 after the slide; the slide's reset is
            // followed by the increment below.
            counter = 1;
            phase = 2;
        } else {
            ++counter;
        }
        return true;
    default: {
        uint8_t& alpha = board->quad->alpha;
        alpha = alpha > kFadeStep ? static_cast<uint8_t>(alpha - kFadeStep) : 0;
        ++counter;
        // Returning false at zero alpha lets Update pop the banner in this same frame, so the next
        // banner starts on the following update.
        return alpha != 0;
    }
    }
}

AchievementManager::AchievementManager() : m_characters{"葵", "澪", "千歳"} {}

AchievementManager::~AchievementManager() { Clear(); }

void AchievementManager::SetEndingCharacters(const std::array<std::string, 3>& names) { m_characters = names; }

std::string AchievementManager::RowName(int row) const
{
    if (row == 1)
        return kFirstClear;
    // row must be 1 to 4: rows 2 to 4 name the three characters' ending flags.
    return m_characters[static_cast<size_t>(row - 2)] + kEndingSuffix;
}

void AchievementManager::Queue(const std::string& name) { m_queue.push_back(std::make_unique<Achievement>(name)); }

void AchievementManager::CheckUnlock(const std::string& name, int newValue)
{
    // Only a change from a stored 0 to a nonzero value counts, so setting a flag again queues
    // nothing.
    if (newValue == 0 || Stored(name) != 0)
        return;
    if (name == RowName(1) || name == RowName(2)) {
        Queue(name);
    } else if (name == RowName(3)) {
        if (Stored(RowName(4)) != 0)
            Queue(RowName(4));
    } else if (name == RowName(4)) {
        if (Stored(RowName(3)) != 0)
            Queue(RowName(4));
    }
}

void AchievementManager::Update()
{
    if (m_queue.empty())
        return;
    if (!m_queue.front()->Step())
        m_queue.pop_front();
}

void AchievementManager::Draw()
{
    if (m_queue.empty() || m_queue.front()->board == nullptr)
        return;
    m_queue.front()->board->Draw(nullptr);
}

void AchievementManager::Clear() { m_queue.clear(); }

} // namespace GameData
