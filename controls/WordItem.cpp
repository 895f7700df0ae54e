/*
 * Builds one glossary entry from the "Word_Box" layout. Initialize reloads the box and takes from
 * it the cursor and new-word pictures and the title's position, and SetTitle lays out the title.
 * Draw paints the pictures and the title under the item's own transform, and the mouse handlers
 * react only over the title's upper half. The two picture pointers point into the box, which owns
 * them, so they are cleared before the box is reloaded and on Finalize.
 */
#include "controls/WordItem.h"

#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"

namespace Controls {
namespace {

constexpr uint32_t TitleTint = 0xFF000000u;

} // namespace

WordItem::WordItem() = default;

WordItem::~WordItem()
{
    m_cursorPicture = nullptr;
    m_newMark = nullptr;
}

void WordItem::Initialize()
{
    // A second initialisation must not stack a second copy of the box.
    m_cursorPicture = nullptr;
    m_newMark = nullptr;
    m_box.Finalize();
    m_box.Load(BoxLayoutName);
    m_box.visible = 1;
    m_box.alpha = 255;

    // The cursor picture starts hidden; Draw shows it only while selected is nonzero.
    if (auto* cursor = dynamic_cast<Objects::BoardObject*>(m_box.FindChild("word_cursor"))) {
        cursor->visible = 0;
        cursor->alpha = 255;
        m_cursorPicture = cursor;
    }
    // The mark starts hidden and fully transparent.
    if (auto* mark = dynamic_cast<Objects::BoardObject*>(m_box.FindChild("word_new"))) {
        mark->visible = 0;
        mark->alpha = 0;
        m_newMark = mark;
    }
    // Only the position is taken from word_title; without that child the title keeps its former
    // place.
    if (const Objects::Object* place = m_box.FindChild("word_title")) {
        m_title.x = place->x;
        m_title.y = place->y;
    }
}

void WordItem::Finalize()
{
    m_cursorPicture = nullptr;
    m_newMark = nullptr;
}

void WordItem::Update()
{
    m_box.Update();
    m_title.Update();
}

void WordItem::Draw()
{
    if (visible != 1)
        return;
    // The item's transform, built with no parent, is applied to all three pictures, so they move
    // with the item's x and y.
    const glm::mat4 world = LocalTransform(nullptr);
    if (selected != 0 && m_cursorPicture != nullptr) {
        m_cursorPicture->alpha = 255;
        m_cursorPicture->visible = 1;
        m_cursorPicture->DrawWithTransform(&world);
    }
    m_title.DrawWithTransform(&world);
    if (m_newMark != nullptr)
        m_newMark->DrawWithTransform(&world);
}

void WordItem::SetTitle(const std::string& title)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const std::string spec =
        settings != nullptr ? Objects::Text::SettingFontSpec(settings->System.DefaultFont) : std::string();
    m_title.Clear();
    // value stays 0 when the variable or its manager is missing, so the locked row shows; a stored
    // 1 or more shows the real title.
    int value = 0;
    if (const auto* variables = Variable::SystemVariableManager::GetInstance())
        variables->GetValues().Get(variableName, value);
    m_title.SetText(value < 1 ? std::string(LockedTitle) : title, spec, TitleTint, 1, 1, 0xFFFFFFFFu, 0x40C8C8C8u,
                    0xC0808080u);
}

bool WordItem::InArea(const Utility::Point* cursor) const
{
    if (cursor == nullptr)
        return false;
    // The title's offset inside the box is added to the item's position. Example: an item at (100,
    // 200) with its title at (10, 4) and a title size of 120 by 24 accepts x from 110 to 229 and y
    // from 204 to 215.
    const int left = static_cast<int>(x) + static_cast<int>(m_title.x);
    const int top = static_cast<int>(y) + static_cast<int>(m_title.y);
    // Only the upper half of the title's height belongs to the item.
    const int width = m_title.GetWidth();
    const int height = m_title.GetHeight() / 2;
    return cursor->x >= left && cursor->x < left + width && cursor->y >= top && cursor->y < top + height;
}

void WordItem::OnLeftButtonUp(const Utility::Point* cursor)
{
    // An item whose box gave no cursor picture takes no clicks.
    if (visible != 1 || m_cursorPicture == nullptr)
        return;
    if (InArea(cursor))
        RaiseEvent(Click);
}

void WordItem::OnMouseMove(const Utility::Point* cursor)
{
    if (visible != 1 || m_cursorPicture == nullptr)
        return;
    if (InArea(cursor)) {
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        // Without settings the hover colour falls back to the plain tint, so the title looks
        // unchanged.
        m_title.SetColor(settings != nullptr ? static_cast<uint32_t>(settings->Special.TipsSelectColor) : TitleTint);
        if (auto* decorater = Input::MouseDecorater::GetInstance())
            decorater->SetCursorKind(Input::MouseDecorater::Hand);
    } else {
        m_title.SetColor(TitleTint);
    }
}

} // namespace Controls
