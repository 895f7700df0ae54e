#pragma once

#include <cstdint>
#include <string>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/LayoutObject.h"
#include "objects/Object.h"
#include "objects/Text.h"

namespace Objects {

// The glossary popup: a clicked word of the text shows its glossary entry
// (word and explanation) over a frame from a layout, marks the entry seen and
// plays an opening sound. Its owner opens and closes it; the popup itself
// reacts to no input.
class TipsBox : public Object, public Input::IKeyboardListener, public Input::IMouseListener {
public:
    enum State { Hidden = 0, Opening = 1, Shown = 2, Closing = 3 };

    TipsBox();
    ~TipsBox() override;

    void Initialize() override;
    void Finalize() override;
    // Opening becomes shown at full alpha, closing becomes hidden with the
    // texts cleared.
    void Update() override;
    // Drawn in screen coordinates by its owner, so the transform is ignored.
    void DrawWithTransform(const glm::mat4* parent) override { (void)parent; }
    void Draw() override;

    // Shows the entry with that variable name. A name not in the glossary is
    // reported and changes nothing; while the popup is not hidden the texts
    // it shows are kept.
    void Open(const std::string& tipName);
    // Hides the popup on the next update; the click or key that closed it
    // reaches no other handler this frame.
    void Close();

    const Text& GetWord() const { return m_word; }
    const Text& GetExplanation() const { return m_explanation; }
    const LayoutObject& GetLayout() const { return m_layout; }

    int32_t state = Hidden;

private:
    static void PlaySe(const std::string& name);

    Text m_word;
    Text m_explanation;
    LayoutObject m_layout;
};

} // namespace Objects
