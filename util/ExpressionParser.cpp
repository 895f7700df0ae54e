/*
 * Evaluates a text comparison by splitting it at an operator, turning the operator into its index
 * in ComparisonOperatorList, and comparing the two sides as integers. Split rejects malformed text
 * with std::invalid_argument. Compare's switch cases follow the list's order, so the list and the
 * switch must change together.
 */
#include "util/ExpressionParser.h"

#include "util/StringUtility.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "util/Cp932.h"

namespace Utility {
namespace {

// Counts codepoints, not bytes. Each invalid byte counts as one, since NextCodepoint always
// advances.
size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        NextCodepoint(text, pos);
    return count;
}

} // namespace

int ExpressionParser::FindOperator(std::string_view text, std::string& op) const
{
    // Takes the first operator in list order, not the leftmost one in the text. In "3 > 2 == 1" it
    // returns "==" at 6, and Split then throws because ">" remains on the left.
    for (std::string_view candidate : ComparisonOperatorList) {
        const size_t at = text.find(candidate);
        if (at != std::string_view::npos && at > 0) {
            op = candidate;
            return static_cast<int>(at);
        }
    }
    return -1;
}

void ExpressionParser::Split(std::string_view text, std::string& left, std::string& op, std::string& right) const
{
    if (CountCharacters(text) < 3)
        throw std::invalid_argument("ExpressionParser: comparison too short");
    std::string found;
    const int p = FindOperator(text, found);
    if (p < 0)
        throw std::invalid_argument("ExpressionParser: no comparison operator");
    const size_t after = static_cast<size_t>(p) + found.size();
    if (after >= text.size())
        throw std::invalid_argument("ExpressionParser: nothing after the operator");
    std::string dummy;
    const std::string_view l = Trim(text.substr(0, static_cast<size_t>(p)));
    if (FindOperator(l, dummy) >= 0)
        throw std::invalid_argument("ExpressionParser: operator in the left side");
    const std::string_view r = Trim(text.substr(after));
    if (FindOperator(r, dummy) >= 0)
        throw std::invalid_argument("ExpressionParser: operator in the right side");
    left = l;
    op = std::move(found);
    right = r;
}

bool ExpressionParser::Compare(std::string_view left, int op, std::string_view right) const
{
    const int a = ReadInt(left);
    const int b = ReadInt(right);
    switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a <= b;
    case 3: return a >= b;
    case 4: return a < b;
    case 5: return a > b;
    default: return false;
    }
}

bool ExpressionParser::Evaluate(std::string_view text) const
{
    std::string left, op, right;
    Split(text, left, op, right);
    int number = -1;
    // op always comes from the list, so number ends at its index; a -1 would make Compare return
    // false.
    for (size_t i = 0; i < ComparisonOperatorList.size(); ++i)
        if (ComparisonOperatorList[i] == op)
            number = static_cast<int>(i);
    return Compare(left, number, right);
}

} // namespace Utility
