#pragma once

#include <vector>

namespace Drawing {
class TextureBoard;
}
namespace Objects {
class ObjectManager;
}

namespace Demo {

// The drawing part of the demo's start scene: a character built from layers
// (body, eyes that blink, a mouth that talks) on a character layer, and a
// message-window frame and a button under the text, all generated pictures
// drawn straight as texture boards.
class PictureShowcase {
public:
    // Puts the showcase's two holders on the scene's layers; the layers own them.
    static void AddTo(Objects::ObjectManager& layers);
};

} // namespace Demo
