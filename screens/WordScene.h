#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "objects/Text.h"
#include "scene/Scene.h"

namespace Controls {
class Button;
class Scrollbar;
class WordItem;
}

namespace Scenes {

// The glossary: the terms met so far, one tab per kana row of their
// reading, a page of word items with a scroll bar, and the chosen term with
// its explanation. Reading a term marks it read.
class WordScene : public Scene {
public:
    static constexpr const char* LayoutName = "Word";

    struct WordRow {
        int kanatype = 0;
        std::string kana;
        std::string word;
        std::string explain;
        std::string variablename;
        std::string explain2;
    };

    WordScene();
    ~WordScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;

    void SelectTab(Controls::Control* button);
    void ShowTab(int kanaType);
    void ShowFrom(int first);
    void OnScrollChanged(Controls::Control* scrollbar);
    void OnWordClick(Controls::Control* item);
    void RefreshSelection();

    int GetWordsCount() const { return m_wordsCount; }
    int GetPageCount() const { return m_pageCount; }
    const std::vector<WordRow>& GetRows() const { return m_rows; }
    int GetFirstShown() const { return m_firstShown; }
    int GetSelectedRow() const { return m_selected; }
    const std::vector<std::unique_ptr<Controls::WordItem>>& GetItems() const { return m_items; }
    const Objects::Text& GetTitleText() const { return m_title; }
    const Objects::Text& GetExplanationText() const { return m_explanation; }
    Objects::Text& GetTitleText() { return m_title; }
    Objects::Text& GetExplanationText() { return m_explanation; }

private:
    void SetupTabs();
    // Item `index` shows row `row`, or nothing past the rows.
    void FillItem(size_t index, int row);
    Controls::Scrollbar* GetScrollbar();

    std::vector<std::unique_ptr<Controls::WordItem>> m_items;
    std::vector<WordRow> m_rows;
    int m_wordsCount = 0;
    int m_pageCount = 0;
    int m_firstShown = 0;
    int m_selected = -1;
    Objects::Text m_title;
    Objects::Text m_explanation;
    bool m_hasTitlePlace = false;
    bool m_hasExplanationPlace = false;
    std::set<std::string> m_loggedTables;
    bool m_leave = false;
};

} // namespace Scenes
