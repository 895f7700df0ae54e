/*
 * Builds one backlog entry from the History_Box layout plus two text objects, the speaker's name
 * and the body. Initialize loads the layout, places the texts at the textbox_name1 and textbox1
 * marks, and measures the body's wrap width and room from the history_text1 frame. The owner then
 * moves everything with Offset, fills the public fields and calls ApplyKind. ApplyKind picks one
 * of three looks by the speaker field: a monologue shows only its button, a scene-back mark only
 * history_rts1, and any other speaker its picture, name, text and buttons. Update, drawing and
 * mouse input pass through only while the entry is visible.
 */
#include "screens/HistoryDataParts.h"

#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "scenario/HistoryManager.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Setting::HistorySetting* HistorySettings()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr ? &settings->History : nullptr;
}

void SetTextOf(Objects::Text& target, const std::string& text, const Setting::SettingFont& font)
{
    target.SetText(text, Objects::Text::SettingFontSpec(font), 0xFFFFFFFFu, font.WithShadow, font.WithLine,
                   static_cast<uint32_t>(font.ForeColor), static_cast<uint32_t>(font.ShadowColor),
                   static_cast<uint32_t>(font.LineColor));
}

// A record's text stays inside its box: the lines past the box's foot give
// way to a mark, and a line cut by the foot is cut there.
void ClipToBox(Objects::Text& target, int room, const Setting::SettingFont& font)
{
    target.ClipToRoom(room, "…", Objects::Text::SettingFontSpec(font), 0xFFFFFFFFu, font.WithShadow, font.WithLine,
                      static_cast<uint32_t>(font.ForeColor), static_cast<uint32_t>(font.ShadowColor),
                      static_cast<uint32_t>(font.LineColor));
}

// The name a speaker shows: the given name for the heroine, otherwise the
// speaker cut before a "%" that follows its first character.
std::string ShownName(const std::string& speaker)
{
    if (speaker == Scenario::HistoryManager::kHeroineSpeaker) {
        const Variable::PlayData* play = Variable::PlayData::GetInstance();
        // Without play data the heroine's name is empty.
        return play != nullptr ? play->givenName : std::string();
    }
    const size_t cut = speaker.find('%');
    // Example: "Name%2" shows as "Name". A speaker that starts with "%" or holds none is shown
    // whole.
    return cut == std::string::npos || cut == 0 ? speaker : speaker.substr(0, cut);
}

} // namespace

void HistoryDataParts::Initialize()
{
    if (!m_layout.Load("History_Box"))
        Debug::DebugManager::Log("HistoryScene: layout History_Box not loaded\n");
    m_layout.visible = 1;
    m_layout.alpha = 255;
    if (const Objects::Object* place = m_layout.FindChild("textbox_name1")) {
        m_name.x = place->x;
        m_name.y = place->y;
    }
    if (const Objects::Object* place = m_layout.FindChild("textbox1")) {
        m_body.x = place->x;
        m_body.y = place->y;
    }
    // A page wraps in the entry's frame as it did in the message window, and
    // keeps above the frame's foot.
    if (const Objects::Object* frame = m_layout.FindChild("history_text1")) {
        // The wrap extent is taken inside the frame from the body's x. The room runs from the
        // body's top to the frame's foot: a frame at y 100 that is 80 high, with the body at y
        // 120, gives 60. Both are differences of positions, and Offset moves frame and body alike,
        // so a later Offset leaves them right.
        m_body.wrapExtent = Objects::Text::ExtentInside(static_cast<int>(frame->x), frame->GetWidth(),
                                                        static_cast<int>(m_body.x));
        m_bodyRoom = static_cast<int>(frame->y) + frame->GetHeight() - static_cast<int>(m_body.y);
    }
    // The line height comes from the settings only when it is positive; otherwise the body keeps
    // its own.
    if (const Setting::HistorySetting* history = HistorySettings(); history != nullptr && history->WordLineHeight > 0)
        m_body.linePitch = history->WordLineHeight;
    m_name.alpha = 255;
    m_body.alpha = 255;
    // The fields are still empty here, so the entry starts in the ordinary look. FillEntry calls
    // ApplyKind again once they are filled.
    ApplyKind();
}

void HistoryDataParts::Finalize()
{
    m_layout.Finalize();
    m_name.Clear();
    m_body.Clear();
}

void HistoryDataParts::Offset(float dx, float dy)
{
    // Children are hit-tested at their own places, so they move rather than
    // the layout.
    for (Objects::Object* child : m_layout.GetChildren()) {
        // Adds to the current places, so each call moves the entry further. One call after
        // Initialize puts it in place.
        child->x += dx;
        child->y += dy;
    }
    m_name.x += dx;
    m_name.y += dy;
    m_body.x += dx;
    m_body.y += dy;
}

void HistoryDataParts::Update()
{
    if (visible != 1)
        return;
    m_layout.Update();
    m_name.Update();
    m_body.Update();
}

void HistoryDataParts::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    m_layout.DrawWithTransform(parent);
    if (m_name.visible == 1)
        m_name.DrawWithTransform(parent);
    if (m_body.visible == 1)
        m_body.DrawWithTransform(parent);
}

void HistoryDataParts::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnLeftButtonDown(cursor);
}

void HistoryDataParts::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnLeftButtonUp(cursor);
}

void HistoryDataParts::OnMouseMove(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnMouseMove(cursor);
}

void HistoryDataParts::SetShown(const char* childPart, bool shown)
{
    Objects::Object* child = m_layout.FindChildContaining(childPart);
    if (child == nullptr)
        return;
    child->visible = shown ? 1 : 0;
    // Buttons shown or hidden here also get the zoom effect.
    if (auto* button = dynamic_cast<Controls::Button*>(child))
        button->effect = Controls::Button::ZoomEffect;
}

void HistoryDataParts::ApplyKind()
{
    if (speaker == Scenario::HistoryManager::kMonologueSpeaker)
        ShowMonologue();
    else if (speaker == Scenario::HistoryManager::kSceneBackSpeaker)
        ShowSceneBack();
    else
        ShowEntry();
}

void HistoryDataParts::ShowMonologue()
{
    m_name.Clear();
    m_name.visible = 0;
    m_body.Clear();
    m_body.visible = 0;
    SetShown("name_box", false);
    // In the monologue look only its own button remains. Its text is shown in the scene's window
    // when that button is clicked.
    SetShown(MonologueButton, true);
    for (const char* part : {"history_rts1", VoiceButton, ReturnButton, "history_chara", "history_text1"})
        SetShown(part, false);
}

void HistoryDataParts::ShowSceneBack()
{
    // Starts from the monologue look, then swaps the monologue button for history_rts1.
    ShowMonologue();
    SetShown(MonologueButton, false);
    SetShown("history_rts1", true);
}

void HistoryDataParts::ShowEntry()
{
    SetShown(MonologueButton, false);
    SetShown("history_rts1", false);
    // The voice button shows only for a record that has a voice.
    SetShown(VoiceButton, !voice.empty());
    SetShown(ReturnButton, true);
    if (auto* chara = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("history_chara"))) {
        chara->visible = 1;
        // A picture with either coordinate at -1, as FillEntry leaves it when no row matched,
        // falls back to the default. {-1, 20} uses defaultPicture.
        const Position at = picture.u == -1 || picture.v == -1 ? defaultPicture : picture;
        if (chara->GetBoard() != nullptr)
            chara->GetBoard()->SetSourcePosition(at.u, at.v);
    }
    const Setting::HistorySetting* history = HistorySettings();
    m_name.Clear();
    SetShown("name_box", true);
    // The speaker is trimmed in place, so the field keeps the trimmed form. A speaker of only
    // spaces leaves the name hidden.
    speaker = std::string(Utility::Trim(speaker));
    m_name.visible = 0;
    if (!speaker.empty() && history != nullptr) {
        SetTextOf(m_name, ShownName(speaker), history->NameFont);
        m_name.visible = 1;
    }
    m_body.Clear();
    m_body.visible = 0;
    // Without history settings neither text is set, and both stay hidden.
    if (!text.empty() && history != nullptr) {
        SetTextOf(m_body, std::string(Utility::Trim(text)), history->WordFont);
        // Clipped only when a positive room was measured from the frame. Without history_text1 the
        // body runs unclipped.
        if (m_bodyRoom > 0)
            ClipToBox(m_body, m_bodyRoom, history->WordFont);
        m_body.visible = 1;
    }
    SetShown("history_text1", true);
}

} // namespace Scenes
