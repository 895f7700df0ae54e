#pragma once

#include <string>

#include "input/IMouseListener.h"
#include "objects/Object.h"

namespace Scenes {

// The one modal yes/no question the scene manager runs. While it is open only
// it is updated and it receives the mouse; a non-zero result (2 yes, 1 no)
// ends it and goes to the current scene with the name it was opened under.
class ModalDialog : public Objects::Object, public Input::IMouseListener {
public:
    // Builds the question; the text's line breaks are already "<br>".
    virtual void Open(const std::string& name, const std::string& text) = 0;

    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    const std::string& GetDialogName() const { return m_dialogName; }

protected:
    int m_result = 0;
    std::string m_dialogName;
};

} // namespace Scenes
