/*
 * Shows one event picture on a board stretched to the fixed event size and fades it by stepping
 * the board's alpha on each update, queuing the object for removal when a fade-out ends. A static
 * table maps picture files to the system variables that unlock gallery entries, and MarkSeen sets
 * the one for a shown picture.
 */
#include "objects/EventImage.h"

#include <glm/ext/matrix_transform.hpp>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"
#include "objects/SystemVariables.h"

namespace Objects {

namespace {

// The demo game's event pictures: two pictures per gallery entry, each entry
// unlocked by one system variable.
constexpr EventPictureUnlock kUnlockTable[] = {
    {"ev01a.png", "イベグラ１"},  {"ev01b.png", "イベグラ１"},  {"ev02a.png", "イベグラ２"},
    {"ev02b.png", "イベグラ２"},  {"ev03a.png", "イベグラ３"},  {"ev03b.png", "イベグラ３"},
    {"ev04a.png", "イベグラ４"},  {"ev04b.png", "イベグラ４"},  {"ev05a.png", "イベグラ５"},
    {"ev05b.png", "イベグラ５"},  {"ev06a.png", "イベグラ６"},  {"ev06b.png", "イベグラ６"},
    {"ev07a.png", "イベグラ７"},  {"ev07b.png", "イベグラ７"},  {"ev08a.png", "イベグラ８"},
    {"ev08b.png", "イベグラ８"},  {"ev09a.png", "イベグラ９"},  {"ev09b.png", "イベグラ９"},
    {"ev10a.png", "イベグラ１０"}, {"ev10b.png", "イベグラ１０"}, {"", ""},
};

} // namespace

EventImage::EventImage() = default;

EventImage::~EventImage()
{
    EventImage::Finalize();
}

void EventImage::SetImage(const std::string& path)
{
    if (path.empty())
        return;
    // The old board is freed first; if the manager or the load fails, the object has no board, and
    // Update and Draw then do nothing.
    Finalize();
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    m_board.Reset(boards->CreateBoardFromFile(0, 0, path));
    if (m_board == nullptr)
        return;
    if (m_board->quad) {
        m_board->quad->width = Width;
        m_board->quad->height = Height;
        m_board->quad->alpha = 0;
    }
    m_board->SetSourcePosition(0, 0);
    fadeStep = 16;
}

void EventImage::Finalize()
{
    m_board.Reset();
}

void EventImage::Update()
{
    if (m_board == nullptr || !m_board->quad)
        return;
    uint8_t& boardAlpha = m_board->quad->alpha;
    // With step 16 from 0 the alpha runs 16, 32, …, 240; the next sum, 256, is capped at 255 and
    // the fade ends after 16 updates.
    if (fadeState == FadeIn) {
        const int32_t sum = boardAlpha + fadeStep;
        if (sum >= 255) {
            boardAlpha = 255;
            fadeState = FadeNone;
        } else {
            boardAlpha = static_cast<uint8_t>(sum < 0 ? 0 : sum);
        }
    } else if (fadeState == FadeOut) {
        // From 255 with step 16 the alpha runs 239, …, 15; the next value, −1, ends the fade at 0
        // and queues removal rather than deleting the object here.
        const int32_t rest = boardAlpha - fadeStep;
        if (rest <= 0) {
            boardAlpha = 0;
            fadeState = FadeNone;
            RemoveLater();
        } else {
            boardAlpha = static_cast<uint8_t>(rest > 255 ? 255 : rest);
        }
    }
}

void EventImage::DrawWithTransform(const glm::mat4* /*parent*/)
{
    if (m_board == nullptr)
        return;
    const Drawing::Matrix m =
        ToBoardMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(x + offsetX, y + offsetY, 0.0f)));
    m_board->Draw(&m);
}

const EventPictureUnlock* EventImage::UnlockTable()
{
    return kUnlockTable;
}

std::string_view EventImage::UnlockVariable(std::string_view pictureFile)
{
    // The walk stops at the row with an empty picture name; the first exact match wins.
    for (const EventPictureUnlock* row = kUnlockTable; !row->picture.empty(); ++row) {
        if (row->picture == pictureFile)
            return row->variable;
    }
    return {};
}

void EventImage::MarkSeen(std::string_view pictureFile)
{
    const std::string_view variable = UnlockVariable(pictureFile);
    if (!variable.empty())
        SetSystemVariable(variable, 1);
}

} // namespace Objects
