#include "data/SettingManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string_view>

#include "data/FileManager.h"
#include "data/InvertedStorage.h"
#include "data/SettingSerialization.h"
#include "debug/DebugManager.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/SystemFolders.h"
#include "util/Cp932.h"
#include "util/StringUtility.h"

namespace Setting {

namespace {

constexpr const char* kInvertedFileName = "pf.dat";
constexpr const char* kPlainFileName = "Preference.xml";
// Shown before the window exists, so there is no title from the settings yet.
constexpr const char* kCaption = "Quorvane";
constexpr const char* kErrorText = "設定ファイルが不正です。修正してから再度起動してください。";

// The game folder: the file manager's when it exists (it is created first at
// start-up), otherwise the executable's folder. In a shipped game both are
// the executable's folder; a game folder given to the file manager (tools,
// tests) is followed too.
std::filesystem::path GameFolder()
{
    if (const IO::FileManager* files = IO::FileManager::GetInstance())
        return files->GameFolder();
    const std::string exe = Platform::ExecutableFolder();
    std::error_code error;
    return exe.empty() ? std::filesystem::current_path(error) : std::filesystem::path(exe);
}

// A settings file in the folder; inside the game folder its name is matched
// without regard to case, as the game was written for a file system that
// ignores it ("PF.DAT").
std::filesystem::path SettingsFile(const std::filesystem::path& folder, const char* name)
{
    const std::filesystem::path path = folder / name;
    if (const IO::FileManager* files = IO::FileManager::GetInstance()) {
        const std::string found = files->ResolvePath(path.string());
        if (!found.empty())
            return found;
    }
    return path;
}

// The range in which a number from the file can be used: outside it a value
// would make a window or a picture the machine cannot allocate, or none at
// all, and the game would crash or show nothing.
constexpr int kMinGameSide = 16;
constexpr int kMaxGameSide = 4096;
constexpr int kDefaultGameWidth = 1024;
constexpr int kDefaultGameHeight = 576;
constexpr int kMaxThumbnailSide = 4096;
constexpr int kMaxFontSize = 512;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void LogReplaced(const std::string& name, int value, int low, int high, const std::string& replacement)
{
    Debug::DebugManager::LogF("Setting: %s %d is out of range (%d..%d); using %s.\n", name.c_str(), value, low, high,
                              replacement.c_str());
}

// A size replaced whole by its default, so that the two sides keep their
// proportion.
void CheckSize(SettingSize& size, const std::string& name, int low, int high, SettingSize fallback)
{
    const bool widthOk = InRange(size.Width, low, high);
    const bool heightOk = InRange(size.Height, low, high);
    if (widthOk && heightOk)
        return;
    const std::string replacement = std::to_string(fallback.Width) + " x " + std::to_string(fallback.Height);
    if (!widthOk)
        LogReplaced(name + "/Width", size.Width, low, high, replacement);
    if (!heightOk)
        LogReplaced(name + "/Height", size.Height, low, high, replacement);
    size = fallback;
}

void CheckFont(SettingFont& font, const std::string& name)
{
    if (InRange(font.Size, 1, kMaxFontSize))
        return;
    const int clamped = std::clamp(font.Size, 1, kMaxFontSize);
    LogReplaced(name + "/Size", font.Size, 1, kMaxFontSize, std::to_string(clamped));
    font.Size = clamped;
}

// The file's bytes as a stream that remembers how far the reader got: the
// XML reader names no position of its own, and the player needs one to mend
// the file.
class TrackedBuffer : public std::streambuf {
public:
    explicit TrackedBuffer(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
    size_t Consumed() const { return static_cast<size_t>(gptr() - eback()); }
};

// Line and column (both from 1, in bytes) of the byte at offset.
std::string Position(const std::string& bytes, size_t offset)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// An XML document begins with its first tag, after an optional byte-order
// mark and white space; anything else (plain text, a file of another kind,
// an inverted file that was not inverted) is no settings file at all.
bool BeginsLikeXml(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '<';
}

// What the player reads of a failed read: the reader's own text without the
// system's error text it appends to a stream error (it names no system error
// here: "Success"), and where in the file the reader stopped.
std::string DescribeFailure(const std::string& what, int code, const std::string& bytes, size_t consumed,
                            const std::string& readError)
{
    std::string text = what;
    static constexpr std::string_view kNoSystemError = "-Success";
    if (text.size() >= kNoSystemError.size() &&
        text.compare(text.size() - kNoSystemError.size(), kNoSystemError.size(), kNoSystemError) == 0)
        text.erase(text.size() - kNoSystemError.size());
    if (!readError.empty())
        return text + ": the file cannot be read (" + readError + ")";
    if (bytes.empty())
        return text + ": the file is empty";
    if (!BeginsLikeXml(bytes))
        return text + ": the file is not XML (it begins \"" + Utility::Excerpt(Utility::Cp932ToUtf8(bytes.substr(0, 256))) +
               "\")";
    if (code == boost::archive::archive_exception::input_stream_error && consumed >= bytes.size())
        return text + ": the file ends before the settings do, at " + Position(bytes, bytes.size());
    return text + " (near " + Position(bytes, consumed) + ")";
}

// A value refused by name, and where the reader was when it refused it.
std::string DescribeRefusal(const std::string& what, const std::string& bytes, size_t consumed)
{
    return what + " (near " + Position(bytes, consumed) + ")";
}

} // namespace

SettingManager::SettingManager() = default;
SettingManager::~SettingManager() = default;

bool SettingManager::Load()
{
    return Load(GameFolder());
}

bool SettingManager::Load(const std::filesystem::path& folder)
{
    // A second read starts from the defaults, so it gives the same values
    // rather than lists holding every item twice.
    System = {};
    Position = {};
    Select = {};
    Tips = {};
    Dialog = {};
    Voice = {};
    Bgm = {};
    TextBox = {};
    Place = {};
    History = {};
    Skinship = {};
    Special = {};
    Config = {};
    TextEdit = {};
    m_loadError.reset();

    // The inverted file wins whenever it exists; the plain one is then never
    // looked at. It is decoded in memory: a decoded copy in the shared
    // temporary folder could be read or swapped by any local user.
    std::error_code error;
    const std::filesystem::path inverted = SettingsFile(folder, kInvertedFileName);
    const bool useInverted = std::filesystem::exists(inverted, error);
    const std::filesystem::path path = useInverted ? inverted : SettingsFile(folder, kPlainFileName);

    std::string bytes;
    std::string readError;
    if (!Platform::ReadWholeFile(path.string(), bytes, readError)) {
        Debug::DebugManager::LogF("Setting: cannot read %s\n", path.c_str());
        bytes.clear(); // the archive then reports the unreadable stream
        if (readError.empty())
            readError = "unknown error";
    }
    if (useInverted)
        IO::InvertBytes(bytes);

    // The library adds the text of errno to a stream error; a value left
    // over from earlier calls would only mislead whoever reads the box.
    errno = 0;
    TrackedBuffer buffer(bytes);
    const TagName::Padding padding(bytes);
    try {
        // Each element's name is padded as far as the longest end tag: a
        // runaway one is refused before the padding costs its length over.
        if (padding.Longest() > kMaxTextBytes)
            throw RefusedValue("an end tag's name is " + std::to_string(padding.Longest()) + " bytes long (at most " +
                               std::to_string(kMaxTextBytes) + ")");
        std::istream stream(&buffer);
        boost::archive::xml_iarchive archive(stream, 0);
        const auto read = [&archive](const char* name, auto& block) {
            const ElementScope scope(name);
            archive >> boost::serialization::make_nvp(TagName(name).c_str(), block);
        };
        read("System", System);
        read("Position", Position);
        read("Select", Select);
        read("Tips", Tips);
        read("Dialog", Dialog);
        read("Voice", Voice);
        read("Bgm", Bgm);
        read("TextBox", TextBox);
        read("Place", Place);
        read("History", History);
        read("Skinship", Skinship);
        read("Special", Special);
        read("Config", Config);
        read("TextEdit", TextEdit);
    } catch (const RefusedValue& e) {
        const size_t at = padding.Longest() > kMaxTextBytes ? padding.Offset() : buffer.Consumed();
        m_loadError = SettingLoadError{false, DescribeRefusal(e.what(), bytes, at), e.Code(), path.string(), true};
    } catch (const boost::archive::archive_exception& e) {
        m_loadError = SettingLoadError{true,
                                       DescribeFailure(e.what(), static_cast<int>(e.code), bytes,
                                                       buffer.Consumed(), readError),
                                       static_cast<int>(e.code), path.string()};
    } catch (const std::exception& e) {
        m_loadError = SettingLoadError{false, e.what(), 0, path.string()};
    }
    if (m_loadError) {
        Debug::DebugManager::LogF("Setting: %s: %s (code %d)\n", path.c_str(), m_loadError->text.c_str(),
                                  m_loadError->code);
        return false;
    }
    CheckRanges();
    return true;
}

void SettingManager::CheckRanges()
{
    CheckSize(System.Window.Size, "System/Window/Size", kMinGameSide, kMaxGameSide,
              {kDefaultGameWidth, kDefaultGameHeight});
    // The save screens' pictures: an eighth of the game's side by default.
    CheckSize(System.Save.ThumnailSize, "System/Save/ThumnailSize", 1, kMaxThumbnailSide,
              {std::max(1, System.Window.Size.Width / 8), std::max(1, System.Window.Size.Height / 8)});
    CheckSize(TextEdit.BaseSize, "TextEdit/BaseSize", 0, kMaxGameSide, {0, 0});
    CheckFont(System.DefaultFont, "System/DefaultFont");
    CheckFont(Select.Font, "Select/Font");
    CheckFont(Tips.WordFont, "Tips/WordFont");
    CheckFont(Tips.ExplainFont, "Tips/ExplainFont");
    CheckFont(Dialog.Font, "Dialog/Font");
    for (size_t i = 0; i < TextBox.TextBox.size(); ++i) {
        const std::string item = "TextBox/TextBox/item[" + std::to_string(i) + "]";
        CheckFont(TextBox.TextBox[i].Font, item + "/Font");
        CheckFont(TextBox.TextBox[i].NameFont, item + "/NameFont");
    }
    CheckFont(Place.Font, "Place/Font");
    CheckFont(History.NameFont, "History/NameFont");
    CheckFont(History.WordFont, "History/WordFont");
    CheckFont(Special.MemoryNameFont, "Special/MemoryNameFont");
    CheckFont(Special.MemoryExplainFont, "Special/MemoryExplainFont");
    CheckFont(Special.VoiceInformationFont, "Special/VoiceInformationFont");
    CheckFont(Special.VoiceItemFont, "Special/VoiceItemFont");
    CheckFont(Config.ExplainFont, "Config/ExplainFont");
    CheckFont(TextEdit.Font, "TextEdit/Font");
}

bool SettingManager::LoadAtStartUp()
{
    return LoadAtStartUp(GameFolder());
}

bool SettingManager::LoadAtStartUp(const std::filesystem::path& folder)
{
    if (Load(folder))
        return true;
    Platform::ShowMessageBox(kCaption, GetLoadErrorMessage());
    return false;
}

std::string SettingManager::SaveFolderErrorMessage(const std::string& folder, const std::string& reason)
{
    std::string text = kErrorText;
    if (!reason.empty())
        text += "\nError Message:" + reason;
    return text + "\nSave Folder:" + folder;
}

void SettingManager::ShowSaveFolderError(const std::string& folder, const std::string& reason)
{
    ShowErrorBox(SaveFolderErrorMessage(folder, reason));
}

void SettingManager::ShowErrorBox(const std::string& text) { Platform::ShowMessageBox(kCaption, text); }

std::string SettingManager::GetLoadErrorMessage() const
{
    if (!m_loadError)
        return {};
    const std::string file = "\nFile:" + m_loadError->file;
    if (m_loadError->refused)
        return std::string(kErrorText) + "\nError Message:" + m_loadError->text +
               (m_loadError->code != 0 ? "\nError Code:" + std::to_string(m_loadError->code) : std::string()) + file;
    if (!m_loadError->fromArchive)
        return kErrorText + file;
    std::string text = kErrorText;
    text += "\nError Message:";
    text += m_loadError->text;
    text += "\nError Code:";
    text += std::to_string(m_loadError->code);
    return text + file;
}

} // namespace Setting
