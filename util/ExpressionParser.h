#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Utility {

// Evaluates one integer comparison written as text, such as "flag1 >= 3"
// once the scenario has put the variables' values in. Malformed text throws
// std::invalid_argument; the condition command catches it.
class ExpressionParser {
public:
    virtual ~ExpressionParser() = default;

    // The operators in search order, which is also their number. "<=" and
    // ">=" come before "<" and ">" so they are recognised whole.
    static constexpr std::array<std::string_view, 6> ComparisonOperatorList = {"==", "!=", "<=", ">=", "<", ">"};

    bool Evaluate(std::string_view text) const;
    // Splits into the trimmed left side, the operator and the trimmed right
    // side; throws std::invalid_argument when the text is shorter than three
    // characters, has no operator after its first character, nothing after
    // the operator, or an operator left in either side.
    void Split(std::string_view text, std::string& left, std::string& op, std::string& right) const;
    // The byte position of the first operator (in list order) found after the
    // first character, or -1. An operator whose first occurrence is at 0
    // counts as absent.
    int FindOperator(std::string_view text, std::string& op) const;
    // Each side is read as a decimal integer after leading white space ("12abc"
    // is 12, "a" is 0); values beyond an int saturate. An unknown operator
    // number compares false.
    bool Compare(std::string_view left, int op, std::string_view right) const;
};

} // namespace Utility
