#pragma once

#include <string>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"

namespace Scenes {

// One entry of the backlog screen: a record's speaker picture, name and
// text with its voice and return buttons, a monologue's button, or the mark
// of an earlier return.
class HistoryDataParts : public Controls::Control {
public:
    // The entry's buttons, found by these parts of their names.
    static constexpr const char* VoiceButton = "history_voice";
    static constexpr const char* ReturnButton = "history_return";
    static constexpr const char* MonologueButton = "history_monologue";

    struct Position {
        int u = -1;
        int v = -1;
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Moves the layout's children and the two texts by the entry's place.
    void Offset(float dx, float dy);
    void ApplyKind();

    int recordNumber = 0;
    std::string voice;
    std::string speaker;
    std::string text;
    Position picture;
    Position defaultPicture;

    Objects::LayoutObject& GetEntryLayout() { return m_layout; }
    Objects::Text& GetName() { return m_name; }
    Objects::Text& GetBody() { return m_body; }

private:
    void ShowMonologue();
    void ShowSceneBack();
    void ShowEntry();
    void SetShown(const char* childPart, bool shown);

    Objects::LayoutObject m_layout;
    Objects::Text m_name;
    Objects::Text m_body;
    // How far the body may reach down from its origin: the foot of its frame.
    int m_bodyRoom = 0;
};

} // namespace Scenes
