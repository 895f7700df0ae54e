#include "objects/StopMotionAnimation.h"

#include <cstring>

#include "data/FileLoader.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"
#include "platform/Clock.h"
#include "util/Cp932.h"

namespace Objects {

StopMotionAnimation::StopMotionAnimation() = default;

StopMotionAnimation::~StopMotionAnimation()
{
    if (m_board != nullptr) {
        if (auto* boards = Drawing::TextureBoardManager::GetInstance())
            boards->ReleaseBoard(m_board);
        m_board = nullptr;
    }
    durations.clear();
    frameReserved.clear();
}

bool StopMotionAnimation::ReadFrameTable(const std::string& path)
{
    // Every count and length is checked against the bytes the file really
    // has, so a broken table can neither read past its end nor make us
    // allocate what its numbers claim.
    IO::FileLoader file;
    if (!file.Open(path))
        return false;
    int32_t nameLength = 0;
    if (!file.ReadInt(nameLength) || nameLength < 0 || static_cast<size_t>(nameLength) > file.Remaining())
        return false;
    std::string raw(static_cast<size_t>(nameLength), '\0');
    if (nameLength > 0 && !file.ReadBytes(raw.data(), raw.size()))
        return false;
    // The name is in code page 932 and ends at its first zero byte.
    raw.resize(std::strlen(raw.c_str()));
    pictureName = Utility::Cp932ToUtf8(raw);
    if (!file.ReadInt(sheetWidth) || !file.ReadInt(headerReserved) || !file.ReadInt(frameWidth) ||
        !file.ReadInt(frameHeight) || !file.ReadInt(frameCount))
        return false;
    for (int32_t i = 0; i < frameCount; ++i) {
        int32_t duration = 0;
        int32_t extra = 0;
        if (file.Remaining() < 8 || !file.ReadInt(duration) || !file.ReadInt(extra))
            return false;
        durations.push_back(duration);
        frameReserved.push_back(extra);
    }
    return true;
}

bool StopMotionAnimation::Load(const std::string& name)
{
    if (name.empty())
        return false;
    const std::string folder = TextureFolder();
    if (!ReadFrameTable(folder + "Animation/" + name + ".frm"))
        return false;
    if (frameWidth == 0 || frameHeight == 0)
        return false;
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return false;
    if (m_board != nullptr) {
        boards->ReleaseBoard(m_board);
        m_board = nullptr;
    }
    m_board = boards->CreateBoardFromFile(frameWidth, frameHeight, folder + "Animation/" + pictureName);
    return m_board != nullptr;
}

void StopMotionAnimation::Update()
{
    // The frame count is bounded by the frames actually read.
    const int32_t count = static_cast<int32_t>(durations.size()) < frameCount
                              ? static_cast<int32_t>(durations.size())
                              : frameCount;
    if (m_board == nullptr || mode == Stopped || count <= 0)
        return;
    int32_t i = (frameIndex >= 0 && frameIndex < count) ? frameIndex : 0;
    const uint32_t now = Platform::TimeGetTime();
    // Unsigned difference: right across the clock's wrap.
    if (now - frameStartTime < static_cast<uint32_t>(durations[i]))
        return;
    frameStartTime = now;
    ++i;
    if (i >= count) {
        i = 0;
        if (mode == PlayingOnce)
            mode = Stopped;
    }
    frameIndex = i;
}

bool StopMotionAnimation::FramePosition(int32_t index, int32_t& u, int32_t& v) const
{
    if (index < 0 || index >= frameCount || frameWidth == 0 || frameHeight == 0)
        return false;
    const int32_t columns = sheetWidth / frameWidth;
    if (columns == 0)
        return false;
    u = frameWidth * (index % columns);
    v = frameHeight * (index / columns);
    return true;
}

void StopMotionAnimation::DrawWithTransform(const glm::mat4* parent)
{
    if (m_board == nullptr)
        return;
    int32_t u = 0;
    int32_t v = 0;
    if (FramePosition(frameIndex, u, v)) {
        if (flipH != 0)
            m_board->SetSourcePositionFlipH(u, v);
        else if (flipV != 0)
            m_board->SetSourcePositionFlipV(u, v);
        else
            m_board->SetSourcePosition(u, v);
    }
    const Drawing::Matrix m = ToBoardMatrix(LocalTransform(parent));
    m_board->Draw(&m);
}

} // namespace Objects
