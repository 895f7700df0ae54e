#pragma once

#include <vector>

namespace Drawing {
class TextureBoard;
}
namespace Objects {
class ObjectManager;
}

namespace Demo {

// The drawing part of the demo's start scene: a message-window frame and a
// button under the text, generated pictures drawn straight as texture boards.
class PictureShowcase {
public:
    // Puts the showcase's holder on the scene's layers; the layers own them.
    static void AddTo(Objects::ObjectManager& layers);
};

} // namespace Demo
