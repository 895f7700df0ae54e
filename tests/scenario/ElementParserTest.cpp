/*
 * Tests the scenario element parser, Element's bracketed attribute codec, and ElementCollector's
 * queue. Parse cuts the comment, parses one line, and drains it into strings of the form
 * name{attr=value;...}@line. ReferenceParse builds the same strings from the regex-based reference
 * helpers, and the oracle test compares the two over every short string of a small alphabet and
 * many random longer ones. Other tests pin behaviour on sample lines and check that huge inputs
 * neither recurse deeply nor scan quadratically.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "objects/TextMarkup.h"
#include "scenario/Element.h"
#include "scenario/ElementCollector.h"
#include "scenario/ElementParser.h"
#include "tests/scenario/ScenarioTestSupport.h"
#include "tests/support/RegexOracle.h"

using Scenario::Element;
using Scenario::ElementCollector;
using Scenario::ElementParser;
using Lines = std::vector<std::string>;

namespace {

Lines Parse(std::string text, int line = 0)
{
    ElementParser::CutComment(text);
    ElementCollector out;
    ElementParser().ParseLine(text, line, out);
    return Testing::Drain(out);
}

// The element parser as the regular expressions state it: the reference the
// scanners are held to.
Lines ReferenceParse(std::string text)
{
    // Blanks are trimmed at both ends first, so surrounding spaces and tabs never become letters.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    const size_t first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first);
    Lines out;
    bool letters = false;
    auto letter = [&](const std::string& value) { out.push_back("letter{value=" + value + "}@0"); };
    size_t i = 0;
    while (i < text.size()) {
        // A tag is tried before a character at each position. A nonzero length covers "<" through
        // ">". Inside the brackets, the name is the run after leading blanks, and the text after
        // the one blank that ends it goes to attribute parsing. Example: for "<  wait
        // time=\"10\">", start is 2 and end is 6, giving name "wait" and pairs from "time=\"10\"".
        if (const size_t length = Testing::ReferenceTagLength(text.substr(i)); length > 0) {
            const std::string inside = text.substr(i + 1, length - 2);
            const size_t start = std::min(inside.find_first_not_of(" \t"), inside.size());
            const size_t end = std::min(inside.find_first_of(" \t", start), inside.size());
            Element element(inside.substr(start, end - start));
            if (end < inside.size())
                for (const auto& [name, value] : Testing::ReferenceAttributePairs(inside.substr(end + 1)))
                    element.AddAttribute(name, value);
            out.push_back(Testing::Describe(element));
            i += length;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Length is taken from the UTF-8 lead byte. ASCII is 1 byte; from 0xF0 it is 4 and from
        // 0xE0 it is 3. Anything else at or above 0x80 is taken as 2 bytes.
        const size_t len = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2));
        const std::string character = text.substr(i, len);
        // The full-width at sign makes the rest of the line a verbatim speaker name and ends the
        // scan. Letters before it still get their closing line feed.
        if (character == "＠") {
            out.push_back("name{value=" + text.substr(i + len) + "}@0");
            break;
        }
        letter(character);
        letters = true;
        i += len;
    }
    // The line feed is added only after at least one letter. This is why "<pb>" and "＠" alone
    // yield a single element.
    if (letters)
        letter("\n");
    return out;
}

// Runs `body` on a thread with a 64 KiB stack: a scanner that recursed per
// character would overflow it on the long lines.
void RunOnSmallStack(const std::function<void()>& body)
{
    // The attributes must be set before pthread_create, which copies the stack size. The lambda
    // captures nothing, so it converts to the plain function pointer pthread needs, and the body
    // is passed through the void* argument.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    auto trampoline = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&body)), 0);
    // Joining before return keeps body, which is referenced by the thread, alive for the whole
    // run.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

std::string Repeat(const std::string& piece, size_t count)
{
    std::string text;
    // Reserves once, so building a million-byte line does not reallocate repeatedly.
    text.reserve(piece.size() * count);
    for (size_t k = 0; k < count; ++k)
        text += piece;
    return text;
}

} // namespace

TEST(ElementParser, LinesBecomeElements)
{
    struct Case {
        std::string line;
        Lines elements;
    };
    const std::vector<Case> cases = {
        {"<set name=\"bg01\" layer=\"背景\">", {"set{layer=背景;name=bg01}@7"}},
        {"<set name = \"bg01\"   layer=  \"背景\" >", {"set{layer=背景;name=bg01}@7"}}, // blanks around "="
        {"<set name=\"\">", {"letter{value=<}@7", "letter{value=s}@7", "letter{value=e}@7", "letter{value=t}@7",
                             "letter{value= }@7", "letter{value=n}@7", "letter{value=a}@7", "letter{value=m}@7",
                             "letter{value=e}@7", "letter{value==}@7", "letter{value=\"}@7", "letter{value=\"}@7",
                             "letter{value=>}@7", "letter{value=\n}@7"}},           // an empty value is no tag
        {"<ruby value=\"a>b\">x", {"ruby{value=a>b}@7", "letter{value=x}@7", "letter{value=\n}@7"}}, // quoted ">"
        {"あい<pb>", {"letter{value=あ}@7", "letter{value=い}@7", "pb{}@7", "letter{value=\n}@7"}},
        {"<pb>", {"pb{}@7"}},
        {"＠", {"name{value=}@7"}},
        {"＠<pb>あ", {"name{value=<pb>あ}@7"}},                 // the speaker text is verbatim
        {"あい＠うえ", {"letter{value=あ}@7", "letter{value=い}@7", "name{value=うえ}@7", "letter{value=\n}@7"}},
        {"  \tab  // a comment", {"letter{value=a}@7", "letter{value=b}@7", "letter{value=\n}@7"}},
        {"<set name=\"a//b\">", {"letter{value=<}@7", "letter{value=s}@7", "letter{value=e}@7", "letter{value=t}@7",
                                 "letter{value= }@7", "letter{value=n}@7", "letter{value=a}@7", "letter{value=m}@7",
                                 "letter{value=e}@7", "letter{value==}@7", "letter{value=\"}@7", "letter{value=a}@7",
                                 "letter{value=\n}@7"}},                 // the comment cut reaches into quotes
        {"ソ表ポ", {"letter{value=ソ}@7", "letter{value=表}@7", "letter{value=ポ}@7", "letter{value=\n}@7"}},
        {"\xEF\xBF\xBD" "a", {"letter{value=\xEF\xBF\xBD}@7", "letter{value=a}@7", "letter{value=\n}@7"}},
        {"ｱ　ｲ", {"letter{value=ｱ}@7", "letter{value=　}@7", "letter{value=ｲ}@7", "letter{value=\n}@7"}},
        {"<>>", {">{}@7"}},                                   // the first character after "<" is always taken
        {"<>", {"letter{value=<}@7", "letter{value=>}@7", "letter{value=\n}@7"}},
        {"<  wait time=\"10\">", {"wait{time=10}@7"}},         // the name after leading blanks
        {"<x  =\"1\">", {"x{ =1}@7"}},                        // a single blank is a name
        {"<x a b=\"1\">", {"x{a b=1}@7"}},                    // a stray word joins the name
        {"<x a=\"1\" a=\"2\" />", {"x{a=1}@7"}},              // first value kept, "/" ignored
        {"<Set>", {"Set{}@7"}},                              // carried, whatever the name
        {"   ", {}},
        {"// only a comment", {}},
        {"", {}},
    };
    // Line number 7 is passed so each case also checks that elements carry their line.
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.line, 7), c.elements) << c.line;
}

TEST(ElementParser, HelpersStepWholeCharacters)
{
    std::string text = "ab \t ";
    // Trimming removes whole characters from the set. A single byte that matches only the tail of
    // a multibyte character is left alone.
    ElementParser::TrimRight(text, " \t");
    EXPECT_EQ(text, "ab");
    text = "あ　　";
    ElementParser::TrimRight(text, "　");
    EXPECT_EQ(text, "あ");
    // The last byte of "あ" (E3 81 82) is no blank of its own.
    text = "あ";
    ElementParser::TrimRight(text, "\x82");
    EXPECT_EQ(text, "あ");

    std::string tag;
    size_t position = 2;
    // On a match, position moves past ">", from 2 to 6. On a miss it is left unchanged.
    EXPECT_TRUE(ElementParser::MatchTag("ab<pb>c", position, tag));
    EXPECT_EQ(tag, "pb");
    EXPECT_EQ(position, 6u);
    position = 0;
    EXPECT_FALSE(ElementParser::MatchTag("ab<pb>c", position, tag));
    EXPECT_EQ(position, 0u);

    EXPECT_EQ(Testing::Describe(*ElementParser::MakeLetter("あ")), "letter{value=あ}@0");
    EXPECT_EQ(Testing::Describe(*ElementParser::MakeName("%name%")), "name{value=%name%}@0");
}

TEST(ElementParserOracle, ScannersAgreeWithTheRegularExpressions)
{
    // With 13 pieces, lengths 0 through 5 give 402,234 strings.
    const std::vector<std::string> alphabet = {"<", ">", "\"", "=", "[", "]", ",", "/", " ", "\t", "a", "あ", "＠"};
    auto check = [](const std::string& text) {
        // The reference gets the text cut at the first "//", because CutComment also cuts inside
        // quotes.
        ASSERT_EQ(Parse(text, 0), ReferenceParse(text.substr(0, text.find("//")))) << text;
        Testing::RegexPairs stored;
        for (const auto& [name, value] : Scenario::FindStoredAttributes(text))
            stored.emplace_back(name, value);
        ASSERT_EQ(stored, Testing::ReferenceStoredAttributes(text)) << text;
        Testing::RegexPairs attributes;
        for (const auto& [name, value] : Objects::FindTagAttributes(text))
            attributes.emplace_back(name, value);
        ASSERT_EQ(attributes, Testing::ReferenceAttributePairs(text)) << text;
    };
    // Every string of up to five characters.
    std::vector<size_t> digits;
    // digits is a base-13 counter with the lowest digit first. When every digit wraps back to 0, k
    // reaches length and that length is done. Length 0 runs once, on the empty string.
    for (size_t length = 0; length <= 5; ++length) {
        digits.assign(length, 0);
        while (true) {
            std::string text;
            for (size_t d : digits)
                text += alphabet[d];
            check(text);
            // Stops at the first fatal mismatch instead of repeating it across hundreds of
            // thousands of strings.
            if (HasFatalFailure())
                return;
            size_t k = 0;
            while (k < length && ++digits[k] == alphabet.size())
                digits[k++] = 0;
            if (k == length)
                break;
        }
    }
    // Longer random ones; the stored form also meets line feeds from the database.
    std::mt19937 rng(22);
    std::vector<std::string> withNewline = alphabet;
    withNewline.push_back("\n");
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Lengths run from 6 to 25, continuing just past the exhaustive range.
        const int length = 6 + static_cast<int>(rng() % 20);
        for (int k = 0; k < length; ++k)
            text += withNewline[rng() % withNewline.size()];
        Testing::RegexPairs stored;
        for (const auto& [name, value] : Scenario::FindStoredAttributes(text))
            stored.emplace_back(name, value);
        ASSERT_EQ(stored, Testing::ReferenceStoredAttributes(text)) << text;
        // Line feeds are stripped before the line checks because the line parser only ever sees
        // single lines.
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        check(text);
        if (HasFatalFailure())
            return;
    }
}

TEST(ElementParser, LongInputStaysLinearOnASmallStack)
{
    // Each line is long enough that per-character recursion or rescanning from each "<" or quote
    // would show up as a stack overflow or a timeout.
    const std::vector<std::string> lines = {
        Repeat("あ", 100000),                                   // letters
        Repeat("<pb>", 25000),                                  // tags
        "<x " + Repeat("a", 99990) + "=\"1\">",                 // one tag
        "<x a=\"" + Repeat("b", 99990),                         // an unclosed quote
        Repeat("<", 100000),
        Repeat("<\"", 50000),
        "<x " + Repeat(" ", 99990) + "=",
    };
    const std::vector<std::string> stored = {
        Repeat("[a=1],", 170000), Repeat("[", 1000000), "[a=" + Repeat("=", 1000000), Repeat("[a", 500000),
    };
    const auto start = std::chrono::steady_clock::now();
    // Every scan runs on the 64 KiB thread. The EXPECTs inside are recorded by gtest from that
    // thread.
    RunOnSmallStack([&] {
        for (const std::string& line : lines) {
            ElementCollector out;
            ElementParser().ParseLine(line, 0, out);
            EXPECT_GT(out.Count(), 0u);
        }
        for (const std::string& text : stored) {
            Element element;
            element.DeserializeAttributes(text);
            // Each stored input yields at most one attribute. Repeated "[a=1]," keeps only the
            // first value, and the others are malformed throughout.
            EXPECT_LE(element.GetAttributes().size(), 1u);
        }
    });
    ElementCollector out;
    // Re-parsed on the main thread to pin the exact count, one pb element per tag.
    ElementParser().ParseLine(Repeat("<pb>", 25000), 0, out);
    EXPECT_EQ(out.Count(), 25000u);
    // Generous: a sanitizer build on a busy machine is slow, a quadratic scan far slower.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(ElementCodec, StoredForm)
{
    Element element;
    element.AddAttribute("b", "2");
    element.AddAttribute("a", "1");
    element.AddAttribute("a", "ignored");
    // Pairs are serialized in name order, each as "[name=value],", with the first value added for
    // a name kept.
    EXPECT_EQ(element.SerializeAttributes(), "[a=1],[b=2],");
    EXPECT_EQ(element.GetAttribute("a"), "1");
    EXPECT_EQ(element.GetAttribute("missing"), "");
    EXPECT_EQ(Element().SerializeAttributes(), "");

    struct Case {
        std::string text;
        Lines attributes; // "name=value" in name order
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"[a=1]", {}},                                   // no "],"
        {"[a=1],[a=2],", {"a=1"}},                       // the first of a name
        {"[time=1=2],", {"time=1=2"}},                   // "=" in a value comes back
        {"[a=b=c],", {"a=b=c"}},                         // "=" in a name does not
        {"[a=x],y],", {"a=x"}},                          // nor "]," in a value
        {"junk[b=2],[=],[c=3],", {"=],[c=3", "b=2"}},
        {"[背景=夕方],", {"背景=夕方"}},
    };
    // Each case lists what survives decoding. A pair needs the closing "],", the name ends at its
    // first "=", and text before the first "[" is skipped.
    for (const Case& c : cases) {
        Element read;
        read.DeserializeAttributes(c.text);
        Lines got;
        for (const auto& [name, value] : read.GetAttributes())
            got.push_back(name + "=" + value);
        EXPECT_EQ(got, c.attributes) << c.text;
    }
    // Non-ASCII names sort after ASCII ones, by their UTF-8 bytes.
    Element order;
    order.AddAttribute("背景", "1");
    order.AddAttribute("z", "2");
    EXPECT_EQ(order.SerializeAttributes(), "[z=2],[背景=1],");
}

TEST(ElementCollector, QueueOwnsAndSwaps)
{
    ElementCollector a;
    ElementCollector b;
    for (int i = 0; i < 3; ++i) {
        auto element = std::make_unique<Element>("e" + std::to_string(i));
        a.PushBack(std::move(element));
    }
    b.PushBack(std::make_unique<Element>("x"));
    // Swapping a collector with itself must leave its three elements in place.
    a.Swap(a);
    EXPECT_EQ(a.Count(), 3u);
    a.Swap(b);
    EXPECT_EQ(a.Count(), 1u);
    // Elements drain in insertion order, and an empty queue's PopFront returns nullptr.
    EXPECT_EQ(Testing::Drain(b), (Lines{"e0{}@0", "e1{}@0", "e2{}@0"}));
    EXPECT_EQ(b.PopFront(), nullptr);
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
}
