/*
 * Checks the exact text that TLCompactJsonWriter produces, from single values up to nested trees.
 * The table tests run rows of input and expected text through a static method of the writer and
 * print the row's name or value on failure. writeDouble and writeString deliver into a string
 * given by the caller, while write returns the text of a whole json value. The other tests cover
 * the process-wide C locale and nesting too deep for a recursive writer.
 */
#include "Serialization/TLCompactJsonWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using nlohmann::json;

namespace
{

struct TextCase
{
    const char* name;
    json value;
    std::string expected;
};

std::string fromFloat(float f)
{
    std::string out;
    TLCompactJsonWriter::writeDouble(static_cast<double>(f), out);
    return out;
}

}  // namespace

TEST(CompactJsonWriter, ValuesAndStructure)
{
    const TextCase cases[] = {
        {"null", json(), "null"},
        {"true", json(true), "true"},
        {"false", json(false), "false"},
        {"empty object", json::object(), "{}"},
        {"empty array", json::array(), "[]"},
        {"zero", json(0), "0"},
        {"negative", json(-2147483648LL), "-2147483648"},
        {"int64 min", json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"uint64 max", json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {"nested", json::parse(R"({"a":[1,[2,{}],{"b":null}],"c":"x"})"),
         R"({"a":[1,[2,{}],{"b":null}],"c":"x"})"},
        // Byte order: upper case before "_" before lower case, a prefix
        // before its extensions, non-ASCII last.
        {"key order", json::parse(R"({"b":1,"a":2,"_":3,"B":4,"ColorGrid_2nd":5,"ColorGrid":6,"\u00e9":7,"z":8})"),
         "{\"B\":4,\"ColorGrid\":6,\"ColorGrid_2nd\":5,\"_\":3,\"a\":2,\"b\":1,\"z\":8,\"\xC3\xA9\":7}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TLCompactJsonWriter::write(c.value), c.expected) << c.name;
    }
}

TEST(CompactJsonWriter, FloatsUseFifteenSignificantDigits)
{
    EXPECT_EQ(fromFloat(44.0f), "44");
    EXPECT_EQ(fromFloat(0.5f), "0.5");
    EXPECT_EQ(fromFloat(250.0f / 255.0f), "0.980392158031464");
    EXPECT_EQ(fromFloat(0.38f), "0.379999995231628");
    EXPECT_EQ(fromFloat(1.0f), "1");
    EXPECT_EQ(fromFloat(-3.25f), "-3.25");

    // The form changes at the limit of fifteen digits: 1e14 has fifteen and stays plain, 1e15
    // would need sixteen and gets an exponent. JSON has no NaN or infinity, so these become null.
    const struct
    {
        double value;
        const char* expected;
    } doubles[] = {
        {0.1, "0.1"},
        {-0.0, "-0"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {100000000000000.0, "100000000000000"},
        {1e15, "1e+15"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& d : doubles) {
        std::string out;
        TLCompactJsonWriter::writeDouble(d.value, out);
        EXPECT_EQ(out, d.expected) << d.value;
        EXPECT_EQ(TLCompactJsonWriter::write(json(d.value)), d.expected) << d.value;
    }
}

TEST(CompactJsonWriter, FloatsIgnoreTheCLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    // German has a decimal comma, so a number formatted by the locale would read 0,5 here and
    // break the JSON. EXPECT, unlike ASSERT, lets the test go on to restore the locale.
    EXPECT_EQ(TLCompactJsonWriter::write(json::parse(R"({"a":0.5,"b":1234567.25})")),
              R"({"a":0.5,"b":1234567.25})");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CompactJsonWriter, StringEscapes)
{
    const struct
    {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"plain", "Plan", "\"Plan\""},
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"other controls", std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
        {"slash and DEL copied", "/\x7f", "\"/\x7f\""},
        {"UTF-8 copied", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        std::string out;
        TLCompactJsonWriter::writeString(c.input, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(CompactJsonWriter, InvalidUtf8BecomesReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // A sequence cut short gives one U+FFFD for the bytes that were valid so far, so E2 82 becomes
    // one. Bytes that cannot follow their lead byte are replaced one by one: E0 needs A0 to BF
    // next, so E0 80 AF becomes three. Split literals such as "a\xFF" "b" keep the hex escape from
    // taking in the next letter.
    const struct
    {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"lone 0xFF", "a\xFF" "b", "a" + fffd + "b"},
        {"lone continuation", "\x80", fffd},
        {"truncated two-byte at end", "a\xC3", "a" + fffd},
        {"truncated three-byte is one", "\xE2\x82", fffd},
        {"truncated three-byte before ASCII", "\xE2\x82" "A", fffd + "A"},
        {"overlong two-byte", "\xC0\xAF", fffd + fffd},
        {"overlong three-byte", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"F5 lead", "\xF5\x80", fffd + fffd},
        {"largest valid kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out;
        TLCompactJsonWriter::writeString(c.input, out);
        EXPECT_EQ(out, "\"" + c.expected + "\"") << c.name;
        // What we write must always parse again.
        const std::string wrapped = TLCompactJsonWriter::write(json::array({c.input}));
        EXPECT_TRUE(json::accept(wrapped)) << c.name;
    }
}

// Nesting as deep as a pasted text can make is written without deepening the
// call stack, and the text reads back to the same tree.
TEST(CompactJsonWriter, DeepNestingIsWrittenIteratively)
{
    // Each pair adds an object and an array, so with the root array the tree is 100001 levels
    // deep.
    constexpr int kPairs = 50000;
    nlohmann::json root = nlohmann::json::array();
    // Points at the innermost array. A container is not changed again once its single child
    // exists, so the pointer stays valid.
    nlohmann::json* inner = &root;
    std::string expected = "[";
    std::string closing;
    for (int i = 0; i < kPairs; ++i) {
        inner = &inner->emplace_back(nlohmann::json::object());
        inner = &((*inner)["k"] = nlohmann::json::array());
        expected += "{\"k\":[";
        closing += "]}";
    }
    inner->push_back(1);
    expected += "1";
    expected += closing + "]";
    const std::string text = TLCompactJsonWriter::write(root);
    EXPECT_EQ(text, expected);
    // Compares texts, because comparing the trees with json's operator== would recurse once per
    // level.
    EXPECT_EQ(TLCompactJsonWriter::write(nlohmann::json::parse(text)), text);
}
