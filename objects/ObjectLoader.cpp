/*
 * Reads object definition files. Open rewrites character paths when the character patch is on,
 * opens the file and reads the type string at its head. Load then picks a reader for that type,
 * builds the object and closes the file. The two static helpers read only the leading strings, to
 * get a character's sheet or a button's picture without building anything. The rectangle and list
 * readers check that the values fit 32-bit arithmetic and append items as they are read, so a
 * failure leaves the items read so far in the output.
 */
#include "objects/ObjectLoader.h"

#include <climits>

#include "debug/DebugManager.h"
#include "objects/AccessoryLoader.h"
#include "objects/ButtonLoader.h"
#include "objects/CharacterLoader.h"
#include "objects/Object.h"
#include "objects/ScrollbarLoader.h"
#include "objects/SystemVariables.h"

namespace Objects {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement is never scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::unique_ptr<IObjectLoader> ReaderFor(const std::string& type)
{
    if (type == "character")
        return std::make_unique<CharacterLoader>();
    if (type == "accessory")
        return std::make_unique<AccessoryLoader>();
    if (type == "button")
        return std::make_unique<ButtonLoader>();
    if (type == "scrollbar")
        return std::make_unique<ScrollbarLoader>();
    // An unknown type gives null, and Load then returns null.
    return nullptr;
}

} // namespace

ObjectLoader::ObjectLoader() = default;
ObjectLoader::~ObjectLoader() = default;

// The system variable "CharacterPatch" turns the patch on when it is above 0; it is 0 when unset.
bool ObjectLoader::CharacterPatched() { return GetSystemVariable("CharacterPatch", 0) > 0; }

std::string ObjectLoader::PatchedPath(const std::string& path) { return PatchedPath(path, CharacterPatched()); }

std::string ObjectLoader::PatchedPath(const std::string& path, bool characterPatched)
{
    if (!characterPatched)
        return path;
    std::string patched = path;
    // Game files write folders with "\"; paths built here use "/".
    ReplaceAll(patched, "Object\\Character\\", "Object\\PatchedCharacter\\");
    ReplaceAll(patched, "Object/Character/", "Object/PatchedCharacter/");
    return patched;
}

bool ObjectLoader::Open(const std::string& path, std::string& type)
{
    type.clear();
    // On success the file stays open for the type's reader; a missing or empty type closes it.
    if (!m_file.Open(PatchedPath(path)))
        return false;
    if (m_file.ReadString(type) && !type.empty())
        return true;
    m_file.Close();
    return false;
}

bool ObjectLoader::ReadCharacterSheet(const std::string& path, std::string& sheetFile)
{
    ObjectLoader loader;
    std::string type;
    std::string name;
    // The path is used as given, with no patch rewrite, and each read runs only when the step
    // before it succeeded.
    return loader.m_file.Open(path) && loader.m_file.ReadString(type) && type == "character" &&
           CharacterLoader::ReadNames(loader, name, sheetFile);
}

bool ObjectLoader::ReadButtonPicture(const std::string& path, std::string& pictureFile)
{
    ObjectLoader loader;
    std::string type;
    std::string name;
    // The picture is the second string after the type, following the name.
    return loader.m_file.Open(path) && loader.m_file.ReadString(type) && type == "button" &&
           loader.m_file.ReadString(name) && loader.m_file.ReadString(pictureFile);
}

Object* ObjectLoader::Load(const std::string& path)
{
    std::string type;
    if (!Open(path, type))
        return nullptr;
    Object* result = nullptr;
    // result stays null for an unknown type or when the reader fails.
    if (std::unique_ptr<IObjectLoader> reader = ReaderFor(type))
        result = reader->Read(*this);
    m_file.Close();
    return result;
}

namespace {

bool FitsInt(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

void LogOutOfRange(const IO::FileLoader& file, const char* what)
{
    Debug::DebugManager::LogF("ObjectLoader: %s out of range.(%s)\n", what, file.Path().c_str());
}

} // namespace

bool ObjectLoader::ReadRect(IO::FileLoader& file, Board& out)
{
    int32_t values[4];
    for (int32_t& value : values) {
        if (!file.ReadInt(value))
            return false;
    }
    // The four integers go to Board in file order, and out is written only when the whole
    // rectangle is valid.
    const Board rect(values[0], values[1], values[2], values[3]);
    if (!RectInRange(file, rect))
        return false;
    out = rect;
    return true;
}

bool ObjectLoader::RectInRange(const IO::FileLoader& file, const Board& rect)
{
    // The values are widened to 64 bits so the sums and the product cannot overflow. u =
    // 2147483000 with w = 1000 passes 2^31 - 1 and is refused, and so is 50000 x 50000.
    const int64_t u = rect.u, v = rect.v, w = rect.w, h = rect.h;
    if (w >= 0 && h >= 0 && w * h <= INT32_MAX && FitsInt(u + w) && FitsInt(v + h))
        return true;
    LogOutOfRange(file, "rectangle");
    return false;
}

bool ObjectLoader::SpanInRange(IO::FileLoader& file, int32_t first, int32_t second, const char* what)
{
    // The difference is taken in 64 bits: -2000000000 to 2000000000 spans 4000000000 and is
    // refused.
    if (FitsInt(static_cast<int64_t>(second) - first))
        return true;
    LogOutOfRange(file, what);
    return false;
}

bool ObjectLoader::ReadBodyParts(BodyParts& out)
{
    // The leading integer is read and dropped. A count of zero or less reads no frames.
    int32_t reserved = 0;
    int32_t frameCount = 0;
    if (!m_file.ReadInt(reserved) || !m_file.ReadString(out.name) || !m_file.ReadInt(out.x) ||
        !m_file.ReadInt(out.y) || !m_file.ReadInt(frameCount))
        return false;
    for (int32_t i = 0; i < frameCount; ++i) {
        Board frame;
        if (!ReadRect(frame))
            return false;
        // Frames are appended as they are read; a failure leaves out holding the frames read so
        // far.
        out.frames.push_back(frame);
    }
    return true;
}

bool ObjectLoader::ReadBodyPartList(std::vector<BodyParts>& out)
{
    int32_t count = 0;
    if (!m_file.ReadInt(count))
        return false;
    // Elements are appended one by one as they are read, never reserved from
    // the count: a count far past the file's end fails at the first short
    // read instead of allocating what the number claims.
    for (int32_t i = 0; i < count; ++i) {
        BodyParts part;
        if (!ReadBodyParts(part))
            return false;
        out.push_back(std::move(part));
    }
    return true;
}

bool ObjectLoader::ReadAnimation(Animation& out)
{
    int32_t ax = 0;
    int32_t ay = 0;
    int32_t frameCount = 0;
    if (!m_file.ReadString(out.name) || !m_file.ReadInt(ax) || !m_file.ReadInt(ay) || !m_file.ReadInt(frameCount))
        return false;
    // The anchor is read as integers and kept as floats.
    out.x = static_cast<float>(ax);
    out.y = static_cast<float>(ay);
    for (int32_t i = 0; i < frameCount; ++i) {
        int32_t reserved = 0;
        auto frame = std::make_unique<AnimationParts>();
        // Each frame holds an unused integer, then the duration, then the rectangle.
        if (!m_file.ReadInt(reserved) || !m_file.ReadInt(frame->duration) || !ReadRect(frame->rect))
            return false;
        out.frames.push_back(std::move(frame));
    }
    return true;
}

bool ObjectLoader::ReadAnimationList(std::vector<std::unique_ptr<Animation>>& out)
{
    int32_t count = 0;
    if (!m_file.ReadInt(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto animation = std::make_unique<Animation>();
        if (!ReadAnimation(*animation))
            return false;
        // Animations are appended one by one, so a failed read leaves the earlier ones in out.
        out.push_back(std::move(animation));
    }
    return true;
}

} // namespace Objects
