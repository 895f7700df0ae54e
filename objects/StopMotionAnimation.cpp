#include "objects/StopMotionAnimation.h"

#include <climits>
#include <cstring>
#include <memory>

#include "data/FileLoader.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"
#include "platform/Clock.h"
#include "util/Cp932.h"

namespace Objects {

StopMotionAnimation::StopMotionAnimation() = default;

StopMotionAnimation::~StopMotionAnimation() = default;

std::string StopMotionAnimation::TablePath(const std::string& textureFolder, const std::string& name)
{
    return textureFolder + "Animation/" + name + ".frm";
}

std::string StopMotionAnimation::SheetPath(const std::string& textureFolder, const std::string& pictureName)
{
    return textureFolder + "Animation/" + pictureName;
}

bool StopMotionAnimation::ReadFrameTable(const std::string& path, Drawing::PictureCache* cache)
{
    pictureName.clear();
    sheetWidth = headerReserved = frameWidth = frameHeight = frameCount = 0;
    durations.clear();
    frameReserved.clear();
    // Every count and length is checked against the bytes the file really
    // has, so a broken table can neither read past its end nor make us
    // allocate what its numbers claim.
    IO::FileLoader file;
    if (cache != nullptr) {
        std::shared_ptr<const IO::ByteBuffer> bytes;
        if (!cache->AcquireFile(path, bytes))
            return false;
        file.OpenBuffer(*bytes, path);
    } else if (!file.Open(path)) {
        return false;
    }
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

bool StopMotionAnimation::SizesInRange() const
{
    if (sheetWidth <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return false;
    for (const int32_t duration : durations)
        if (duration < 0)
            return false;
    // The lowest frame's row must still be addressable on the sheet.
    const int64_t columns = sheetWidth / frameWidth;
    if (columns == 0 || frameCount <= 0)
        return true;
    const int64_t rows = (static_cast<int64_t>(frameCount) - 1) / columns + 1;
    return static_cast<int64_t>(frameHeight) * rows <= INT_MAX;
}

void StopMotionAnimation::ResetPlayback()
{
    m_board.Reset();
    frameIndex = 0;
    mode = Stopped;
    frameStartTime = 0;
}

bool StopMotionAnimation::CreateBoard(const std::string& textureFolder)
{
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return false;
    m_board.Reset(boards->CreateBoardFromFile(frameWidth, frameHeight, SheetPath(textureFolder, pictureName)));
    return static_cast<bool>(m_board);
}

bool StopMotionAnimation::LoadLike(const StopMotionAnimation& loaded)
{
    ResetPlayback();
    if (!loaded.m_board)
        return false;
    pictureName = loaded.pictureName;
    sheetWidth = loaded.sheetWidth;
    headerReserved = loaded.headerReserved;
    frameWidth = loaded.frameWidth;
    frameHeight = loaded.frameHeight;
    durations = loaded.durations;
    frameReserved = loaded.frameReserved;
    frameCount = loaded.frameCount;
    return CreateBoard(TextureFolder());
}

bool StopMotionAnimation::Load(const std::string& name)
{
    ResetPlayback();
    if (name.empty())
        return false;
    const std::string folder = TextureFolder();
    const std::string path = TablePath(folder, name);
    // An effect starts many sprites of one table, and the script's read-ahead
    // reads it before the tag: the picture cache keeps it read.
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (!ReadFrameTable(path, graphics != nullptr ? graphics->GetPictureCache() : nullptr))
        return false;
    if (frameWidth == 0 || frameHeight == 0)
        return false;
    if (!SizesInRange()) {
        Debug::DebugManager::LogF("StopMotionAnimation: frame table sizes out of range.(%s)\n", path.c_str());
        return false;
    }
    return CreateBoard(folder);
}

void StopMotionAnimation::Update()
{
    // The frame count is bounded by the frames actually read.
    const int32_t count = static_cast<int32_t>(durations.size()) < frameCount
                              ? static_cast<int32_t>(durations.size())
                              : frameCount;
    if (!m_board || mode == Stopped || count <= 0)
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
    if (index < 0 || index >= frameCount || frameWidth <= 0 || frameHeight <= 0)
        return false;
    const int32_t columns = sheetWidth / frameWidth;
    if (columns <= 0)
        return false;
    // The fields may also be set by hand: a row past the int range is no frame.
    const int64_t top = static_cast<int64_t>(frameHeight) * (index / columns);
    if (top > INT_MAX)
        return false;
    u = frameWidth * (index % columns);
    v = static_cast<int32_t>(top);
    return true;
}

void StopMotionAnimation::DrawWithTransform(const glm::mat4* parent)
{
    if (!m_board)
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
    // The object's move applies before the board's own scale, so a scaled
    // sprite moves by scale pixels per unit of its object position.
    const Drawing::Matrix m = ToBoardMatrix(LocalTransform(parent));
    m_board->DrawApplyingFirst(m);
}

} // namespace Objects
