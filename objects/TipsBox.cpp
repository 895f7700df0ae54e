/*
 * Shows a glossary entry's word and explanation over a layout frame, driven by its owner. Open
 * fills the two texts from the glossary and sets Opening, and Close sets Closing; each plays its
 * sound. Update then turns Opening into Shown at full alpha, or Closing into Hidden with the texts
 * cleared. Draw shows only the frame until that Update has run, and the texts only while Shown.
 */
#include "objects/TipsBox.h"

#include "audio/SoundManager.h"
#include "data/SettingManager.h"
#include "data/TipsManager.h"
#include "debug/DebugManager.h"
#include "input/InputManager.h"
#include "objects/TextLetter.h"

namespace Objects {

TipsBox::TipsBox() = default;

TipsBox::~TipsBox()
{
    // Clears the texts before the layout is finalized, in the same order Finalize uses.
    m_word.Clear();
    m_explanation.Clear();
    m_layout.Finalize();
}

void TipsBox::Initialize()
{
    // Set before the settings check, so even a failed Initialize leaves the popup hidden.
    state = Hidden;
    const auto* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return;
    const Setting::TipsSetting& tips = settings->Tips;
    // A layout that cannot be read leaves the popup without its frame (the
    // layout has said why); the texts are still shown. A second Initialize
    // replaces the layout's children instead of stacking another set.
    m_layout.Finalize();
    m_layout.Load(tips.Object);
    m_word.x = static_cast<float>(tips.WordPoint.X);
    m_word.y = static_cast<float>(tips.WordPoint.Y);
    m_explanation.x = static_cast<float>(tips.ExplainPoint.X);
    m_explanation.y = static_cast<float>(tips.ExplainPoint.Y);
}

void TipsBox::Finalize()
{
    m_word.Clear();
    m_explanation.Clear();
    m_layout.Finalize();
}

void TipsBox::PlaySe(const std::string& name)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (name.empty() || sounds == nullptr)
        return;
    sounds->Stop(name);
    if (sounds->Load(name, Audio::Se, false, true))
        sounds->Play(name, false);
}

void TipsBox::Open(const std::string& tipName)
{
    const auto* glossary = GameData::TipsManager::GetInstance();
    // With no glossary manager, every name is treated as unknown and nothing below runs; so the
    // later GetInstance call always finds the manager.
    const GameData::TipsManager::Tip* tip = glossary != nullptr ? glossary->Find(tipName) : nullptr;
    if (tip == nullptr) {
        const auto* settings = Setting::SettingManager::GetInstance();
        if (settings != nullptr && settings->System.DebugWindow != 0)
            Debug::DebugManager::LogF("不明なTIPSです。(%s)", tipName.c_str());
        return;
    }
    const auto* settings = Setting::SettingManager::GetInstance();
    // The texts are only rebuilt from a hidden popup; Open during Opening, Shown or Closing keeps
    // the texts already laid out.
    if (state == Hidden && settings != nullptr) {
        m_word.Clear();
        m_explanation.Clear();
        m_word.SetText(tip->word, settings->Tips.WordFont);
        m_explanation.SetText(tip->explain, settings->Tips.ExplainFont);
    }
    state = Opening;
    // The entry is marked as seen on every successful Open, even when the texts were kept.
    GameData::TipsManager::GetInstance()->Unlock(tipName);
    if (settings != nullptr)
        PlaySe(settings->Tips.OpenSEFile);
}

void TipsBox::Close()
{
    state = Closing;
    // Zeroing the input flag is how the closing click or key is kept from any other handler this
    // frame.
    if (auto* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
    if (const auto* settings = Setting::SettingManager::GetInstance())
        PlaySe(settings->Tips.CloseSEFile);
}

void TipsBox::Update()
{
    if (state == Opening) {
        // No fade: the popup jumps straight to full alpha, and Closing jumps to zero.
        alpha = 255;
        state = Shown;
    } else if (state == Closing) {
        alpha = 0;
        m_word.Clear();
        m_explanation.Clear();
        state = Hidden;
    }
}

void TipsBox::Draw()
{
    if (state == Hidden)
        return;
    m_layout.alpha = alpha;
    m_layout.Draw();
    // During Opening and Closing only the frame is drawn, so the texts never show before Update
    // has set the alpha.
    if (state != Shown)
        return;
    for (Text* text : {&m_word, &m_explanation}) {
        // Each letter takes the popup's alpha before drawing, since a text's letters carry their
        // own alpha.
        for (size_t i = 0; i < text->GetLetterCount(); ++i)
            text->GetLetter(i)->SetAlpha(alpha);
        text->Draw();
    }
}

} // namespace Objects
