#pragma once

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/Object.h"

namespace Controls {

// An object the player interacts with: it is also a mouse and keyboard
// listener. The object manager gives a left press to the topmost control whose
// rectangle (x + offsetX, y + offsetY, GetWidth, GetHeight) holds the cursor.
class Control : public Objects::Object, public Input::IMouseListener, public Input::IKeyboardListener {
public:
    ~Control() override = default;
};

} // namespace Controls
