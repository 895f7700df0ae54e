#pragma once

#include <memory>

#include "objects/ColorBoard.h"
#include "objects/Text.h"
#include "scene/ModalDialog.h"

namespace Demo {

// A stand-in yes/no question until the engine's confirmation dialog exists:
// the screen dimmed, the question, a green "yes" and a red "no" box.
class QuestionDialog : public Scenes::ModalDialog {
public:
    QuestionDialog();
    ~QuestionDialog() override;

    // Installs it as the scene manager's question.
    static void Install();

    void Open(const std::string& name, const std::string& text) override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;

private:
    static std::unique_ptr<Objects::ColorBoard> MakeBox(int x, int y, int w, int h, uint32_t color);

    std::unique_ptr<Objects::ColorBoard> m_dim;
    std::unique_ptr<Objects::ColorBoard> m_yes;
    std::unique_ptr<Objects::ColorBoard> m_no;
    Objects::Text m_message;
};

} // namespace Demo
