// The glossary's part of the demo's start scene: a short word list on a
// paper-coloured card in the middle, locked words shown as question marks.
// F4 unlocks the next word as if the story had met it (it gets the new mark);
// clicking an unlocked word selects it and opens its glossary popup above
// the list, the next click closes the popup.
#include <memory>
#include <vector>

#include "controls/WordItem.h"
#include "data/FileManager.h"
#include "data/TipsManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "demo/scenes/DemoScene.h"
#include "demo/scenes/InputShowcase.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/BoardObject.h"
#include "objects/ObjectManager.h"
#include "objects/TipsBox.h"
#include "scene/SceneManager.h"

namespace Demo {

class GlossaryShowcase : public InputShowcase {
public:
    // The card the list stands on, and the rows on it: the selected row's
    // cursor picture is exactly one row high.
    static constexpr int CardX = 272;
    static constexpr int CardY = 212;
    static constexpr float ListX = 280.0f;
    static constexpr float ListY = 220.0f;
    static constexpr float RowPitch = 32.0f;
    // As many rows as the card holds: the glossary has more words than that,
    // and rows past the card would run over the message window.
    static constexpr size_t Rows = 3;

    explicit GlossaryShowcase(Scenes::Scene* scene) : InputShowcase(scene)
    {
        // Black question marks need a light card under them.
        Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
        const IO::FileManager* files = IO::FileManager::GetInstance();
        if (boards != nullptr && files != nullptr) {
            m_card = boards->CreateBoardFromFile(280, 104, files->GetPath(IO::FolderKind::Texture) + "UI/word_list.png");
            if (m_card != nullptr) {
                m_card->x = CardX;
                m_card->y = CardY;
                m_card->SetSourcePosition(0, 0);
            }
        }
        const auto* glossary = GameData::TipsManager::GetInstance();
        if (glossary != nullptr) {
            for (const auto& [variable, tip] : glossary->GetTips()) {
                if (m_items.size() == Rows)
                    break;
                auto item = std::make_unique<Controls::WordItem>();
                item->name = variable;
                item->x = ListX;
                item->y = ListY + RowPitch * static_cast<float>(m_items.size());
                item->alpha = 255;
                item->Initialize();
                item->variableName = variable;
                item->SetTitle(tip->word);
                item->SetEventHandler(Controls::Click, Controls::Bind(this, &GlossaryShowcase::OnWordClicked));
                m_items.push_back(std::move(item));
            }
        }
        m_popup.Initialize();
    }

    ~GlossaryShowcase() override
    {
        for (auto& item : m_items)
            item->Finalize();
        m_popup.Finalize();
        if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance())
            boards->ReleaseBoard(m_card);
    }

    void Update() override
    {
        for (auto& item : m_items)
            item->Update();
        m_popup.Update();
    }

    void Draw() override
    {
        if (m_card != nullptr)
            m_card->Draw();
        for (auto& item : m_items)
            item->Draw();
    }

    void DrawPopup() { m_popup.Draw(); }

    void OnKeyUp(int key) override
    {
        auto* input = Input::InputManager::GetInstance();
        if (key != Input::DIK_F4 || !SceneInFront() || input == nullptr || input->inputAvailable == 0)
            return;
        input->inputAvailable = 0;
        UnlockNextWord();
    }

    void OnLeftButtonUp(const Utility::Point* cursor) override
    {
        if (!SceneInFront())
            return;
        // The popup closes on the next click, which then reaches nothing else.
        if (m_popup.state != Objects::TipsBox::Hidden) {
            m_popup.Close();
            return;
        }
        for (auto& item : m_items)
            item->OnLeftButtonUp(cursor);
    }

    void OnMouseMove(const Utility::Point* cursor) override
    {
        if (!SceneInFront())
            return;
        for (auto& item : m_items)
            item->OnMouseMove(cursor);
    }

private:
    void UnlockNextWord()
    {
        auto* glossary = GameData::TipsManager::GetInstance();
        if (glossary == nullptr)
            return;
        for (auto& item : m_items) {
            if (item->GetTitle().text != Controls::WordItem::LockedTitle)
                continue;
            glossary->Unlock(item->variableName);
            if (const auto* tip = glossary->Find(item->variableName))
                item->SetTitle(tip->word);
            if (Objects::BoardObject* mark = item->GetNewMark()) {
                mark->visible = 1;
                mark->alpha = 255;
            }
            Debug::DebugManager::LogF("DemoScene: glossary word unlocked (%s)\n", item->variableName.c_str());
            return;
        }
    }

    void OnWordClicked(Controls::Control* sender)
    {
        auto* clicked = dynamic_cast<Controls::WordItem*>(sender);
        if (clicked == nullptr || clicked->GetTitle().text == Controls::WordItem::LockedTitle)
            return;
        if (auto* input = Input::InputManager::GetInstance())
            input->inputAvailable = 0;
        for (auto& item : m_items)
            item->selected = item.get() == clicked ? 1 : 0;
        if (Objects::BoardObject* mark = clicked->GetNewMark()) {
            mark->visible = 0;
            mark->alpha = 0;
        }
        m_popup.Open(clicked->GetVariableName());
    }

    std::vector<std::unique_ptr<Controls::WordItem>> m_items;
    Objects::TipsBox m_popup;
    Drawing::TextureBoard* m_card = nullptr;
};

void DemoScene::AddGlossaryShowcase()
{
    m_glossary = new GlossaryShowcase(this);
    GetObjectManager().Add(m_glossary, Objects::ObjectManager::LayerIndex("UI"));
}

void DemoScene::DrawGlossaryPopup()
{
    if (m_glossary != nullptr)
        m_glossary->DrawPopup();
}

} // namespace Demo
