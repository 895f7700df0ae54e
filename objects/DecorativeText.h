#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/Ruby.h"
#include "objects/Text.h"

namespace Objects {

// The body text of a message window: a text with ruby tags, a colour stack
// and the font string of the letters its owner appends.
class DecorativeText : public Text {
public:
    DecorativeText();
    ~DecorativeText() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;

    using Text::SetText;
    // Markup: "br" breaks the line, "ruby value=..." and "/ruby" put a
    // reading over the letters between them; every other token is a letter.
    void SetText(const std::string& text, const std::string& fontSpec, uint32_t tint, int withShadow, int withLine,
                 uint32_t fore, uint32_t shadow, uint32_t line) override;
    void Clear() override;

    // Opens a ruby over the letters that follow.
    void BeginRuby(const std::string& reading);
    // Appends a ruby the scenario built; it takes this text's writing direction.
    void AddRuby(std::unique_ptr<Ruby> ruby);
    Ruby* GetLastRuby() const { return rubies.empty() ? nullptr : rubies.back().get(); }
    // Closes the open ruby: its gathered base letters are appended hidden and
    // the reading (size 12 of the ruby's face) is placed 10 pixels above the
    // pen where the ruby began, centred on the base.
    void EndRuby();

    // The scenario's closing of a ruby: the gathered base letters are
    // appended hidden in the given style (onLetter runs after each with the
    // new letter's index), the reading is written in the face of the font
    // string at size 12 and placed, in the coordinates of this text's
    // parent, centred over the base 8 pixels above the pen line where the
    // base began. Nothing happens without a ruby.
    void EndScenarioRuby(const std::string& fontSpec, uint32_t colour, uint32_t shadow, uint32_t line,
                         const std::function<void(size_t)>& onLetter = {});

    // Completes the page at once: every letter and every placed reading.
    void RevealAll();

    // The colour stack; the back is the current colour. When the last colour
    // is popped the text keeps using it, so a stray closing tag does not
    // turn the text invisible.
    void PushColor(uint32_t argb) { colorStack.push_back(argb); }
    void PopColor();
    uint32_t CurrentColor() const { return colorStack.empty() ? m_floorColor : colorStack.back(); }

    std::string fontSpec = "メイリオ22";
    std::deque<uint32_t> colorStack;
    int rubyOpen = 0;
    std::vector<std::unique_ptr<Ruby>> rubies;

private:
    // Where the base from letter `first` stands (its first letter's place,
    // left as given when the base is empty), and where it ends on that line:
    // a reading goes over the part of its base on the base's first line.
    int BaseLineEnd(size_t first, int& atX, int& atY) const;

    // Where the markup's open ruby began, for placing it over its base.
    int m_markupRubyX = 0;
    int m_markupRubyY = 0;
    uint32_t m_floorColor = 0xFFFFFFFFu;
};

} // namespace Objects
