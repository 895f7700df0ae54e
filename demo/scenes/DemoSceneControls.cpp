#include "demo/scenes/DemoScene.h"

#include "demo/scenes/ControlsPanel.h"

namespace Demo {

void DemoScene::AddControlsShowcase()
{
    // The scene's own layout: it gets the pointer through the scene and is
    // updated with it. Its children take the layout's alpha.
    Objects::LayoutObject& layout = GetLayout();
    layout.alpha = 255;
    layout.Load(ControlsPanel::LayoutName);
    ControlsPanel::Attach(layout);
}

} // namespace Demo
