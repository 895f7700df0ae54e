#pragma once

#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "scenario/Element.h"
#include "scenario/ElementCollector.h"

namespace Testing {

// An element as one line of text: name, attributes in order, script line;
// "letter{value=あ}@3".
inline std::string Describe(const Scenario::Element& element)
{
    std::string text = element.GetName() + "{";
    bool first = true;
    for (const auto& [name, value] : element.GetAttributes()) {
        if (!first)
            text += ";";
        first = false;
        text += name + "=" + value;
    }
    return text + "}@" + std::to_string(element.GetLine());
}

// Empties a collector into descriptions.
inline std::vector<std::string> Drain(Scenario::ElementCollector& collector)
{
    std::vector<std::string> out;
    while (auto element = collector.PopFront())
        out.push_back(Describe(*element));
    return out;
}

// The effect rows a save wrote for a play state, in order, as
// "position|classname|argument".
inline std::vector<std::string> SavedEffectRows(int playDataId)
{
    auto select = IO::DataBaseManager::GetInstance()->GetSaveDataBase().Prepare(
        "SELECT position, classname, argument FROM effectdata WHERE playdata_id = ? ORDER BY rowid");
    std::vector<std::string> rows;
    if (select == nullptr || !select->BindInt(1, playDataId))
        return {"(no statement)"};
    while (select->Step().IsRow())
        rows.push_back(select->GetColumnText(0) + "|" + select->GetColumnText(1) + "|" + select->GetColumnText(2));
    return rows;
}

} // namespace Testing
