#include "effects/catalogue/LayerCopyEffect.h"

#include <algorithm>
#include <string>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "scene/Scene.h"

namespace Effects {

int LayerCopyEffect::ResolveLayer() const
{
    const int index = Objects::ObjectManager::LayerIndex(GetPosition());
    if (index >= Objects::ObjectManager::NoLayer && !GetPosition().empty())
        ReportBadArgument("位置にはレイヤー名を指定してください。(" + GetPosition() + ")");
    return index;
}

Objects::ObjectManager* LayerCopyEffect::SceneObjects() const
{
    Scenes::Scene* scene = GetOwningScene();
    return scene != nullptr ? &scene->GetObjectManager() : nullptr;
}

bool LayerCopyEffect::IsSwitchOff() const
{
    const std::string& argument = GetArgument();
    if (argument == "off")
        return true;
    if (!argument.empty())
        ReportBadArgument("引数は空か「off」で指定してください。(" + argument + ")");
    return false;
}

namespace {

// The copy shows the picture shifted by (dx, dy): the board-sized window of
// the texture at (dx, dy), cut where it would leave the texture and stood in
// by as much. The sampler wraps, so an uncut window would lay the opposite
// edge's pixels along this one (a dark floor over the top of a bright wall);
// cut, each edge keeps its own colours and a flat side stays flat.
void ShowShiftedWindow(Drawing::TextureBoard& copy, int dx, int dy)
{
    if (copy.quad == nullptr || copy.texture == nullptr)
        return;
    const int left = std::max(dx, 0);
    const int top = std::max(dy, 0);
    const int right = std::min(dx + copy.quad->width, copy.texture->GetWidth());
    const int bottom = std::min(dy + copy.quad->height, copy.texture->GetHeight());
    copy.quad->width = std::max(right - left, 0);
    copy.quad->height = std::max(bottom - top, 0);
    copy.x = left - dx;
    copy.y = top - dy;
    copy.SetSourcePosition(left, top);
}

} // namespace

Objects::BoardObject* LayerCopyEffect::CopyLayer(const Offsets& offsets, int32_t blendMode, bool shiftWindow)
{
    ReleaseCopies();
    m_offsets = offsets;
    Objects::ObjectManager* objects = SceneObjects();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (objects == nullptr || boards == nullptr)
        return nullptr;
    std::vector<Objects::Object*> pictures;
    objects->GetLayerObjects(layer, pictures);
    Objects::BoardObject* last = nullptr;
    for (Objects::Object* object : pictures) {
        auto* picture = dynamic_cast<Objects::BoardObject*>(object);
        if (picture == nullptr)
            continue;
        last = picture;
        for (const Offset& offset : m_offsets) {
            // A picture that did not load has no board to share.
            Drawing::OwnedBoard copy(boards->CloneBoard(picture->GetBoard()));
            if (!copy)
                continue;
            copy->blendMode = blendMode;
            copy.SetAlpha(0);
            if (shiftWindow) {
                ShowShiftedWindow(*copy.Get(), 2 * offset.x, 2 * offset.y);
            } else {
                copy->x = offset.x;
                copy->y = offset.y;
            }
            m_copies.push_back(std::move(copy));
        }
    }
    return last;
}

void LayerCopyEffect::SetCopyAlpha(int32_t alpha) const
{
    for (const Drawing::OwnedBoard& copy : m_copies)
        copy.SetAlpha(alpha);
}

void LayerCopyEffect::Rise(int32_t step, int32_t top)
{
    ++counter;
    int32_t alpha = counter * step;
    if (alpha >= top) {
        counter = 0;
        phase = Holding;
        alpha = top;
    }
    SetCopyAlpha(alpha);
}

bool LayerCopyEffect::Fall(int32_t step, int32_t top)
{
    ++counter;
    const int32_t alpha = top - step * counter;
    if (alpha > 0) {
        SetCopyAlpha(alpha);
        return true;
    }
    counter = 0;
    phase = Done;
    return false;
}

void LayerCopyEffect::UpdateBlur()
{
    switch (phase) {
    case Rising:
        Rise(1, BlurAlpha);
        break;
    case Falling:
        Fall(1, BlurAlpha);
        break;
    case Done:
        done = true;
        break;
    default: // idle, or holding until switched off
        break;
    }
}

void LayerCopyEffect::SkipRunUp()
{
    if (phase != Rising)
        return;
    counter = 0;
    phase = Holding;
    SetCopyAlpha(BlurAlpha);
}

void LayerCopyEffect::ReleaseCopies()
{
    m_copies.clear(); // each copy goes back to the board manager
}

void LayerCopyEffect::Finalize()
{
    ReleaseCopies();
    Effect::Finalize();
}

void LayerCopyEffect::Draw()
{
    for (const Drawing::OwnedBoard& copy : m_copies)
        copy.Draw();
}

} // namespace Effects
