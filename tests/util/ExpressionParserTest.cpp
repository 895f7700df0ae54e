#include <gtest/gtest.h>

#include <stdexcept>

#include "util/ExpressionParser.h"

namespace {

TEST(ExpressionParserTest, Comparisons)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"3 == 3", true},      {"3==4", false},      {"10 >= 9", true},   {"a < 5", true},
        {"5<=5", true},        {"5<5", false},       {"6 > 5", true},     {"4 != 4", false},
        {"-3 < -2", true},     {"12abc == 12", true}, {" 7\t>=\t7 ", true}, {"x ==  ", true},
        {"フォト == 0", true}, // a side that is no number reads as 0
        {"1<<2", false},      // an operator at the start of a side is not seen: "<2" reads as 0
        // Beyond an int the value saturates instead of wrapping.
        {"99999999999 == 2147483647", true},
        {"-99999999999 == -2147483648", true},
        {"99999999999 > 2147483646", true},
    };
    Utility::ExpressionParser parser;
    for (const auto& c : cases)
        EXPECT_EQ(parser.Evaluate(c.text), c.expected) << c.text;
}

TEST(ExpressionParserTest, MalformedComparisonsThrow)
{
    Utility::ExpressionParser parser;
    for (const char* text : {"<5", "12<", "ab", "", "==3", "1 == 2 == 3", "x<=y==z", "5 5", "a=b"})
        EXPECT_THROW(parser.Evaluate(text), std::invalid_argument) << text;
}

TEST(ExpressionParserTest, SplitAndFindOperator)
{
    Utility::ExpressionParser parser;
    std::string left, op, right;
    parser.Split(" flag1 >= 3 ", left, op, right);
    EXPECT_EQ(left, "flag1");
    EXPECT_EQ(op, ">=");
    EXPECT_EQ(right, "3");

    std::string found;
    EXPECT_EQ(parser.FindOperator("<5", found), -1);
    EXPECT_EQ(parser.FindOperator("a<=b", found), 1);
    EXPECT_EQ(found, "<=");
    // "==" is searched before "<", so a later "==" is found first.
    EXPECT_EQ(parser.FindOperator("x<y==z", found), 3);
    EXPECT_EQ(found, "==");
    EXPECT_FALSE(parser.Compare("1", 6, "1"));
}

} // namespace
